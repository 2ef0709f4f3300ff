// The miasma overlay: a full-screen picture whose opacity follows a level, the opacity of each
// level coming from the battle configuration (entry 49 the number of levels, entry 51 + 2 × level
// the opacity 0..1). The opacity rolls to a new level's value; the overlay lives until the battle
// ends.
#pragma once

#include <memory>

#include "battle/interface/rolling_value.h"
#include "core/pre_shared.h"
#include "core/scene/advancer.h"
#include "core/scene/suicider.h"

namespace sorvane::core {
class core_t;
}
namespace sorvane::widget {
class image_box_t;
}

namespace sorvane::Interface {

class miasma_t final : public suicider::node_t,
                       public advancer::node_t,
                       public pre_shared::enable_pre_shared_from_this<miasma_t> {
 public:
  static constexpr int picture_id = 1301;
  static constexpr unsigned level_count_entry = 49;
  static constexpr unsigned first_opacity_entry = 51;

  // Registers itself with the core's advancer container and suicide list, its picture with the
  // draw container.
  explicit miasma_t(core::core_t& core);
  ~miasma_t() override;

  // A level at or above the configured count (or negative) takes the last level.
  void set_level(int level, bool at_once);
  void apply();
  bool advance(const advancer::step_t& step) override;

  // The opacity in 255ths.
  rolling_value_t opacity;
  bool moving = false;
  std::shared_ptr<widget::image_box_t> picture;
};

}  // namespace sorvane::Interface
