/*
 * Compares a unit's condition ids before and after a change and carries out what follows: another
 * record with adjusted HP and look, the standing aura, a hug that begins or ends, and the lines of
 * ended conditions. apply_condition_changes decides and reports to a listener; action_changes_t
 * turns the reports into sub-orders of an action, play_changes_t into entries of an order list.
 * Both id lists must be sorted. transform_target and ai_chance share one chance record per unit,
 * made when first needed.
 */
#include "battle/logic/condition_changes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "battle/act/rule_orders.h"
#include "battle/act/unit_orders.h"
#include "battle/logic/movement_bookkeeping.h"
#include "battle/logic/records.h"
#include "battle/services/interface.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/text/bt_text.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/player_unit.h"
#include "data/bt_config.h"
#include "data/record_tables.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t record_transformed = 0x122;
constexpr std::int32_t record_transformed_small = 0x123;
constexpr std::int32_t record_transformed_size2 = 0x124;
constexpr std::int32_t record_transformed_large = 0x125;
// A record whose display field holds this value is shown under its own id.
constexpr std::int32_t no_display_id = 0x21ffffff;
constexpr std::int32_t aura_look = 5;
constexpr std::int32_t aura_standing = 2;

// The line written when a condition ends; conditions not listed have none.
struct end_text_t {
  std::int32_t condition;
  std::int32_t message;
  std::int32_t variant_message = 0;  // with the variant flag, when not 0
  CL_TIMING timing = 0;
  bool flagged = false;
};
// Only 0x24000007 has a variant message, only 0x24000015 a timing of its own and only 0x24000004
// the flag; the other rows leave these at their defaults.
constexpr end_text_t end_texts[] = {
    {0x24000001, 40},  {0x24000002, 43},  {0x24000003, 46},       {0x24000004, 49, 0, 0, true},
    {0x24000005, 52},  {0x24000006, 55},  {0x24000007, 199, 200}, {0x24000008, 58},
    {0x24000009, 58},  {0x2400000a, 66},  {0x2400000b, 66},       {0x2400000c, 69},
    {0x2400000d, 69},  {0x2400000e, 72},  {0x2400000f, 72},       {0x24000010, 81},
    {0x24000011, 92},  {0x24000012, 193}, {0x24000015, 63, 0, 2}, {0x24000017, 66},
    {0x2400001a, 221}, {0x2400001b, 84},  {0x2400001f, 242},      {0x24000021, 245},
    {0x24000022, 95},  {0x24000023, 281},
};

// A binary search, so an unsorted list gives wrong answers without any error.
bool contains(const std::vector<std::int32_t>& ids, std::int32_t id) {
  return std::binary_search(ids.begin(), ids.end(), id);
}

// A mutant or a bound valet: their looks are special and scale by the configuration.
bool special_type(const unit::unit_t& unit) { return (unit.type & 0x400u) != 0 || (unit.type & 0x4u) != 0; }

// Size matters only for a unit with type bit 0x200 or an undisguised special one; the rest take
// 0x122. Size 2 gives 0x124, size 3 or more 0x125, and anything smaller 0x123, as does a missing
// base record, which counts as size 0.
std::int32_t transformation_record(const unit::unit_t& unit, bool disguised) {
  if ((unit.type & 0x200u) == 0 && (disguised || !special_type(unit))) return record_transformed;
  const std::int32_t size = unit.base_record() ? unit.base_record().at<std::int32_t>(16) : 0;
  if (size >= 3) return record_transformed_large;
  if (size == 2) return record_transformed_size2;
  return record_transformed_small;
}

std::int32_t display_id(const data::unit_record_t& record) {
  if (!record) return 0;
  const std::int32_t shown = record.at<std::int32_t>(8);
  return shown == no_display_id ? record.id() : shown;
}

