// Whether a condition takes hold, and the confusion roll.
#include "battle/logic/condition_hold.h"

#include <algorithm>

#include "battle/logic/context.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/rule_predicates.h"
#include "battle/unit/unit.h"
#include "data/bt_config.h"
#include "data/items/item_prices.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"

namespace sorvane::battle::logic {

namespace {

constexpr std::uint8_t never_on_valet = 0x04;
constexpr std::uint8_t never_with_passive38 = 0x08;
constexpr std::uint8_t covered_by_any = 0x80;
constexpr std::uint8_t repeat_resist_kind = 0x01;
constexpr std::size_t record_kind_at = 12;

// The flags sit in bits 8 to 15 of the type: a type of 0x0301 gives 0x03, which has bit 1 and so
// is kind 2.
int side_kind(const unit::unit_t& unit) { return side_kind_of((unit.type >> 8) & 0xFFu); }

// Kinds 1 and 2 share the second stream; only kind 0 draws from the first.
dungeon_stream side_stream(int kind) { return kind == 0 ? dungeon_stream::side_first : dungeon_stream::side_second; }

}  // namespace

bool wears_down(const data::item_t& item) {
  const data::unit_record_t record = item.record();
  // The record is tested first because the kind is read from it. The value test is strict: with a
  // cap of 99 an item at -98 still counts and one at -99 does not.
  return record && record.at<std::int32_t>(record_kind_at) == 7 && item.is_equipment() &&
         item.wearer() == data::get_variable(data::var::active_player) && item.refinement() > -data::refine_level_cap();
}

bool can_take_hold(unit::unit_t& target, const condition_view_t& condition, bool hold_linked) {
  if (!condition.record || target.hp() < 1.0) return false;
  // The wear-down is settled in this branch, so the record, valet and passive tests below do not
  // apply to it.
  if (condition.id() == wear_down_condition) {
    if ((target.type & 0x1u) == 0) return false;
    const auto& items = data::belongings().get().items;
    return std::any_of(items.begin(), items.end(), wears_down);
  }
  const data::unit_record_t record = target.record();
  // Only a record that is present can refuse here; a unit without one goes on to the next tests.
  if (record && (record.at<std::uint8_t>(70) & 0x2) != 0) return false;
  if ((condition.rule_flags() & never_on_valet) != 0 && (target.type & 0x2u) != 0) return false;
  if ((condition.rule_flags() & never_with_passive38) != 0 && target.has_passive(38)) return false;
  if (condition.id() == hold_condition) return !hold_linked;
  return true;
}

bool takes_hold(unit::unit_t& target, const condition_view_t& condition, unit::unit_t* user, bool rate_only,
                const std::function<std::int32_t()>& rate) {
  if (rate_only) return rate() >= 0;
  const int kind = side_kind(target);
  const std::uint8_t rules = condition.rule_flags();
  double sum = 0.0;
  // The predicate adds up the resistance in sum while the passives are walked. A true answer means
  // immunity and ends the test before any stream is touched; otherwise sum goes into the final
  // roll.
  if (target.any_passive(3, resistance(condition.id(), (rules & covered_by_any) != 0, kind, sum))) return false;

  const bool repeat_kind =
      (condition.kind_flags() & repeat_resist_kind) != 0 || (rules & (never_with_passive38 | covered_by_any)) != 0;
  // The chance stands last in the chain, so the side stream is asked only for a party unit that
  // already has the condition. Moving it forward would shift the later draws of that stream.
  if ((target.type & 0x1u) != 0 && repeat_kind && condition.id() != wear_down_condition &&
      target.has_condition(condition.id()) && stream_chance(side_stream(kind), bt_config_double(38, 0.0)))
    return false;

  // Values other than 1 and -1 leave the decision to the resistance roll.
  const std::int32_t decided = rate();
  if (decided == 1) return true;
  if (decided == -1) return false;

  if (sum > 0.0 && user != nullptr && user->has_passive(100)) {
    // Each matching row takes its cut from the first sum, not from the reduced one, so cuts add
    // up. With a sum of 0.6, one row of t = 2 leaves 0.6 - 1 * 0.6 / 2 = 0.3, and a second such
    // row leaves 0. A t of 0 is skipped because it divides.
    const double first = sum;
    for (const data::passive_record_t& row : user->find_passives(100)) {
      const std::int32_t key0 = passive_key(row, 0);
      const double t = passive_value(row, 0);
      if ((key0 == any_key || key0 == condition.id()) && t != 0.0) sum = sum - (t - 1.0) * first / t;
    }
  }
  // The sum is the chance to resist, hence the negation.
  return !stream_chance(side_stream(kind), sum);
}

confusion_t roll_confusion(unit::unit_t& user, const context_t& context) {
  confusion_t out;
  // These limits bind party units only: they need a main skill without a skill_b, and one of two
  // flag bits on it. Returning early leaves checked false, which tells a use that was not rolled
  // from one rolled without confusion.
  if ((user.type & 0x1u) != 0) {
    const data::skill_record_t* main = context.skill;
    if (main == nullptr || context.skill_b != nullptr) return out;
    const bool item_use = (main->at<std::uint8_t>(80) & 0x80) != 0;
    if (!item_use && (main->at<std::uint8_t>(76) & 0x40) == 0) return out;
  }
  if (!user.has_passive(26)) return out;
  out.checked = true;
  out.confused = confusion_roll(bt_config_double(29, 0.5));
  return out;
}

}  // namespace sorvane::battle::logic
