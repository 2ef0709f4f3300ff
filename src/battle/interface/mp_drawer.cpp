/*
 * Draws the MP gauge as a frame with a row of pips and runs the flash over a single pip. Setting
 * the counts only stores them and says whether they changed; the picture follows when rebuild
 * makes the pips anew, so a caller needs both steps. A change of loss alpha is applied to the
 * existing pips without a rebuild. A flash is a separate node that advances by itself and leaves
 * when its time is up.
 */
#include "battle/interface/mp_drawer.h"

#include <algorithm>
#include <cmath>

#include "battle/interface/hud_widgets.h"
#include "core/scene/core.h"

namespace sorvane::Interface {
namespace {

constexpr std::int32_t frame_image = 1101;
constexpr std::int32_t empty_pip = 1003;
constexpr std::int32_t full_pip = 1004;
constexpr double flash_seconds = 0.75;
// The gauge's place on the 1280-wide layout: pips past its right edge cannot be seen, so an MP limit
// beyond them draws no more pips than fit (the values stay as they are).
constexpr D3DXVECTOR2 place{280.0f, 10.0f};
constexpr float layout_width = 1280.0f;

// A full pip over the row that swells and fades, then leaves the core with its box.
class flasher_t final : public advancer::node_t,
                        public suicider::node_t,
                        public pre_shared::enable_pre_shared_from_this<flasher_t> {
 public:
  flasher_t(core::core_t& core, draw::has_children_t& row, const D3DXVECTOR2& position)
      : box(hud_image(full_pip, position, 1.0)) {
    row.add_child(box);
    // Relies on pre_shared: with std::enable_shared_from_this no owner would exist yet inside the
    // constructor. Both registrations share this one ownership, each pointing at its own base.
    std::shared_ptr<flasher_t> self = shared_from_this();
    core.advancers().push(std::shared_ptr<advancer::node_t>(self, static_cast<advancer::node_t*>(this)));
    core.suicides().add(std::shared_ptr<suicider::node_t>(self, static_cast<suicider::node_t*>(this)));
  }

  bool advance(const advancer::step_t& step) override {
    if (!step.running) return true;
    elapsed += step.dt;
    if (elapsed < duration) {
      // The square root makes the change fastest at the start: at 0.1875 s, a quarter of the way,
      // t is already 0.5, so the scale is 2.5 and the alpha 0.5.
      const double t = std::sqrt(elapsed / duration);
      const auto s = static_cast<float>(1.0 + 3.0 * t);
      box->set_scale({s, s});
      box->set_alpha(1.0 - t);
    } else if (owned()) {
      suicide();
    }
    return true;
  }

  double elapsed = 0.0;
  double duration = flash_seconds;
  std::shared_ptr<widget::image_box_t> box;
};

}  // namespace

mp_drawer_t::mp_drawer_t(core::core_t& core, std::int32_t filled_pips, std::int32_t total_pips, bool show)
    : widgets_drawer_t(core, 0x7fff800a), frame(hud_image(frame_image, {0.0f, 0.0f}, 0.0)) {
  set(filled_pips, total_pips);
  add_child(frame);
  set_translation(place);
  if (show) rebuild();
}

bool mp_drawer_t::set(std::int32_t filled_pips, std::int32_t total_pips) {
  const std::int32_t t = std::max(total_pips, 0);
  // The total is floored first because std::clamp needs a low bound no higher than its high one;
  // (5, -2) stores 0 and 0.
  const std::int32_t f = std::clamp(filled_pips, 0, t);
  const bool changed = f != filled || t != total;
  filled = f;
  total = t;
  return changed;
}

D3DXVECTOR2 mp_drawer_t::pip_position(std::int32_t pip) {
  return {76.0f + 12.0f * static_cast<float>(pip), pip % 2 == 0 ? 9.0f : 21.0f};
}

std::int32_t mp_drawer_t::shown_pips() {
  // Pip 76 stands at 280 + 76 + 912 = 1268 and pip 77 at 1280, which fails the test, so the result
  // is 77.
  std::int32_t n = 0;
  while (place.x + pip_position(n).x < layout_width) ++n;
  return n;
}

void mp_drawer_t::rebuild() {
  frame->set_alpha(1.0);
  pips.clear();
  const std::int32_t drawn = std::min(total, shown_pips());
  for (std::int32_t i = 0; i < drawn; ++i) {
    auto pip = hud_image(i < filled ? full_pip : empty_pip, pip_position(i), loss_alpha);
    add_child(pip);
    pips.push_back(pip);
  }
}

void mp_drawer_t::update_loss() {
  for (const auto& pip : pips) pip->set_alpha(loss_alpha);
}

void mp_drawer_t::mp_flash(std::int32_t pip, core::core_t& core) {
  const D3DXVECTOR2 at{76.0f + 12.0f * static_cast<float>(pip), 9.0f + 12.0f * static_cast<float>(pip % 2)};
  pre_shared::make_shared<flasher_t>(core, *this, at);
}

}  // namespace sorvane::Interface