// A disguised unit keeps scale 1 even when its type is special, so that its size does not differ
// from the look it takes.
float look_scale(const unit::unit_t& unit, bool disguised) {
  if (disguised || !special_type(unit)) return 1.0f;
  return (unit.type & 0xFFu) != 0 ? bt_config_float(93, 1.0f) : bt_config_float(94, 1.0f);
}

// Steps 2 to 4: the new record, the HP rescale and the new look.
void change_record(unit::unit_t& unit, bool disguised, bool bound_before, bool bound_after, bool disguise_only,
                   const condition_listeners_t& listeners, bool transformed) {
  // Later choices override earlier ones: the disguise picks a record first, a transformation whose
  // form is found replaces it and clears the marker, and the base record steps in only when
  // neither gave one. The name a disguise put in the footer stays even when the transformation
  // takes over the record.
  data::unit_record_t record;
  act::footer_value_t footer;
  std::int32_t marker = 0;
  if (disguised && dynamic_cast<unit::enemy_unit_t*>(&unit) != nullptr) {
    transform_target_t target = transform_target(unit);
    if (target.record) {
      record = target.record;
      footer.text = std::move(target.name);
      marker = target.marker;
      disguise_only = true;
    }
  }
  if (transformed) {
    if (const data::unit_record_t form = data::find_unit_record(transformation_record(unit, disguised))) {
      record = form;
      marker = 0;
    }
  }
  if (!record) record = unit.base_record();
  if (!record) return;

  // Both values must be read before set_record, since the HP step below compares the base maximum
  // of the old record with that of the new.
  const double old_base = unit.base_max_hp();
  const double old_hp = unit.hp_clamped();
  // When the record is not taken, HP stays as it is and no look is reported.
  if (!unit.set_record(record, bound_after)) return;
  const double new_base = unit.base_max_hp();
  if ((unit.type & 0xFF00u) != 0 && bound_before && !bound_after) {
    // A unit that loses its binding has its HP capped at the new base maximum but kept at 1 or
    // more: 80 HP with a new base of 50 becomes 50, and 0.4 HP becomes 1.
    unit.set_hp(std::max(1.0, std::min(unit.hp(), new_base)), false);
  } else {
    // HP grows by the whole points the base maximum gained. From a base of 50.7 to 60.2 the gain
    // is 60 - 50 = 10, so 30 HP becomes 40. When the base falls or stays, HP is not set here.
    const double d = std::floor(new_base) - std::floor(old_base);
    if (d >= 1.0) unit.set_hp(old_hp + d, false);
  }

  // Filled after the HP step, so that the footer carries the adjusted values.
  footer.value = unit.hp();
  footer.maximum = unit.max_hp();
  footer.kind = unit.is_dying() ? 1 : 0;
  listeners.actor_update(display_id(unit.record()), look_scale(unit, disguised), special_type(unit) && !disguised,
                         disguise_only, marker, footer);
}

// Works only from the unit that owns the link in its hug member. The exchange empties that member
// first, so the link is gone even when the partner no longer exists or has less than 1 HP; in
// those cases nothing is reported.
void release_hug(unit::unit_t& unit, const condition_listeners_t& listeners) {
  const std::shared_ptr<unit::hug_t> hug = std::exchange(unit.hug, nullptr);
  if (!hug) return;
  const std::shared_ptr<unit::unit_t> partner = hug->second.lock();
  if (!partner || partner->hp() < 1.0) return;
  partner->hugged.reset();
  listeners.hug(*partner, true);
}

// No unit gives id 0, which play_changes_t reads as having no companion.
gameid::UNIT_ID id_of(const unit::unit_t* unit) { return unit != nullptr ? unit->id() : 0; }

