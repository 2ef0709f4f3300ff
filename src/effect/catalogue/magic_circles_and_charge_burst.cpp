// The magic circles of id 415 and the charge burst of id 444. 415 opens two magic circles at a point,
// a warm one and a red one, each over a dark shadow twin, which grow and turn twice in opposite
// directions, nearly all of it early, and then hold; a late glow comes when they stand still. 444
// bursts at a height above a point (gathering sparks, flashing circles and shock rings up there)
// while two flat rings turn in opposite directions and ten wind discs spread on the ground.
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "core/log.h"
#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/galaxy_ball_and_galaxy_thunder.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_assets.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;

// The four circles of 415: layers, pictures, turns and colours (the layer-6 ones are the shadows).
constexpr int kCircleLayer[4] = {5, 6, 5, 6};
constexpr const char* kCirclePicture[4] = {"magic_01", "magic_01", "magic_02", "magic_02"};
constexpr float kCircleTurn[4] = {1.0f, 1.0f, -1.0f, -1.0f};
constexpr D3DCOLOR kCircleColour[4] = {0xDCC86432u, 0x78000000u, 0xDCC83232u, 0x78000000u};

// A piece over everything at the point (not yet handed on).
CBillboard* circle_piece(const D3DXVECTOR3& at, float size, D3DCOLOR colour, int layer, double life) {
  auto* b = new (std::nothrow) CBillboard(life, square(at, size, colour), layer);
  if (b) b->depth_test = false;
  return b;
}

// A flat "effect01" ring on the ground turning at the rate, growing out to 1.2 times the size.
void turning_ground_ring(const D3DXVECTOR3& at, float s, float rate) {
  EffectModelDesc desc;
  desc.position = at;
  desc.scale = D3DXVECTOR3(0.0f, 0.15f * s, 0.0f);
  desc.inner_colour = desc.outer_colour = 0xC8C83232u;
  desc.rect = BillboardRect{0.0f, 0.01f, 6.0f, 1.0f};
  auto* ring = new (std::nothrow) CEffectModel(desc, 5, 0.6);
  // A ring whose model could not be built stays as made, bare.
  if (!ring || !ring->model.BuildRing(32, 1.2f, 0.65f)) return;
  D3DTexture* picture = nullptr;
  if (LoadEffectTexture(&picture, "effect01")) {
    ring->SetTexture(picture);
    picture->Release();
  }
  const D3DXVECTOR3 wide(1.2f * s, 0.15f * s, 1.2f * s);
  ring->SetTrack(kModelScale, tween_vec3, ease_linear, wide, 3);
  const float fade[2] = {0.0f, 0.35f};
  ring->SetTrack(kModelAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
  ring->SetTrack(kModelAngle, tween_float_offset, ease_linear, &rate, 1);
  ring->base.inner_colour = with_alpha(ring->base.inner_colour, 0xFF);
  ring->base.outer_colour = with_alpha(ring->base.outer_colour, 0x32);
}

// A non-negative word of the shared stream, reduced modulo n.
int random_mod(int n) { return sorvane::Xorshift::shared_uniform_int(0, std::numeric_limits<std::int32_t>::max()) % n; }

}  // namespace

CEffect* SpawnEffect415(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  const float s = scale;
  for (int b = 0; b < 4; ++b) {
    CBillboard* circle = circle_piece(position, s, kCircleColour[b], kCircleLayer[b], 2.0);
    if (!circle) continue;
    const float wide[2] = {2.0f * s, 2.0f * s}, fraction[2] = {0.6f, 0.0f};
    circle->SetTrack(kTrackSize, tween_vec2_fraction, ease_sqrt, wide, 2, fraction);
    const float turned = kCircleTurn[b] * 4.0f * kPi;
    circle->SetTrack(kTrackAngle, tween_float_fraction, ease_sqrt3, &turned, 1, fraction);
    alpha_fade(circle, 0.2f, 0.8f);
    finish(circle, kCirclePicture[b]);
  }
  if (CBillboard* glow = circle_piece(position, 2.0f * s, 0x50C86432u, 5, 0.7)) {
    size_to(glow, 2.6f * s, 2.6f * s, ease_sqrt);
    alpha_fade(glow, 0.1f, 0.5f);
    glow->age = -1.2;
    finish(glow, "magic_01");
  }
  for (const char* cue : {"ef096b", "ef098"}) PlayEffectSound(cue, 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect444(const D3DXVECTOR3& position, float height, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  if (!std::isfinite(height)) {
    DebugPrintf("effect %d: a height that is not a finite number makes nothing", sorvane::effect::dispatching_id());
    return nullptr;
  }
  const float s = scale;
  const D3DXVECTOR3& p = position;
  const D3DXVECTOR3 q = p + D3DXVECTOR3(0.0f, height, 0.0f);
  for (const D3DCOLOR colour : {0x78FFFFFFu, 0x78C86432u})
    new (std::nothrow) efEffect::CConcentrate(q, 6.0f * s, 0.2f, colour, 0u, 5, 0.15, 0.005);
  for (int i = 0; i < 3; ++i)
    if (CPrimitive* flash = MakeEffectPrimitiveFade("circle_11", q, 3.75f * s, 0x64C86432u, nullptr, 0.4))
      flash->age = -0.08 * i;
  for (int j = 0; j < 2; ++j)
    if (CPrimitive* flash = MakeEffectPrimitiveFade("circle_04", q, 7.5f * s, 0x64FFFFFFu, nullptr, 0.4))
      flash->age = -0.08 * j;
  const D3DXVECTOR3 rings_at = q + D3DXVECTOR3(0.0f, 0.1f, 0.0f);
  for (int k = 0; k < 3; ++k)
    if (CEffectModel* ring = SpawnShockRing(rings_at, 0x64DC4B4Bu, 8.0f * s / 3.0f, 0x64964B64u, 0.3f, 0.5))
      ring->time = -0.05 * k;
  for (const float rate : {0.9424778f, -0.9424778f}) turning_ground_ring(p, s, rate);
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  for (int i = 0; i < 10; ++i) {
    const auto alpha = static_cast<std::uint32_t>(100 + random_mod(50));
    const double life = 0.35 + 0.15 * u();
    const float end = (0.8f + 0.9f * u()) * s;
    const float angle = random_angle();
    if (CPrimitive* disc = SpawnWindDisc(p, 1.0f, end, angle, alpha * 0x1000000u + 0xFFFFFFu, &up, life))
      disc->age = -0.025 * i;
  }
  for (const char* cue : {"ef044", "ef061", "ef703", "ef908", "ef933"}) PlayEffectSound(cue, 100, 0.0);
  return nullptr;
}
