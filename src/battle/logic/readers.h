// Readers that take saved values one by one from a data-language array: an exhausted array or an
// element that does not convert gives the caller's default, so records of older or broken saves
// read back with defaults.
#pragma once

#include <cstdint>

#include "vlib/vdl_node.h"

namespace sorvane::battle::logic {

using cursor_t = vdl::element_iterator;

std::int32_t read_next_int(cursor_t& cursor, cursor_t end, std::int32_t fallback);
bool read_next_bool(cursor_t& cursor, cursor_t end, bool fallback);
std::uint32_t read_next_uint(cursor_t& cursor, cursor_t end, std::uint32_t fallback);

}  // namespace sorvane::battle::logic
