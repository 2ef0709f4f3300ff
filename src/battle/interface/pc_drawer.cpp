/*
 * Keeps a clamped HP value with its maximum and shows both as numbers beside the frame, portrait
 * and level. set_hp changes the state but writes no text: advance rewrites the current number
 * while it rolls, and update_loss writes the maximum, so a new maximum stays unseen until
 * update_loss runs.
 */
#include "battle/interface/pc_drawer.h"

#include <algorithm>

#include "battle/interface/gauge_layout.h"
#include "battle/interface/gauge_values.h"
#include "battle/interface/hud_widgets.h"
#include "battle/interface/portraits.h"

namespace sorvane::Interface {

bool set_hp_state(rolling_value_t& hp, std::int32_t& hp_max, std::int32_t value, std::int32_t max, bool at_once) {
  // The lower limit of 1 keeps the bounds of clamp in order: value 120 with max 0 gives 1 of 1.
  const std::int32_t m = std::max(max, 1);
  const std::int32_t v = std::clamp(value, 0, m);
  // Compared before the state is overwritten. pc_drawer_t starts hp_max at -1, so its first call
  // reports a change.
  const bool changed = v != hp.target || m != hp_max;
  hp.set(v, at_once);
  hp_max = m;
  return changed;
}

pc_drawer_t::pc_drawer_t(core::core_t& core, std::int32_t actor, std::int32_t level, bool show, double hp_value,
                         double hp_maximum)
    : movable_widgets_drawer_t(core, {0.0f, 10.0f}),
      base_hp_drawer_t(player_gauge_layout.images, player_gauge_layout),
      frame(hud_image(player_gauge_layout.images.frame_images[0], {0.0f, 0.0f}, 0.0)),
      portrait_group(hud_group(1.0)),
      actor(actor),
      level_box(hud_image(player_gauge_layout.level_box_images[0], player_gauge_layout.level_box_pos, 1.0)),
      level_text(hud_number(player_gauge_layout.level_glyphs[0], player_gauge_layout.level_text_pos, 1.0, -1)),
      level(level),
      max_text(hud_number(player_gauge_layout.max_glyphs[0], player_gauge_layout.hp_pos, 0.0, -1)),
      hp_text(hud_number(player_gauge_layout.hp_glyphs[0], player_gauge_layout.hp_pos, 0.0, 1)) {
  max_text->set_prefix_10();
  const hp_values_t values = clamp_hp(hp_value, hp_maximum);
  set_hp(values.value, values.maximum, true);
  add_child(frame);
  add_child(portrait_group);
  add_child(level_text);
  add_child(level_box);
  add_child(max_text);
  add_child(hp_text);
  // Without show the portrait stays null and the numbers are not written here.
  if (!show) return;
  refresh_portrait();
  refresh_level();
  show_number(*hp_text, hp.whole());
  update_loss();
}

bool pc_drawer_t::set_hp(std::int32_t value, std::int32_t max, bool at_once) {
  return set_hp_state(hp, hp_max, value, max, at_once);
}

void pc_drawer_t::refresh_portrait() {
  frame->set_alpha(1.0);
  if (!portrait_group) return;
  portrait = make_portrait(actor, 1.0, {0.0f, 0.0f});
  // An actor without a record or picture leaves portrait null and adds nothing.
  if (portrait) portrait_group->add_child(portrait);
}

void pc_drawer_t::refresh_level() {
  level_box->set_alpha(1.0);
  show_number(*level_text, level);
  level_text->set_alpha(1.0);
}

void pc_drawer_t::update_loss() {
  hp_text->set_alpha(loss_alpha);
  show_number(*max_text, hp_max);
  max_text->set_alpha(loss_alpha);
}

bool pc_drawer_t::advance(const advancer::step_t& step) {
  // A step that is not running halts the roll and skips the base class too.
  if (!step.running) return true;
  if (hp.step(step.dt)) show_number(*hp_text, hp.whole());
  return movable_widgets_drawer_t::advance(step);
}

}  // namespace sorvane::Interface
