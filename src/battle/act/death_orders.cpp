/*
 * Turns the death of a unit into commands hung on a driver position. Each order's step makes a
 * fresh token, builds its commands through the shared helpers and sets result back to prior, so
 * the unit's chain goes on without waiting for the death. The token ties the pieces together: the
 * motion gets only a weak pointer to it, the actor is handed the shared one, and the two orders
 * that end the actor discard it as their last command.
 */
#include "battle/act/death_orders.h"

#include "adv/variables/script_variables.h"
#include "battle/act/unit_suborders.h"
#include "battle/interface/motion_names.h"
#include "battle/services/interface.h"
#include "battle/unit/unit.h"
#include "data/record_tables.h"

namespace sorvane::battle::act {
namespace {

// Motion number 4 is "DEAD".
constexpr int dead_motion = 4;
// This bit lies outside the low byte that marks a party unit, so the two tests are independent:
// type 0x400 is a mutant outside the party, 0x401 a mutant in it.
constexpr std::uint32_t mutant_side = 0x400;

std::int32_t record_of(const unit::unit_t& unit) { return unit.record_id(); }

// The wait that lets the DEAD motion play out (half a second more unless exact) behind c.
position_t wait_for_motion(Interface::interface_t& ui, const position_t& c, gameid::UNIT_ID target, bool exact) {
  // A motion of 1.2 s gives a wait of 1.7 s, or of 1.2 s when exact. The length is asked while the
  // chain is built, not when the wait begins.
  double t = ui.motion_length(target, Interface::motion_name(dead_motion));
  if (!exact) t += 0.5;
  return driver::push(c, ui.wait_time(t));
}

// The death command, then the token's release behind it.
position_t end_of_death(Interface::interface_t& ui, const position_t& c, gameid::UNIT_ID target, bool quiet,
                        const std::shared_ptr<int>& token) {
  const position_t dead = driver::push(c, ui.dead(target, quiet));
  return driver::push(dead, ui.discard(token));
}

// The DEAD motion while the token lives, and the token handed to the actor; c does not move.
void play_dead_motion(Interface::interface_t& ui, const position_t& c, gameid::UNIT_ID target,
                      const std::shared_ptr<int>& token) {
  // With a shared pointer here the motion itself could keep the token alive, and the release in
  // end_of_death would no longer end it.
  const position_t motion = driver::push(c, ui.motion(target, dead_motion, std::weak_ptr<void>(token), nullptr));
  driver::push(motion, ui.hold_with_actor(target, token));
}

}  // namespace

death_flags_t death_flags(std::int32_t record_id) {
  const data::unit_record_t record = data::find_unit_record(record_id);
  if (!record) return {};
  return {(record.at<std::uint8_t>(70) & 0x04u) != 0, (record.at<std::uint8_t>(69) & 0x20u) != 0};
}

void defeat_function_t::operator()() const {
  for (const auto& [name, value] : assignments()) SetVar(name, value);
}

position_t present_death(Interface::interface_t& ui, const position_t& p, gameid::UNIT_ID target,
                         std::int32_t record_id, bool is_party, bool mutant, bool quiet,
                         const std::shared_ptr<int>& token, std::int32_t capture, bool wait, bool exact) {
  position_t c = p;
  // Quiet skips the motion, the event and the kind's wait together; only the death command and the
  // release remain.
  if (!quiet) {
    play_dead_motion(ui, c, target, token);
    if (!is_party) {
      const bool seized = capture > 0;
      // Any positive capture counts as a seizure, and mutant is then ignored: capture 2 gives 0
      // even for a mutant. With capture 0 or below a mutant gives 1 and any other unit 0.
      const std::int32_t result = seized ? (capture == 1 ? 1 : 0) : (mutant ? 1 : 0);
      const position_t posted =
          driver::push(c, ui.post_record(seized ? "seize" : "kill", defeat_function_t(record_id, result)));
      // Moving c here puts the kind's wait and the death command behind the script queue, while
      // the motion, pushed on the old c, runs beside the event.
      c = driver::push(posted, ui.wait_adv());
    }
    if (wait) c = wait_for_motion(ui, c, target, exact);
  }
  return end_of_death(ui, c, target, quiet, token);
}

position_t present_death_quiet(Interface::interface_t& ui, const position_t& p, gameid::UNIT_ID target, bool quiet,
                               const std::shared_ptr<int>& token, bool wait, bool exact) {
  position_t c = p;
  // The wait has the length of the DEAD motion although none is played here.
  if (!quiet && wait) c = wait_for_motion(ui, c, target, exact);
  return end_of_death(ui, c, target, quiet, token);
}

std::string dead_anime_t::describe() const {
  return "dead_anime " + describe_binding() + " " + std::to_string(target) + " " + number_text(delay);
}

void dead_anime_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  const auto token = std::make_shared<int>(0);
  const position_t q = delay > 0.0 ? driver::push(prior, ui.wait_time(delay)) : prior;
  play_dead_motion(ui, q, target, token);
  result = prior;
}

// Record id, party and mutant are copied now, so later changes to the unit do not reach the order.
// capture stays 0, a kill, unless it is set before step runs.
dead_to_hide_t::dead_to_hide_t(gameid::UNIT_ID unit, const unit::unit_t& dying, bool silent)
    : toppable_t(binding_t::of(unit), true, 0),
      has_target_t(dying.id()),
      record_id(record_of(dying)),
      is_party((dying.type & 0xFFu) != 0),
      mutant((dying.type & mutant_side) != 0),
      quiet(silent) {}

dead_to_hide_t::dead_to_hide_t(const unit::unit_t& dying)
    : toppable_t(binding_t::free()),
      has_target_t(dying.id()),
      record_id(record_of(dying)),
      is_party((dying.type & 0xFFu) != 0),
      mutant((dying.type & mutant_side) != 0) {}

std::string dead_to_hide_t::describe() const {
  return "dead_to_hide " + describe_binding() + " " + std::to_string(target) + " record " + std::to_string(record_id) +
         (is_party ? " party" : "") + (mutant ? " mutant" : "") + (quiet ? " quiet" : "");
}

void dead_to_hide_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  const auto token = std::make_shared<int>(0);
  const death_flags_t flags = death_flags(record_id);
  present_death(ui, prior, target, record_id, is_party, mutant, quiet, token, capture, flags.wait, flags.exact);
  result = prior;
}

dead_to_hide_like_t::dead_to_hide_like_t(binding_t bound, bool wait_for_units, std::int32_t join,
                                         const unit::unit_t& dying, bool kept, bool silent, double wait)
    : toppable_t(std::move(bound), wait_for_units, join),
      has_target_t(dying.id()),
      record_id(record_of(dying)),
      flag(kept),
      quiet(silent),
      delay(wait) {}

std::string dead_to_hide_like_t::describe() const {
  return "dead_to_hide_like " + describe_binding() + " " + std::to_string(target) + " " + std::to_string(record_id) +
         " " + std::to_string(flag) + " " + std::to_string(quiet) + " " + number_text(delay);
}

void dead_to_hide_like_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  const auto token = std::make_shared<int>(0);
  const death_flags_t flags = death_flags(record_id);
  // A delay of zero or less pushes no wait. A positive one is kept even when quiet, which cancels
  // only the kind's own wait.
  const position_t s = delay > 0.0 ? driver::push(prior, ui.wait_time(delay)) : prior;
  present_death_quiet(ui, s, target, quiet, token, flags.wait, flags.exact);
  result = prior;
}

}  // namespace sorvane::battle::act
