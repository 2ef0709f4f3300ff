/*
 * Places two rings of smoke puffs, the second higher and farther back in z, with sizes, heights
 * and random offsets scaled by n, then plays the cue.
 */
#include "battle/interface/erase_smoke.h"

#include <cmath>
#include <numbers>

#include "battle/puppet/events.h"
#include "core/random/xorshift.h"
#include "effect/billboard.h"
#include "effect/effect_runtime.h"

namespace sorvane::Interface {
namespace {

constexpr std::uint32_t smoke_colour = 0xA0F0F0F0;
constexpr int pairs_per_ring = 4;
constexpr float first_ring_back = 3.3f;
constexpr float second_ring_back = 6.65f;

float uniform(float low, float high) { return Xorshift::shared_uniform_float({low, high}); }

void puff(const D3DXVECTOR3& at, float size) {
  // The spawn can give null, so the age is set only on a puff that was made.
  if (CBillboard* made = SpawnSmokePuff(at, smoke_colour, size, nullptr)) made->age = 0.0;
}

void ring(const D3DXVECTOR3& p, float k, float base_height, float z) {
  const float spread = 10.0f * k;
  for (int i = 0; i < pairs_per_ring; ++i) {
    // Drawn in separate statements, since C++ doesn't fix the order in which function arguments
    // are evaluated and the stream's draw order must hold.
    const float r1 = uniform(-k, k);
    const float r2 = uniform(-k, k);
    const D3DXVECTOR3 first(p.x + r2, base_height + r1 + 2.5f * k, z);
    puff(first, spread);
    // f lies between 0.5 and 0.7: with k = 2 the spread is 20, so the second puff lands 10 to 14
    // units from the first.
    const float f = 0.7f - 0.19999999f * uniform(0.0f, 1.0f);
    const float a =
        2.0f * std::numbers::pi_v<float> * uniform(Xorshift::shared_unit_range.low, Xorshift::shared_unit_range.high);
    const D3DXVECTOR3 second = first + D3DXVECTOR3(f * spread * std::cos(a), 0.0f, f * spread * std::sin(a));
    puff(second, (0.5f + 0.19999999f * uniform(0.0f, 1.0f)) * spread);
  }
}

}  // namespace

void erase_smoke(const D3DXVECTOR3& base, int n) {
  const auto k = static_cast<float>(n);
  ring(base, k, base.y + k, base.z - first_ring_back);
  ring(base, k, base.y + 2.0f * k, base.z - second_ring_back);
  puppet::play_cue("sc113", 1.0f);
}

}  // namespace sorvane::Interface
