/*
 * Sends beams along a straight line by laying one trail point per update, and composes the two
 * strikes that use hit effects around them. The beam effect only steers: the trail and its head
 * are separate objects that it creates on its first update, feeds while it travels and leaves
 * behind to fade. A colour table picked by the scheme is shared by all beams of that scheme and is
 * held by pointer. The trail builder stands apart from the class so that other effects can use it
 * too.
 */
#include "effect/catalogue/byako_beams.h"

#include <cfloat>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/explosion_flashes_god_power_hearts_and_hit_spots.h"
#include "effect/catalogue/fatal_hit_and_reppa_bursts.h"
#include "effect/catalogue/refused_input.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_assets.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;

using byako_colours_t = efEffect::CByako::colours_t;
constexpr byako_colours_t kRed{0xC8B42828u, 0x78FF3C28u, 0xA0B45050u};
constexpr byako_colours_t kYellow{0xC88C8C28u, 0x78C8C828u, 0xA08C8C50u};
constexpr byako_colours_t kViolet{0xC87828B4u, 0x78B43CFFu, 0xA07850B4u};
constexpr byako_colours_t kBlue{0xC82828C8u, 0x783C3CFFu, 0xA05050C8u};
constexpr byako_colours_t kGreen{0xC828A028u, 0x7828DC28u, 0xA050A050u};

// The result points to a constant of static lifetime, so a beam may keep it for its whole life. An
// unlisted scheme gets green and the result is never null.
const byako_colours_t* beam_colours(int scheme) {
  sorvane::effect::catalogue::kind_outside_table(scheme);
  switch (scheme) {
    case 1:
      return &kRed;
    case 4:
      return &kYellow;
    case 5:
      return &kViolet;
    case 7:
      return &kBlue;
    default:
      return &kGreen;
  }
}

// The strike's streak colour and its two flash colours.
struct strike_colours_t {
  std::uint32_t streak, flash_a, flash_b;
};

strike_colours_t strike_colours(int scheme) {
  switch (scheme) {
    case 1:
      return {0xC8C86432u, 0xC86432u, 0xC83232u};
    case 4:
      return {0xC8969632u, 0x969632u, 0x502814u};
    case 5:
      return {0xC8C86496u, 0xC86496u, 0x28143Cu};
    case 7:
      return {0xC86464C8u, 0x6464C8u, 0x3232C8u};
    default:
      return {0xC864FA14u, 0x64FA14u, 0x145014u};
  }
}

}  // namespace

namespace sorvane::effect::catalogue {

// Builds the beam first and hangs the head on it, so a failure leaves a usable part result: no
// beam gives two nulls, no head gives a beam alone. Callers must test both pointers. A texture
// that fails to load is skipped and the trail is still returned.
beam_trail_t make_beam_trail(std::uint32_t colour, double point_life, float width, const D3DXVECTOR3& start,
                             float head_size, std::uint32_t head_colour, bool depth_test) {
  beam_trail_t trail;
  trail.beam = new (std::nothrow) CEffectBeam(colour, true, point_life, width, 1.0f);
  if (!trail.beam) return trail;
  D3DTexture* picture = nullptr;
  if (LoadEffectTexture(&picture, "beam_00")) {
    trail.beam->SetTexture(picture);
    picture->Release();
  }
  trail.beam->u0 = 0.0f;
  trail.beam->u1 = 0.25f;
  trail.beam->AddPoint(start);
  trail.beam->fade_mode = false;
  trail.beam->depth_test = depth_test;
  BillboardDesc desc = square(start, head_size, head_colour);
  desc.rect = BillboardRect{0.0f, 0.5f, 0.5f, 1.0f};
  // The life is practically endless because the travel time isn't known here; CByako shortens it
  // on arrival.
  trail.head = new (std::nothrow) CBillboard(static_cast<double>(FLT_MAX), desc, 5);
  if (!trail.head) return trail;
  trail.head->depth_test = depth_test;
  if (LoadEffectTexture(&picture, "par01")) {
    trail.head->SetTexture(picture);
    picture->Release();
  }
  trail.beam->heads.push_back(trail.head);
  return trail;
}

}  // namespace sorvane::effect::catalogue

