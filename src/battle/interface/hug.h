// One figure carrying another: the carried figure hops over to its carrier (0.3 s, 3 units high),
// rides beside it on a circle around the carrier's footprint, in front or behind by where it came
// from, and hops back to its own place when released.
#pragma once

#include <memory>

#include "battle/interface/actor.h"
#include "battle/interface/parabola.h"
#include "core/pre_shared.h"
#include "core/scene/advancer.h"
#include "core/scene/render.h"
#include "core/scene/suicider.h"

namespace sorvane::Interface {

class actor_t::hug_t final : public pre_shared::enable_pre_shared_from_this<hug_t>,
                             public render::node_t,
                             public advancer::node_t,
                             public suicider::node_t {
 public:
  static constexpr double hop_seconds = 0.3;
  static constexpr float hop_height = 3.0f;
  static constexpr double at_once_elapsed = 10.0;
  enum state_t : std::int32_t { joining = 0, held = 1, leaving = 2, done = 3 };

  // Made through pre_shared::make_shared; registers itself with the core and the figures' list.
  hug_t(core::core_t& core, actor_t& carrier, actor_t& carried, bool at_once);

  void prepare() override;
  void draw(const render::pass_context_t&) override {}
  bool advance(const advancer::step_t& step) override;
  void release(bool at_once);

  actor_t* carrier;
  actor_t* carried;
  std::weak_ptr<actor_t> carrier_ref;
  std::weak_ptr<actor_t> carried_ref;
  std::weak_ptr<puppet::puppet_t> figure_ref;
  std::shared_ptr<puppet::implement_t::passive_t> still_motion;
  std::int32_t state = joining;
  double elapsed;
  parabola_t hop;
  D3DXVECTOR3 start;
  D3DXVECTOR3 carrier_base{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 carrier_offset{0.0f, 0.0f, 0.0f};

 private:
  // The hop's height at the fraction e of the transition.
  float hop_at(double e) const;
};

}  // namespace sorvane::Interface
