/*
 * Advances a unit's conditions by one step and appends the outcome to the caller's order list. The
 * unit's own changes come first, followed by its refreshed condition order. If the result also
 * carries the floor's clock, expired markers, a flagged message, expired traps and the footers of
 * running traps follow in that order. The companion's id goes along as the second id, or 0 without
 * a companion.
 */
#include "battle/logic/condition_step.h"

#include "battle/act/rule_orders.h"
#include "battle/act/unit_orders.h"
#include "battle/logic/condition_changes.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t trap_gone_message = 36;
constexpr std::int32_t marker_8_gone_message = 89;
constexpr std::int32_t marker_2_gone_message = 87;
constexpr std::int32_t flagged_message = 213;

// The line of a message naming the unit. The lines of the floor's markers going are left out when
// the table has no text for them; the others are presented even with an empty text.
enum class empty_line { skipped, kept };
void append_line(act::order_list& list, const unit::unit_t& unit, gameid::UNIT_ID second, std::int32_t message,
                 empty_line empty) {
  std::string text = bt_message_t(message).fill_unit(unit).to_string().str();
  if (!text.empty() || empty == empty_line::kept)
    list.push_back(act::make_log_order(unit.id(), second, std::move(text)));
}

void present_floor_clock(act::order_list& list, unit::unit_t& unit, gameid::UNIT_ID second,
                         const unit::advance_conditions_result_ex& result) {
  system_t* battle = unit.owner();
  if (result.globals_expired && battle != nullptr) {
    std::uint32_t held = 0;
    // Bits still held by a remaining entry are masked out below, so a marker that another entry
    // keeps up is not announced as gone. If 0x8 and 0x2 both went, only the message for 0x8 is
    // written.
    for (const auto& [turns, bits] : battle->general.gacnd) held |= bits;
    if ((result.markers & 0x8u & ~held) != 0) {
      append_line(list, unit, second, marker_8_gone_message, empty_line::skipped);
    } else if ((result.markers & 0x2u & ~held) != 0) {
      append_line(list, unit, second, marker_2_gone_message, empty_line::skipped);
    }
    // The marker order goes out even when no line was written, since an entry expired and the
    // combined value may differ.
    list.push_back(act::new_upd_marker_t_for(unit.id(), second, battle->general.combined()));
  }
  if (result.message_flag != 0) append_line(list, unit, second, flagged_message, empty_line::kept);
  if (result.traps_expired) {
    // The result still holds the expired traps, so their id and name can be read here. Each
    // removal order precedes its line.
    for (const std::shared_ptr<unit::ltrap_t>& trap : result.traps_gone) {
      list.push_back(act::new_del_unit_actor_t_for(unit.id(), second, trap->id()));
      list.push_back(
          act::make_log_order(unit.id(), second, bt_message_t(trap_gone_message).fill_object(*trap).to_string().str()));
    }
  }
  for (const std::shared_ptr<unit::ltrap_t>& trap : result.traps_running)
    list.push_back(act::new_footer_t_for(unit.id(), second, trap->id(), trap->full_name()));
}

}  // namespace

void condition_step(act::order_list& list, unit::unit_t& unit, const unit::unit_t* companion) {
  const gameid::UNIT_ID second = companion != nullptr ? companion->id() : 0;
  // This must run before condition_ids is read below: the result's ids serve as the set before the
  // step, and the unit's own ids as the set after it.
  const std::unique_ptr<unit::advance_conditions_result_t> result = unit.advance_conditions();
  if (result->changed) {
    apply_stat_changes_play(list, unit, result->ids, unit.condition_ids(), {}, companion);
    list.push_back(act::make_actor_condition_order(second, unit, unit.sorted_ids(), unit.passive95_values()));
  }
  // This stands outside the changed test because the floor's clock can have news when the unit's
  // conditions stayed the same. A plain result fails the cast and adds nothing.
  if (const auto* ex = dynamic_cast<const unit::advance_conditions_result_ex*>(result.get()))
    present_floor_clock(list, unit, second, *ex);
}

}  // namespace sorvane::battle::logic
