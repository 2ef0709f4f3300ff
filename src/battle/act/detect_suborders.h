// The sub-orders of the effects that make the player forget what was detected: the marker reset
// that names every unit and object whose marker goes back to its plain state, and the refresh of
// the detection display alone.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "battle/act/order.h"
#include "battle/act/suborder.h"

namespace sorvane::battle::act {

// Resets the markers of the named units and objects and shows the marker mode of the display handle.
class reset_marker_t final : public timed_suborder_t {
 public:
  reset_marker_t(std::set<gameid::UNIT_ID> ids, std::int32_t display)
      : timed_suborder_t(3), units(std::move(ids)), mode(display) {}
  std::string describe() const override {
    return "reset_marker " + std::to_string(units.size()) + " " + std::to_string(mode);
  }
  std::set<gameid::UNIT_ID> units;
  std::int32_t mode;
};

// Refreshes the detection display with the marker mode of the display handle.
class update_detect_so final : public timed_suborder_t {
 public:
  explicit update_detect_so(std::int32_t display) : timed_suborder_t(3), mode(display) {}
  std::string describe() const override { return "update_detect " + std::to_string(mode); }
  std::int32_t mode;
};

}  // namespace sorvane::battle::act
