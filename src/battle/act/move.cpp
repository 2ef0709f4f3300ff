#include "battle/act/move.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/act/order_run.h"
#include "battle/act/rule_orders.h"
#include "battle/services/interface.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::act {

namespace {

constexpr double sqrt2 = 1.4142135623730951;
// The step of a kind that names no pace of its own.
constexpr double plain_step = 0.25;
// Two or three steps fit into one of the player's.
constexpr double double_pace = 0.49;
constexpr double triple_pace = 0.3233333333333333;
// Other units end their steps a hair before the player's unit.
constexpr double other_unit_pace = 0.9999;
// The least time the primary driver stays busy behind a stand-still: one step below 0.275.
constexpr double still_wait = 0.27499999999999997;
constexpr double least_run_in_place = 0.375;
// Motion 8 is "RUN".
constexpr int run_motion = 8;

double step_time_of(const data::unit_record_t& record) {
  const std::int32_t frames = record ? record.step_frames() : 0;
  return frames == 0 ? std::numeric_limits<double>::quiet_NaN() : frames / 30.0;
}

bool is_diagonal(std::int32_t direction) { return (direction & 1) != 0; }

}  // namespace

std::int32_t& move_streak() {
  static std::int32_t streak = 0;
  return streak;
}

move_t::move_t(const unit::unit_t& unit, bool hold, gameid::UNIT_ID regard, std::int32_t speed)
    : unit(unit.id()),
      cell{unit.x, unit.z},
      direction(unit.dir),
      step_time(step_time_of(unit.record())),
      is_player((unit.type & 0x1u) != 0),
      is_valet((unit.type & 0x2u) != 0),
      hold(hold),
      speed(speed),
      regard(regard) {}

double move_t::seconds_per_cell() {
  const bool diagonal = is_diagonal(direction);
  double t = step_time;
  if (std::isnan(t)) {
    t = plain_step;
    // The step lasts as long as the player's last one when the two differ in kind.
    const std::int32_t streak = move_streak();
    if (!is_player && streak != 0 && (streak > 0) != diagonal) t = diagonal ? t / sqrt2 : t * sqrt2;
    if (speed == 1) t *= double_pace;
    if (speed == 2) t *= triple_pace;
  } else if (diagonal) {
    // A diagonal step, √2 cells long, takes as long as an orthogonal one.
    t /= sqrt2;
  }
  if (is_player) {
    move_streak() = diagonal ? 1 : -1;
  } else {
    t *= other_unit_pace;
  }
  return t;
}

void move_t::execute(run_context_t& context) {
  Interface::interface_t& ui = *context.interface;
  position_t start;
  context.begin_move(start, unit);
  const double t = seconds_per_cell();
  std::shared_ptr<int> token;
  if (hold) {
    token = std::make_shared<int>(0);
    driver::push(start, ui.touch_nodes(token));
  }
  if (regard != 0) start = driver::push(start, ui.regard(regard));
  const position_t turned = driver::push(start, ui.turn_actor(unit, direction, false, false));
  const position_t ran = driver::push(turned, ui.run(unit, cell, t));
  if (token) driver::push(ran, ui.discard(std::move(token)));
}

void still_t::execute(run_context_t& context) {
  Interface::interface_t& ui = *context.interface;
  auto running = std::make_shared<int>(0);
  auto started = std::make_shared<int>(0);
  const double length = ui.motion_length(unit, string_t::from_cstr("RUN2"));
  position_t start;
  context.begin_move(start, unit);
  if (direction != -1) start = driver::push(start, ui.turn_actor(unit, direction, false, false));
  driver::push(start, ui.discard(started));
  driver::push(start, ui.motion(unit, run_motion, running, nullptr));
  driver::push(start, ui.wait_time(still_wait));
  // The run in place lasts half the "RUN2" motion, at least 0.375 s but never longer than it,
  // measured from the start; the primary chain does not wait for it.
  const double hold = std::min(length, std::max(length * 0.5, least_run_in_place));
  const position_t reached = driver::push(ui.secondary_driver(), ui.wait_watch(std::weak_ptr<void>(started)));
  const position_t held = driver::push(reached, ui.wait_time(hold));
  driver::push(held, ui.discard(std::move(running)));
}

}  // namespace sorvane::battle::act
