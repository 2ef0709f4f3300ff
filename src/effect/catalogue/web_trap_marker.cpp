/*
 * Builds the floor quads of the web trap and runs the marker that keeps three of them for itself.
 * CSetTrap holds those in `parts` and advances and draws them in its own Update and Draw, while
 * its two flashes and the pieces of SpawnEffect279 and SpawnEffect280 are handed on and then run
 * by themselves. SetParam3(0) sets fade_duration, and only after that can Update reach the end of
 * the marker. The three entry points return null before spawning anything when finite_request
 * turns the position or size down.
 */
#include "effect/catalogue/web_trap_marker.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "device/d3d/d3d_application.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_assets.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/state_guards.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

// Sets only the pace of the growth: nothing in CSetTrap drops a part whose 2 s are over, so the
// parts stay until the whole marker ends.
constexpr double kPartLife = 2.0;
// Each 0.1 s swirl of id 280 is one piece.
constexpr std::int64_t kSwirlPieces = 1;

// A flat quad on the floor, not yet registered.
CPrimitive* flat(const D3DXVECTOR3& at, float size, std::uint32_t colour, int layer, double life, float angle = 0) {
  return new (std::nothrow) CPrimitive(life, square(at, size, colour, angle), layer);
}

// A kept part of the marker: from nothing to its size through ease_sqrt_rise15, with its picture.
std::unique_ptr<CPrimitive> kept_part(const char* texture, const D3DXVECTOR3& at, float size, std::uint32_t colour,
                                      int layer) {
  // Made at size 0, with the size track below doing the growing. A null result is stored in
  // `parts` as it is, so both loops over `parts` must test for it.
  std::unique_ptr<CPrimitive> p(flat(at, 0.0f, colour, layer, kPartLife));
  if (!p) return nullptr;
  size_to(p.get(), size, size, ease_sqrt_rise15);
  D3DTexture* picture = nullptr;
  // The reference gained by the load is released once the part has its texture. A failed load
  // keeps the part, without a picture.
  if (LoadEffectTexture(&picture, texture)) {
    p->SetTexture(picture);
    picture->Release();
  }
  return p;
}

// A registered flash of the web or the ring: fades in over 0.4 of its life and out from 0.6.
void web_flash(const char* texture, const D3DXVECTOR3& at, float size, double life, double delay) {
  CPrimitive* p = flat(at, size, efEffect::CSetTrap::kWebColour, 5, life);
  if (!p) return;
  alpha_fade(p, 0.4f, 0.6f);
  // A negative age is a wait: a delay of 1.0 starts the clock at -1, so the flash begins a second
  // later.
  p->age = -delay;
  finish(p, texture);
}

}  // namespace

// Half size comes early: x = 0.0375 gives sqrt(0.25) = 0.5, which is 0.075 s into a 2 s part.
float ease_sqrt_rise15(double x) { return x < 0.15 ? static_cast<float>(std::sqrt(x / 0.15)) : 1.0f; }

