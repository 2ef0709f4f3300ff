/*
 * Performs both halves of a warp through one routine, step, called by the executor's constructor
 * and destructor. make_warp's callback obtains the executor and parks it in a discard command
 * behind a wait, so the end of the watched object leads to the destructor and the arrival. Each
 * step leaves a shrinking copy at the old place while the actor grows at the new one, both driven
 * by core nodes that remove themselves. For a hidden actor, alpha_hold_ is kept from departure to
 * arrival.
 */
#include "battle/interface/warp.h"

#include <cmath>
#include <exception>

#include "battle/interface/fader.h"
#include "battle/interface/implement.h"
#include "battle/interface/waits.h"
#include "battle/puppet/events.h"
#include "core/log.h"
#include "core/scene/core.h"
#include "stratum/grid.h"

namespace sorvane::Interface {

namespace {

constexpr const char* warp_cue = "sb036";
constexpr int copy_show_priority = -2;

// A node of the core that steps until it removes itself.
template <class N>
std::shared_ptr<N> start_node(core::core_t& core, std::shared_ptr<N> node) {
  core.advancers().push_derived(node);
  core.suicides().adopt_derived(node);
  return node;
}

bool has_nan(const D3DXVECTOR3& p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }

// The facing of a route direction: the angle of its grid step turned a quarter, so that direction
// d faces d · π/4 (and 7 faces −π/4); NaN outside 0 to 7.
float route_facing(int direction) {
  if (direction < 0 || direction > 7) return std::nanf("");
  return stratum::angle_of(stratum::dir_offset(direction));
}

}  // namespace

std::shared_ptr<warp_t::executor_t> warp_t::executor_for(actor_t& actor) {
  if (actor.id() != unit) return nullptr;
  // The description holds its executor weakly: while one lives it is shared and the departure is
  // not repeated; once it is gone, the next call departs anew.
  if (std::shared_ptr<executor_t> live = executor.lock()) return live;
  std::shared_ptr<executor_t> made = pre_shared::make_shared<executor_t>(actor, *this);
  executor = made;
  return made;
}

warp_t::executor_t::executor_t(actor_t& actor, const warp_t& description)
    : actor_(std::static_pointer_cast<actor_t>(actor.shared_from_this())),
      route_(description.route),
      arrive_(description.arrive) {
  // Without a route neither half runs, since the destructor tests route_ too.
  if (!route_) return;
  const int direction = route_->departure_direction;
  const std::shared_ptr<puppet::puppet_t> copy = step(actor, stratum::grid_to_world(route_->origin), direction,
                                                      direction == 4 ? toward_eye_south : toward_eye_other);
  // A hidden actor leaves no visible copy behind, and shows while it warps.
  if (copy && actor.fader && actor.fader->hiding()) {
    std::shared_ptr<void> hold = copy->add_alpha(0.0);
    // The hold must not be empty even if add_alpha gave nothing: the show request watches it, and
    // the destructor reads it as the mark of a hidden departure.
    alpha_hold_ = hold ? std::move(hold) : std::make_shared<int>(0);
    fade_request_t request;
    request.watched = alpha_hold_;
    request.instant = true;
    request.snap_after = true;
    request.priority = copy_show_priority;
    actor.show(request);
  }
}

warp_t::executor_t::~executor_t() {
  const std::shared_ptr<actor_t> actor = actor_.lock();
  // The interface's teardown releases executors too: then nothing may be pushed on its drivers.
  if (arrive_ && actor && route_ && !actor->owner->closing) {
    // An exception leaving a destructor would end the program, so it is caught here and logged.
    try {
      const std::shared_ptr<puppet::puppet_t> copy =
          step(*actor, stratum::grid_to_world(route_->destination), route_->arrival_direction, 0.0f);
      if (copy && alpha_hold_) {
        implement_t& impl = *actor->owner;
        const auto wait = driver::push_into(impl.secondary, std::make_shared<wait_time_t>(&impl, copy_alpha_hold));
        // The full alpha factor is added at once, while the arguments are evaluated; only its
        // release waits. Its 0.3 seconds are longer than the 0.2 of the shrinking.
        driver::push(wait, make_discard(impl, copy->add_alpha(1.0)));
      }
    } catch (const std::exception& e) {
      // An arrival that cannot be shown leaves the actor where the warp put it.
      logstream() << "battle: the warp's arrival failed: " << e.what() << endl_crlf;
    }
  }
  // Let go only after the arrival step, whose alpha branch above still tests it.
  alpha_hold_.reset();
  scale_up_.reset();
  route_.reset();
  actor_.reset();
}

std::shared_ptr<puppet::puppet_t> warp_t::executor_t::step(actor_t& actor, const D3DXVECTOR3& point, int direction,
                                                           float offset) {
  // A growth cut short passes its size on: halfway from 0 to 1 its value is 0.5, so the copy
  // shrinks from half the actor's scale. The old growth is ended so that its factor does not act
  // beside the new one.
  float start = 1.0f;
  if (const std::shared_ptr<scale_up_t> previous = scale_up_.lock()) {
    start = previous->value();
    previous->suicide();
  }
  implement_t& impl = *actor.owner;
  std::shared_ptr<puppet::puppet_t> copy =
      actor_t::build_figure(actor.record(), actor.figure_flag, 1, impl.field, 1.0f);
  if (copy) {
    // The pose is read before the actor is moved and turned below, so the copy stays where and as
    // the actor stood.
    puppet::implement_t& from = actor.figure().body();
    puppet::implement_t& to = copy->body();
    to.base_position = from.base_position;
    to.offset = from.offset;
    to.figure().direction = from.figure().direction;
    to.figure().angle_offset = from.figure().angle_offset;
    to.figure().invalidate();
    to.set_sources(actor.figure().colour_sources());
    to.set_sources(puppet::implement_t::list_t::kBrightness, actor.figure().brightness_sources());
    to.angle = from.angle;
    // The copy is drawn as near the eye as the actor was: its base is the amount the actor is drawn
    // with (its largest live toward-eye source, else its effective base), as a rebuilt figure takes it.
    to.set_toward_eye(from.toward_eye_amount(), 1.0f);
    // The node owns the copy from here on. If no copy could be built, the actor still moves and
    // grows and the sound plays.
    start_node(impl.core, std::make_shared<scale_down_t>(copy, scale_time, actor.scale_parameter * start, 0.0f));
  }
  scale_up_ = start_node(impl.core, std::make_shared<scale_up_t>(actor, scale_time, 0.0f, 1.0f));
  // An unset cell is no place: the figure stays where it stands.
  if (!has_nan(point)) actor.set_base_position(point);
  const float facing = route_facing(direction);
  if (!std::isnan(facing)) {
    actor.facing = facing;
    // Actors with free_turn and carried ones keep their drawn direction; for them only the facing
    // value changes.
    if (!actor.record().has(data::actor_record_t::free_turn) && !actor.is_carried())
      actor.figure().body().figure().direction = actor.turn_offset + facing;
  }
  // Set from the record instead of added to the current amount, so the departure's offset does not
  // pile up and the arrival's 0 restores the record's own value.
  actor.figure().body().set_toward_eye(actor.record().eye_offset() + offset, 1.0f);
  puppet::play_cue(warp_cue, 1.0f);
  return copy;
}

// Keeps the copy's starting scales so that each step multiplies the originals, not the already
// shrunken values.
warp_t::executor_t::scale_down_t::scale_down_t(std::shared_ptr<puppet::puppet_t> copy, double duration, float from,
                                               float to)
    : copy_(std::move(copy)),
      duration_(duration),
      from_(from),
      to_(to),
      scale_x_(copy_->body().scale_x),
      scale_y_(copy_->body().scale_y) {}

bool warp_t::executor_t::scale_down_t::advance(const advancer::step_t& step) {
  if (!step.running) return true;
  elapsed_ += step.dt;
  if (elapsed_ >= duration_) {
    // At the end the copy is dropped without being set to the final scale.
    copy_.reset();
    suicide();
    return true;
  }
  const double t = duration_ == 0.0 ? 1.0 : elapsed_ / duration_;
  // From 1 to 0 over 0.2 seconds, 0.05 elapsed gives t = 0.25 and s = 0.75.
  const float s = from_ == to_ ? from_ : from_ + (to_ - from_) * static_cast<float>(t);
  copy_->body().scale_x = scale_x_ * s;
  copy_->body().scale_y = scale_y_ * s;
  return true;
}

warp_t::executor_t::scale_up_t::scale_up_t(actor_t& actor, double duration, float from, float to)
    : actor_(std::static_pointer_cast<actor_t>(actor.shared_from_this())),
      duration_(duration),
      from_(from),
      to_(to),
      value_(from),
      factor_(actor.add_scale_source(from)) {
  // Applied at once, so the actor does not show at its old size until the first advance.
  actor.update_scale();
}

bool warp_t::executor_t::scale_up_t::advance(const advancer::step_t& step) {
  if (!step.running) return true;
  const std::shared_ptr<actor_t> actor = actor_.lock();
  if (!actor) {
    suicide();
    return true;
  }
  elapsed_ += step.dt;
  if (elapsed_ >= duration_) {
    // The factor itself is not written, because on_suicide removes it; with a target of 1 the
    // actor is then at full size.
    value_ = to_;
    suicide();
    return true;
  }
  const float c = from_ == to_ ? from_ : from_ + (to_ - from_) * static_cast<float>(elapsed_ / duration_);
  if (c != value_) {
    value_ = c;
    *factor_ = c;
    actor->update_scale();
  }
  return true;
}

void warp_t::executor_t::scale_up_t::on_suicide(bool) {
  // The factor goes before update_scale, so the size is worked out without it. This also serves a
  // growth that step cuts short.
  factor_.reset();
  if (const std::shared_ptr<actor_t> actor = actor_.lock()) actor->update_scale();
}

std::shared_ptr<driver::node_t> make_warp(implement_t& impl, gameid::UNIT_ID unit,
                                          const std::shared_ptr<warp_t>& description, std::shared_ptr<void> watched) {
  if (!description) return std::make_shared<driver::dummy_t>();
  return std::make_shared<actor_callback_t>(
      &impl, unit, [description, impl = &impl, watched = std::move(watched)](actor_t& actor) {
        const std::shared_ptr<warp_t::executor_t> executor = description->executor_for(actor);
        // An actor other than the description's unit gets no executor, and nothing is queued.
        if (!executor) return;
        const auto wait =
            driver::push_into(impl->secondary, std::make_shared<wait_watch_t>(impl, std::weak_ptr<void>(watched)));
        // Once this callback returns, the discard command is what keeps the executor alive, as the
        // description's handle is weak; its reset runs the arrival.
        driver::push(wait, make_discard(*impl, executor));
      });
}

}  // namespace sorvane::Interface