// The changes as sub-orders of the action; timing 0 lines take the default timing.
class action_changes_t final : public condition_listeners_t {
 public:
  // Keeps references only, so it must not outlive the action or the unit; apply_stat_changes
  // passes it as a temporary that lasts for one call.
  action_changes_t(act::action_t& action, unit::unit_t& unit, CL_TIMING default_timing)
      : action_(action), unit_(unit), default_timing_(default_timing) {}
  void log_line(const std::string& text, CL_TIMING timing, bool) const override {
    push_timed_log(action_, timing, default_timing_, text);
  }
  void actor_update(std::int32_t record_id, float scale, bool special, bool disguise_only, std::int32_t marker,
                    const act::footer_value_t& footer) const override {
    action_.push_show_hp2(unit_, unit_.hp(), unit_.max_hp(), unit_.is_dying() ? 1 : 0);
    action_.push_modify_actor(unit_.id(), unit_.area(), record_id, scale, special ? 1 : 0, disguise_only ? 1 : 0,
                              marker, footer);
    action_.push_change_aura(unit_.id(), {aura_look, unit_.passive119_rate()}, true);
  }
  // Only queues the unit, whereas play_changes_t works the view out on the spot.
  void view(bool) const override { displaced_units().push_back(unit_.shared_unit()); }
  void hug(unit::unit_t& partner, bool ended) const override {
    displaced_units().push_back(partner.shared_unit());
    if (ended) {
      action_.push_end_hug(partner.id(), {partner.x, partner.z}, partner.dir);
    } else if (action_.warp) {
      // A hug that begins holds the unit where it is: the use's warp has no destination left.
      action_.warp->destination = 0;
    }
  }
  void standing(bool on) const override {
    action_.push_change_aura(unit_.id(), {aura_standing, unit_.passive119_rate()}, on);
  }

 private:
  act::action_t& action_;
  unit::unit_t& unit_;
  CL_TIMING default_timing_;
};

// The changes as orders bound to the unit and, when given, the companion.
class play_changes_t final : public condition_listeners_t {
 public:
  play_changes_t(act::order_list& list, unit::unit_t& unit, const unit::unit_t* companion)
      : list_(list), unit_(unit), companion_(companion), second_(id_of(companion)) {}
  // The timing plays no part here: the line simply joins the end of the list.
  void log_line(const std::string& text, CL_TIMING, bool flag) const override {
    if (flag && (unit_.type & 0xFF00u) != 0 && companion_ != nullptr && (companion_->type & 0xFFu) != 0) {
      // The flagged line of an enemy beside a party member shows a second after the orders before it.
      list_.push_back(act::make_log_order_marked(unit_.id(), second_, text, 1));
    } else {
      list_.push_back(act::make_log_order(unit_.id(), second_, text));
    }
  }
  void actor_update(std::int32_t record_id, float scale, bool special, bool disguise_only, std::int32_t marker,
                    const act::footer_value_t& footer) const override {
    const act::binding_t bound = act::binding_t::pair(unit_.id(), second_);
    // The current HP stands as both the old and the new value, because change_record has already
    // set it and this order only brings the display up to date.
    const logic::stat_change_t unchanged{unit_.hp(), unit_.hp(), unit_.max_hp(), 0.0, false, unit_.is_dying() ? 1 : 0};
    list_.push_back(std::make_shared<act::change_hp_t>(bound, 0, unit_, unchanged, false, 0.0));
    // A disguise takes its look at once, without the effects that would give it away.
    list_.push_back(std::make_shared<act::modify_actor_t>(
        bound, unit_, false, act::modify_actor_t::look_t{record_id, scale, special, marker}, disguise_only, footer));
    list_.push_back(act::new_change_aura_t_for(unit_.id(), second_, {aura_look, unit_.passive119_rate()}, true));
  }
  void view(bool) const override {
    // Units other than the player get no view order. The same cell is passed as start and end
    // because the unit has not moved.
    if (dynamic_cast<unit::player_unit_t*>(&unit_) == nullptr) return;
    const std::int32_t cell = cell_key(unit_.x, unit_.z);
    player_moved_play(list_, unit_, cell, cell, false, true);
  }
  void hug(unit::unit_t& partner, bool ended) const override {
    // An NPC partner gets its movement bookkeeping both when a hug begins and when it ends; a hug
    // that begins adds nothing further here.
    if (dynamic_cast<unit::npc_unit_t*>(&partner) != nullptr)
      npc_moved_play(list_, partner, cell_key(partner.x, partner.z), true);
    if (ended) {
      // Bound to the partner and the companion as a pair, or to the partner alone.
      const horizontal_t<int> cell{partner.x, partner.z};
      if (second_ != 0)
        list_.push_back(act::new_end_hug_t({partner.id(), second_}, partner.id(), cell, partner.dir));
      else
        list_.push_back(
            std::make_shared<act::end_hug_t>(act::binding_t::of(partner.id()), partner.id(), cell, partner.dir));
    }
  }
  void standing(bool on) const override {
    list_.push_back(act::new_change_aura_t_for(unit_.id(), second_, {aura_standing, unit_.passive119_rate()}, on));
  }

