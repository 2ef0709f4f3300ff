// A valet's gauge. Active (the valet is on the field): frame 1109, portrait, level and HP numbers.
// Resting (off the field): frame 1110, the "m" portrait and the turn bar instead of the numbers.
// It slides into its row of the valet list and out of it when the valet leaves the party display.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/interface/rolling_value.h"
#include "battle/interface/widgets_drawer.h"
#include "data/image_records.h"

namespace sorvane::widget {
class image_box_t;
class image_gauge_t;
class image_text_t;
}  // namespace sorvane::widget

namespace sorvane::Interface {

class vl_drawer_t final : public movable_widgets_drawer_t, public base_hp_drawer_t {
 public:
  vl_drawer_t(core::core_t& core, std::int32_t valet_id, std::int32_t level, bool show, std::int32_t turn,
              std::int32_t turn_max, double hp, double hp_max);

  bool set_hp(std::int32_t value, std::int32_t max, bool at_once);
  // Clamps in doubles, sets the HP and redraws the numbers when it changed.
  void change_hp(double hp, double max, bool at_once);
  // The turn bar: its length follows the maximum (200 turns fill it), the filling the value.
  bool set_turn(std::int32_t value, std::int32_t max, bool at_once);
  bool set_resting(bool resting, bool force);
  // Into row r of the valet list (y = 52 + 26 r); a gauge never placed jumps to the left first.
  void place(int row, bool at_once);
  void refresh_portrait();
  void refresh_level(bool rebuild);
  void refresh_hp(bool rebuild);
  void show_turn_bar();
  void update_loss() override { refresh_hp(false); }
  bool advance(const advancer::step_t& step) override;

  std::shared_ptr<draw::has_children_t> frame_group;
  std::shared_ptr<widget::image_box_t> frame;
  std::shared_ptr<draw::has_children_t> portrait_group;
  std::shared_ptr<widget::image_box_t> portrait;
  std::int32_t actor;
  std::shared_ptr<widget::image_box_t> level_box;
  std::shared_ptr<widget::image_text_t> level_text;
  std::shared_ptr<draw::has_children_t> level_group;
  std::int32_t level;
  std::shared_ptr<draw::has_children_t> hp_group;
  std::shared_ptr<widget::image_text_t> max_text;
  std::int32_t hp_max = -1;
  std::shared_ptr<widget::image_text_t> hp_text;
  rolling_value_t hp;
  data::image_record_t turn_frame_record;
  data::image_record_t turn_fill_record;
  std::shared_ptr<draw::has_children_t> turn_group;
  std::vector<std::shared_ptr<draw::node_t>> turn_widgets;
  std::weak_ptr<widget::image_gauge_t> turn_bar;
  bool turn_dirty = false;
  std::int32_t turn_max = 0;
  rolling_value_t turn;
  bool has_turn = false;
  bool resting = false;
  bool listed = true;

 private:
  void rebuild_turn_bar();
};

}  // namespace sorvane::Interface
