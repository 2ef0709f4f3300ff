/*
 * Makes image, gauge, number and group widgets and returns them unattached, leaving it to the
 * caller to add them to a drawing parent. The cut variants copy the 64 bytes of an image record,
 * rewrite only the right edge in the copy and build the widget from it, so the record passed in
 * stays unchanged.
 */
#include "battle/interface/hud_widgets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/little_endian.h"

namespace sorvane::Interface {
namespace {

constexpr std::size_t image_record_size = 64;
constexpr std::size_t right_offset = 24;

// Reads 64 bytes from the record, so it must not be empty; both callers test that first. With left
// 10 and length 30 the copy's right edge becomes 40, whatever it was before.
std::array<std::uint8_t, image_record_size> cut_record(data::image_record_t record, float length) {
  std::array<std::uint8_t, image_record_size> bytes{};
  std::memcpy(bytes.data(), record.data(), bytes.size());
  write_le<float>(&bytes[right_offset], record.left() + length);
  return bytes;
}

}  // namespace

std::shared_ptr<widget::image_box_t> hud_image(std::int32_t image_id, const D3DXVECTOR2& position, double alpha) {
  return std::make_shared<widget::image_box_t>(image_id, position, 1.0f, alpha);
}

std::shared_ptr<widget::image_gauge_t> hud_gauge(std::int32_t image_id, const D3DXVECTOR2& position, double alpha) {
  return std::make_shared<widget::image_gauge_t>(image_id, widget::dir_right, position, 1.0f, alpha);
}

std::shared_ptr<widget::image_text_t> hud_number(std::int32_t glyph_set, const D3DXVECTOR2& position, double alpha,
                                                 std::int32_t horizontal) {
  auto text = std::make_shared<widget::image_text_t>(glyph_set, position, 1.0f, alpha);
  text->set_align(horizontal, 1);
  return text;
}

std::shared_ptr<draw::has_children_t> hud_group(double opacity) {
  auto group = std::make_shared<draw::has_children_t>();
  group->opacity = opacity;
  return group;
}

float record_width(data::image_record_t record) {
  if (!record) return 0.0f;
  // A right edge that lies left of the left one gives a negative width, which is returned as it
  // is.
  const float width = record.right() - record.left();
  return std::isfinite(width) ? width : 0.0f;
}

std::shared_ptr<widget::image_box_t> cut_image(data::image_record_t record, float length, const D3DXVECTOR2& position) {
  // An empty record has no bytes to cut, so it goes to the widget unchanged.
  if (!record) return std::make_shared<widget::image_box_t>(record, position, 1.0f, 1.0);
  const auto bytes = cut_record(record, length);
  return std::make_shared<widget::image_box_t>(data::image_record_t(bytes.data()), position, 1.0f, 1.0);
}

std::shared_ptr<widget::image_gauge_t> cut_gauge(data::image_record_t record, float length,
                                                 const D3DXVECTOR2& position) {
  if (!record) return std::make_shared<widget::image_gauge_t>(record, widget::dir_right, position, 1.0f, 1.0);
  const auto bytes = cut_record(record, length);
  return std::make_shared<widget::image_gauge_t>(data::image_record_t(bytes.data()), widget::dir_right, position, 1.0f,
                                                 1.0);
}

void show_number(widget::image_text_t& text, std::int32_t value) {
  // The clamp comes before the cast, as -1 would otherwise turn into 4294967295.
  text.set_number(static_cast<std::uint32_t>(std::max(value, 0)));
}

}  // namespace sorvane::Interface
