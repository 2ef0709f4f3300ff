/*
 * Builds four effects from the same dots, circles and easing curves. The black hole is a lasting
 * object: it owns its growing disc, advances it in its own update, adds lightning and circles once
 * near the start, and reports the disc's screen rectangle. The other three create all their pieces
 * in a single call and return null, using negative ages to stagger the starts, so their timing
 * lies entirely in the delays and lives given to each piece.
 */
#include "effect/catalogue/black_hole_and_gathering.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/effect_assets.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/effect_view.h"
#include "effect/lightning.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;

// The dot colour of ids 128 and 670 by the command's kind; the two differ only for 7 and others.
D3DCOLOR variant_colour(int kind, bool ring) {
  static constexpr D3DCOLOR kColours[6] = {0xE6C83232u, 0xFF3232C8u, 0xA064F064u,
                                           0xA0969632u, 0xF0643296u, 0xB4C86432u};
  // The range test guards the table index; 0, negative and large kinds fall through to the colours
  // below.
  if (kind >= 1 && kind <= 6) return kColours[kind - 1];
  if (ring) return kind == 7 ? 0xFF3232C8u : 0xA06464C8u;
  return 0xA0FFFFFFu;
}

// A "ball_02" dot on layer 5, fading in over a tenth of its life and out from 90 %.
void spawn_dot(const D3DXVECTOR3& at, float s, D3DCOLOR colour, double life, double delay) {
  auto* dot = new (std::nothrow) CBillboard(life, square(at, 0.2f * s, colour), 5);
  if (!dot) return;
  dot->age = -delay;
  alpha_fade(dot, 0.1f, 0.9f);
  finish(dot, "ball_02");
}

// Three "circle_11" circles blinking at random every frame.
void spawn_blinking_circles(const D3DXVECTOR3& at, float s, D3DCOLOR colour, double life, double delay,
                            bool depth_test) {
  for (int i = 0; i < 3; ++i) {
    auto* circle = new (std::nothrow) CBillboard(life, square(at, s, colour), 5);
    if (!circle) continue;
    circle->age = -delay;
    // Attack 0 and release 1 leave no fade at either end, so the blink curve alone decides whether
    // a circle shows.
    const float attack = 0.0f, release = 1.0f;
    circle->SetTrack(kTrackAlpha, tween_float_attack_release, ease_random_blink, &attack, 1, &release);
    circle->depth_test = depth_test;
    finish(circle, "circle_11");
  }
}

// A circle on the layer growing to its size with ease_sqrt4, fading out from 80 %, no depth test.
void spawn_opening_circle(const D3DXVECTOR3& at, float size, D3DCOLOR colour, int layer, double life,
                          const char* texture) {
  auto* circle = new (std::nothrow) CBillboard(life, square(at, 0.0f, colour), layer);
  if (!circle) return;
  size_to(circle, size, size, ease_sqrt4);
  alpha_fade(circle, 0.0f, 0.8f);
  circle->depth_test = false;
  finish(circle, texture);
}

}  // namespace

// Ignores its argument and advances the shared generator on each call, so the same moment
// evaluated twice can give different answers.
float ease_random_blink(double) { return (sorvane::Xorshift::shared_next() & 1u) != 0 ? 0.0f : 1.0f; }

// Winds a point in towards the base while lifting it. The first parameter must point to three
// floats: start angle, start radius and final height. Halfway along the curve the point has made
// half a turn, has about 16 % of its radius left and an eighth of its height; at the end it has
// made two turns and stands over the base.
bool tween_vec3_spiral(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                       const void*) {
  const auto* at = static_cast<const D3DXVECTOR3*>(base);
  const auto* spiral = static_cast<const float*>(a);
  // A track of no duration goes straight to the end of the curve instead of dividing by 0.
  const double e = curve(duration > 0.0 ? t / duration : 1.0);
  const double theta = spiral[0] + 4.0 * kPi * e * e;
  // The clamp keeps the roots defined if a curve dips below 0.
  const double r = spiral[1] * (1.0 - std::sqrt(std::sqrt(std::max(e, 0.0))));
  *static_cast<D3DXVECTOR3*>(out) =
      *at + D3DXVECTOR3(static_cast<float>(std::sin(theta) * r), static_cast<float>(e * e * e * spiral[2]),
                        static_cast<float>(std::cos(theta) * r));
  return true;
}

