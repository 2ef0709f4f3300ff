/*
 * Drawers register themselves with the core while being constructed: the base one with its draws,
 * the movable one also with its advancers and suicide list. move_to records a destination, and
 * advance then carries the drawn translation there over the running steps. From the moment of the
 * call position_ holds the destination, while move_ holds the place reached on the way.
 */
#include "battle/interface/widgets_drawer.h"

#include <cmath>

#include "core/scene/core.h"

namespace sorvane::Interface {
namespace {

// One axis of a slide: toward the target by sqrt(|d|) x dt x 50, never past it.
double slide_axis(double from, double to, double dt) {
  const double d = to - from;
  // With d = 100 and dt = 0.02 the step is 10 x 0.02 x 50 = 10. With d = 0.25 it would be 0.5, so
  // the cap cuts it to 0.25 and the axis lands exactly.
  return from + std::copysign(std::min(std::sqrt(std::fabs(d)) * dt * 50.0, std::fabs(d)), d);
}

}  // namespace

widgets_drawer_t::widgets_drawer_t(core::core_t& core, std::int32_t draw_order)
    : draw::has_children_t(draw_order, 0.0f) {
  std::shared_ptr<widgets_drawer_t> self = shared_from_this();
  core.draws().push(std::shared_ptr<draw::node_t>(self, static_cast<draw::node_t*>(this)));
}

void widgets_drawer_t::set_translation(const D3DXVECTOR2& at) {
  translation_ = at;
  transform = draw::make_translation(at.x, at.y);
}

movable_widgets_drawer_t::movable_widgets_drawer_t(core::core_t& core, const D3DXVECTOR2& position)
    : widgets_drawer_t(core, 0x7fff800b), position_(position) {
  set_translation(position);
  std::shared_ptr<widgets_drawer_t> self = shared_from_this();
  core.advancers().push(std::shared_ptr<advancer::node_t>(self, static_cast<advancer::node_t*>(this)));
  core.suicides().add(std::shared_ptr<suicider::node_t>(self, static_cast<suicider::node_t*>(this)));
}

void movable_widgets_drawer_t::move_to(const D3DXVECTOR2& to, bool at_once, bool remove_at_end) {
  if (at_once) {
    position_ = to;
    set_translation(to);
    // A slide of zero length leaves the removal to the next running advance, which finds no
    // distance to cover and goes straight to its end.
    if (remove_at_end)
      move_ = std::make_unique<move_t>(move_t{to.x, to.y, to.x, to.y, true});
    else
      move_.reset();
    return;
  }
  if (to.x == position_.x && to.y == position_.y && !remove_at_end) return;
  if (move_) {
    // A slide under way keeps its current x and y, so a new destination turns it without a jump.
    move_->to_x = to.x;
    move_->to_y = to.y;
    move_->remove_at_end = remove_at_end;
  } else {
    move_ = std::make_unique<move_t>(move_t{position_.x, position_.y, to.x, to.y, remove_at_end});
  }
  position_ = to;
}

bool movable_widgets_drawer_t::advance(const advancer::step_t& step) {
  if (!step.running || !move_) return true;
  move_t& m = *move_;
  const double dx = m.to_x - m.x;
  const double dy = m.to_y - m.y;
  if (std::sqrt(dx * dx + dy * dy) > 1.0) {
    const auto before_x = static_cast<std::int64_t>(m.x);
    const auto before_y = static_cast<std::int64_t>(m.y);
    m.x = slide_axis(m.x, m.to_x, step.dt);
    m.y = slide_axis(m.y, m.to_y, step.dt);
    if (static_cast<std::int64_t>(m.x) != before_x || static_cast<std::int64_t>(m.y) != before_y)
      set_translation({static_cast<float>(m.x), static_cast<float>(m.y)});
    return true;
  }
  set_translation({static_cast<float>(m.to_x), static_cast<float>(m.to_y)});
  // Copied first, because m refers to the move that reset() destroys.
  const bool remove = m.remove_at_end;
  move_.reset();
  if (remove && owned()) suicide();
  return true;
}

}  // namespace sorvane::Interface
