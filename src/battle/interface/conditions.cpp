/*
 * Shows one status icon at a time for an actor and moves it along with that actor. Time and
 * drawing take separate paths: advance counts the timer down and calls show_next to change the
 * icon, while prepare calls place to work out position, size and opacity before the children are
 * prepared. Both work on the same icon pointer, which show_next replaces and place fades. An
 * infinite timer means no cycle, so advance never reaches show_next with an empty list.
 */
#include "battle/interface/conditions.h"

#include <algorithm>
#include <cmath>

#include "app/shell/screen_geometry.h"
#include "battle/interface/actor.h"
#include "battle/interface/implement.h"
#include "core/numbers.h"
#include "core/scene/core.h"
#include "core/scene/has_3d.h"
#include "widget/image/image_box.h"

namespace sorvane::Interface {
namespace {

// The ids sorted, each once.
std::vector<std::int32_t> sorted_once(std::vector<std::int32_t> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// The figure's height when its record gives none.
constexpr float default_height = 5.0f;
constexpr float cell = 5.0f;
// One cell's on-screen width in layout units per icon pixel.
constexpr float width_factor = 0.0078125f;
constexpr float side_offset = 50.0f;
constexpr float rise_offset = 22.5f;

}  // namespace

conditions_t::conditions_t(core::core_t& core, std::weak_ptr<actor_t> owner, std::vector<std::int32_t> ids)
    : actor(std::move(owner)), icons(sorted_once(std::move(ids))), core(&core) {
  if (icons.empty())
    timer = never;
  else
    show_next();
  const auto self = std::static_pointer_cast<conditions_t>(shared_from_this());
  core.draws().push(std::shared_ptr<draw::node_t>(self));
  core.advancers().push(std::shared_ptr<advancer::node_t>(self));
}

void conditions_t::set_icons(std::vector<std::int32_t> ids) {
  icons = sorted_once(std::move(ids));
  if (icons.empty()) {
    timer = never;
    return;
  }
  // A running timer is at most cycle_seconds, so an infinite one fails this test. Going from {3}
  // to {3, 5} therefore moves on to 5 at once, while going from {3, 5} to {5} with 5 shown lets
  // the timer run out, and show_next then settles on it.
  if (timer <= 1.0 && std::binary_search(icons.begin(), icons.end(), current)) return;
  timer = -1.0;
  show_next();
}

void conditions_t::show_next() {
  if (icons.size() == 1) {
    current = icons.front();
    timer = never;
  } else {
    // The list must be sorted, but current need not be in it: with {3, 5, 9}, 5 leads to 9, 9
    // wraps to 3 and a dropped 4 leads to 5.
    const auto next = std::upper_bound(icons.begin(), icons.end(), current);
    current = next == icons.end() ? icons.front() : *next;
    timer = cycle_seconds;
  }
  icon = widget::make_image_box(current, {0.0f, 0.0f});
  add_child(icon);
}

bool conditions_t::advance(const advancer::step_t& step) {
  if (!step.active()) return true;
  timer -= step.dt;
  if (timer <= 0.0) show_next();
  return true;
}

void conditions_t::place() {
  const std::shared_ptr<actor_t> owner = actor.lock();
  if (!owner) return;
  const puppet::implement_t& body = owner->figure().body();
  const float record_height = owner->record().height();
  const float c = std::isnan(record_height) ? default_height : owner->extent().y * record_height * owner->scale_ratio;
  const auto n = static_cast<float>(owner->size);
  const D3DXVECTOR3 s = body.world_position();
  const core::camera_3d_t& camera = owner->owner->layer.camera();
  const D3DXVECTOR3 feet = camera.project(s);
  const D3DXVECTOR3 top = camera.project(s + D3DXVECTOR3(0.0f, c, 0.0f));
  const D3DXVECTOR3 left = camera.project(s + D3DXVECTOR3(0.0f, (n - 1.0f) * cell, 0.0f));
  const D3DXVECTOR3 right = camera.project(s + D3DXVECTOR3(cell, (n - 1.0f) * cell, 0.0f));
  const double alpha = body.alpha();
  // Written as a negation so that a NaN depth hides the icon too.
  if (!(top.z > 0.0f && top.z < 1.0f)) {
    if (icon) icon->set_alpha(0.0);
    return;
  }
  order().set_priority(draw_order);
  order().set_sub_order(top.z);
  const auto scale = static_cast<float>(ScreenScale > 0.0 ? ScreenScale : 1.0);
  // left and right lie one cell apart in x at the same height. If they project 160 pixels apart at
  // screen scale 1, k is 160 * 0.0078125 / 1.25 = 1.
  const float k = std::fabs(right.x - left.x) * width_factor / (scale * 1.25f);
  // Whole pixels keep a shift of less than a pixel from building a new matrix by itself.
  const std::int32_t x = round_half_even_int(feet.x);
  const std::int32_t y = round_half_even_int(feet.y);
  if (x != last_x || y != last_y || k != last_scale || c != last_height) {
    last_x = x;
    last_y = y;
    last_scale = k;
    last_height = c;
    D3DXMATRIX placed;
    D3DXMatrixScaling(&placed, k, k, 1.0f);
    placed._41 = static_cast<float>(x - GameRect.left) / scale + side_offset * k;
    placed._42 = static_cast<float>(y - GameRect.top) / scale - rise_offset * k * c;
    transform = std::make_shared<const D3DXMATRIX>(placed);
  }
  if (icon) icon->set_alpha(alpha);
}

void conditions_t::prepare(draw::context_t& context) {
  place();
  draw::has_children_t::prepare(context);
}

}  // namespace sorvane::Interface
