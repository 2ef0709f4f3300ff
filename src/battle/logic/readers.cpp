/*
 * Takes one element per call from a saved array, converts it and moves the caller's cursor, so
 * that successive calls walk the array in order.
 */
#include "battle/logic/readers.h"

#include "vlib/vdl_value.h"

namespace sorvane::battle::logic {
namespace {

template <class T, class Convert>
T read_next(cursor_t& cursor, cursor_t end, T fallback, Convert convert) {
  if (cursor == end) return fallback;
  // The cursor moves before the element is checked, so an unreadable element still uses up its
  // place and later reads stay aligned.
  const vdl::node_t& element = *cursor++;
  if (!element.is_scalar()) return fallback;
  return convert(element.value()).value_or(fallback);
}

}  // namespace

std::int32_t read_next_int(cursor_t& cursor, cursor_t end, std::int32_t fallback) {
  return read_next(cursor, end, fallback, [](const vdl::value_t& v) { return vdl::as_int(v); });
}

bool read_next_bool(cursor_t& cursor, cursor_t end, bool fallback) {
  return read_next(cursor, end, fallback, [](const vdl::value_t& v) { return vdl::as_bool(v); });
}

std::uint32_t read_next_uint(cursor_t& cursor, cursor_t end, std::uint32_t fallback) {
  return read_next(cursor, end, fallback, [](const vdl::value_t& v) { return vdl::as_uint(v); });
}

}  // namespace sorvane::battle::logic
