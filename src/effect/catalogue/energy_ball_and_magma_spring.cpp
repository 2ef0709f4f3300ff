/*
 * Two emitters that run until something outside stops them, since both Update methods return true
 * every time. Each update asks how many ticks of an interval have come due and makes that many
 * batches of particles around the current position. CEnergyBall takes its position and size from
 * CMagma but replaces its Update entirely, so no magma is thrown. The factories return the new
 * effect, which lets the requester move it with SetPosition.
 */
#include "effect/catalogue/energy_ball_and_magma_spring.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/galaxy_ball_and_galaxy_thunder.h"
#include "effect/catalogue/refused_input.h"
#include "effect/catalogue/request_checks.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

// The colours of a kind: the sparks', then the four galaxy layers' (core first).
struct ball_colours_t {
  D3DCOLOR spark;
  D3DCOLOR layers[4];
};

// The tables are static, so the reference, and the layer pointer taken from it in Update, stay
// good after the call. Any kind but 1, 4, 5 and 7 gets the green set.
const ball_colours_t& colours_of(int kind) {
  static const ball_colours_t fire{0xC6C85032u, {0xC8000000u, 0xB4C85032u, 0xA0C83232u, 0x8CC86432u}};
  static const ball_colours_t earth{0xB4C86432u, {0xC8000000u, 0xB4FFD700u, 0xA03C3C14u, 0x8CC86432u}};
  static const ball_colours_t dark{0xC6C86496u, {0xC8000000u, 0xB4C86496u, 0xA028143Cu, 0x8C643296u}};
  static const ball_colours_t water{0xB46464C8u, {0xC8000000u, 0xB487CDEBu, 0xA03232C8u, 0x8C6464C8u}};
  static const ball_colours_t other{0xB432C832u, {0xC8000000u, 0xB464FA14u, 0xA0145014u, 0x8C32C832u}};
  switch (kind) {
    case 1:
      return fire;
    case 4:
      return earth;
    case 5:
      return dark;
    case 7:
      return water;
    default:
      return other;
  }
}

// A non-negative word of the shared stream, reduced modulo n.
int random_mod(int n) { return sorvane::Xorshift::shared_uniform_int(0, std::numeric_limits<std::int32_t>::max()) % n; }

}  // namespace

namespace efEffect {

CMagma::CMagma(float spring_size, const D3DXVECTOR3& at) : CEffect(5, 0.0, 0), position(at), size(spring_size) {}

// Null leaves the spring where it is. Update reads the member at each tick, so a new position
// takes effect with the next batch.
void CMagma::SetPosition(const D3DXVECTOR3* at) {
  if (at) position = *at;
}

bool CMagma::Update(double dt) {
  const std::uint32_t ticks = CountEffectTicks(0.1, time, dt);
  const float s = size, g = 0.7f * s;
  for (std::uint32_t n = 0; n < ticks; ++n) {
    // A coloured glow on layer 5 and a black one on layer 2 share one size, 1.7 × 0.7 = 1.19 times
    // the spring's.
    MakeEffectPrimitive("circle_02", position, 1.7f * g, 0xFFC89664u, 5, 0.5);
    MakeEffectPrimitive("circle_02", position, 1.7f * g, 0xC8000000u, 2, 0.5);
    for (int i = 0; i < 8; ++i) {
      const float k = (0.1f + 0.4f * u()) * g;
      const double life = 0.8 + 0.4 * u();
      // Gives 140 to 254, which always fits the alpha byte.
      const auto alpha = static_cast<std::uint32_t>(140 + random_mod(115));
      const float a = random_angle();
      const float b = random_angle();
      const float v = 5.0f - 4.0f * u();
      const float z = (2.0f + u()) * s / 9.0f;
      const float rise = (20.0f + 20.0f * u()) * s / 9.0f;
      // All the random draws come before this allocation, so a blob that cannot be made uses up as
      // many as one that can.
      auto* blob = new (std::nothrow) CBillboard(life, square(position, k, with_alpha(0xC86432u, alpha)), 5);
      if (!blob) continue;
      const D3DXVECTOR3 velocity(std::cos(b) * std::cos(a) * v * z, rise + std::sin(a) * v,
                                 std::sin(b) * std::cos(a) * v * z);
      ballistic(blob, velocity, D3DXVECTOR3(0.0f, -30.0f, 0.0f), ease_linear);
      alpha_fade(blob, 0.0f, 0.7f);
      finish(blob, "ball_02");
    }
  }
  return true;
}

CEnergyBall::CEnergyBall(float ball_size, const D3DXVECTOR3& at, int colour_kind)
    : CMagma(ball_size, at), kind(colour_kind) {}

bool CEnergyBall::Update(double dt) {
  const ball_colours_t& colours = colours_of(kind);
  // With u() between 0 and 1 the sparks start 4 to 6 times this away, or 1.2 to 1.8 times the
  // ball's size, and are drawn in to its centre.
  const float s = 0.3f * size;
  const std::uint32_t sparks = CountEffectTicks(0.02, time, dt);
  for (std::uint32_t n = 0; n < sparks; ++n) {
    const float distance = (4.0f + 2.0f * u()) * s;
    const float a = random_angle();
    const float b = random_angle();
    const float k = (0.3f + 0.3f * u()) * s;
    auto* spark =
        new (std::nothrow) CBillboard(0.4, square(position + distance * random_direction(a, b), k, colours.spark), 5);
    if (!spark) continue;
    move_to(spark, position, ease_square);
    alpha_fade(spark, 0.2f, 0.98f);
    finish(spark, "ball_05");
  }
  // A set lasts 0.5 s and a new one comes every 0.25 s, so about two overlap at any moment and the
  // ball shows no gap.
  const std::uint32_t sets = CountEffectTicks(0.25, time, dt);
  for (std::uint32_t n = 0; n < sets; ++n) {
    sorvane::effect::catalogue::galaxy_layers_t layers;
    layers.position = position;
    layers.colours = colours.layers;
    // The layers take the full size, not the reduced s of the sparks.
    layers.size = size;
    layers.life = 0.5;
    layers.grow_fraction = 0.45f;
    layers.release = 0.55f;
    sorvane::effect::catalogue::spawn_galaxy_layers(layers);
  }
  return true;
}

}  // namespace efEffect

CEffect* SpawnEffect665(const D3DXVECTOR3& position, int colour_kind, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  // Called only for its report on an unknown kind. The result is ignored because colours_of has a
  // set for every value.
  sorvane::effect::catalogue::kind_outside_table(colour_kind);
  return new (std::nothrow) efEffect::CEnergyBall(scale, position, colour_kind);
}

// Null means that the request was refused or that memory ran out.
CEffect* SpawnEffect667(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  return new (std::nothrow) efEffect::CMagma(scale, position);
}
