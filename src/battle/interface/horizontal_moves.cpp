// The straight moves of an actor to a cell: the eased move with its carried overshoot and landing
// boost, the flown move and the run with its "RUN" motion.
#include <algorithm>
#include <cmath>

#include "battle/interface/actor.h"
#include "battle/interface/actor_moves.h"
#include "battle/interface/implement.h"
#include "battle/interface/motion_names.h"
#include "core/scene/core.h"
#include "core/scene/general.h"
#include "stratum/grid.h"

namespace sorvane::Interface {

namespace {

// The most of a carried overshoot a move takes at its start.
constexpr double carried_at_most = 1.0 / 30.0;
// How long the core keeps advancing after a move's end.
constexpr double landing_boost = 0.2;
// A move's landing falls this long before its end, or at its half for short moves.
constexpr double landing_lead = 0.1;

}  // namespace

D3DXVECTOR3 cell_point(horizontal_t<int> cell) { return stratum::grid_to_world(cell, 0.0f); }

horizontal_move_t::horizontal_move_t(implement_t* impl, gameid::UNIT_ID id, horizontal_t<int> cell, double duration,
                                     double exponent)
    : sustained_move_actor_command_t(impl, id),
      cell_(cell),
      target_(cell_point(cell)),
      duration_(duration),
      exponent_(exponent),
      landing_(std::fabs(duration) * 0.5) {}

void horizontal_move_t::begin(actor_t& actor) {
  token_ = std::make_shared<int>(0);
  while (!actor.moves.empty() && actor.moves.back().expired()) actor.moves.pop_back();
  actor.moves.push_back(token_);
  actor.marker.place(actor.owner ? actor.owner->floor : nullptr, cell_);
  start_ = actor.base_position();
  if (duration_ < 0.0) {
    const float dz = target_.z - start_.z;
    const float dx = target_.x - start_.x;
    const float distance = std::sqrt(dz * dz + dx * dx);
    duration_ = static_cast<double>(distance / 5.0f) * std::fabs(duration_);
  }
  landing_ = std::min(std::nextafter(duration_, -HUGE_VAL), std::max(duration_ - landing_lead, duration_ * 0.5));
  if (actor.busy > 0.0) {
    const double carried = std::min(actor.busy, carried_at_most);
    actor.busy = 0.0;
    move(actor, carried);
    impl->core.repeat = true;
  }
}

void horizontal_move_t::end(actor_t*) { token_.reset(); }

void horizontal_move_t::on_step(const advancer::step_t& step) {
  if (const std::shared_ptr<actor_t> actor = stepping_actor(step)) move(*actor, step.dt);
}

void horizontal_move_t::move(actor_t& actor, double dt) {
  elapsed_ += dt;
  const double t = duration_ == 0.0 ? 1.0 : elapsed_ / duration_;
  const auto e = static_cast<float>(std::pow(std::min(t, 1.0), exponent_));
  D3DXVECTOR3 at = actor.base_position();
  at.x = start_.x == target_.x ? start_.x : start_.x + (target_.x - start_.x) * e;
  at.z = start_.z == target_.z ? start_.z : start_.z + (target_.z - start_.z) * e;
  actor.set_base_position(at);
  if (elapsed_ >= landing_) {
    core::core_t::boost_advance(impl->core, std::max(duration_ - elapsed_, 0.0) + landing_boost);
    landing_ = HUGE_VAL;
  }
  if (elapsed_ < duration_) return;
  actor.busy = std::max(actor.busy, elapsed_ - duration_);
  driver::node_t::end();
}

fly_t::fly_t(implement_t* impl, gameid::UNIT_ID id, horizontal_t<int> cell, double seconds)
    : horizontal_move_t(impl, id, cell, std::max(seconds, 0.0), 1.0) {}

run_t::run_t(implement_t* impl, gameid::UNIT_ID id, horizontal_t<int> cell, double seconds_per_cell)
    : animated_horizontal_move_t(impl, id, cell, -std::max(seconds_per_cell, 0.0), 1.0) {}

void run_t::begin(actor_t& actor) {
  horizontal_move_t::begin(actor);
  if (finished() || !actor.puppet) return;
  puppet::puppet_t& figure = *actor.puppet;
  const string_t& name = motion_name(run_motion);
  const puppet::anime_run_t* playing = figure.body().run();
  const bool direct = playing && playing->direct;
  if (actor.record().has(data::actor_record_t::run_preroll) && !direct) {
    const double length = figure.length(name);
    // A direct run keeps the figure's own timing; the play gives no handle to hold.
    if (length < longest_direct_run && figure.body().play_direct(name, 0, std::min(length, duration()))) return;
  }
  running_ = figure.play(name, run_motion, false);
  actor.hold_motions.clear();
}

void run_t::end(actor_t* actor) {
  if (running_) {
    auto linger = general::attach(impl->core, std::make_shared<general::unsell_t>(run_linger));
    linger->hold(std::move(running_));
    running_.reset();
  }
  horizontal_move_t::end(actor);
}

}  // namespace sorvane::Interface
