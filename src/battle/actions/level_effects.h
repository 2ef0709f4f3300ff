// The effects on a unit's level and on the party's equipment and knowledge: the level change
// (type 8), the curse that makes equipment stuck or frees it (type 9), the appraisal that identifies
// belongings (type 36) and the recall that brings a party unit back behind the unit ahead of it in
// the party chain (type 53); with the miss roll the curse and the appraisal share, the ordering of
// targets along the party chain, and the AI's check of the curse.
#pragma once

#include <cstdint>
#include <optional>

#include "battle/actions/effect_action.h"
#include "battle/logic/check_result.h"

namespace sorvane::battle::logic {

// The miss roll of an effect's rate fparam0: 1 miss, 0 no miss. Unset or 1 and more never miss, 0 or
// less always; otherwise a draw on the dungeon record's party miss stream (a target of kind 0) or
// enemy miss stream, missing when the draw is not below the rate.
std::int32_t roll_effect_rate(const action_t& action, const target_t& target);

// Orders targets along the party chain: the player first, then the units of the party by their place,
// then everyone else (equal ranks compare equal).
bool target_rank_less(const target_t* a, const target_t* b);

// Type 8. Raises or lowers the target's level by the change of its class (param0 the party side,
// param1 a plain enemy, param2 a boss).
class level_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
  bool is_hit(target_t& target) override;
  bool compute(act::subject_t& subject, target_t& target) override;

  // The class's change for the unit.
  std::int32_t change_for(const unit::unit_t& unit) const;
};

// Type 9. Without fparam0: makes every piece the target wears stuck (param0 set) or frees it. With
// fparam0: frees one stuck piece, the user's own first, with fparam0 as the rate of the miss roll.
class curse_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
  bool is_hit(target_t& target) override;
  bool compute(act::subject_t& subject, target_t& target) override;

 private:
  std::optional<std::int32_t> precheck(const target_t& target) const;
};

// Type 36. Without fparam0: identifies every belonging. With fparam0: identifies one unidentified
// belonging, with fparam0 as the rate of the miss roll.
class appraise_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
  bool is_hit(target_t& target) override;
  bool compute(act::subject_t& subject, target_t& target) override;
};

// Type 53. Puts each target (the party in chain order) on a free cell behind the unit ahead of it.
class recall_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
  // Stable-sorts the targets by target_rank_less; true.
  bool global_before_compute(target_list& targets) override;
  bool compute(act::subject_t& subject, target_t& target) override;
  // Moves the target onto the cell (a hug it is held in ends), presented on its subject; its holder
  // or held unit follows.
  void place_at(act::subject_t& subject, target_t& target, horizontal_t<int> cell);
};

// The AI's check of a curse (type 9) of the user on the target: worth using on anyone but the
// player and the valets, and on the player when it frees or the player wears a piece not yet stuck;
// otherwise no gain.
check_result check_curse(unit::unit_t& user, unit::unit_t& target, const effect_record_t& record);

}  // namespace sorvane::battle::logic
