// The player's gauge: frame, portrait, level and HP numbers (the current HP ending where the
// maximum, led by glyph 10, begins). The HP number rolls toward a new value.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/interface/rolling_value.h"
#include "battle/interface/widgets_drawer.h"

namespace sorvane::widget {
class image_box_t;
class image_text_t;
}  // namespace sorvane::widget

namespace sorvane::Interface {

// The HP state both HP drawers keep: the maximum at least 1, the value within 0 .. maximum; true
// when the target or the maximum changed. The maximum changes at once, the number rolls.
bool set_hp_state(rolling_value_t& hp, std::int32_t& hp_max, std::int32_t value, std::int32_t max, bool at_once);

class pc_drawer_t final : public movable_widgets_drawer_t, public base_hp_drawer_t {
 public:
  pc_drawer_t(core::core_t& core, std::int32_t actor, std::int32_t level, bool show, double hp, double hp_max);

  bool set_hp(std::int32_t value, std::int32_t max, bool at_once);
  // Shows the frame and rebuilds the portrait of `actor`.
  void refresh_portrait();
  // Shows the level widgets with `level`.
  void refresh_level();
  void update_loss() override;
  bool advance(const advancer::step_t& step) override;

  std::shared_ptr<widget::image_box_t> frame;
  std::shared_ptr<widget::image_box_t> portrait;
  std::shared_ptr<draw::has_children_t> portrait_group;
  std::int32_t actor;
  std::shared_ptr<widget::image_box_t> level_box;
  std::shared_ptr<widget::image_text_t> level_text;
  std::int32_t level;
  std::shared_ptr<widget::image_text_t> max_text;
  std::int32_t hp_max = -1;
  std::shared_ptr<widget::image_text_t> hp_text;
  rolling_value_t hp;
};

}  // namespace sorvane::Interface