namespace efEffect {

CBlackHole::CBlackHole(const D3DXVECTOR3& at, double start_time, float hole_size, double hole_life)
    : CEffect(5, start_time, 1), life(hole_life), position(at), size(hole_size) {
  // The disc starts at size 0 and grows through its track. If it cannot be allocated, the first
  // update ends the effect.
  area.reset(new (std::nothrow) CBillboard(life, square(at, 0.0f, 0xFFFFFFFFu), 5));
  if (area) size_to(area.get(), size, size, ease_sqrt4);
}

bool CBlackHole::Update(double dt) {
  if (!area) return false;
  const double step = sorvane::effect::catalogue::held_step(*this, dt);
  // True only in the update whose step crosses 0.01 s, so the extras appear once. With steps of
  // 0.016 the first update goes from 0 to 0.016 and passes; the next starts at 0.016 and does not.
  // A hole without life gets none.
  if (time >= 0.01 && time - step < 0.01 && life > 0.0) {
    new (std::nothrow) CThunderBall(position, true, life, 1.1f * size, size / 15.0f);
    spawn_opening_circle(position, 1.4f * size, 0xB4643296u, 5, life, "circle_19");
    for (int i = 0; i < 2; ++i) spawn_opening_circle(position, size, 0xFFFFFFFFu, 6, life, "circle_02");
  }
  return sorvane::effect::catalogue::advance_held(*area, *this, dt);
}

void CBlackHole::AddScreenRects(std::vector<float>* rects) {
  if (!rects || !area) return;
  float r[4];
  area->GetScreenRect(r);
  // Appends four floats and leaves what is already in the list, so several effects can add to the
  // same one.
  rects->insert(rects->end(), r, r + 4);
}

}  // namespace efEffect

CEffect* SpawnEffect107(const EffectCommand& command) {
  for (const char* cue : {"ef146b", "ef153", "ef931", "ef940", "ef077b"}) PlayEffectSound(cue, 100, 0.0);
  // A life that is not a number, or below 0, is none: the hole ends on its first update.
  const float life = std::bit_cast<float>(command.number);
  return new (std::nothrow) efEffect::CBlackHole(command.position, command.start_time, command.scale,
                                                 std::isfinite(life) && life > 0.0f ? life : 0.0);
}

CEffect* SpawnEffect128(const D3DXVECTOR3& p, int kind, float s) {
  const D3DCOLOR c = variant_colour(kind, false);
  for (int i = 0; i < 30; ++i) {
    // Thirty levels from the bottom pole upwards, stopping one step short of the top; level 15 is
    // the equator. At level 0 the six dots fall on one point.
    const float beta = kPi * static_cast<float>(i) / 30.0f - kPi / 2.0f;
    // Each level waits d and lives 1.6 - d, so the sphere fills from below yet vanishes all at
    // once at 1.6 s. Level 15 waits 0.2 s and lives 1.4 s.
    const double d = 0.4 * i / 30.0;
    for (int j = 0; j < 6; ++j) {
      const float alpha = static_cast<float>(j) * kPi / 3.0f;
      const D3DXVECTOR3 on(std::cos(alpha) * std::cos(beta), std::sin(beta), std::sin(alpha) * std::cos(beta));
      spawn_dot(p + s * on, s, c, 1.6 - d, d);
    }
  }
  // Waits 0.4 s, until the sphere is filled, and ends with it at 1.6 s.
  spawn_blinking_circles(p, s, c, 1.2, 0.4, false);
  PlayEffectSound("ef048", 100, 0.0);
  PlayEffectSound("ef075b", 100, 0.0);
  PlayEffectSound("ef228", 100, 0.4);
  PlayEffectSound("ef109b", 100, 0.4);
  return nullptr;
}

CEffect* SpawnEffect670(const D3DXVECTOR3& p, int kind, float s) {
  const D3DCOLOR c = variant_colour(kind, true);
  const EffectView& view = effect_view();
  D3DXMATRIX yaw, pitch, roll, turn;
  const D3DXVECTOR3 up(0, 1, 0);
  D3DXVECTOR3 side = view.side, direction = view.direction;
  // Works on copies, so the shared view keeps its own vectors.
  D3DXVec3Normalize(&side, &side);
  D3DXVec3Normalize(&direction, &direction);
  D3DXMatrixRotationAxis(&yaw, &up, view.yaw);
  D3DXMatrixRotationAxis(&pitch, &side, view.pitch);
  D3DXMatrixRotationAxis(&roll, &direction, view.roll);
  // D3DX multiplies row vectors from the left, so yaw acts first, then pitch, then roll. The order
  // matters: it turns the upright circle of dots with the camera.
  D3DXMatrixMultiply(&turn, &yaw, &pitch);
  D3DXMatrixMultiply(&turn, &turn, &roll);
  for (int k = 0; k < 60; ++k) {
    const float a = 2.0f * kPi * static_cast<float>(k) / 60.0f;
    const D3DXVECTOR3 point(std::sin(a), std::cos(a), 0.0f);
    D3DXVECTOR3 turned;
    D3DXVec3TransformNormal(&turned, &point, &turn);
    spawn_dot(p + s * turned, s, c, 0.6, 0.0);
  }
  spawn_blinking_circles(p, s, c, 0.6, 0.0, true);
  return nullptr;
}

