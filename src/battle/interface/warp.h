// The warp of an actor: a figure copy shrinks away where the unit leaves while the actor grows anew
// on the spot it is moved to, with the warp's sound. One executor per warp description carries both
// halves: making it is the departure (at the origin cell), and its release, once the object the
// caller watches has gone, is the arrival (at the destination cell) when the description asks for
// one.
#pragma once

#include <memory>

#include "battle/interface/actor.h"
#include "battle/services/interface.h"
#include "core/pre_shared.h"
#include "core/scene/advancer.h"
#include "core/scene/suicider.h"

namespace sorvane::Interface {

class implement_t;

class warp_t::executor_t {
 public:
  class scale_down_t;
  class scale_up_t;

  // Seconds of the copy's shrinking and of the actor's growth.
  static constexpr double scale_time = 0.2;
  // How far the figure comes toward the eye while it leaves, facing south (direction 4) or not.
  static constexpr float toward_eye_south = 0.5f;
  static constexpr float toward_eye_other = 2.0f;
  // Seconds the copy's full alpha factor stays after an arrival of a hidden actor.
  static constexpr double copy_alpha_hold = 0.3;

  // The departure. Made through pre_shared::make_shared.
  executor_t(actor_t& actor, const warp_t& description);
  executor_t(const executor_t&) = delete;
  executor_t& operator=(const executor_t&) = delete;
  // The arrival (when the description asked for one, the actor lives and the interface is not
  // being torn down), then the handles go.
  virtual ~executor_t();

  // The warp step: shrinks a copy of the figure away, grows the actor at the point facing the
  // direction, sets its toward-eye base to the record's own plus the offset and plays the warp
  // sound. Returns the copy (empty when it could not be made).
  std::shared_ptr<puppet::puppet_t> step(actor_t& actor, const D3DXVECTOR3& point, int direction, float offset);

 private:
  std::weak_ptr<actor_t> actor_;
  std::shared_ptr<warp_route_t> route_;
  std::weak_ptr<scale_up_t> scale_up_;
  std::shared_ptr<void> alpha_hold_;
  bool arrive_;
};

// Shrinks the figure copy from one scale to another; the copy goes with the node at the end.
class warp_t::executor_t::scale_down_t final : public suicider::node_t, public advancer::node_t {
 public:
  scale_down_t(std::shared_ptr<puppet::puppet_t> copy, double duration, float from, float to);
  bool advance(const advancer::step_t& step) override;

 private:
  std::shared_ptr<puppet::puppet_t> copy_;
  double elapsed_ = 0.0;
  double duration_;
  float from_;
  float to_;
  float scale_x_;
  float scale_y_;
};

// Grows the actor through a scale factor of its figure size; the factor goes with the node.
class warp_t::executor_t::scale_up_t final : public suicider::node_t,
                                             public suicider::has_on_suicide,
                                             public advancer::node_t {
 public:
  scale_up_t(actor_t& actor, double duration, float from, float to);
  bool advance(const advancer::step_t& step) override;
  void on_suicide(bool by_teardown) override;
  float value() const { return value_; }

 private:
  std::weak_ptr<actor_t> actor_;
  double elapsed_ = 0.0;
  double duration_;
  float from_;
  float to_;
  float value_;
  std::shared_ptr<float> factor_;
};

// The warp node: with the actor found, its executor stays alive in the secondary driver until the
// watched object has gone; an empty description ends at once. The node keeps its own hold on the
// watched object until it is let go, as every node keeps what it was given.
std::shared_ptr<driver::node_t> make_warp(implement_t& impl, gameid::UNIT_ID unit,
                                          const std::shared_ptr<warp_t>& description, std::shared_ptr<void> watched);

}  // namespace sorvane::Interface
