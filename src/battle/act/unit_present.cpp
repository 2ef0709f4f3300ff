// How the unit records show their results at the action's hit time: the gauges, the footer and
// the HP pop-up start together, a drain follows 0.4 s after the pop-up, crash damage follows its
// crash delay, the acting unit's spending updates the player's gauges, and a target that showed
// nothing gets the no-effect mark and, across the sides, says so.
#include <algorithm>
#include <cmath>

#include "battle/act/action.h"
#include "battle/act/stage.h"
#include "battle/act/timing.h"
#include "battle/act/unit_records.h"
#include "battle/services/interface.h"
#include "core/scene/driver.h"

namespace sorvane::battle::act {

namespace {

using node_ptr = std::shared_ptr<driver::node_t>;

// The seconds after the pop-up at which a drain shows, and at which what follows goes on.
constexpr double result_wait = 0.4;
// A unit's own crash damage shows this long after its result, and never before the first frame.
constexpr double own_crash_delay = 0.05;
constexpr double first_frame = 1.0 / 60.0;
constexpr std::int32_t missed_line = 14;

std::uint8_t skill_byte79(const action_t& action) { return action.skill().at<std::uint8_t>(79); }

// Results of skills with bit 0x04 of byte 79 show at kind 1, this much before the hit.
double result_shift(const action_t& action, const timing_t& timing) {
  return (skill_byte79(action) & 0x04) != 0 ? timing.kind4_time - timing.kind1_time : 0.0;
}

node_ptr result_node(stage_t& stage, const timing_t& timing, double shift) {
  return stage.parallel.wait_at(timing.kind4_time - shift);
}

// Gauges, footer and the HP pop-up from the base node, the drain (extra) 0.4 s after the pop-up
// with the ordinary look; the pop-up, when shown, is the new end of the chain.
node_ptr present_hp(Interface::interface_t& ui, const node_ptr& base, gameid::UNIT_ID unit, std::uint32_t side,
                    const stratum::cell_rect_t& a, const stratum::cell_rect_t& b, const logic::stat_change_t* change,
                    bool special, double extra) {
  node_ptr q = base;
  if (change != nullptr) {
    if ((side & 0x1) != 0)
      driver::push(q, ui.change_pc_hp(change->after, change->maximum, 0));
    else if ((side & 0x2) != 0)
      driver::push(q, ui.change_valet_hp(unit, change->after, change->maximum, 0));
    driver::push(q, ui.footer_hp(unit, change->kind, change->after, change->maximum));
    double g = change->effective_delta();
    if (extra > 0.0) {
      g -= extra;
      if (std::fabs(g) < 0.5) g = std::nan("");
    }
    if (!std::isnan(g)) q = driver::push(q, ui.hp_effect_between(a, b, unit, special, g));
  }
  if (extra > 0.0)
    driver::push(driver::push(q, ui.wait_time(result_wait)), ui.hp_effect_between(a, b, unit, false, extra));
  return q;
}

// A unit that was knocked but did not move shows its crash one cell back against the crash.
stratum::cell_rect_t cell_behind(const stratum::cell_rect_t& cells, std::int32_t direction) {
  const horizontal_t<int> step = stratum::dir_offset(direction);
  return {cells.x0 - step.x, cells.y0 - step.y, cells.x1 - step.x, cells.y1 - step.y};
}

// A crash record's damage beside the target's own chain, its pile-up's delay after the result;
// kind B (a pile-up's second crash) shows where the crash started.
void present_crash(Interface::interface_t& ui, const node_ptr& node, const crash_t& crash, bool second,
                   gameid::UNIT_ID target, double shift) {
  const std::shared_ptr<pileup_t> pileup = crash.pileup.lock();
  double t = shift + (pileup ? pileup->delay : 0.0);
  stratum::cell_rect_t place = crash.cells_from;
  if (!second)
    place = crash.cells_to == crash.cells_from ? cell_behind(crash.cells_to, crash.direction) : crash.cells_to;
  if (crash.unit == target) t = std::max(t + own_crash_delay, first_frame);
  const node_ptr base = t > 0.0 ? driver::push(node, ui.wait_time(t)) : node;
  present_hp(ui, base, crash.unit, crash.side, place, crash.cells_to, &crash, true, 0.0);
}

}  // namespace

bool unit_t::present(Interface::interface_t& ui, stage_t& stage, const timing_t& timing, const action_t& action) {
  const double shift = result_shift(action, timing);
  node_ptr node = result_node(stage, timing, shift);
  return present_result(ui, node, action, shift);
}

bool unit_t::present_result(Interface::interface_t& ui, node_ptr& node, const action_t& action, double /*shift*/) {
  if (!hp_change && !(drained > 0.0)) return false;
  const pre_unit_t& placed = action.centred && action.user ? static_cast<const pre_unit_t&>(*action.user) : *this;
  const stratum::cell_rect_t& place = (skill_byte79(action) & 0x44) != 0 ? placed.cells_before : placed.cells_after;
  const bool special = action.skill().is_special_kind();
  const node_ptr wait = ui.wait_time(result_wait);
  const node_ptr last = present_hp(ui, node, unit, side, place, place, hp_change.get(), special, drained);
  node = driver::push(last, wait);
  return true;
}

bool subject_t::present(Interface::interface_t& ui, stage_t& stage, const timing_t& timing, const action_t& action) {
  const double shift = result_shift(action, timing);
  node_ptr node = result_node(stage, timing, shift);
  const bool few = hit <= 1;
  const bool shown = present_result(ui, node, action, shift);
  bool nothing = few && !shown;
  if (consumed) {
    const consumed_t& c = *consumed;
    const bool player = (side & 0x1) != 0;
    if (c.mp_first != consumed_t::unset) {
      if (player) driver::push(node, ui.change_mp(c.mp_filled, c.mp_total));
      nothing = false;
    }
    if (c.tp_first != consumed_t::unset) {
      if (player) driver::push(node, ui.change_tp(unit, c.tp_value, c.tp_max));
      nothing = false;
    }
    if (c.dp_first != consumed_t::unset) {
      if (player) driver::push(node, ui.change_dp(c.dp_value, false));
      return true;
    }
  }
  if (!nothing) return true;

  node = driver::push(node, ui.subject_effect(cells_after, unit));
  const bool user_on_player_side = action.user && (action.user->side & 0xFF) != 0;
  const bool on_player_side = (side & 0xFF) != 0;
  if (user_on_player_side != on_player_side && !muted) {
    const Interface::interface_t::speech_list_t speech{{record_id, 0, missed_line}};
    driver::push(stage.parallel.wait_at(timing.kind3_time), ui.speak_subject(speech, {}));
  }
  return false;
}

bool subject_t::present_result(Interface::interface_t& ui, node_ptr& node, const action_t& action, double shift) {
  if (crash) present_crash(ui, node, *crash, false, unit, shift);
  for (const pileup_t* p = next.get(); p != nullptr; p = p->next.get()) {
    if (p->crash) present_crash(ui, node, *p->crash, false, unit, shift);
    if (p->second_crash) present_crash(ui, node, *p->second_crash, true, unit, shift);
  }
  return unit_t::present_result(ui, node, action, shift);
}

}  // namespace sorvane::battle::act
