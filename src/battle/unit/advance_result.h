// What a unit's advance of its conditions by one turn changed, for the condition step to present:
// whether the condition table changed and its ids before; for the player's advance (the floor
// clock) also the global conditions and the trap countdowns that ran out.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace sorvane::battle::unit {

class ltrap_t;

struct advance_conditions_result_t {
  advance_conditions_result_t() = default;
  advance_conditions_result_t(const advance_conditions_result_t&) = delete;
  advance_conditions_result_t& operator=(const advance_conditions_result_t&) = delete;
  virtual ~advance_conditions_result_t() = default;

  bool changed = false;
  std::vector<std::int32_t> ids;
};

struct advance_conditions_result_ex : advance_conditions_result_t {
  bool globals_expired = false;
  std::uint32_t markers = 0;  // the marker bits of the global conditions that ran out
  std::int32_t message_flag = 0;
  bool traps_expired = false;
  std::vector<std::shared_ptr<ltrap_t>> traps_running;
  std::vector<std::shared_ptr<ltrap_t>> traps_gone;
};

}  // namespace sorvane::battle::unit
