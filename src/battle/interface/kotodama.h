// The kotodama pop-up: a picture of the btImage table that pops up over a field cell, rises, grows
// and fades within its life of 2.5 seconds of running sub-steps, following the cell on the screen as
// the camera moves. The cockpit makes it (kotodama by kind, or the unit's picture); the battle core
// owns it until it removes itself.
#pragma once

#include <cstdint>
#include <memory>

#include "core/scene/advancer.h"
#include "core/scene/suicider.h"
#include "platform/d3dx9_math.h"
#include "stratum/horizontal.h"

namespace sorvane::widget {
class image_box_t;
}

namespace sorvane::Interface {

class implement_t;

// The picture of a kotodama: 1015 + bits 20 to 23 of its kind (1015 to 1030).
std::int32_t kotodama_picture(std::uint32_t kind);
// The picture of the unit's pop-up.
inline constexpr std::int32_t kotodama_unit_picture = 1014;

class pop_kotodama_t final : public advancer::node_t, public suicider::node_t {
 public:
  static constexpr std::int32_t draw_order = 0x7FFF8005;
  static constexpr double default_life = 2.5;

  // Stands on the cell's floor point (an unset coordinate is NaN: the picture shows nowhere, and
  // the pop-up times out all the same); the picture joins the core's drawing and is laid out once.
  pop_kotodama_t(implement_t& impl, std::int32_t picture_id, horizontal_t<int> cell);

  // Places, scales and fades the picture for the current age.
  void layout();
  // Running sub-steps only: ages; removes itself once the age reaches its life.
  bool advance(const advancer::step_t& step) override;

  D3DXVECTOR3 position;
  double age = 0.0;
  double life = default_life;
  std::shared_ptr<widget::image_box_t> picture;

 private:
  implement_t& impl_;
};

}  // namespace sorvane::Interface
