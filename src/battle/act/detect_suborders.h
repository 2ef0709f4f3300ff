// The sub-orders of the effects that make the player forget what was detected: the marker reset
// that names every unit and object whose marker goes back to its plain state, and the refresh of
// the detection display alone, which comes just before everything else of kind 3.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "battle/act/order.h"
#include "battle/act/suborder.h"

namespace sorvane::battle::act {

// Resets the markers of the named units and objects at kind 3, with the marker mode first.
class reset_marker_t final : public suborder_t {
 public:
  reset_marker_t(std::set<gameid::UNIT_ID> ids, std::int32_t display) : mode(display), units(std::move(ids)) {}
  std::string describe() const override {
    return "reset_marker " + std::to_string(units.size()) + " " + std::to_string(mode);
  }
  double moment(const timing_t& timing) const override { return timing.kind3_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  bool with_mode = true;
  std::int32_t mode;
  std::set<gameid::UNIT_ID> units;
};

// Sets the marker mode just before the commands of kind 3.
class update_detect_so final : public suborder_t {
 public:
  explicit update_detect_so(std::int32_t display) : mode(display) {}
  std::string describe() const override { return "update_detect " + std::to_string(mode); }
  double moment(const timing_t& timing) const override { return just_before(timing.kind3_time); }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  std::int32_t mode;
};

}  // namespace sorvane::battle::act