 private:
  act::order_list& list_;
  unit::unit_t& unit_;
  const unit::unit_t* companion_;
  gameid::UNIT_ID second_;
};

}  // namespace

// The disguise outweighs both signs of binding, so a unit with type bit 0x800 counts as unbound
// while disguised. That bit is read from the unit and not from the list, so it weighs the same for
// the before and the after list.
bool is_bound_in(const unit::unit_t& unit, const std::vector<std::int32_t>& ids) {
  if (contains(ids, condition_disguise)) return false;
  return contains(ids, condition_bound) || (unit.type & 0x800u) != 0;
}

// The lists tell what changed, but type, HP and hug link are read from the unit as it stands. A
// hug that begins therefore needs its link made before this call, or it goes unreported.
void apply_condition_changes(unit::unit_t& unit, const std::vector<std::int32_t>& before,
                             const std::vector<std::int32_t>& after, const condition_skip_t& skip, bool variant,
                             const condition_listeners_t& listeners) {
  const bool t1 = contains(before, condition_transform);
  const bool t2 = contains(after, condition_transform);
  const bool d1 = contains(before, condition_disguise);
  const bool d2 = contains(after, condition_disguise);
  const bool b1 = is_bound_in(unit, before);
  const bool b2 = is_bound_in(unit, after);
  // The record, the look and the standing aura follow only a change of the transformation, the
  // disguise or the binding.
  if (t1 != t2 || d1 != d2 || b1 != b2) {
    // The fifth argument starts as true only when the disguise changed and the binding did not.
    // Disguising a bound unit makes b1 true and b2 false, so it starts as false there, though
    // change_record can still raise it for an enemy.
    change_record(unit, d2, b1, b2, d1 != d2 && b1 == b2, listeners, t2);
    const std::int32_t standing = stands_on_guard(unit) ? 1 : -1;
    log_t& record = log_of(unit);
    // aura_state remembers the last reported side as 1 or -1, so the aura is sent only when it
    // turns. The guard is checked after change_record, which may have given the unit another
    // record.
    if (standing != record.aura_state) {
      record.aura_state = standing;
      listeners.standing(standing > 0);
    }
  }

  const bool view_before = contains(before, condition_view);
  const bool view_after = contains(after, condition_view);
  if (view_before != view_after) listeners.view(view_after);

  const bool hug_before = contains(before, condition_hug);
  const bool hug_after = contains(after, condition_hug);
  if (hug_before && !hug_after) {
    release_hug(unit, listeners);
  } else if (!hug_before && hug_after && unit.hug) {
    if (const std::shared_ptr<unit::unit_t> partner = unit.hug->second.lock(); partner && partner->hp() >= 1.0)
      listeners.hug(*partner, false);
  }

  // Going through the sorted before list writes the lines in ascending id order. A condition in
  // skip ends without a line, and newly gained ones are not looked at.
  for (const std::int32_t id : before) {
    if (contains(after, id) || skip.count(id) != 0) continue;
    CL_TIMING timing = 0;
    bool flag = false;
    const std::string text = state_change_text(unit, id, variant, timing, flag);
    if (!text.empty()) listeners.log_line(text, timing, flag);
  }
}

