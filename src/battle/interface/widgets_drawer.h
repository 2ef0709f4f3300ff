// The drawer framework of the head-up display: a drawer is a draw node of the battle core whose
// children are widgets it owns through its own members; a movable drawer also advances, lives in
// the core's suicide list and slides toward the position it is sent to. The HP drawers share the
// opacity their value widgets take while the loss overlay dims the display.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/interface/update_loss.h"
#include "core/pre_shared.h"
#include "core/scene/advancer.h"
#include "core/scene/draw.h"
#include "core/scene/suicider.h"
#include "platform/d3dx9_math.h"

namespace sorvane::core {
class core_t;
}

namespace sorvane::Interface {

struct gauge_layout_t;
struct gauge_images_t;

class widgets_drawer_t : public draw::has_children_t, public pre_shared::enable_pre_shared_from_this<widgets_drawer_t> {
 public:
  // Puts the drawer (made by a pre-shared maker) into the core's draw container at the draw order.
  widgets_drawer_t(core::core_t& core, std::int32_t draw_order);
  widgets_drawer_t(const widgets_drawer_t&) = delete;
  widgets_drawer_t& operator=(const widgets_drawer_t&) = delete;
  ~widgets_drawer_t() override = default;

  // The drawer's translation on the 1280x720 screen.
  void set_translation(const D3DXVECTOR2& at);
  const D3DXVECTOR2& translation() const { return translation_; }

 private:
  D3DXVECTOR2 translation_{0.0f, 0.0f};
};

class movable_widgets_drawer_t : public widgets_drawer_t, public advancer::node_t, public suicider::node_t {
 public:
  // A slide in progress: where the drawer is now and where it goes.
  struct move_t {
    double x = 0.0, y = 0.0;
    double to_x = 0.0, to_y = 0.0;
    bool remove_at_end = false;
  };

  // Placed at the position, registered with the core's advancers and owned by its suicide list.
  movable_widgets_drawer_t(core::core_t& core, const D3DXVECTOR2& position);

  // Sends the drawer to `to`: at once, or sliding at sqrt(|d|) x dt x 50 per axis; with
  // remove_at_end it leaves the core when it gets there.
  void move_to(const D3DXVECTOR2& to, bool at_once, bool remove_at_end);
  // Runs the slide.
  bool advance(const advancer::step_t& step) override;

  const D3DXVECTOR2& position() const { return position_; }
  const move_t* move() const { return move_.get(); }

 private:
  std::unique_ptr<move_t> move_;
  D3DXVECTOR2 position_;
};

// The player's and the valets' HP drawers: their layout record.
class base_hp_drawer_t : public has_update_loss_t {
 public:
  base_hp_drawer_t(const gauge_images_t& images, const gauge_layout_t& layout) : images(&images), layout(&layout) {}

  const gauge_images_t* images;
  const gauge_layout_t* layout;
};

}  // namespace sorvane::Interface
