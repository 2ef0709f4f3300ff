// The basic attack, effect type 2: the damaging effect of plain attacks, weapon skills and attack
// spells. Its hit test asks the miss rules once per target; its step before the targets shows the
// attacker's once-per-use effect (passives 58 and 59); its per-target step computes the damage (with
// the valets beside the target in a joint attack, turned back onto the attacker by passive 101) and
// applies it: HP, presentation, log lines, reaction cues and the effects a hit triggers on either
// unit (releases, drains, retaliation, and the notes of transformation, splitting and calls for
// help that the rules read after the use).
#pragma once

#include <cstdint>

#include "battle/actions/effect_action.h"
#include "battle/logic/attack_value.h"
#include "battle/logic/check_result.h"

namespace sorvane::battle::logic {

// What one hit brings to apply_hit besides the two units.
struct hit_facts_t {
  passive_source_t* passives = nullptr;  // the attacker's passives as the damage was computed
  bool weapon_hit = false;
  bool lethal = false;
  bool critical = false;
  bool reduced = false;     // mode bit 2 of the presentation: the skill line names each unit once
  bool reflected = false;   // the damaged unit is the attacker itself
  double damaged_hp = 0.0;  // its HP under its stored maximum before the hit
  double damage = 0.0;
};

class attack_t final : public action_t, public has_is_hit_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
  bool affects_outcome() const override { return false; }

  // True unless a dodge mark is set or the miss test misses; the miss answer is kept per target.
  bool is_hit(target_t& target) override;
  // The shown effect of the user's first passive-58 or -59 row whose equipment test passes.
  bool global_before_compute(target_list& targets) override;
  // The damage on one target and its application; true when the hit was applied (also at 0).
  bool execute(act::subject_t& subject, target_t& target, target_list& targets) override;
  bool apply_hit(act::subject_t& subject, target_t& damaged, target_t& hitter, const hit_facts_t& hit);

  // The conditions a hit shakes off: the damaged unit's passive-55 rolls (condition 0x24000002 kept
  // when byte 34 of the effect block params, which starts at byte 32 of the row, has bit 4),
  // condition 0x24000019, and the hold of a hugger with passive 73. Each removal is presented at
  // once, mode being the log-timing code of its lines (0 from an attack, 2 from a collision); the
  // damaged record's before-state drops the removed condition, so the use does not show it again.
  static void release_on_hit(act::action_t& order, unit::unit_t& damaged, target_t& damaged_record, int mode,
                             const std::uint8_t* params);
  // The other effects a hit triggers.
  void drain_tp(act::subject_t& subject, target_t& damaged, const hit_facts_t& hit);
  void drain_hp(target_t& damaged, const hit_facts_t& hit);
  void retaliate(act::subject_t& subject, target_t& damaged, target_t& hitter, double damage);
  void note_transform(target_t& damaged);
  void note_split(target_t& damaged);
  void note_call(target_t& damaged);

  // The AI's check of an attack of the acting unit on the candidate.
  static check_result check_attack(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record);

  const std::uint8_t* params = record.params();  // from param0 on

 private:
  bool misses(target_t& target);
  bool has_source_record() const;
  // The attack value of one attacker on the target, with this attack's critical check.
  attack_value_t value_of(target_t& attacker, passive_source_t& passives, target_t& target, act::subject_t* subject,
                          bool* lethal_out, bool reflected, double target_hp);
};

}  // namespace sorvane::battle::logic
