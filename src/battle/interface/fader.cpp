/*
 * Moves a figure's alpha step by step as the request at the head of a queue asks. show and hide go
 * through queue_on_fader, which makes the fader if the actor has none; from then on the core's
 * advancer drives step. hiding drops expired requests from the head, so step calls it before
 * reading the head or fade_time, which needs a non-empty queue.
 */
#include "battle/interface/fader.h"

#include <algorithm>

#include "battle/interface/implement.h"
#include "core/scene/core.h"

namespace sorvane::Interface {

actor_t::fader_t::fader_t(actor_t& actor)
    : actor_(std::static_pointer_cast<actor_t>(actor.shared_from_this())), alpha_(actor.alpha_source(1.0)) {
  actor.owner->core.advancers().push_derived(std::static_pointer_cast<fader_t>(shared_from_this()));
}

void actor_t::fader_t::queue(const fade_request_t& request) {
  requests_.push_front(request);
  // The sort is stable, so the request just pushed to the front stays ahead of older ones of equal
  // priority.
  std::stable_sort(requests_.begin(), requests_.end(),
                   [](const fade_request_t& a, const fade_request_t& b) { return a.priority < b.priority; });
  while (!requests_.empty() && requests_.back().watched.expired()) requests_.pop_back();
  if (request.instant) step(instant_step);
}

bool actor_t::fader_t::hiding() {
  while (!requests_.empty() && requests_.front().watched.expired()) requests_.pop_front();
  return !requests_.empty() && requests_.front().hide;
}

double actor_t::fader_t::fade_time() const { return requests_.front().priority < 0 ? slow_fade : quick_fade; }

void actor_t::fader_t::step(double dt) {
  if (!alpha_) return;
  double& v = *alpha_;
  if (hiding()) {
    const fade_request_t& head = requests_.front();
    // At the quick rate a step of 0.03 s takes off 0.03 / 0.15 = 0.2.
    if (v > 0.0) v = snap_ || head.instant ? 0.0 : std::max(v - dt / fade_time(), 0.0);
    // Stored after the move, so it acts on the next step and not on this one.
    snap_ = head.snap_after;
  } else if (v < 1.0 && requests_.empty()) {
    v = snap_ ? 1.0 : std::min(v + return_rate * dt, 1.0);
  } else if (v < 1.0) {
    const fade_request_t& head = requests_.front();
    v = snap_ || head.instant ? 1.0 : std::min(v + dt / fade_time(), 1.0);
    snap_ = head.snap_after;
  } else if (!requests_.empty()) {
    snap_ = requests_.front().snap_after;
  } else {
    alpha_.reset();
    const std::shared_ptr<actor_t> actor = actor_.lock();
    // The actor may hold another fader by now, which must stay.
    if (actor && actor->fader.get() == this) actor->fader.reset();
  }
}

bool actor_t::fader_t::advance(const advancer::step_t& s) {
  if (s.running) step(s.dt);
  return true;
}

namespace {

void queue_on_fader(actor_t& actor, const fade_request_t& request, bool hide) {
  // An expired request must not make a fader, as nothing would be left for it to follow.
  if (request.watched.expired()) return;
  fade_request_t queued = request;
  queued.hide = hide;
  if (!actor.fader) actor.fader = pre_shared::make_shared<actor_t::fader_t>(actor);
  actor.fader->queue(queued);
}

}  // namespace

void actor_t::show(const fade_request_t& request) { queue_on_fader(*this, request, false); }

void actor_t::hide(const fade_request_t& request) { queue_on_fader(*this, request, true); }

}  // namespace sorvane::Interface
