#include "battle/interface/portraits.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "app/files/file_access.h"
#include "core/little_endian.h"
#include "data/actor_record.h"
#include "data/image_records.h"
#include "data/record_tables.h"
#include "widget/image/image_box.h"
#include "widget/image/image_table.h"

namespace sorvane::Interface {
namespace {

constexpr std::size_t image_record_size = 64;
constexpr std::size_t file_name_offset = 32;
constexpr std::size_t file_name_size = 32;
// The picture number of a btActor record.

using record_bytes_t = std::array<std::uint8_t, image_record_size>;

// An image record for a file: no id or value, the picture's top-left corner at the position, the
// whole picture as its source.
record_bytes_t file_record(const std::string& file) {
  record_bytes_t bytes{};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float fields[] = {0.0f, 0.0f, 0.0f, 0.0f, nan, nan};
  for (std::size_t k = 0; k < 6; ++k) write_le<float>(&bytes[8 + 4 * k], fields[k]);
  std::memcpy(&bytes[file_name_offset], file.data(), std::min(file.size(), file_name_size - 1));
  return bytes;
}

// The picture number of the actor's btActor record; false without one.
bool actor_picture(std::int32_t actor, std::int32_t& picture) {
  const data::actor_record_t record = data::actor_record(actor);
  if (!record) return false;
  picture = record.number();
  return true;
}

std::string portrait_name(std::int32_t picture, const char* suffix) {
  std::array<char, file_name_size> name{};
  std::snprintf(name.data(), name.size(), "battle\\ch%03d%s", picture, suffix);
  return name.data();
}

// Whether the picture of the file exists: a unit without its picture shows none.
bool picture_exists(const std::string& file) {
  const record_bytes_t bytes = file_record(file);
  return LocateFile(widget::image_path(data::image_record_t(bytes.data())));
}

}  // namespace

std::shared_ptr<widget::image_box_t> make_file_image_box(const std::string& file, double alpha,
                                                         const D3DXVECTOR2& position) {
  const record_bytes_t bytes = file_record(file);
  return std::make_shared<widget::image_box_t>(data::image_record_t(bytes.data()), position, 1.0f, alpha);
}

std::shared_ptr<widget::image_box_t> make_portrait(std::int32_t actor, double alpha, const D3DXVECTOR2& position) {
  std::int32_t picture = 0;
  if (!actor_picture(actor, picture)) return nullptr;
  const std::string name = portrait_name(picture, "");
  if (!picture_exists(name)) return nullptr;
  return make_file_image_box(name, alpha, position);
}

std::shared_ptr<widget::image_box_t> make_valet_portrait(std::int32_t actor, bool resting) {
  std::int32_t picture = 0;
  if (!actor_picture(actor, picture)) return nullptr;
  std::string name = portrait_name(picture, resting ? "m" : "");
  if (resting && !picture_exists(name)) name = portrait_name(picture, "");
  if (!picture_exists(name)) return nullptr;
  return make_file_image_box(name, 1.0, {0.0f, 0.0f});
}

}  // namespace sorvane::Interface
