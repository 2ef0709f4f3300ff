/*
 * Moves a carried figure through a hug in four states: joining, held, leaving and done. The actor
 * methods at the end start, replace and release the hug, which registers itself with the core.
 * From then on advance counts the time, while prepare places the figure and switches joining to
 * held and leaving to done. The next running step after done puts the figure at its actor's place
 * and removes the hug. Actors and figure are reached through weak references, so either may vanish
 * in between.
 */
#include "battle/interface/hug.h"

#include <cmath>
#include <numbers>

#include "battle/interface/implement.h"
#include "core/scene/core.h"

namespace sorvane::Interface {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float orbit_margin = 1.5f;
constexpr float front_limit = 1.7453293f;
constexpr float front_shift = 0.75f;
constexpr float rise_base = 0.05f;
constexpr float rise_span = 1.95f;

const string_t& still_name() {
  static const string_t name = string_t::from_cstr("NONE");
  return name;
}

std::shared_ptr<actor_t> self_of(actor_t& actor) { return std::static_pointer_cast<actor_t>(actor.shared_from_this()); }

}  // namespace

actor_t::hug_t::hug_t(core::core_t& core, actor_t& carrier, actor_t& carried, bool at_once)
    : carrier(&carrier),
      carried(&carried),
      carrier_ref(self_of(carrier)),
      carried_ref(self_of(carried)),
      figure_ref(carried.puppet),
      still_motion(carried.puppet->play(still_name(), 0, true)),
      elapsed(at_once ? at_once_elapsed : 0.0),
      hop(fit_parabola(0.0f, 0.0f, 0.5f, 1.0f, 1.0f, 0.0f).value_or(parabola_t{})),
      start(carried.puppet->body().base_position) {
  // The first hop starts from height 0, even if the figure was above the ground.
  start.y = 0.0f;
  carried.hold_motions.clear();
  // The hug needs a shared pointer to itself while still under construction, where the standard
  // shared_from_this would throw; hence the pre_shared base and maker.
  const auto self = std::static_pointer_cast<hug_t>(shared_from_this());
  carried.owner->field.render_list().push_derived(self);
  core.advancers().push_derived(self);
  core.suicides().adopt_derived(self);
}

// The curve is 0 at both ends and 1 halfway, so a quarter of the way the height is 0.75 * 3 =
// 2.25.
float actor_t::hug_t::hop_at(double e) const { return hop_height * hop.at(static_cast<float>(e)); }

// At once drops the hug without moving the figure back; otherwise the hop back begins and the hug
// lives on until it is over.
void actor_t::hug_t::release(bool at_once) {
  if (at_once) {
    figure_ref.reset();
    still_motion.reset();
    state = done;
    suicide();
    return;
  }
  // A hug that is already leaving is left alone, so a second release does not restart the hop
  // back.
  if (state != joining && state != held) return;
  state = leaving;
  elapsed = 0.0;
  // The hop back starts where the figure is now, which may be in the middle of the hop over.
  if (const auto figure = figure_ref.lock()) start = figure->body().base_position;
  still_motion.reset();
}

bool actor_t::hug_t::advance(const advancer::step_t& step) {
  if (!step.running) return true;
  elapsed += step.dt;
  if (state != done) return true;
  const std::shared_ptr<actor_t> actor = carried_ref.lock();
  const std::shared_ptr<puppet::puppet_t> figure = figure_ref.lock();
  if (actor && figure) {
    puppet::implement_t& body = figure->body();
    body.base_position = actor->position();
    body.figure().direction = actor->facing;
    body.angle = figure_angle;
    // Restores the record's eye offset, which prepare had set to 0 during the ride.
    body.set_toward_eye(actor->record().eye_offset(), 1.0f);
  }
  figure_ref.reset();
  still_motion.reset();
  suicide();
  return true;
}

void actor_t::hug_t::prepare() {
  const std::shared_ptr<actor_t> actor = carried_ref.lock();
  if (!actor) return;
  D3DXVECTOR3 point;
  float yaw = 0.0f;
  if (state == joining || state == held) {
    // Once the carrier is gone, its last known base and offset still serve for the circle.
    if (const std::shared_ptr<actor_t> holder = carrier_ref.lock()) {
      carrier_base = holder->base_position();
      carrier_offset = holder->footprint_offset();
    }
    const D3DXVECTOR3 b = actor->base_position();
    // Turns the direction from carrier to carried into an angle measured from +z and wrapped
    // around 0. For a figure straight along +x, a is 0 and d is pi / 2, so the sine puts the
    // target on the +x side.
    const float a = std::atan2(b.z - carrier_base.z, b.x - carrier_base.x);
    float wrapped = std::fmod(pi / 2.0f - a + pi, 2.0f * pi);
    if (wrapped < 0.0f) wrapped += 2.0f * pi;
    const float d = wrapped - pi;
    const float r = std::fabs(carrier_offset.x) + orbit_margin;
    D3DXVECTOR3 target = carrier_base + carrier_offset + D3DXVECTOR3(r * std::sin(d), 0.0f, r * std::cos(d));
    // The rise grows with the angle from 0.05 at d = 0 to 2.0 at half a turn; a quarter turn gives
    // 1.025.
    target.y += rise_base + rise_span * std::fabs(d) / pi;
    target.z += std::fabs(d) < front_limit ? front_shift : -front_shift;
    if (state == joining && elapsed < hop_seconds) {
      const double e = elapsed / hop_seconds;
      // The target is worked out anew on each call, so the hop still ends beside a carrier that
      // moves meanwhile.
      point = start + (target - start) * static_cast<float>(e);
      point.y += hop_at(e);
    } else {
      state = held;
      point = target;
    }
    yaw = d + pi;
    if (const auto figure = figure_ref.lock()) {
      puppet::implement_t& body = figure->body();
      body.set_toward_eye(0.0f, 0.0f);
      body.base_position = point;
      body.figure().direction = yaw;
    }
    return;
  }
  if (state == leaving) {
    if (elapsed < hop_seconds) {
      const double e = elapsed / hop_seconds;
      point = start + (actor->position() - start) * static_cast<float>(e);
      point.y += hop_at(e);
      if (const auto figure = figure_ref.lock()) figure->body().base_position = point;
    } else {
      state = done;
    }
  }
}

bool actor_t::is_carried() const {
  const std::shared_ptr<hug_t> live = hug.lock();
  return live && live->carried == this;
}

void actor_t::begin_hug(actor_t& carrier, bool at_once) {
  if (const std::shared_ptr<hug_t> live = hug.lock()) {
    // Asking for the same carrier again keeps the running hug and does not restart its hop.
    if (live->carrier == &carrier) return;
    // This actor's own old hug must go at once, or two hugs would both place the same figure.
    live->release(live->carried == this);
  }
  hug = pre_shared::make_shared<hug_t>(core(), carrier, *this, at_once);
}

void actor_t::end_hug() {
  if (const std::shared_ptr<hug_t> live = hug.lock()) live->release(false);
}

void actor_t::rehug(actor_t& carrier) {
  if (const std::shared_ptr<hug_t> live = hug.lock()) live->release(true);
  // The elapsed time starts at 10 s, beyond the 0.3 s hop, so the first prepare puts the figure
  // straight at the carrier's side.
  hug = pre_shared::make_shared<hug_t>(core(), carrier, *this, true);
}

}  // namespace sorvane::Interface
