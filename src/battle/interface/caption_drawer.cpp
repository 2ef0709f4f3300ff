/*
 * Runs the caption band as a small state machine driven by step time. A push queues the text with
 * a weak hold on its owner and fills the widgets, which are built on demand; advance fades their
 * common group and, while it is fully shown, picks the newest living caption on each step.
 */
#include "battle/interface/caption_drawer.h"

#include "battle/interface/hud_widgets.h"
#include "core/scene/core.h"
#include "widget/box/gradation_box.h"
#include "widget/text/font_text.h"

namespace sorvane::Interface {
namespace {

constexpr D3DCOLOR band_colour = 0xC8001040;
// Same RGB as the band but with alpha 0, so the ends turn transparent without a shift in hue.
constexpr D3DCOLOR band_fade_colour = 0x00001040;
constexpr float band_fade_length = 175.0f;
constexpr int label_font_size = 25;
constexpr std::int32_t label_outline = 2;
// Opacity per second of the fades.
constexpr double fade_speed = 2.0;

}  // namespace

caption_drawer_t::caption_drawer_t(core::core_t& core) : widgets_drawer_t(core, 0x7fff800c), group(hud_group(0.0)) {
  // Called during construction, so a shared owner must already be in place at this point.
  std::shared_ptr<widgets_drawer_t> self = shared_from_this();
  core.advancers().push(std::shared_ptr<advancer::node_t>(self, static_cast<advancer::node_t*>(this)));
  set_translation({640.0f, 50.0f});
  add_child(group);
}

void caption_drawer_t::push(const basic_string_t<char>& text, const std::shared_ptr<void>& owner, bool at_once) {
  if (text.empty()) return;
  queue.push_back({at_once, owner, text});
  // An interrupted fade-out climbs again from its present opacity: from 0.4 it takes 0.3 seconds,
  // unless at_once skips the fade.
  if (state == hidden || state == fading_out) state = fading_in;
  show(text, at_once);
  if (at_once) group->opacity = 1.0;
}

void caption_drawer_t::show(const basic_string_t<char>& text, bool at_once) {
  if (!bands[0]) {
    bands[0] =
        std::make_shared<widget::gradation_box_t>(widget::readable_rect_t{-250.0f, 0.0f, 0.0f, 37.0f}, widget::dir_left,
                                                  band_colour, band_fade_colour, 1.0, band_fade_length);
    group->add_child(bands[0]);
  }
  if (!bands[1]) {
    bands[1] =
        std::make_shared<widget::gradation_box_t>(widget::readable_rect_t{0.0f, 0.0f, 250.0f, 37.0f}, widget::dir_right,
                                                  band_colour, band_fade_colour, 1.0, band_fade_length);
    group->add_child(bands[1]);
  }
  if (!label) {
    label = widget::make_font_text(label_font_size, D3DXVECTOR2{0.0f, 29.6f});
    label->set_align(0, 1);
    label->outline_kind = label_outline;
    group->add_child(label);
  }
  label->set_text(text);
  instant = at_once;
}

bool caption_drawer_t::advance(const advancer::step_t& step) {
  if (!step.running) return true;
  if (state == fading_in) {
    group->opacity += fade_speed * step.dt;
    if (group->opacity < 1.0) return true;
    group->opacity = 1.0;
    state = shown;
  }
  // Owners are checked only in this state and only from the back, so an expired entry beneath a
  // living one stays until it becomes the newest.
  if (state == shown) {
    while (!queue.empty() && queue.back().owner.expired()) queue.pop_back();
    if (!queue.empty()) {
      show(queue.back().text, queue.back().instant);
      return true;
    }
    state = fading_out;
    // The flag comes from the last caption shown; zero opacity lets the block below finish hiding
    // within this same step.
    if (instant) group->opacity = 0.0;
  }
  if (state == fading_out) {
    group->opacity -= fade_speed * step.dt;
    if (group->opacity > 0.0) return true;
    group->opacity = 0.0;
    state = hidden;
    label.reset();
    bands = {};
  }
  return true;
}

}  // namespace sorvane::Interface
