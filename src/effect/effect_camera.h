// The effect camera: a global camera animation by keys that effects can drive. While an animation
// runs (duration not 0) the frame update moves it along its keys; it is applied to the application's
// view only while some effect uses it and it has a key. As built, no effect adds keys, so the
// application's camera is left to its owners.
#pragma once

#include <array>
#include <vector>

#include "effect/effect_curves.h"

// 13 floats interpolated component by component, then 4 bytes the arithmetic leaves alone.
struct EffectCameraKey {
  std::array<float, 13> values{};
  std::array<unsigned char, 4> rest{};

  // Look-at point (0..2), three values Apply does not read (3..5), up vector (6..8), yaw (9),
  // pitch (10), one value not read (11), distance (12).
  D3DXVECTOR3 look_at() const { return {values[0], values[1], values[2]}; }
  D3DXVECTOR3 up() const { return {values[6], values[7], values[8]}; }
  float yaw() const { return values[9]; }
  float pitch() const { return values[10]; }
  float distance() const { return values[12]; }

  void Scale(float factor);
  void Add(const EffectCameraKey& other);
  void Subtract(const EffectCameraKey& other);
};

struct EffectCamera {
  std::vector<EffectCameraKey> keys;
  std::vector<double> times;  // one per key, ascending in [0, 1]
  double enable = 0.0;        // 0: Interpolate gives the last key
  EffectCameraKey current;
  double duration = 0.0;  // 0: no animation running
  double elapsed = 0.0;
  ease_curve_t curve = nullptr;
  int users = 0;
  bool used = false;  // reset once on first use

  // The key at s (0..1); nothing when there are no keys.
  void Interpolate(EffectCameraKey* out, double s) const;
  // The current key as the application's view, when some effect uses the camera and it has a key.
  void Apply();
  // An effect starts or stops using the camera; the last one leaving empties the keys.
  void add_user();
  void remove_user();
};

// The program's one camera.
EffectCamera& effect_camera();
// Everything but the current key zeroed.
void ResetEffectCamera();
// The frame's advance (run by UpdateAllEffects before the effects update), then Apply.
void advance_effect_camera(double dt);
