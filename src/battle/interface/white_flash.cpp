// The bomb-removal flash: a node of the core that walks its phases (start, fade in, hold, fade out,
// done) by the running steps' time and sets the white box's alpha; a step longer than a phase
// carries on into the next phase within the same step.
#include "battle/interface/white_flash.h"

#include <algorithm>
#include <memory>

#include "core/pre_shared.h"
#include "core/scene/advancer.h"
#include "core/scene/core.h"
#include "core/scene/suicider.h"
#include "widget/box/solid_box.h"

namespace sorvane::Interface {
namespace {

constexpr float screen_width = 1280.0f;
constexpr float screen_height = 720.0f;
constexpr draw::priority_id flash_order = 0x7FFFFFFC;
constexpr float flash_sub_order = 1.0f;
constexpr D3DCOLOR white = 0xFFFFFFFF;

class white_t final : public suicider::node_t, public advancer::node_t {
 public:
  enum phase_t { start, fade_in, hold, fade_out, done };

  white_t(core::core_t& core, bool strong_flash)
      : strong(strong_flash),
        box(std::make_shared<widget::solid_box_t>(widget::readable_rect_t{0.0f, 0.0f, screen_width, screen_height},
                                                  white, 0.0)) {
    box->order().set_priority(flash_order);
    box->order().set_sub_order(flash_sub_order);
    core.draws().push(std::shared_ptr<draw::node_t>(box));
  }

  bool advance(const advancer::step_t& step) override {
    if (!step.running) return true;
    time += step.dt;
    switch (phase) {
      case start:
        enter(fade_in, 0.1);
        return true;
      case fade_in:
        box->set_alpha(duration == 0.0 ? 1.0 : std::clamp(time / duration, 0.0, 1.0));
        if (time < duration) return true;
        enter(hold, strong ? 0.3 : 0.1);
        [[fallthrough]];
      case hold:
        if (time < duration) return true;
        enter(fade_out, strong ? 0.8 : 0.3);
        [[fallthrough]];
      case fade_out:
        box->set_alpha(duration == 0.0 ? 0.0 : 1.0 - std::clamp(time / duration, 0.0, 1.0));
        if (time < duration) return true;
        enter(done, duration);
        [[fallthrough]];
      case done:
        box.reset();
        if (owned()) suicide();
        return true;
    }
    return true;
  }

  bool strong;
  phase_t phase = start;
  double time = 0.0;
  double duration = 0.0;
  std::shared_ptr<widget::solid_box_t> box;

 private:
  void enter(phase_t next, double length) {
    phase = next;
    time = 0.0;
    duration = length;
  }
};

}  // namespace

void playBombRemove(core::core_t& core, bool strong) {
  auto flash = pre_shared::make_shared<white_t>(core, strong);
  core.advancers().push(std::shared_ptr<advancer::node_t>(flash));
  core.suicides().add(std::shared_ptr<suicider::node_t>(flash));
}

}  // namespace sorvane::Interface
