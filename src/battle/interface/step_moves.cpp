// The moves of an actor out and back: the step toward a point with its two hops, the slide to a
// cell with dust and a final turn, and the move out, hold and back.
#include <algorithm>
#include <cmath>

#include "battle/interface/actor.h"
#include "battle/interface/actor_moves.h"
#include "effect/effect_runtime.h"
#include "stratum/grid.h"

namespace sorvane::Interface {

namespace {

// The world point of a point in cell coordinates, at height 0.
D3DXVECTOR3 grid_point(horizontal_t<float> point) { return stratum::grid_to_world_f(point, 0.0f); }

// Linear and unclamped: share 0 gives from, 1 gives to, and a share outside 0 to 1 runs past the
// ends.
D3DXVECTOR3 between(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float share) { return from + (to - from) * share; }

double at_least(double value, double floor, double otherwise) {
  // NaN stands for a value not given. It has to be caught first, because std::max(NaN, floor)
  // would return the NaN.
  if (std::isnan(value)) return otherwise;
  return std::max(value, floor);
}

// NaN takes the fallback unchanged, while a negative height is flattened to 0.
float height_or_zero(float value, float otherwise) {
  if (std::isnan(value)) return otherwise;
  return value < 0.0f ? 0.0f : value;
}

// The curve passes through 0 at both ends and the peak halfway, so a peak of 1 gives 0.75 at a
// quarter of the way. If no parabola can be fitted, a default one stands in.
parabola_t hop_of(float peak) { return fit_parabola(0.0f, 0.0f, 0.5f, peak, 1.0f, 0.0f).value_or(parabola_t{}); }

}  // namespace

// A given point wins over direction and distance. Otherwise the target is worked out in cell
// coordinates, from the home cell along the direction's vector, and only then turned into a world
// point.
step_t::step_t(implement_t* impl, gameid::UNIT_ID id, const step_args_t& args)
    : sustained_actor_command_t(impl, id),
      home_(cell_point(args.home)),
      target_(grid_point(args.point ? *args.point
                                    : horizontal_t<float>{static_cast<float>(args.home.x) +
                                                              stratum::dir_vector(args.direction).x * args.distance,
                                                          static_cast<float>(args.home.y) +
                                                              stratum::dir_vector(args.direction).y * args.distance})),
      d1_(at_least(args.d1, smallest_time, smallest_time)),
      d2_(at_least(args.d2, smallest_time, 0.1)),
      hold_(at_least(args.hold, smallest_time, smallest_time)),
      hook_(args.hook) {
  const float h1 = height_or_zero(args.h1, 0.0f);
  // The first height must be settled before this, since a second one that is not given becomes
  // three quarters of it: 2.0 yields 1.5.
  h2_ = height_or_zero(args.h2, 0.75f * h1);
  out_arc_ = hop_of(h1);
  back_arc_ = hop_of(h2_);
}

// Lets go of what the hook handed out on the first step, so it lasts no longer than the command.
void step_t::end(actor_t*) { hooked_.reset(); }

// The hold counts down from the first step, alongside the way out, not after it. With d1 0.2 and
// hold 0.5 the figure reaches the target at 0.2 s, stands there for about 0.3 s and then takes d2
// to go home.
void step_t::on_step(const advancer::step_t& step) {
  const std::shared_ptr<actor_t> actor = stepping_actor(step);
  if (!actor) return;
  if (!started_) {
    started_ = true;
    start_ = actor->base_position();
    // The target lies at half the starting height: a figure that starts at 2 heads for 1.
    target_.y = start_.y + (0.0f - start_.y) * 0.5f;
    if (hook_) hooked_ = hook_->executor_for(*actor);
    hook_.reset();
  }
  const double dt = step.dt;
  hold_ -= dt;
  if (hold_ > 0.0) {
    if (e1_ < d1_) {
      e1_ += dt;
      if (e1_ < d1_) {
        // The square root makes the start quick and the arrival slow: after a quarter of d1 the
        // figure is halfway. The arc takes the same p, so the hop peaks at that moment too.
        const auto p = static_cast<float>(std::sqrt(e1_ / d1_));
        D3DXVECTOR3 at = between(start_, target_, p);
        at.y += out_arc_.at(p);
        actor->set_base_position(at);
      } else {
        // Lands exactly on the target, without the arc. From here e1_ is no longer below d1_, so
        // the position is not written again during the hold.
        actor->set_base_position(target_);
      }
    }
    return;
  }
  e2_ += dt;
  if (e2_ >= d2_) {
    // The exact home point is written before the command ends, so no rounding from the easing
    // remains.
    actor->set_base_position(home_);
    driver::node_t::end();
    return;
  }
  const auto f = static_cast<float>(e2_ / d2_);
  // Eases in and out: f 0.25 gives a share of 0.15625, and f 0.5 gives 0.5. The arc below takes
  // plain f, so the hop back peaks at half the time.
  D3DXVECTOR3 at = between(target_, home_, 3.0f * f * f - 2.0f * f * f * f);
  at.y += back_arc_.at(f);
  actor->set_base_position(at);
}

// The NaN start marks that the actor's position has not been read yet; on_step reads it on its
// first step with an actor.
move2_t::move2_t(implement_t* impl, gameid::UNIT_ID id, horizontal_t<int> cell, int direction, bool dust,
                 double duration)
    : sustained_actor_command_t(impl, id),
      start_(NAN, NAN, NAN),
      target_(cell_point(cell)),
      direction_(direction),
      dust_(dust),
      duration_(duration) {}

void move2_t::on_step(const advancer::step_t& step) {
  const std::shared_ptr<actor_t> actor = stepping_actor(step);
  if (!actor) return;
  if (std::isnan(start_.x) && std::isnan(start_.y) && std::isnan(start_.z)) start_ = actor->base_position();
  elapsed_ += step.dt;
  if (elapsed_ < duration_) {
    const double share = elapsed_ / duration_;
    const D3DXVECTOR3 at = between(start_, target_, static_cast<float>(share));
    actor->set_base_position(at);
    if (dust_) {
      dust_timer_ += step.dt;
      // At most one pair a step, however long the step.
      if (dust_timer_ > dust_interval) {
        // Subtracting the interval instead of clearing the timer carries the remainder into the
        // next step.
        dust_timer_ -= dust_interval;
        // The second argument falls from 6 toward 1 as the slide goes on: a share of 0.25 gives
        // 3.5.
        SpawnDustPuffs(at, static_cast<float>(6.0 - 5.0 * std::sqrt(share)));
      }
    }
    return;
  }
  actor->set_base_position(target_);
  // A direction of -1 leaves the facing as it was. Otherwise facing is stored in any case, but the
  // figure itself is turned only if its record lacks free_turn and it is not being carried.
  if (direction_ != -1) {
    actor->facing = stratum::angle_of(stratum::dir_offset(direction_));
    if (!actor->record().has(data::actor_record_t::free_turn) && !actor->is_carried())
      actor->figure().body().figure().direction = actor->turn_offset + actor->facing;
  }
  driver::node_t::end();
}

// The three durations become running end times, so 0.2, 0.1 and 0.3 are kept as 0.2, 0.3 and 0.6.
recipro_t::recipro_t(implement_t* impl, gameid::UNIT_ID id, horizontal_t<int> home, horizontal_t<float> point,
                     double out, double hold, double back)
    : sustained_actor_command_t(impl, id),
      home_(cell_point(home)),
      target_(grid_point(point)),
      t1_(out),
      t2_(out + hold),
      t3_(out + hold + back) {}

void recipro_t::on_step(const advancer::step_t& step) {
  const std::shared_ptr<actor_t> actor = stepping_actor(step);
  if (!actor) return;
  if (!started_) {
    started_ = true;
    start_ = actor->base_position();
    // An axis of the point that is not given keeps the figure where it stands.
    if (std::isnan(target_.x)) target_.x = start_.x;
    if (std::isnan(target_.z)) target_.z = start_.z;
  }
  elapsed_ += step.dt;
  if (elapsed_ < t1_) {
    phase_ = 1;
    actor->set_base_position(between(start_, target_, static_cast<float>(elapsed_ / t1_)));
  } else if (elapsed_ < t2_) {
    // The position is written once on entering the hold, not on its later steps.
    if (phase_ != 2) actor->set_base_position(target_);
    phase_ = 2;
  } else if (elapsed_ < t3_) {
    phase_ = 3;
    const double share = t3_ == t2_ ? 1.0 : (elapsed_ - t2_) / (t3_ - t2_);
    actor->set_base_position(between(target_, home_, static_cast<float>(share)));
  } else {
    // A step long enough to skip phases still ends here, with the actor at home.
    if (phase_ != 4) actor->set_base_position(home_);
    phase_ = 4;
    driver::node_t::end();
  }
}

}  // namespace sorvane::Interface
