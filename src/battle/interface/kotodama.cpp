/*
 * Animates a short-lived picture above a field cell. The cockpit's two entry points choose the
 * picture and go through pop, which registers the node with the core's advancers and suicides,
 * while the constructor puts the picture in the draw list. Each running step then adds to age, and
 * layout works out position, scale and opacity afresh from it, so no frame builds on the one
 * before.
 */
#include "battle/interface/kotodama.h"

#include <algorithm>
#include <cmath>

#include "battle/interface/cockpit.h"
#include "battle/interface/field_point.h"
#include "battle/interface/implement.h"
#include "core/scene/core.h"
#include "stratum/grid.h"
#include "widget/image/image_box.h"

namespace sorvane::Interface {
namespace {

constexpr float first_lift = 75.0f;
constexpr float rise = 75.0f;
constexpr double rise_seconds = 1.4;
constexpr double grow_seconds = 0.6;
constexpr double fade_in_seconds = 0.5;
constexpr double fade_out_seconds = 0.25;
constexpr double ease = 0.2;

// The lift over the projected point: 75, then another 75 within 1.4 s, fast at first.
float lift(double t) {
  // At 0.14 s, a tenth of the way, 0.1^0.2 is about 0.63, so the lift is already about 122 of its
  // final 150.
  return first_lift + rise * static_cast<float>(std::pow(std::clamp(t / rise_seconds, 0.0, 1.0), ease));
}

// From 0.25^0.2 to full size within 0.6 s.
float growth(double t) {
  return static_cast<float>(std::pow(std::clamp(0.25 + 0.75 * t / grow_seconds, 0.25, 1.0), ease));
}

// Fades in over half a second and out over the last quarter of its life.
double opacity(double t, double life) {
  // With a life of 2.5 s the picture is opaque from 0.5 s to 2.25 s and at half opacity at 2.375
  // s.
  if (t < fade_in_seconds) return std::pow(t / fade_in_seconds, ease);
  if (t < life - fade_out_seconds) return 1.0;
  return 1.0 - (t - (life - fade_out_seconds)) / fade_out_seconds;
}

void pop(implement_t& impl, std::int32_t picture, const horizontal_t<int>& cell) {
  auto popup = std::make_shared<pop_kotodama_t>(impl, picture, cell);
  impl.core.advancers().push(std::shared_ptr<advancer::node_t>(popup));
  impl.core.suicides().add(std::shared_ptr<suicider::node_t>(popup));
}

}  // namespace

// A kind of 0x00300000 has 3 in those bits and gives picture 1018.
std::int32_t kotodama_picture(std::uint32_t kind) { return 1015 + static_cast<std::int32_t>((kind >> 20) & 15u); }

pop_kotodama_t::pop_kotodama_t(implement_t& impl, std::int32_t picture_id, horizontal_t<int> cell)
    : position(stratum::grid_to_world(cell, 0.0f)),
      picture(widget::make_image_box(picture_id, {0.0f, 0.0f})),
      impl_(impl) {
  picture->order().set_priority(draw_order);
  picture->order().set_sub_order(1.0f);
  picture->set_round(false);
  impl.core.draws().push(std::shared_ptr<draw::node_t>(picture));
  layout();
}

void pop_kotodama_t::layout() {
  const D3DXVECTOR2 at = layout_point(impl_.layer, position);
  picture->set_position({at.x, at.y - lift(age)});
  const float scale = growth(age);
  picture->set_scale(D3DXVECTOR2{scale, scale});
  picture->set_alpha(opacity(age, life));
}

bool pop_kotodama_t::advance(const advancer::step_t& step) {
  if (!(step.running_dt > 0.0)) return true;
  age += step.running_dt;
  if (life > age) {
    layout();
  } else if (owned()) {
    suicide();
  }
  return true;
}

void cockpit_t::pop_kotodama(std::uint32_t kind, const horizontal_t<int>& cell) {
  pop(*implement, kotodama_picture(kind), cell);
}

void cockpit_t::pop_kotodama_unit(const horizontal_t<int>& cell) { pop(*implement, kotodama_unit_picture, cell); }

}  // namespace sorvane::Interface
