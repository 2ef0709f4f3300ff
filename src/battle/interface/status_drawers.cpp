/*
 * Shows two HUD readouts, TP as a percentage and the floor number, each made of a frame and a
 * number widget. The TP drawer sends its percentage through a rolling value: set changes the
 * target, and advance rewrites the number widget when a step reports a change. The floor drawer
 * has nothing to roll and writes its number directly in refresh.
 */
#include "battle/interface/status_drawers.h"

#include <algorithm>

#include "battle/interface/hud_widgets.h"
#include "core/numbers.h"
#include "core/scene/core.h"

namespace sorvane::Interface {
namespace {

constexpr std::int32_t tp_frame_image = 1103;
constexpr std::int32_t tp_glyphs = 5;
constexpr std::int32_t floor_frame_image = 1105;
constexpr std::int32_t floor_glyphs = 6;
const D3DXVECTOR2 number_position{-38.0f, 24.0f};

}  // namespace

tp_drawer_t::tp_drawer_t(core::core_t& core, std::int32_t tp, std::int32_t max, bool show)
    : widgets_drawer_t(core, 0x7fff800b),
      frame(hud_image(tp_frame_image, {0.0f, 0.0f}, 0.0)),
      percent(hud_number(tp_glyphs, number_position, 0.0, 1)) {
  set(tp, max);
  add_child(frame);
  add_child(percent);
  set_translation({1280.0f, 10.0f});
  if (show) {
    // The first set shows its value without rolling, so advance would have no change to report;
    // the number must be written here.
    show_number(*percent, value.whole());
    update_loss();
  }
  std::shared_ptr<widgets_drawer_t> self = shared_from_this();
  // The aliasing pointer shares ownership of the whole drawer while pointing at its advancer base.
  core.advancers().push(std::shared_ptr<advancer::node_t>(self, static_cast<advancer::node_t*>(this)));
}

std::int32_t tp_drawer_t::percent_of(std::int32_t tp, std::int32_t max) {
  std::int32_t p = 0;
  if (tp <= 0) {
    p = 0;
  } else if (tp >= max) {
    p = 100;
  } else {
    // Maps 1..max - 1 onto 1..99, so 0 and 100 appear only at the very ends: tp 50 of 100 gives r
    // = 49 / 98 and 50 percent. With max = 2 the divisor would be zero, so tp 1 takes r = 1 and
    // shows 99.
    const double r = max - 1 == 1 ? 1.0 : static_cast<double>(tp - 1) / static_cast<double>(max - 2);
    p = round_half_even_int(std::clamp(1.0 + 98.0 * r, 1.0, 99.0));
  }
  return std::clamp(p, 0, 100);
}

bool tp_drawer_t::set(std::int32_t tp, std::int32_t max) {
  const std::int32_t p = percent_of(tp, max);
  // Compared with the target, not with the number still rolling; the first call reports true
  // because the target starts at the smallest int.
  const bool changed = p != value.target;
  value.set(p, false);
  return changed;
}

void tp_drawer_t::update_loss() {
  frame->set_alpha(1.0);
  percent->set_alpha(loss_alpha);
}

bool tp_drawer_t::advance(const advancer::step_t& step) {
  if (!step.running) return true;
  if (value.step(step.dt)) show_number(*percent, value.whole());
  return true;
}

// A floor number below 1 is kept as 1.
floor_drawer_t::floor_drawer_t(core::core_t& core, std::int32_t floor_number, bool show)
    : widgets_drawer_t(core, 0x7fff800b),
      frame(hud_image(floor_frame_image, {0.0f, 0.0f}, 0.0)),
      number(hud_number(floor_glyphs, number_position, 0.0, 1)),
      floor(floor_number > 0 ? floor_number : 1) {
  add_child(frame);
  add_child(number);
  set_translation({1280.0f, 50.0f});
  if (show) refresh();
}

void floor_drawer_t::refresh() {
  frame->set_alpha(1.0);
  show_number(*number, floor);
  number->set_alpha(1.0);
}

}  // namespace sorvane::Interface
