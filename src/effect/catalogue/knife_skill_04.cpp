/*
 * Swings a wind blade once round a point and follows it with a burst of flashes and sparks, or
 * lays a timed series of slashes over one point. SpawnEffect206 makes the blade and hands back the
 * impact object, which waits out a negative clock, fires its burst in a single update and ends.
 * SpawnEffect228 makes its slashes in one call and staggers them by start delays, so it has no
 * single object to hand back.
 */
#include "effect/catalogue/knife_skill_04.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/knife_skill_and_rotate_blow.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_sound.h"
#include "effect/effect_view.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kBladePi = 3.14159265f;

}  // namespace

namespace efEffect {

CKnifeSkill04::CKnifeSkill04(const D3DXVECTOR3& at, float s, double start_delay)
    : CEffect(16, 0.0, 1), position(at), size(s) {
  // The burst waits for this clock to climb to zero; the cue below takes no delay and sounds at
  // construction.
  time = -start_delay;
  PlayEffectSound("ef907", 100, 0.0);
}

bool CKnifeSkill04::Update(double) {
  if (time < 0.0) return true;  // driven by hand while its delay runs
  namespace cat = sorvane::effect::catalogue;
  cat::spawn_knife_hit_flashes(position, size, 0.0);
  cat::spawn_shine_sparks(position, size, 0.0, cat::glow_delay_t::kRandomDouble);
  return false;
}

}  // namespace efEffect

// Reads base as a start and end angle and a as a start and end radius, and writes radius·(sin,
// −cos). From π/2 to 5π/2 at radius 0.5 the point leaves (0.5, 0), passes (0, 0.5) a quarter of
// the way round and returns to (0.5, 0).
bool tween_polar(void* out, const void* base, double t, double duration, float (*curve)(double x), const void* a,
                 const void*) {
  const auto* angles = static_cast<const float*>(base);
  const auto* radii = static_cast<const float*>(a);
  const float e = curve(t / duration);
  const float angle = angles[0] + (angles[1] - angles[0]) * e;
  const float radius = radii[0] + (radii[1] - radii[0]) * e;
  static_cast<float*>(out)[0] = radius * std::sin(angle);
  static_cast<float*>(out)[1] = -radius * std::cos(angle);
  return true;
}

CEffect* SpawnEffect206(const D3DXVECTOR3& p, float s, float a) {
  if (!sorvane::effect::catalogue::finite_aimed_request(p, s, a)) return nullptr;
  BillboardDesc d = square(p, 0.3f * s, 0xC86464C8u, a + kBladePi / 2.0f);
  // Not a position: the two angles tween_polar runs between.
  d.pivot = D3DXVECTOR2(kBladePi / 2.0f, 2.5f * kBladePi);
  if (auto* blade = new (std::nothrow) CPrimitive(0.3, d, 5)) {
    // Turned toward the camera when there is one.
    if (effect_view().valid) {
      blade->axis = effect_view().direction;
      blade->orient = true;
    }
    size_to(blade, s, s, ease_linear);
    // One full turn back from the starting angle, so the blade ends in the pose it began in.
    const float turned = a + kBladePi / 2.0f - 2.0f * kBladePi;
    blade->SetTrack(kTrackAngle, tween_float, ease_linear, &turned, 1);
    const float radius[2] = {0.5f, 0.5f};
    blade->SetTrack(kTrackPivot, tween_polar, ease_linear, radius, 2);
    alpha_fade(blade, 0.1f, 0.7f);
    blade->depth_test = false;
    finish(blade, "wind_00");
  }
  // The 0.15 s delay is half the blade's 0.3 s life, so the impact lands in mid-swing.
  return new (std::nothrow)
      efEffect::CKnifeSkill04(p + D3DXVECTOR3(std::sin(a) * 0.8f * s, 0.0f, std::cos(a) * 0.8f * s), s, 0.15);
}

CEffect* SpawnEffect228(const D3DXVECTOR3& p, int value, float s, std::uint32_t flag) {
  namespace cat = sorvane::effect::catalogue;
  if (!cat::finite_request(p, s)) return nullptr;
  // The count is the first word read as a float and truncated (NaN and below 1: 2), at most as many
  // slashes as one request may hold the pieces of; the interval the second word's float (0.2 when not
  // above 0 or not finite).
  const std::int64_t asked =
      cat::bounded_pieces(static_cast<double>(std::bit_cast<float>(value)), cat::kKnifeSlashPieces, "a slash count");
  const int n = asked < 1 ? 2 : static_cast<int>(asked);
  const float word = cat::finite_or_zero(std::bit_cast<float>(flag), "a slash interval");
  const double t = word > 0.0f ? word : 0.2;
  for (int i = 0; i < n; ++i) {
    // Three slashes at 0.2 s start at 0, 0.2 and 0.4 s, at 45, 135 and 225 degrees.
    const double g = i * t;
    cat::spawn_hit_marks(p, 0xA06464C8u, 2.0f * s, g);
    SpawnHitStreakBurst(p, 0xC8C86432u, 0.1f, s, 1.0, g);
    const float angle = static_cast<float>(i) * kBladePi / 2.0f + kBladePi / 4.0f;
    if (CEffect* knife = efEffect::NewCKnifeSkill(p, 0x786464C8u, angle, 0.7f, 7.5f * s)) knife->time = -g;
    PlayEffectSound("ef908", 100, g);
  }
  return nullptr;
}
