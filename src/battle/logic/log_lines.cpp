/*
 * Builds the texts of the battle log and pushes them either as sub-orders of one action or as
 * separate orders of a list. Both flavours take their level and condition lines from the same two
 * builders, so wording and sequence agree and only the wrapping differs. The level builder also
 * fills a map of learners, which the callers walk after the texts to add the effects. Current
 * values are read from the unit, so a level or condition change has to be on the unit before these
 * functions run.
 */
#include "battle/logic/log_lines.h"

#include <algorithm>

#include "battle/act/unit_orders.h"
#include "battle/logic/log_presentation.h"
#include "battle/text/bt_message.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t level_down_message = 4;
constexpr std::int32_t level_up_message = 3;
constexpr std::int32_t learned_message = 5;
constexpr std::int32_t gain_message = 33;
constexpr std::int32_t player_gain_message = 229;
constexpr std::int32_t youriki_message = 251;
constexpr std::int32_t money_message = 273;
constexpr std::int32_t condition_message = 283;
constexpr std::int32_t learned_effect = 345;
constexpr double learned_effect_delay = 0.1;

// A missing companion becomes id 0, so the play flavour can be called with a null companion.
gameid::UNIT_ID id_of(const unit::unit_t* unit) { return unit != nullptr ? unit->id() : 0; }

std::string unit_line(std::int32_t message, const unit::unit_t& unit) {
  return bt_message_t(message).fill_unit(unit).to_string().str();
}

void append(act::order_list& list, std::shared_ptr<act::order_t> order) { list.push_back(std::move(order)); }

std::vector<std::int32_t> skill_ids_at(std::int32_t race, int level) {
  std::vector<std::int32_t> ids;
  for (const data::skill_ref_t& ref : data::youriki_skills_at(race, level)) {
    if (ref.entry != nullptr) ids.push_back(data::read_skill_entry(ref.entry).skill);
  }
  return ids;
}

// The lines of the condition change: 283 and each record's effect text.
std::vector<std::string> condition_lines(const unit::unit_t& unit,
                                         const std::vector<const data::conditioninf_t*>& records,
                                         const std::vector<std::int32_t>& before,
                                         const std::vector<std::int32_t>& after) {
  // The heading line goes in before any record is looked at, so the result has at least this one
  // line even when no record yields a text.
  std::vector<std::string> lines{unit_line(condition_message, unit)};
  for (const data::conditioninf_t* record : records) {
    // Null records are skipped here because the next step dereferences the pointer.
    if (record == nullptr) continue;
    std::string text = log_presentation()->effect_log_text(*record, unit, before, after);
    if (!text.empty()) lines.push_back(std::move(text));
  }
  return lines;
}

}  // namespace

act::suborder_t* push_timed_log(act::action_t& action, CL_TIMING timing, CL_TIMING default_timing,
                                const std::string& text) {
  // Only 0 is replaced: timing 0 with default 2 goes on as 2, while timing -1 stays -1 whatever
  // the default is.
  return action.push_show_log_at(timing == 0 ? default_timing : timing, text);
}

std::function<void(CL_TIMING, const std::string&)> log_timing_callback(act::action_t& action,
                                                                       CL_TIMING default_timing) {
  // The action is held by reference and the default by value, so the callback must not be called
  // after the action is gone.
  return [&action, default_timing](CL_TIMING timing, const std::string& text) {
    push_timed_log(action, timing, default_timing, text);
  };
}

std::string unit_number_line(std::int32_t message, const unit::unit_t& unit, std::int32_t n) {
  return bt_message_t(message).fill_unit(unit).fill_num(n).to_string().str();
}

void log_msg33(act::action_t& action, const unit::unit_t& unit, std::int32_t n) {
  action.push_show_log8(unit_number_line(gain_message, unit, n));
}

void log_msg251(act::action_t& action, const unit::unit_t& unit, std::int32_t n) {
  action.push_show_log8(unit_number_line(youriki_message, unit, n));
}

void log_msg273(act::action_t& action, const unit::unit_t& unit, std::int32_t n) {
  // Only 0 is dropped; a negative number still gets its line.
  if (n != 0) action.push_show_log8(unit_number_line(money_message, unit, n));
}

void log_gain_line(act::action_t& action, const unit::unit_t& gainer, const unit::unit_t& source, std::int32_t n) {
  // Neither branch drops n = 0, so a caller that wants no line for nothing gained has to test the
  // number itself.
  if ((gainer.type & 0x1u) != 0)
    action.push_show_log8(unit_number_line(player_gain_message, source, n));
  else
    action.push_show_log8(unit_number_line(gain_message, gainer, n));
}

void play_msg33(act::order_list& list, const unit::unit_t& unit, const unit::unit_t& other, std::int32_t n,
                const unit::unit_t* companion) {
  if (n != 0) append(list, act::make_log_order(other.id(), id_of(companion), unit_number_line(gain_message, unit, n)));
}

void play_msg251(act::order_list& list, const unit::unit_t& unit, const unit::unit_t& other, std::int32_t n,
                 const unit::unit_t* companion) {
  if (n != 0)
    append(list, act::make_log_order(other.id(), id_of(companion), unit_number_line(youriki_message, unit, n)));
}

void play_msg273(act::order_list& list, const unit::unit_t& unit, std::int32_t n, const unit::unit_t* companion) {
  if (n != 0) append(list, act::make_log_order(unit.id(), id_of(companion), unit_number_line(money_message, unit, n)));
}

