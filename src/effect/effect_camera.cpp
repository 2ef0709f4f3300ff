/*
 * Moves one shared camera along its keys. advance_effect_camera steps the clock, Interpolate
 * writes the key for that moment into current, and Apply builds the view from current. Effects
 * bracket their use with add_user and remove_user, and without a user the view is left alone.
 */
#include "effect/effect_camera.h"

#include "device/d3d/d3d_application.h"
#include "effect/effect_view.h"

void EffectCameraKey::Scale(float factor) {
  for (float& v : values) v *= factor;
}

void EffectCameraKey::Add(const EffectCameraKey& other) {
  for (std::size_t i = 0; i < values.size(); ++i) values[i] += other.values[i];
}

void EffectCameraKey::Subtract(const EffectCameraKey& other) {
  for (std::size_t i = 0; i < values.size(); ++i) values[i] -= other.values[i];
}

namespace {

// a + (b − a)·u.
EffectCameraKey between(const EffectCameraKey& a, const EffectCameraKey& b, float u) {
  EffectCameraKey step = b;
  step.Subtract(a);
  step.Scale(u);
  EffectCameraKey out = a;
  out.Add(step);
  return out;
}

}  // namespace

void EffectCamera::Interpolate(EffectCameraKey* out, double s) const {
  if (keys.empty()) return;
  if (s >= 1.0 || enable == 0.0) {
    *out = keys.back();
    return;
  }
  if (s <= 0.0) {
    *out = keys.front();
    return;
  }
  if (keys.size() == 1) {
    *out = keys.front();
    return;
  }
  if (keys.size() == 2) {
    *out = between(keys[0], keys[1], static_cast<float>(s));
    return;
  }
  // With keys at 0, 0.4 and 1, s = 0.7 gives u = 0.5 between the second and third. The strict
  // upper bound means equal times never lead to a division by zero.
  for (std::size_t i = 0; i + 1 < keys.size() && i + 1 < times.size(); ++i) {
    if (times[i] <= s && s < times[i + 1]) {
      const auto u = static_cast<float>((s - times[i]) / (times[i + 1] - times[i]));
      *out = between(keys[i], keys[i + 1], u);
      return;
    }
  }
  *out = keys.back();
}

void EffectCamera::Apply() {
  if (users <= 0 || keys.empty()) return;
  D3DXMATRIX back, pitch, yaw, to, m;
  D3DXMatrixTranslation(&back, 0, 0, -current.distance());
  D3DXMatrixRotationX(&pitch, current.pitch());
  D3DXMatrixRotationY(&yaw, current.yaw());
  const D3DXVECTOR3 look_at = current.look_at();
  D3DXMatrixTranslation(&to, look_at.x, look_at.y, look_at.z);
  // Row vectors apply left to right: the origin is pushed back, pitched, turned, then moved to the
  // look-at point. With both angles 0 and distance 10, the eye is at the look-at point minus 10 in
  // z.
  m = back * pitch * yaw * to;
  const D3DXVECTOR3 origin(0, 0, 0);
  D3DXVECTOR3 eye;
  D3DXVec3TransformCoord(&eye, &origin, &m);
  const D3DXVECTOR3 up = current.up();
  D3D_SetViewMatrix(eye, look_at, up);
  UpdateEffectCamera(&effect_view());
}

void EffectCamera::add_user() {
  // Must come before the count, as the reset zeroes users.
  if (!used) ResetEffectCamera();
  ++users;
}

void EffectCamera::remove_user() {
  if (--users > 0) return;
  users = 0;
  keys.clear();
  times.clear();
  enable = 0.0;
}

EffectCamera& effect_camera() {
  static EffectCamera camera;
  return camera;
}

void ResetEffectCamera() {
  EffectCamera& c = effect_camera();
  const EffectCameraKey current = c.current;
  c = EffectCamera{};
  c.current = current;
  c.used = true;
}

void advance_effect_camera(double dt) {
  EffectCamera& c = effect_camera();
  if (!c.used) ResetEffectCamera();
  if (c.duration != 0.0) {
    c.elapsed += dt;
    double s = c.elapsed / c.duration;
    if (c.curve) s = c.curve(s);
    c.Interpolate(&c.current, s);
    // The eased value decides the end: ease_sqrt_hold25 over 4 seconds reaches 1 after 1 second.
    if (s >= 1.0) c.duration = 0.0;
  }
  c.Apply();
}
