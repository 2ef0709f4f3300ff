// The regard camera of the battle: the 3D camera's view target follows the regarded actor, leading
// it 2.5 units in the direction it runs and closing in more slowly as it comes near; a live regard
// hold freezes it. Beside it, the scope target: the actor on which the scope overlay centres its
// hole.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/interface/implement.h"
#include "core/orbit.h"
#include "core/scene/has_3d.h"

namespace sorvane::Interface {

namespace {

// Below this distance the camera counts as on its target; below the near distance it eases in more
// slowly, never below the smallest share of its default follow factors.
constexpr float on_target = 0.001f;
constexpr float near_distance = 5.0f;
constexpr float smallest_share = 0.25f;
// How far ahead of a running actor the camera looks.
constexpr float lead_distance = 2.5f;

float distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  const D3DXVECTOR3 apart = a - b;
  return D3DXVec3Length(&apart);
}

void drop_expired(std::vector<std::weak_ptr<void>>& stack) {
  while (!stack.empty() && stack.back().expired()) stack.pop_back();
}

}  // namespace

void implement_t::regard(gameid::UNIT_ID id) {
  const std::shared_ptr<actor_t> actor = find_actor(id);
  if (!actor) {
    regarded.reset();
    return;
  }
  if (actor != regarded.lock()) {
    regarded = actor;
    last_position = actor->position();
    lead = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    leading = 0;
    regard_mode = 0;
  }
  if (regard_mode < 1) regard_mode = distance(actor->position(), layer.view_target()) < on_target ? 1 : -1;
}

void implement_t::set_scope_target(gameid::UNIT_ID id) {
  if (const std::shared_ptr<actor_t> actor = find_actor(id)) scope_target = actor;
}

bool implement_t::regard_free() {
  if (regarded.expired()) return false;
  drop_expired(regard_holds);
  return regard_holds.empty();
}

D3DXVECTOR2 implement_t::scope_target_offset() const {
  const std::shared_ptr<actor_t> target = scope_target.lock();
  if (!target) return {0.0f, 0.0f};
  const D3DXVECTOR3 at = target->position();
  const D3DXVECTOR3 view = layer.view_target();
  if (at == view) return {0.0f, 0.0f};
  const D3DXVECTOR3 a = layer.camera().project(at);
  const D3DXVECTOR3 b = layer.camera().project(view);
  return {a.x - b.x, a.y - b.y};
}

void implement_t::follow_regard() {
  const std::shared_ptr<actor_t> actor = regarded.lock();
  if (!actor) return;
  drop_expired(regard_holds);
  if (!regard_holds.empty()) {
    regard_mode = 0;
    return;
  }
  const D3DXVECTOR3 p = actor->position();
  const D3DXVECTOR3 view = layer.view_target();
  if (regard_mode == 0) regard_mode = distance(p, view) < on_target ? 1 : -1;

  drop_expired(actor->moves);
  if (actor->moves.empty()) {
    // Without a live run the camera keeps no lead and follows where the actor stands, so the
    // first step of its next run turns the lead from there, wherever it was put meanwhile.
    leading = 0;
    lead = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    last_position = p;
  } else if (p != last_position) {
    // The lead turns with the ground direction of the latest step (grid y runs against world z);
    // a step straight up or down keeps the lead it had.
    const float dx = p.x - last_position.x;
    const float dz = p.z - last_position.z;
    last_position = p;
    if (dx != 0.0f || dz != 0.0f) {
      const float yaw = std::atan2(-dz, dx) + std::numbers::pi_v<float> * 0.5f;
      lead = orbit_point(yaw, 0.0f, lead_distance);
      leading = 1;
    }
  }
  const D3DXVECTOR3 target = leading != 0 ? p + lead : p;

  if (regard_mode == 1) {
    layer.set_camera_eye_fill(p, 0.0f);
    return;
  }
  if (target == view) return;
  const float d = distance(target, view);
  if (d < on_target) {
    layer.set_camera_eye_fill(target, 0.0f);
  } else if (d < near_distance) {
    const float share = std::max(std::sqrt(d / near_distance), smallest_share);
    layer.set_camera_eye_at(target, layer.default_follow() * share);
  } else {
    layer.set_camera_eye_keep(target);
  }
}

}  // namespace sorvane::Interface
