// The player's MP as a zig-zag row of pips, full or empty, 12 units apart; a flash swells a full
// pip to four times its size while it fades out in 0.75 s.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/interface/widgets_drawer.h"

namespace sorvane::widget {
class image_box_t;
}

namespace sorvane::Interface {

class mp_drawer_t final : public widgets_drawer_t, public has_update_loss_t {
 public:
  mp_drawer_t(core::core_t& core, std::int32_t filled, std::int32_t total, bool show);

  // Stores the pips (total at least 0, filled within 0 .. total); true when either changed.
  bool set(std::int32_t filled, std::int32_t total);
  void rebuild();
  void update_loss() override;
  // Flashes pip number `pip` over the row.
  void mp_flash(std::int32_t pip, core::core_t& core);

  // Where pip i stands in the drawer.
  static D3DXVECTOR2 pip_position(std::int32_t pip);
  // The most pips the gauge shows: those that stand on the screen; a larger total draws these.
  static std::int32_t shown_pips();

  std::shared_ptr<widget::image_box_t> frame;
  std::vector<std::shared_ptr<widget::image_box_t>> pips;
  std::int32_t filled = 0;
  std::int32_t total = 0;
};

}  // namespace sorvane::Interface
