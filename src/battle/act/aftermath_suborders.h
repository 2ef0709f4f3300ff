// The sub-orders of what follows a hit beyond the damage: the screen shake when a large unit
// splits or gives way, and the dead-like end of the units swept away when the last boss falls.
#pragma once

#include <cstdint>
#include <string>

#include "battle/act/order.h"
#include "battle/act/suborder.h"

namespace sorvane::battle::act {

// Shakes the view by the amplitude over the duration, so that the fraction `lead` of the shake lies
// before the hit (late: kind 4) or kind 3; the start may lie before the action's start.
class shake_so final : public suborder_t {
 public:
  shake_so(double strength, double seconds, bool after, double before)
      : amplitude(strength), duration(seconds), late(after), lead(before) {}
  std::string describe() const override;
  double moment(const timing_t& timing) const override {
    return (late ? timing.kind4_time : timing.kind3_time) - lead * duration;
  }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  double amplitude;
  double duration;
  bool late;
  double lead;
};

// Ends a unit's actor as a dead one goes, at kind 7: with `animate`, the DEAD motion plays first
// (unless `instant`), and a kind whose btUnit record has byte 70 bit 0x04 waits the motion and half
// a second more before the death command; without, only the death command.
class dead_to_hide_like_so final : public suborder_t {
 public:
  dead_to_hide_like_so(gameid::UNIT_ID id, std::int32_t kind, bool animated, bool at_once)
      : unit(id), kind_id(kind), animate(animated), instant(at_once) {}
  std::string describe() const override;
  double moment(const timing_t& timing) const override { return timing.kind7_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  gameid::UNIT_ID unit;
  std::int32_t kind_id;
  bool animate;
  bool instant;
};

}  // namespace sorvane::battle::act
