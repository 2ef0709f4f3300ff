/*
 * Drops a picture onto a point and times two bursts to its landing. The constructor sends the pan
 * down over fall_time, and Update watches for the steps in which time passes the landing and the
 * moment 0.12 s later. The pan is a separate billboard, so the bursts come even when it could not
 * be made.
 */
#include "effect/catalogue/morning_shot.h"

#include <new>

#include "effect/billboard.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/refused_input.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

// The sparks, rings and streaks of a landing at the point, of size c.
void landing_burst(const D3DXVECTOR3& p, float c) {
  SpawnBallSparks2(p, 0xC8C86432u, c);
  SpawnImpactRings(p, 0xF0C83232u, c, 2, 1.4f, 0.0);
  SpawnHitStreaks(p, 0xF0C83232u, 1.2f * c, 12, 1.0f, 0.8, 0.0);
}

// The step from t − dt to t reaches x.
bool crosses(double t, double dt, double x) { return t >= x && t - dt < x; }

}  // namespace

namespace efEffect {

CMorningShot::CMorningShot(const D3DXVECTOR3& at, float pan_size) : CEffect(16, 0.0, 1), position(at), size(pan_size) {
  // The life equals the fall, so the linear move covers the 40 units just as the landing burst is
  // due.
  auto* pan =
      new (std::nothrow) CBillboard(fall_time, square(position + D3DXVECTOR3(0.0f, 40.0f, 0.0f), size, 0xFFFFFFFFu), 0);
  if (!pan) return;
  pan->depth_test = true;
  move_to(pan, position, ease_linear);
  finish(pan, "frypan");
}

bool CMorningShot::Update(double dt) {
  const float c = 5.0f * size;
  // True for one step: going from 0.49 to 0.51 passes 0.5, the next step starts beyond it.
  if (crosses(time, dt, fall_time)) {
    // Ages of 0, -0.05 and -0.1 stagger the flashes.
    for (int i = 0; i < 3; ++i)
      if (CBillboard* b = MakeEffectBillboard("circle_11", position, 2.2f * c, 0x50644BC8u, 5, 0.4)) b->age = -0.05 * i;
    for (int i = 0; i < 2; ++i)
      if (CBillboard* b = MakeEffectBillboard("circle_04", position, 2.6f * c, 0x50FFFFFFu, 5, 0.4)) b->age = -0.08 * i;
    landing_burst(position, c);
    for (const char* cue : {"sb005", "sb001", "sb000", "sb006", "ef909", "ef044", "ef703"})
      PlayEffectSound(cue, 100, 0.0);
  }
  // A separate test, not an else, so one long step can do both bursts.
  if (crosses(time, dt, fall_time + 0.12)) {
    landing_burst(position, c);
    return false;
  }
  return true;
}

CEffect* NewCMorningShot(int size, const D3DXVECTOR3& position) {
  if (sorvane::effect::catalogue::refuses_unplaced(position)) return nullptr;
  return new (std::nothrow) CMorningShot(position, static_cast<float>(size));
}

}  // namespace efEffect
