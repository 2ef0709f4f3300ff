/*
 * Turns elements of loaded documents into plain values and writes a few back, for code that must
 * cope with absent or mistyped data. Failure is reported through the result, as a null pointer, an
 * empty range, an empty optional or false, so the caller chooses the fallback. The rest copies
 * texts for scripts and formats error lines, with the broken-item message going through the
 * general one.
 */
#include "data/state/element_routines.h"

#include <string>

#include "core/log.h"
#include "data/state/lazy.h"
#include "vlib/vdl_encoding.h"

namespace sorvane::data {

const vdl::node_t* find_member(const vdl::node_t& object, std::string_view name) { return object.find(name); }

const vdl::node_t* find_array_member(const vdl::node_t& object, std::string_view name) {
  const vdl::node_t* member = object.find(name);
  return member != nullptr && member->is_array() ? member : nullptr;
}

vdl::byte_range_t find_blob_member(const vdl::node_t& object, std::string_view name) {
  const vdl::node_t* member = object.find(name);
  if (member == nullptr || !member->is_scalar()) return {};
  if (auto bytes = vdl::as_binary(member->value())) return *bytes;
  return {};
}

bool read_optional_object(std::unique_ptr<std::uint64_t>& owner, vdl::element_iterator& cursor,
                          vdl::element_iterator end) {
  if (cursor == end) return false;
  // The cursor moves on even when the value then fails to convert, so the caller's next read takes
  // the following element. A new value reaches the owner only after it has converted, so an empty
  // owner stays empty on failure.
  const vdl::value_t value = (cursor++)->value();
  if (value.is_null()) {
    owner.reset();
    return true;
  }
  if (owner) return vdl::read_uint64(*owner, value);
  auto fresh = std::make_unique<std::uint64_t>(0);
  if (!vdl::read_uint64(*fresh, value)) return false;
  owner = std::move(fresh);
  return true;
}

std::string to_lua_string(const sorvane::basic_string_t<char>& text) { return std::string(text.view()); }

std::string to_lua_string(const std::optional<std::string>& text) { return text ? *text : std::string(); }

std::optional<std::uint32_t> read_cell(const vdl::value_t& value) {
  // Only the unsigned type needs the repair below. In two bytes, 0xFFFE becomes 0xFFFFFFFE, while
  // 200 is stored as 0x00C8, lies below 0x8000 and stays 200.
  std::optional<std::uint32_t> cell = vdl::as_uint(value);
  if (!cell || value.type() != vdl::tag_uint) return cell;
  // The signed width rule gives 1 byte to 0..127 and 2 bytes to 0..32767 only: a larger payload in
  // that width was a negative value.
  const std::size_t width = vdl::class_width(vdl::size_class_of(*value.begin()));
  if (width == 1 && *cell >= 0x80u) *cell |= 0xFFFFFF00u;
  if (width == 2 && *cell >= 0x8000u) *cell |= 0xFFFF0000u;
  return cell;
}

void put_bool(vdl::writer_t& writer, bool value) { writer.put_tag(value ? vdl::tag_true : vdl::tag_false); }

void put_int_or_null(vdl::writer_t& writer, std::int32_t value) {
  if (value != 0) {
    writer.put_int(value);
  } else {
    writer.put_tag(vdl::tag_null);
  }
}

void log_state_error(int line, std::string_view message) {
  sorvane::logstream() << "data\\state(" << line << "): error: " << message << sorvane::endl_crlf;
}

void log_broken_item(const char* key, std::size_t size) {
  log_state_error(__LINE__, std::string("the saved item \"") + key + "\" (" + std::to_string(size) +
                                " bytes) does not parse; its defaults are used.");
}

}  // namespace sorvane::data