namespace efEffect {

CSetTrap::CSetTrap(const D3DXVECTOR3& position, float s) : CEffect(5, 0.0, 1) {
  parts.push_back(kept_part("circle_02", position, s, shadow_colour, 6));
  parts.push_back(kept_part("s_spiderweb", position, 0.8f * s, web_colour, 5));
  parts.push_back(kept_part("circle_17", position, 1.2f * s, web_colour, 5));
  // The flashes repeat the sizes of the kept web and ring, 0.8 and 1.2 times s, so that they cover
  // them; change both together.
  web_flash("s_spiderweb", position, 0.8f * s, 1.0, 1.0);
  web_flash("circle_17", position, 1.2f * s, 1.0, 1.0);
  PlayEffectSound("ef109b", 100, 0.0);
  PlayEffectSound("ef075", 100, 0.0);
  PlayEffectSound("ef107", 100, 1.0);
}

void CSetTrap::SetParam3(std::uint32_t value) {
  if (value == 0) fade_duration = kFadeDuration;
}

bool CSetTrap::Update(double dt) {
  const double step = sorvane::effect::catalogue::held_step(*this, dt);
  // The clamp keeps the factor below from going under zero, which the cast to an unsigned alpha
  // could not hold.
  if (fade_duration > 0.0) fade_time = std::min(fade_duration, fade_time + step);
  for (const std::unique_ptr<CPrimitive>& p : parts) {
    if (!p) continue;
    if (fade_duration > 0.0) {
      const std::uint32_t base = p->layer == 6 ? shadow_colour : web_colour;
      // Worked out from the unfaded member colour on each update, so the fade does not compound.
      // The web's 0xC8 is 200: at 0.25 s of 0.5 s it gives 200 * 0.5 = 100, and base_alpha becomes
      // 100 / 255, about 0.39.
      const auto alpha = static_cast<std::uint32_t>((base >> 24) * (1.0 - fade_time / fade_duration));
      p->base.colour = p->current.colour = with_alpha(base, alpha);
      p->base_alpha = static_cast<float>(alpha) / 255.0f;
    }
    p->age += step;
    p->Update(step);
  }
  // While fade_duration is 0 this is true, so the marker stands with no time limit.
  return !(fade_duration > 0.0 && fade_time >= fade_duration);
}

bool CSetTrap::Draw() {
  D3DApplication* app = D3DApplication::Instance();
  IDirect3DDevice9* device = app ? app->device : nullptr;
  if (!device) return true;
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  device->SetTransform(D3DTS_WORLD, &identity);
  app->world = identity;
  for (const std::unique_ptr<CPrimitive>& p : parts) {
    if (!p) continue;
    if (p->layer != 6) {
      p->DrawSingle();
      continue;
    }
    // The picture's coverage (its alpha) times the colour is what the floor loses: effect pictures
    // keep their colour where they are clear, which would darken the whole square.
    D3DRenderStateGuard source, destination;
    D3DTextureStageStateGuard coverage;
    // These factors leave floor * (1 - source): a source of 0 changes nothing and 0.4 leaves 60%
    // of the floor. The states are put back in reverse order before the next part, which must not
    // be drawn with them.
    source.Set(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    destination.Set(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
    coverage.Set(D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE);
    p->DrawSingle();
    coverage.Restore();
    destination.Restore();
    source.Restore();
  }
  return true;
}

}  // namespace efEffect

CEffect* efEffect::NewCSetTrap(float scale, const D3DXVECTOR3& position) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  return new (std::nothrow) CSetTrap(position, scale);
}

CEffect* SpawnEffect279(const D3DXVECTOR3& position, float s) {
  // Null is the result on success too: the pieces run by themselves and the caller gets nothing to
  // hold.
  if (!sorvane::effect::catalogue::finite_request(position, s)) return nullptr;
  web_flash("s_spiderweb", position, 0.8f * s, 1.2, 0.0);
  web_flash("circle_17", position, 1.2f * s, 1.2, 0.0);
  for (int i = 0; i < 6; ++i) {
    CPrimitive* web = flat(position, 0.0f, 0x646464C8u, 5, 0.6, random_angle());
    if (!web) continue;
    size_to(web, 1.5f * s, 1.5f * s, ease_sqrt);
    alpha_fade(web, 0.0f, 0.6f);
    // The six webs start 0.1 s apart. The last waits 0.5 s and lives 0.6 s, so it is gone at 1.1
    // s, just before the two 1.2 s flashes.
    web->age = -0.1 * i;
    finish(web, "s_spiderweb");
  }
  for (const char* cue : {"ef107", "ef075b", "ef098", "ef103"}) PlayEffectSound(cue, 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect280(const D3DXVECTOR3& position, float s, float duration) {
  if (!sorvane::effect::catalogue::finite_request(position, s)) return nullptr;
  // One swirl per 0.1 s of duration, within what bounded_pieces allows: 2 s asks for 20, made at
  // once with ages from 0 down to -1.9 s.
  const std::int64_t n =
      sorvane::effect::catalogue::bounded_pieces(static_cast<double>(duration) / 0.1, kSwirlPieces, "swirl count");
  for (std::int64_t i = 0; i < n; ++i)
    if (CPrimitive* swirl = SpawnWindSwirl(position, 0xA06464C8u, 0.1f * s, 1.2f * s, 0.8, 5))
      swirl->age = -0.1 * static_cast<double>(i);
  for (int i = 0; i < 20; ++i) {
    // The random values go into locals in a fixed order before the allocation, so the shared
    // sequence advances equally whether or not a spark can be made.
    const float u1 = u();
    const std::uint32_t m = sorvane::Xorshift::shared_next();
    const double r = sorvane::Xorshift::shared_uniform_double(0.0, 1.0);
    const float u2 = u();
    const float a1 = random_angle();
    const float a2 = random_angle();
    const float u3 = u();
    const float u4 = u();
    auto* spark = new (std::nothrow)
        CBillboard(0.6 + 0.3 * r, square(position, 0.1f + 0.4f * u1, with_alpha(0x6464C8u, 140 + m % 115)), 5);
    if (!spark) continue;
    const float e = 5.0f - 4.0f * u2;
    // With u() from 0 to 1 and s = 8, k runs from 1 to 2 and the upward speed from 15 to 30 before
    // e * sin(a1) is added. The downward pull of 30 stops a rise of 15 after half a second.
    const float k = (1.0f + u3) * s / 8.0f;
    const D3DXVECTOR3 velocity(k * e * std::cos(a1) * std::cos(a2), (15.0f + 15.0f * u4) * s / 8.0f + e * std::sin(a1),
                               k * e * std::cos(a1) * std::sin(a2));
    ballistic(spark, velocity, D3DXVECTOR3(0.0f, -30.0f, 0.0f), ease_linear);
    alpha_fade(spark, 0.0f, 0.7f);
    finish(spark, "ball_03");
  }
  PlayEffectSound("ef600", 100, 0.0);
  return nullptr;
}
