// The fader of an actor's figure: it collects the show and hide requests, each alive while its
// watched object lives, keeps them ordered by priority and drives one alpha factor of the figure
// toward 0 while the leading request hides and back to 1 otherwise. The actor makes it on the first
// request; it lets itself go once the figure is fully visible with no request left.
#pragma once

#include <deque>
#include <memory>

#include "battle/interface/actor.h"
#include "battle/interface/fade_request.h"
#include "core/pre_shared.h"
#include "core/scene/advancer.h"

namespace sorvane::Interface {

class actor_t::fader_t final : public advancer::node_t, public pre_shared::enable_pre_shared_from_this<fader_t> {
 public:
  // The step an instant request takes at once: the smallest that still moves time.
  static constexpr double instant_step = 2.220446049250313e-16;
  // Seconds of a full fade: for a leading request of negative priority, for any other, and the
  // rate per second at which the figure comes back with no request left.
  static constexpr double slow_fade = 0.25;
  static constexpr double quick_fade = 0.15;
  static constexpr double return_rate = 4.0;

  // Made through pre_shared::make_shared; takes an alpha factor of 1.0 of the actor's figure and
  // registers with the actor's core.
  explicit fader_t(actor_t& actor);

  // Inserts the request at the head, orders the queue by priority (the newest first among equal
  // ones), drops expired requests from the tail and, for an instant request, steps at once.
  void queue(const fade_request_t& request);
  // Drops expired requests from the head; whether the leading request hides.
  bool hiding();
  // One fader step of dt seconds.
  void step(double dt);

  // advancer::node_t: a step on every sub-step that carries time.
  bool advance(const advancer::step_t& step) override;

  const std::deque<fade_request_t>& requests() const { return requests_; }
  const std::shared_ptr<double>& alpha() const { return alpha_; }
  bool snap() const { return snap_; }

 private:
  // The fade's length for the leading request.
  double fade_time() const;

  std::weak_ptr<actor_t> actor_;
  std::shared_ptr<double> alpha_;
  std::deque<fade_request_t> requests_;
  bool snap_ = false;
};

}  // namespace sorvane::Interface
