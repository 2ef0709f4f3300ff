// The effects on the four gauges of a unit or of the party (HP, MP, TP and DP): restoring or lowering
// one by an amount worked out from a value of the user or the target, or to its maximum (type 3);
// lowering one by a fixed amount (type 26); changing the party TP once after a use that dealt damage
// (type 58); and the AI's check of a restoring use.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/actions/effect_action.h"
#include "battle/logic/check_result.h"

namespace sorvane::battle::logic {

// Type 3. Gauge param0 (23 HP, 24 MP, 25 TP, 26 DP) changes by (fparam0 x value + fparam1) x fparam2,
// the value of kind param1; kind 27 restores the gauge to its maximum. A computed amount restores at
// least 1; passive 45 of the target turns a heal of HP by its factor.
class repair_t final : public action_t {
 public:
  using action_t::action_t;
  bool compute(act::subject_t& subject, target_t& target) override;

  const std::uint8_t* params = record.params();  // from param0 on
};

// Type 26. Lowers gauge param0 by fparam0.
class down_mtg_t final : public action_t {
 public:
  using action_t::action_t;
  bool compute(act::subject_t& subject, target_t& target) override;

  const std::uint8_t* params = record.params();  // from param0 on
};

// Type 58. Changes the party TP by param0 once, after a use that dealt damage.
class add_tp_t final : public action_t, public has_global_after_compute_t {
 public:
  using action_t::action_t;
  void global_after_compute(target_list& targets, std::int32_t eligible) override;

 private:
  std::vector<std::unique_ptr<target_t>> added_;  // the player's record when the list had none
};

// The AI's check of a restoring use of the acting unit on the candidate: worth it only below the
// gauge ratio of btConfig 32, by a chance between btConfig 34 (full) and 35 (empty) shaped by the
// exponent btConfig 33.
check_result check_repair(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record);

}  // namespace sorvane::battle::logic