CEffect* SpawnEffect660(const D3DXVECTOR3& p, float s) {
  for (int i = 0; i < 10; ++i) {
    EffectModelDesc desc;
    desc.position = p;
    desc.scale = D3DXVECTOR3(4.0f * s, 0.0f, 4.0f * s);
    desc.inner_colour = 0x506464C8u;
    desc.outer_colour = 0x783232C8u;
    desc.rect = BillboardRect{0.0f, 0.0f, 8.0f, 1.0f};
    auto* ring = new (std::nothrow) CEffectModel(desc, 5, 0.7);
    if (!ring) continue;
    // Rings start 0.1 s apart and shrink to nothing over 0.7 s, the last from 0.9 to 1.6 s.
    ring->time = -0.1 * i;
    if (!ring->model.BuildRing(32, 0.5f, 1.0f)) continue;  // left bare for its life
    D3DTexture* picture = nullptr;
    if (LoadEffectTexture(&picture, "effect06")) {
      ring->SetTexture(picture);
      // Gives up the reference obtained from the load once the ring has been handed the texture.
      picture->Release();
    }
    const D3DXVECTOR3 to(0.0f, 0.0f, 0.0f);
    ring->SetTrack(kModelScale, tween_vec3, ease_linear, to, 3);
    const float fade[2] = {0.4f, 0.9f};
    ring->SetTrack(kModelAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
    // The ramp repeats the two colours of the description as fractions: 0x506464C8 is alpha 80,
    // red 100, green 100, blue 200. A change to one needs the same change in the other.
    ring->model.SetColorRamp(ease_linear, 100.0f / 255.0f, 100.0f / 255.0f, 200.0f / 255.0f, 80.0f / 255.0f,
                             50.0f / 255.0f, 50.0f / 255.0f, 200.0f / 255.0f, 120.0f / 255.0f);
  }
  for (int a = 0; a < 6; ++a)
    for (int j = 0; j < 50; ++j) {
      const float z = s * (0.3f + 0.15f * u());
      const float angle = random_angle();
      auto* puff = new (std::nothrow) CBillboard(0.8, square(p, z, 0x78F0F0F0u, angle), 2);
      if (!puff) continue;
      // Each of the six arms sends a puff every 0.02 s, so the last starts at 0.98 s and is gone
      // at 1.78 s.
      puff->age = -0.02 * j;
      // Arms begin 60 degrees apart, 6 s out, and climb to 5 s.
      const float spiral[3] = {static_cast<float>(a) * kPi / 3.0f, 6.0f * s, 5.0f * s};
      puff->SetTrack(kTrackPosition, tween_vec3_spiral, ease_linear, spiral, 3);
      size_to(puff, 1.5f * z, 1.5f * z, ease_sqrt);
      alpha_fade(puff, 0.15f, 0.7f);
      const float g = (0.7f + 0.3f * u()) * 240.0f / 255.0f;
      // Only the brightness drifts, to between 70 and 100 % of the starting grey; the alpha of 120
      // equals the 0x78 the puff starts with.
      const float grey[4] = {g, g, g, 120.0f / 255.0f};
      puff->SetTrack(kTrackColour, tween_vec4, ease_square, grey, 4);
      finish(puff, "smoke");
    }
  for (int k = 0; k < 25; ++k) {
    const float f = static_cast<float>(k) / 25.0f;
    // The sparkles stay where they are put, but their radius uses the same fourth root as the
    // spiral, so they follow the funnel inwards. Before the random factors, sparkle 12 stands
    // about 1 s out and 2.4 s up.
    const float r = 6.0f * s * (1.0f - std::sqrt(std::sqrt(f))) * (0.9f + 0.2f * u());
    const float theta = random_angle();
    const float h = 5.0f * s * f * (0.7f + 0.6f * u());
    const float side = s * (0.15f + 0.15f * u());
    auto* sparkle = new (std::nothrow) CBillboard(
        0.3, square(p + D3DXVECTOR3(r * std::cos(theta), h, r * std::sin(theta)), side, 0xFFFFFFFFu, kPi / 4.0f), 5);
    if (!sparkle) continue;
    // Starts run from 0.4 to 1.36 s, climbing with the height of the sparkles while the puffs are
    // still winding in.
    sparkle->age = -(0.4 + 0.04 * k);
    alpha_fade(sparkle, 0.4f, 0.6f);
    sparkle->depth_test = false;
    finish(sparkle, "cross_01");
  }
  for (const char* cue : {"ef048", "ef075", "ef098", "ef112", "ef077"}) PlayEffectSound(cue, 100, 0.0);
  return nullptr;
}
