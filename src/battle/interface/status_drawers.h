// The fixed status drawers at the top right: the TP percentage (only an empty stock shows 0 and
// only a full one 100) and the floor number.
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

class tp_drawer_t final : public widgets_drawer_t, public advancer::node_t, public has_update_loss_t {
 public:
  tp_drawer_t(core::core_t& core, std::int32_t value, std::int32_t max, bool show);

  // The percentage of value in max; true when its target changed.
  bool set(std::int32_t value, std::int32_t max);
  void update_loss() override;
  bool advance(const advancer::step_t& step) override;

  // 0 for an empty stock, 100 for a full one, otherwise 1 + 98 r rounded half to even.
  static std::int32_t percent_of(std::int32_t value, std::int32_t max);

  std::shared_ptr<widget::image_box_t> frame;
  std::shared_ptr<widget::image_text_t> percent;
  rolling_value_t value;
};

class floor_drawer_t final : public widgets_drawer_t {
 public:
  // A floor number of 0 or less shows as 1.
  floor_drawer_t(core::core_t& core, std::int32_t floor, bool show);
  void refresh();

  std::shared_ptr<widget::image_box_t> frame;
  std::shared_ptr<widget::image_text_t> number;
  std::int32_t floor;
};

}  // namespace sorvane::Interface
