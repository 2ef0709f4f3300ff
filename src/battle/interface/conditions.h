// The status icons beside a battle figure: one icon of the unit's list at a time, the next every
// half second when there are several, scaled with the on-screen width of one cell and placed from
// the figure's feet and height so that it follows the figure as the camera moves.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/pre_shared.h"
#include "core/scene/advancer.h"
#include "core/scene/draw.h"

namespace sorvane::core {
class core_t;
}

namespace sorvane::widget {
class image_box_t;
}

namespace sorvane::Interface {

class actor_t;

class conditions_t final : public advancer::node_t,
                           public draw::has_children_t,
                           public pre_shared::enable_pre_shared_from_this<conditions_t> {
 public:
  static constexpr draw::priority_id draw_order = 0x7FFF8000;
  static constexpr double cycle_seconds = 0.5;
  static constexpr double never = std::numeric_limits<double>::infinity();

  // Made through pre_shared::make_shared: keeps the ids sorted once each, shows the first, and
  // joins the core's drawing and advancers.
  conditions_t(core::core_t& core, std::weak_ptr<actor_t> actor, std::vector<std::int32_t> ids);

  // A new list. Empty: the cycle stops (the shown icon stays). While a cycle runs and the shown
  // icon is still listed nothing else changes; otherwise the next icon shows at once.
  void set_icons(std::vector<std::int32_t> ids);
  // One id: that icon for good; several: the first id above the shown one (wrapping), for half a
  // second.
  void show_next();

  bool advance(const advancer::step_t& step) override;
  void prepare(draw::context_t& context) override;

  std::weak_ptr<actor_t> actor;
  std::vector<std::int32_t> icons;
  std::int32_t current = 0;
  double timer = -1.0;
  std::shared_ptr<widget::image_box_t> icon;
  std::int32_t last_x = 0;
  std::int32_t last_y = 0;
  float last_scale = 0.0f;
  float last_height = 0.0f;
  core::core_t* core;

 private:
  void place();
};

}  // namespace sorvane::Interface
