// btParam: a data-language object of per-id settings of skills and summons (summon lists by level,
// AI usage rates, area ratios), indexed by the decimal ids of its members on first use.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/weighted_list.h"
#include "vlib/vdl_node.h"

namespace sorvane::data {

// The entry of an id (callers clear bit 23), or a shared empty node when there is none.
const vdl::node_t& find_param(std::int32_t id);
// Drops the table (the record reset); the next lookup reads the file again.
void destroy_param_table();

// A number member (or an array's first number element) as a double, else the default.
double param_double(const vdl::node_t& object, std::string_view key, double fallback);
// The weighted ids of the "deliverable" step for a level index: the first object element at or
// after the index (the last element when the index is past the end); member names are weights.
weighted_list_t param_deliverable(const vdl::node_t& object, int level_index);
// The number of elements of "deliverable"; 0 when it is missing or not an array.
std::size_t param_deliverable_count(const vdl::node_t& object);

}  // namespace sorvane::data