namespace efEffect {

CByako::CByako(const D3DXVECTOR3& start, const D3DXVECTOR3& end, int colour_scheme, double travel_time, float beam_size)
    : CEffect(16, 0.0, 1),
      travel(std::isfinite(travel_time) && travel_time > 0.0 ? travel_time : 0.0),
      head_point(start),
      from(start),
      to(end),
      size(beam_size),
      scheme(colour_scheme),
      colours(beam_colours(colour_scheme)) {}

// The sizes follow from the beam size: 1.2 gives w = 0.84, a trail 1.344 wide and a head of 5.04.
// Trail points live for the tail time. A missing head still counts as success, so the update tests
// it separately.
bool CByako::make_trail() {
  const float w = 0.7f * size;
  const sorvane::effect::catalogue::beam_trail_t trail = sorvane::effect::catalogue::make_beam_trail(
      colours->beam, tail, 1.6f * w, head_point, 6.0f * w, colours->head, false);
  beam = trail.beam;
  head = trail.head;
  return beam != nullptr;
}

void CByako::spark() const {
  const double life = 0.4 + 0.2 * static_cast<double>(u());
  const float s = (1.0f + 2.0f * u()) * size;
  const std::uint32_t alpha = 100u + sorvane::Xorshift::shared_next() % 60u;
  // The spark starts in a flat disc of up to 3 sizes round the head and drops 8 to 12 sizes, which
  // is 9.6 to 14.4 for a size of 1.2. The alpha of 100 to 159 drawn above replaces the one in the
  // table.
  const float r = 3.0f * u() * size;
  const float theta = random_angle();
  const D3DXVECTOR3 at = head_point + D3DXVECTOR3(r * std::cos(theta), 0.0f, r * std::sin(theta));
  auto* b = new (std::nothrow) CBillboard(life, square(at, s, with_alpha(colours->sparks, alpha)), 5);
  if (!b) return;
  move_to(b, at - D3DXVECTOR3(0.0f, (8.0f + 4.0f * u()) * size, 0.0f), ease_square);
  finish(b, "ball_02");
}

bool CByako::Update(double dt) {
  const double t = time;
  // The trail is made here and not in the constructor. If that fails, nothing is laid and the
  // effect stays alive, so the next update tries again.
  if (!beam && !make_trail()) return !arrived;
  if (arrived) {
    head_point = to;
  } else {
    // A travel time of 0 skips the division and counts as arrived. With a travel time of 0.5 s, t
    // = 0.2 puts the head at 0.4 of the way.
    const float f = travel > 0.0 ? static_cast<float>(t / travel) : 1.0f;
    if (f < 1.0f) {
      head_point = from + (to - from) * f;
    } else {
      if (head) {
        // The head was made to last almost for ever, so it now gets an end one tail time ahead.
        // Arriving at t = 0.6 with a tail of 0.3 gives a life of 0.9 and a fade that begins at
        // 0.667 of it, that is, at once.
        head->life = tail + t;
        const float fade[2] = {0.0f, static_cast<float>(t / (tail + t))};
        head->SetTrack(kTrackAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
      }
      arrived = true;
      head_point = to;
    }
  }
  // This also runs in the arrival update, after the head was set to the exact target, so the trail
  // reaches its end whatever the frame length.
  beam->AddPoint(head_point);
  if (CountEffectTicks(1.0 / 45.0, t, dt) > 0) spark();
  return !arrived;
}

}  // namespace efEffect

CEffect* SpawnEffect400(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, int scheme,
                        float travel_seconds) {
  using sorvane::effect::catalogue::finite_request;
  if (!finite_request(position, scale) || !finite_request(target, scale)) return nullptr;
  const double d = travel_time(travel_seconds);
  const strike_colours_t colours = strike_colours(scheme);
  // Three volleys leave at 0, 0.07 and 0.14 s. Their sizes are fixed, as is that of the beams; the
  // scale sizes only the explosion at the target.
  for (int i = 0; i < 3; ++i) {
    SpawnHitStreakBurst(position, colours.streak, 0.1f, 13.499999f, 1.0, 0.07 * i);
    SpawnShineFlash(position, colours.flash_a, 18.75f, colours.flash_b, 0.2, 0.07 * i);
  }
  // Both beams share line, size and time, and differ only in their random sparks. The explosion
  // below gets the same travel time d, which ties it to their arrival.
  for (int i = 0; i < 2; ++i) new (std::nothrow) efEffect::CByako(position, target, scheme, d, 1.2f);
  for (const char* cue : {"ef044", "ef082", "ef933"}) PlayEffectSound(cue, 100, 0.0);
  SpawnExplosionFlash(target, scheme, scale, d);
  return nullptr;
}

CEffect* SpawnEffect401(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  const float k = scale;
  struct spot_t {
    float x, z;
    double delay;
  };
  // The offsets are multiplied by 5 below, so the rings lie 5, about 7.07 and 10 units out and
  // start at 0, 0.1 and 0.2 s. The scale changes the size of the hits but not this spacing.
  constexpr spot_t kSpots[12] = {{1, 0, 0.0}, {-1, 0, 0.0},  {0, 1, 0.0}, {0, -1, 0.0}, {1, -1, 0.1}, {-1, 1, 0.1},
                                 {1, 1, 0.1}, {-1, -1, 0.1}, {2, 0, 0.2}, {-2, 0, 0.2}, {0, 2, 0.2},  {0, -2, 0.2}};
  for (const spot_t& spot : kSpots) {
    const D3DXVECTOR3 q = position + 5.0f * D3DXVECTOR3(spot.x, 0.0f, spot.z);
    SpawnHitFlash(q, 0xA0C85032u, k, 5.0f * kPi / 4.0f, 0xDCC85032u, 1.2f, true, spot.delay);
    SpawnBallSparks(q, 0x8CC86432u, 0.15f, 1.1f * k, 8, 0.6, spot.delay);
    SpawnImpactRings(q, 0xDCC85032u, k, 1, 1.0f, spot.delay);
  }
  for (const char* cue : {"ef044", "sb001", "sb022", "ef703"}) PlayEffectSound(cue, 100, 0.0);
  return nullptr;
}
