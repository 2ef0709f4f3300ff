// The exclamation mark the cockpit pops over a field cell: it shoots up from a flat line to full
// height in 0.15 s, dips to 95 % and is back by 0.35 s, fades in and out over a tenth of a second
// and lives one second, following the cell on the screen as the camera moves.
#include <algorithm>
#include <memory>

#include "battle/interface/cockpit.h"
#include "battle/interface/field_point.h"
#include "battle/interface/implement.h"
#include "battle/puppet/events.h"
#include "core/scene/camera_3d.h"
#include "core/scene/core.h"
#include "core/scene/has_3d.h"
#include "stratum/grid.h"
#include "widget/image/image_box.h"

namespace sorvane::Interface {
namespace {

constexpr std::int32_t mark_image = 1011;
constexpr draw::priority_id mark_order = 0x7fff8004;
constexpr float mark_sub_order = 1.0f;
// How far above the cell's point on the floor the mark stands, in layout units.
constexpr float mark_lift = 100.0f;
constexpr double life_seconds = 1.0;

double mark_opacity(double t) {
  double opacity = 1.0;
  if (t < 0.1)
    opacity = t / 0.1;
  else if (t > 0.9)
    opacity = 1.0 - (t - 0.9) / 0.1;
  return std::clamp(opacity, 0.0, 1.0);
}

double mark_height_factor(double t) {
  if (t < 0.15) return std::clamp(0.05 + (t / 0.15) * 0.95, 0.05, 1.0);
  if (t < 0.25) return std::clamp(1.0 - ((t - 0.15) / 0.1) * 0.05, 0.95, 1.0);
  return std::clamp(0.95 + ((t - 0.25) / 0.1) * 0.05, 0.95, 1.0);
}

class pop_exclamation_t final : public suicider::node_t, public advancer::node_t {
 public:
  pop_exclamation_t(implement_t& impl, const horizontal_t<int>& at)
      : mark(std::make_shared<widget::image_box_t>(mark_image, D3DXVECTOR2{0.0f, 0.0f}, 1.0f, 1.0)),
        cell(at),
        impl_(impl) {
    mark->order().set_priority(mark_order);
    mark->order().set_sub_order(mark_sub_order);
    impl.core.draws().push(std::shared_ptr<draw::node_t>(mark));
    place(0.0);
    puppet::play_cue("sc701", 1.0f);
  }

  bool advance(const advancer::step_t& step) override {
    if (!step.running) return true;
    elapsed += step.dt;
    if (elapsed < life_seconds) {
      place(elapsed);
    } else {
      mark.reset();
      if (owned()) suicide();
    }
    return true;
  }

  std::shared_ptr<widget::image_box_t> mark;
  float base_scale = 0.25f;
  horizontal_t<int> cell;
  double elapsed = 0.0;

 private:
  void place(double t) {
    const D3DXVECTOR2 at = layout_point(impl_.layer, stratum::grid_to_world(cell, 0.0f));
    mark->set_position({at.x, at.y - mark_lift});
    mark->set_alpha(mark_opacity(t));
    mark->set_scale({base_scale, static_cast<float>(base_scale * mark_height_factor(t))});
  }

  implement_t& impl_;
};

}  // namespace

void cockpit_t::pop_exclamation(const horizontal_t<int>& cell) {
  auto pop = std::make_shared<pop_exclamation_t>(*implement, cell);
  core->advancers().push(std::shared_ptr<advancer::node_t>(pop));
  core->suicides().add(std::shared_ptr<suicider::node_t>(pop));
}

}  // namespace sorvane::Interface
