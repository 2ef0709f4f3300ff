// The sub-orders of what follows a hit beyond the damage: the screen shake when a large unit
// splits or gives way, and the dead-like hiding of the units swept away when the last boss falls.
#pragma once

#include <cstdint>
#include <string>

#include "battle/act/order.h"
#include "battle/act/suborder.h"

namespace sorvane::battle::act {

// Shakes the screen at timing kind 4: two strengths, a flag and a last value.
class shake_so final : public timed_suborder_t {
 public:
  shake_so(float first_strength, float second_strength, bool on, float last_value)
      : timed_suborder_t(4), first(first_strength), second(second_strength), flag(on), last(last_value) {}
  std::string describe() const override;
  float first;
  float second;
  bool flag;
  float last;
};

// Hides a unit the way a dead one goes, at timing kind 4: the unit, its record id and two flags.
class dead_to_hide_like_so final : public timed_suborder_t {
 public:
  dead_to_hide_like_so(gameid::UNIT_ID id, std::int32_t record, bool first_flag, bool second_flag)
      : timed_suborder_t(4), unit(id), record_id(record), flag_a(first_flag), flag_b(second_flag) {}
  std::string describe() const override;
  gameid::UNIT_ID unit;
  std::int32_t record_id;
  bool flag_a;
  bool flag_b;
};

}  // namespace sorvane::battle::act
