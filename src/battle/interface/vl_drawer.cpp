/*
 * Keeps one valet's gauge: its numbers, the widgets that show them and its place in the column.
 * The setters clamp values and store them as rolling targets, the refresh methods build or drop
 * widgets to match, and advance rolls the shown numbers on. The resting flag decides what is seen:
 * level and HP while it is false, the turn bar while it is true. Code that flips it must go
 * through set_resting, which also zeroes a value and redraws all parts.
 */
#include "battle/interface/vl_drawer.h"

#include <algorithm>
#include <cmath>

#include "battle/interface/gauge_layout.h"
#include "battle/interface/gauge_values.h"
#include "battle/interface/hud_widgets.h"
#include "battle/interface/pc_drawer.h"
#include "battle/interface/portraits.h"
#include "core/numbers.h"

namespace sorvane::Interface {
namespace {

// The btImage records of the turn bar: its left cap, frame, right cap and filling.
constexpr std::int32_t turn_left_image = 1231;
constexpr std::int32_t turn_frame_image = 1232;
constexpr std::int32_t turn_right_image = 1233;
constexpr std::int32_t turn_fill_image = 1234;
// The maximum that fills the whole bar.
constexpr float full_turns = 200.0f;

}  // namespace

vl_drawer_t::vl_drawer_t(core::core_t& core, std::int32_t valet_id, std::int32_t level, bool show,
                         std::int32_t turn_value, std::int32_t turn_maximum, double hp_value, double hp_maximum)
    : movable_widgets_drawer_t(core, {-300.0f, -100.0f}),
      base_hp_drawer_t(valet_gauge_layout.images, valet_gauge_layout),
      frame_group(hud_group(1.0)),
      portrait_group(hud_group(1.0)),
      actor(valet_id),
      level_group(hud_group(1.0)),
      level(level),
      hp_group(hud_group(1.0)) {
  // The records are looked up first because set_turn below rebuilds the bar, which measures them.
  if (images->turn_ids[1] != 0) turn_fill_record = data::find_image_record(turn_fill_image);
  if (images->turn_ids[0] != 0) turn_frame_record = data::find_image_record(turn_frame_image);
  const hp_values_t shown = clamp_hp(hp_value, hp_maximum);
  set_hp(shown.value, shown.maximum, true);
  add_child(frame_group);
  if (images->turn_ids[0] != 0) {
    // Must be set before set_turn, which returns at once without it.
    has_turn = true;
    resting = true;
    if (turn_frame_record && turn_fill_record) turn_group = hud_group(0.0);
    set_turn(turn_value, turn_maximum, true);
  } else {
    resting = false;
  }
  add_child(portrait_group);
  add_child(level_group);
  add_child(hp_group);
  if (turn_group) add_child(turn_group);
  // A hidden gauge has its values set but no portrait, level or HP widgets yet; place builds them
  // later through set_resting.
  if (!show) return;
  refresh_portrait();
  show_turn_bar();
  refresh_level(false);
  if (hp_text) show_number(*hp_text, hp.whole());
  refresh_hp(false);
}

bool vl_drawer_t::set_hp(std::int32_t value, std::int32_t max, bool at_once) {
  return set_hp_state(hp, hp_max, value, max, at_once);
}

void vl_drawer_t::change_hp(double value, double max, bool at_once) {
  const hp_values_t shown = clamp_hp(value, max);
  if (set_hp(shown.value, shown.maximum, at_once)) refresh_hp(false);
}

bool vl_drawer_t::set_turn(std::int32_t value, std::int32_t max, bool at_once) {
  if (!has_turn) return false;
  const std::int32_t m = std::max(max, 0);
  // A negative maximum counts as 0 and the value is held within it: 7 of 5 becomes 5.
  const std::int32_t v = std::clamp(value, 0, m);
  // The bar's length depends on the maximum, so a new one means rebuilding it, while a new value
  // alone just rolls. turn_dirty makes the next advance refresh the bar even if the value has not
  // moved.
  if (at_once || m != turn_max) {
    turn_max = m;
    turn_dirty = true;
    if (turn_group) rebuild_turn_bar();
  } else if (v == turn.target) {
    return false;
  }
  if (!at_once && v == turn.target) return true;
  turn.set(v, false);
  return true;
}

void vl_drawer_t::rebuild_turn_bar() {
  const float w = std::min(record_width(turn_frame_record), record_width(turn_fill_record));
  float length = 0.0f;
  // A maximum of 200 fills the narrower of the two images, and larger ones are cut off there. With
  // a width of 120, a maximum of 100 gives a length of 60.
  if (w != 0.0f) length = round_half_even(std::clamp(w * static_cast<float>(turn_max) / full_turns, 0.0f, w));
  const D3DXVECTOR2 at = images->turn_pos;
  auto frame_part = cut_image(turn_frame_record, length, at);
  auto left_cap = hud_image(turn_left_image, at, 1.0);
  auto right_cap = hud_image(turn_right_image, {at.x + length, at.y}, 1.0);
  auto bar = cut_gauge(turn_fill_record, length, at);
  bar->set_range(0.0, turn_max).set_value(turn.whole());
  turn_widgets.clear();
  for (const std::shared_ptr<widget::image_box_t>& box : {frame_part, left_cap, right_cap}) {
    box->set_round(false);
    turn_group->add_child(box);
    turn_widgets.push_back(box);
  }
  // The filling joins the group after the frame and both caps.
  bar->set_round(false);
  turn_group->add_child(bar);
  turn_widgets.push_back(bar);
  turn_bar = bar;
}

bool vl_drawer_t::set_resting(bool rest, bool force) {
  if (rest == resting && !force) return false;
  if (rest != resting) {
    // The value belonging to the state being left out of view is cleared: HP on going to rest,
    // turns on waking.
    if (rest)
      hp.set(0, true);
    else
      turn.set(0, true);
    resting = rest;
  }
  refresh_portrait();
  refresh_level(true);
  refresh_hp(true);
  show_turn_bar();
  return true;
}

void vl_drawer_t::place(int row, bool at_once) {
  if (!listed || !owned()) return;
  // Rows start at 52 and are 26 apart, so row 2 lies at 104.
  const float y = 50.0f + 2.0f + 26.0f * static_cast<float>(row);
  // A negative y means the gauge still sits at its starting point above the screen. It first jumps
  // to its row left of the screen, so that the move below slides it in sideways.
  if (position().y < 0.0f && !at_once) move_to({-300.0f, y}, true, false);
  move_to({0.0f, y}, at_once, false);
  // Forced, because the resting state itself has not changed and the widgets would otherwise not
  // be rebuilt.
  set_resting(resting, true);
}

void vl_drawer_t::refresh_portrait() {
  if (frame_group) {
    frame = hud_image(images->frame_images[resting ? 1 : 0], {0.0f, 0.0f}, 1.0);
    frame_group->add_child(frame);
  }
  if (portrait_group) {
    portrait = make_valet_portrait(actor, resting);
    if (portrait) portrait_group->add_child(portrait);
  }
}

// Resting drops both widgets. Otherwise missing ones are made, or both anew on rebuild, with the
// box added before the number, and the number is then always written.
void vl_drawer_t::refresh_level(bool rebuild) {
  if (!level_group) return;
  if (resting) {
    level_text.reset();
    level_box.reset();
    return;
  }
  if (rebuild || !level_box) {
    level_box = hud_image(layout->level_box_images[0], layout->level_box_pos, 1.0);
    level_group->add_child(level_box);
  }
  if (rebuild || !level_text) {
    level_text = hud_number(layout->level_glyphs[0], layout->level_text_pos, 1.0, -1);
    level_group->add_child(level_text);
  }
  show_number(*level_text, level);
}

void vl_drawer_t::refresh_hp(bool rebuild) {
  if (!hp_group) return;
  if (resting) {
    max_text.reset();
    hp_text.reset();
    return;
  }
  if (rebuild || !max_text) {
    max_text = hud_number(layout->max_glyphs[0], layout->hp_pos, 1.0, -1);
    max_text->set_prefix_10();
    hp_group->add_child(max_text);
  }
  show_number(*max_text, hp_max);
  // Applied on each refresh, since newly made texts do not yet carry the loss overlay's opacity.
  max_text->set_alpha(loss_alpha);
  if (rebuild || !hp_text) {
    hp_text = hud_number(layout->hp_glyphs[0], layout->hp_pos, 1.0, 1);
    hp_group->add_child(hp_text);
  }
  show_number(*hp_text, hp.whole());
  hp_text->set_alpha(loss_alpha);
}

void vl_drawer_t::show_turn_bar() {
  // The bar is hidden by opacity instead of being removed, so set_turn and advance keep it up to
  // date while unseen.
  if (turn_group) turn_group->opacity = resting ? 1.0 : 0.0;
}

bool vl_drawer_t::advance(const advancer::step_t& step) {
  if (!step.running) return true;
  // HP goes on rolling without a text to show it, and refresh_hp picks up the current number when
  // it builds one.
  if (hp.step(step.dt) && hp_text) show_number(*hp_text, hp.whole());
  const bool moved = turn.step(step.dt);
  if (moved || turn_dirty) {
    turn_dirty = false;
    if (auto bar = turn_bar.lock()) bar->set_range(bar->low, turn_max).set_value(turn.whole());
  }
  return movable_widgets_drawer_t::advance(step);
}

}  // namespace sorvane::Interface