std::string state_change_text(const unit::unit_t& unit, std::int32_t condition, bool variant, CL_TIMING& timing,
                              bool& flag) {
  // Both outputs are reset first, so a condition without a row leaves 0 and false beside the empty
  // text.
  timing = 0;
  flag = false;
  const auto row = std::find_if(std::begin(end_texts), std::end(end_texts),
                                [condition](const end_text_t& text) { return text.condition == condition; });
  if (row == std::end(end_texts)) return {};
  timing = row->timing;
  flag = row->flagged;
  // With variant set, 0x24000007 takes message 200 instead of 199, while 0x24000001 has no variant
  // message and keeps 40.
  const std::int32_t message = variant && row->variant_message != 0 ? row->variant_message : row->message;
  return bt_message_t(message).fill_unit(unit).to_string().str();
}

transform_target_t transform_target(unit::unit_t& unit) {
  ai_t& ai = ai_of(unit);
  // The chance record is made once and kept with the unit's AI state, so a unit disguised again
  // gets its id from the same record.
  if (!ai.chance_record) ai.chance_record = std::make_unique<chance_record_t>(make_chance_record(unit));
  const data::unit_record_t record = data::find_unit_record(ai.chance_record->id);
  // A lookup that finds nothing or a record of another id gives an empty target, and change_record
  // then goes on without a disguise record.
  if (!record || record.id() != ai.chance_record->id) return {};
  return {bt_text(1, record.id()).str(), 3, record};
}

// Certain and impossible chances are answered without a draw and leave the stream where it was; a
// NaN fails the second test and counts as impossible. Otherwise one number is drawn: with p at
// 0.25 a draw of 0.2 succeeds and one of 0.25 does not.
bool ai_chance(unit::unit_t& unit, double p) {
  if (p >= 1.0) return true;
  if (!(p > 0.0)) return false;
  ai_t& ai = ai_of(unit);
  if (!ai.chance_record) ai.chance_record = std::make_unique<chance_record_t>(make_chance_record(unit));
  return p > ai.chance_record->stream.next_unit();
}

// Sends the unit's ids and passive-95 values as they stand now, so it belongs after the change. Of
// the mode, only whether it equals 2 matters.
void apply_passive_list(int mode, act::action_t& action, unit::unit_t& unit) {
  action.push_actor_condition(unit.id(), unit.sorted_ids(), unit.passive95_values(), mode == 2);
}

// One list shared by all callers, created on first use. It holds strong pointers, so a queued unit
// stays alive until the list is cleared, and nothing here keeps a unit from being queued twice,
// for instance by a view change and a hug.
std::vector<std::shared_ptr<unit::unit_t>>& displaced_units() {
  static std::vector<std::shared_ptr<unit::unit_t>> units;
  return units;
}

void apply_stat_changes(act::action_t& action, unit::unit_t& unit, const std::vector<std::int32_t>& before,
                        const std::vector<std::int32_t>& after, const condition_skip_t& skip, bool variant,
                        CL_TIMING default_timing) {
  apply_condition_changes(unit, before, after, skip, variant, action_changes_t(action, unit, default_timing));
}

// The variant is fixed to false, so a hug that ends here is logged with message 199. The companion
// may be null; the orders then carry 0 as their second id.
void apply_stat_changes_play(act::order_list& list, unit::unit_t& unit, const std::vector<std::int32_t>& before,
                             const std::vector<std::int32_t>& after, const condition_skip_t& skip,
                             const unit::unit_t* companion) {
  apply_condition_changes(unit, before, after, skip, false, play_changes_t(list, unit, companion));
}

}  // namespace sorvane::battle::logic
