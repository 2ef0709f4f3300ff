// Picking the generator's parameters and the single-room size for a dungeon level from the btRoom
// table. Every choice draws over its own copy of the floor's 16-byte seed, so the caller's seed is
// unchanged and the same seed always gives the same choice.
#pragma once

#include <functional>
#include <optional>

#include "core/random/xorshift.h"
#include "stratum/floor_tables.h"

namespace sorvane::stratum {

using seed_t = Xorshift::xorshift_t<128>;

// The battle's tuning table as the floor code reads it: the int at an index, or the fallback when
// the table has none. Without one every read gives its fallback.
using config_int_t = std::function<int(int index, int fallback)>;

// The btRoom row of a floor number, or none (rules: exact key, one drawn among equal keys; else the
// next greater key; else the greatest below 1000; numbers from 1000 on take an exact key only).
std::optional<data::room_record_t> find_room_record(int floor, const seed_t& seed);
// The generator's parameters for a floor (the default record without a row), with one room count
// drawn when the row gives a range.
ROGUE::CRogueMap::SCreateParam room_params(int floor, const seed_t& seed);
// The size {w, h} of a single-room floor: mode 1 the row's size, mode 2 drawn from the tuning
// table's ranges (indexes 66 to 69), else {21, 15}.
horizontal_t<int> single_room_size(int floor, const seed_t& seed, int mode, const config_int_t& config = {});

}  // namespace sorvane::stratum
