// The spawning of a btEffect entry's effects when its node runs: one effect command per point pair,
// the copies for every target but one made with the sound-effect and voice levels at 0 (and brought
// up to date at once, so they start with the audible one), the points pulled toward the camera, the
// value mirrored for effects that point left, and the removal flash in place of effect 65536.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "battle/interface/effect_points.h"
#include "effect/effect_command.h"

namespace sorvane::core {
class camera_3d_t;
class core_t;
}  // namespace sorvane::core

namespace sorvane::Interface {

// The point pairs a spawning node asks for when it runs.
using point_pairs_t = std::function<std::vector<point_pair_t>()>;

// A value as an effect command's word: an integer truncated toward zero (saturating, NaN as 0), or
// the bits of a float.
std::uint32_t effect_value_word(double value, bool as_integer);

// The command of an entry before its points are known: its id, its value by the first rule that
// applies (0; the player's record id; the travel time; the entry's number), integer or float by
// flags_a 0x40, flag the entry's flag value (integer by flags_a 0x80) and the scale (times the
// source's width in cells with flags_a 0x04).
EffectCommand effect_command_of(const data::effect_record_t& entry, const stratum::cell_rect_t& source,
                                const effect_timing_t& timing, std::int32_t player_record_id);
// The facing angle of a direction 0 to 7 (north: 0, turning clockwise), NaN for any other.
float facing_angle_of(int dir);

// What a spawning node holds: its own copy of the entry, the command, the facing angle and the
// flip, the core the flash runs on and the camera whose eye the points are pulled toward (none: they
// stay), and the pairs.
struct effect_spawn_t {
  data::effect_record_t entry;
  EffectCommand command;
  float facing = 0.0f;
  float flip = 0.0f;
  core::core_t* core = nullptr;
  const core::camera_3d_t* camera = nullptr;
  point_pairs_t pairs;

  void operator()() const;
};

}  // namespace sorvane::Interface