// Chooses an earlier and a later level, fetches the skills listed at each, and reports those found
// only at the later one. A kind below 0 gives one line, 0 gives none, and a kind above 0 gives the
// gain line and perhaps skills.
std::vector<std::string> level_lines(const unit::unit_t& unit, const data::level_change_t& result,
                                     std::int32_t level_before, learned_map& learned,
                                     const horizontal_t<int>* position) {
  std::vector<std::string> lines;
  if (result.kind < 0) lines.push_back(unit_line(level_down_message, unit));
  if (result.kind <= 0) return lines;
  lines.push_back(unit_line(level_up_message, unit));

  // Both stay 0 for a unit that is neither a valet nor the player with a kind of 2 or more; the
  // comparison below then returns with the gain line alone.
  int earlier = 0;
  int later = 0;
  const bool is_valet = (unit.type & 0x1u) == 0 && (unit.type & 0x2u) != 0;
  // A gain of kind 1 names no skills for the player. With a previous best of 12 and a current best
  // of 14, the skills listed at 14 but not at 12 are reported.
  if ((unit.type & 0x1u) != 0 && result.kind >= 2) {
    earlier = result.previous_best;
    later = result.current_best;
  } else if (is_valet) {
    earlier = level_before;
    // The unit's own level counts as the level after the change, so it must already be raised;
    // otherwise the two levels are equal and no skill is named.
    later = unit.current_level();
  }
  if (earlier >= later) return lines;

  const std::vector<std::int32_t> known = skill_ids_at(unit.record_id(), earlier);
  for (const std::int32_t skill : skill_ids_at(unit.record_id(), later)) {
    if (std::find(known.begin(), known.end(), skill) != known.end()) continue;
    lines.push_back(bt_message_t(learned_message).fill_unit(unit).fill_skill(skill).to_string().str());
    stratum::cell_rect_t area = unit.area();
    if (position != nullptr && is_valet) {
      // The rectangle keeps its size and only its corner moves: x from 5 to 6 with the position at
      // x 10 becomes 10 to 11.
      area = {position->x, position->y, position->x + (area.x1 - area.x0), position->y + (area.y1 - area.y0)};
    }
    // emplace keeps the first entry for an id, so a unit that learns three skills gets three lines
    // but a single effect.
    learned.emplace(unit.id(), learned_t{&unit, area});
  }
  return lines;
}

void level_suborders(act::action_t& action, const unit::unit_t& unit, const data::level_change_t& result,
                     std::int32_t level_before, bool first, const horizontal_t<int>* position) {
  if (result.kind == 0) return;
  action.push_show_levelup(unit, unit.level(), unit.hp(), unit.max_hp(), unit.is_dying(), first, result.kind);
  learned_map learned;
  // The loop keeps the returned vector alive until it ends, so moving the strings out of it is
  // allowed.
  for (std::string& line : level_lines(unit, result, level_before, learned, position)) {
    if (!line.empty()) action.push_show_log8(std::move(line));
  }
  for (const auto& [id, entry] : learned)
    action.push_singly(learned_effect, id, entry.area, learned_effect_delay, true);
}

void level_orders(act::order_list& list, const unit::unit_t& unit, const data::level_change_t& result,
                  std::int32_t level_before, bool first, const unit::unit_t* companion) {
  if (result.kind == 0) return;
  const gameid::UNIT_ID second = id_of(companion);
  append(list, act::make_change_lv_order(second, unit, unit.level(), unit.hp(), unit.max_hp(), unit.is_dying(), first,
                                         result));
  learned_map learned;
  // No position is passed in this flavour, so a valet's effect plays over the area it occupies
  // now, where level_suborders can shift it.
  for (std::string& line : level_lines(unit, result, level_before, learned, nullptr)) {
    if (!line.empty()) append(list, act::make_log_order(unit.id(), second, std::move(line)));
  }
  for (const auto& [id, entry] : learned) {
    append(list,
           act::make_singly_order(unit.id(), second, {id, entry.area}, learned_effect, learned_effect_delay, true));
  }
}

void condition_suborders(act::action_t& action, unit::unit_t& unit,
                         const std::vector<const data::conditioninf_t*>& records,
                         const std::vector<std::int32_t>& before, const std::vector<std::int32_t>& after) {
  for (const std::string& line : condition_lines(unit, records, before, after)) action.push_show_log8_copy(line);
  // The ids are read from the unit and not from the list of ids after, so the unit must already
  // carry its new conditions. The returned sub-order is written to at once, so it must not be
  // null.
  action.push_actor_condition(unit.id(), unit.sorted_ids(), unit.passive95_values(), true)->last = true;
}

void condition_orders(act::order_list& list, unit::unit_t& unit,
                      const std::vector<const data::conditioninf_t*>& records, const std::vector<std::int32_t>& before,
                      const std::vector<std::int32_t>& after, const unit::unit_t* companion) {
  const gameid::UNIT_ID second = id_of(companion);
  for (std::string& line : condition_lines(unit, records, before, after))
    append(list, act::make_log_order(unit.id(), second, std::move(line)));
  append(list, act::make_actor_condition_order(second, unit, unit.sorted_ids(), unit.passive95_values()));
}

}  // namespace sorvane::battle::logic
