// The party's deviltry points: a bar of one to three segments split at the deviltry thresholds,
// with a percentage of the btConfig base. Made by the first relocation of the valet gauges and
// slid in at (0, 50).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/interface/rolling_value.h"
#include "battle/interface/widgets_drawer.h"

namespace sorvane::info {
struct devilinf_t;
}

namespace sorvane::widget {
class image_box_t;
class image_gauge_t;
class image_text_t;
}  // namespace sorvane::widget

namespace sorvane::Interface {

class dp_drawer_t final : public movable_widgets_drawer_t, public has_update_loss_t {
 public:
  dp_drawer_t(core::core_t& core, double loss_alpha);

  // The segment layout for the deviltry information; true when it changed.
  bool rebuild(const info::devilinf_t& information);
  // Applies the opacity and shows the value (also the gauge's refresh).
  void update_loss() override;
  bool advance(const advancer::step_t& step) override;

  // The percentage shown for a value: value x 100 / btConfig 40 (100 when absent), 0 when that
  // base is 0.
  static std::int32_t percent_of(std::int32_t value);

  std::shared_ptr<widget::image_box_t> frame;
  std::shared_ptr<widget::image_box_t> segment_frame;
  std::vector<std::shared_ptr<widget::image_gauge_t>> segments;
  std::shared_ptr<widget::image_text_t> percent;
  rolling_value_t value;
  std::int32_t cap = 0;
  std::int32_t segment_count = -1;
  std::int32_t sign = 0;
};

}  // namespace sorvane::Interface
