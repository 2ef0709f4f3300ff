// The height changes of an actor: the warp's rise, the hop along a parabola, the height scaling of
// a thrown figure, the falls under gravity to the ground or below it, and the wait on a handle.
#include <algorithm>
#include <cmath>

#include "battle/interface/actor.h"
#include "battle/interface/actor_moves.h"

namespace sorvane::Interface {

namespace {

// Writes the height into the actor's base position and tells the command.
void set_height(sustained_actor_command_t& command, actor_t& actor, float y) {
  // Starts from the current position so that x and z stay as they are. on_height comes after the
  // write, so an override sees the actor already at its new height.
  D3DXVECTOR3 at = actor.base_position();
  at.y = y;
  actor.set_base_position(at);
  command.on_height(actor, y);
}

}  // namespace

void vertical_move_t::on_step(const advancer::step_t& step) {
  const std::shared_ptr<actor_t> actor = stepping_actor(step);
  if (!actor) return;
  elapsed_ += step.dt;
  // The share is capped at 1, so a late last step still writes the exact final height before the
  // command ends.
  set_height(*this, *actor, height_at(std::min(elapsed_ / duration_, 1.0)));
  if (elapsed_ >= duration_) driver::node_t::end();
}

// Comes to about 0.155 s.
double launch_t::rise_time() { return 0.1 * std::sqrt(60.0) / std::sqrt(25.0); }

launch_t::launch_t(implement_t* impl, gameid::UNIT_ID id) : vertical_move_t(impl, id, rise_time()) {}

// With an exponent of 1 the rise is linear: half the time gives half of top.
float launch_t::height_at(double t) const { return 0.0f + (top - 0.0f) * static_cast<float>(std::pow(t, 1.0)); }

toss_t::toss_t(implement_t* impl, gameid::UNIT_ID id, float peak, double span, double duration)
    : vertical_move_t(impl, id, duration),
      arc_(fit_parabola(0.0f, 0.0f, 0.5f, peak, 1.0f, 0.0f).value_or(parabola_t{})),
      span_(span) {}

// The span sets how much of the arc is travelled: 0.5 ends at the peak, 1 back at height 0, and
// more than 1 goes below it.
float toss_t::height_at(double t) const { return arc_.at(static_cast<float>(span_ * t)); }

hiscale_t::hiscale_t(implement_t* impl, gameid::UNIT_ID id, std::weak_ptr<void> watched, float height, float factor)
    : sustained_actor_command_t(impl, id), watched_(std::move(watched)), height_(height), factor_(factor) {}

void hiscale_t::on_step(const advancer::step_t& step) {
  const std::shared_ptr<actor_t> actor = stepping_actor(step);
  if (!actor) return;
  float factor = 1.0f;
  const bool live = !watched_.expired();
  if (live && factor_ != 1.0f) {
    const float root = std::sqrt(height_);
    // The scale follows the square root of the height: with height_ 4, factor_ 3 and the actor at
    // 1, r is 0.5 and the factor 2. A height_ of 0 would divide by zero, so r is then 1.
    const float r = root == 0.0f ? 1.0f : std::sqrt(actor->base_position().y) / root;
    factor = 1.0f + (factor_ - 1.0f) * r;
  }
  if (factor != actor->scale_factor) {
    actor->scale_factor = factor;
    actor->update_scale();
  }
  // Ends after the scale was set, so the actor is back at factor 1 when the watched object is
  // gone.
  if (!live) driver::node_t::end();
}

fall_t::fall_t(implement_t* impl, gameid::UNIT_ID id, float floor, double speed)
    : sustained_actor_command_t(impl, id), floor_(floor), speed_(std::max(speed, smallest_speed)) {}

void fall_t::on_step(const advancer::step_t& step) {
  const std::shared_ptr<actor_t> actor = stepping_actor(step);
  if (!actor) return;
  accumulated_ += step.dt * speed_;
  // The fall runs in fixed quanta, 120 for each second of step time at whatever speed, and the
  // remainder is carried over. At speed 2, a step of 1/60 s adds 1/30 and runs two quanta of 1/60.
  // velocity_ is the drop per quantum, so it is subtracted as it is.
  const double quantum = speed_ / 120.0;
  auto y = static_cast<double>(actor->base_position().y);
  bool landed = false;
  while (accumulated_ >= quantum) {
    accumulated_ -= quantum;
    velocity_ += gravity * quantum;
    y -= velocity_;
    if (y <= floor_) {
      y = floor_;
      landed = true;
      break;
    }
  }
  set_height(*this, *actor, static_cast<float>(y));
  if (landed) driver::node_t::end();
}

void drop_t::on_height(actor_t& actor, float height) {
  // Acts once, at the first height of 0 or less with a puppet present; without one, sunk_ stays
  // false and a later step can still do it.
  if (sunk_ || height > 0.0f || !actor.puppet) return;
  sunk_ = true;
  actor.puppet->body().angle = std::numeric_limits<float>::quiet_NaN();
  toward_eye_ = actor.puppet->push_toward_eye(0.0f);
}

void drop_t::end(actor_t*) { toward_eye_.reset(); }

void unit_wait_t::on_step(const advancer::step_t& step) {
  if (!stepping_actor(step)) return;
  if (watched_.expired()) driver::node_t::end();
}

}  // namespace sorvane::Interface
