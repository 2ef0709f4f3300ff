// The upper-hit family's bursts, built at once: the impact bursts with shock rings, smoke and white
// sparks (130, 150, 132), the stone debris (134), the ground dash (135, 152), the lightning dash with
// its row of twinkle bombs and its running volt, handed back to its owner (136, 153), and the thunder
// strike from the sky (151).
#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/railgun_and_lightning_run.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue/twinkle_bomb_and_upper_hits.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::finite_facing;
using sorvane::effect::catalogue::finite_or_zero;
using sorvane::effect::catalogue::finite_request;

namespace {

constexpr float kPi = 3.14159265f;
// The pieces a bomb of the lightning dash holds at its fullest: the bomb and its twinkles.
constexpr std::int64_t kBombPieces = 5;

// U[low, high).
float between(float low, float high) { return low + (high - low) * u(); }

// The command's words: where, to which side, how big, and (for the ids that read it) how long.
struct strike_t {
  D3DXVECTOR3 p;
  float side;
  float s;
  float length;
};

// The request's values, or false (with a line) when its place, size or facing is not finite; a
// length word that is not finite counts 0, with a line.
bool read_strike(const EffectCommand& c, strike_t* out, bool reads_length = false) {
  if (!finite_request(c.position, c.scale) || !finite_facing(c.direction.x)) return false;
  *out = {c.position, c.direction.x, c.scale,
          reads_length ? finite_or_zero(std::bit_cast<float>(c.number), "the length") : 0.0f};
  return true;
}

void cues(std::initializer_list<const char*> names) {
  for (const char* name : names) PlayEffectSound(name, 100, 0.0);
}

// A smoke ring of the given end radius started 0.2 s into its course.
void late_smoke(const D3DXVECTOR3& at, float radius) {
  if (auto* smoke = new (std::nothrow) efEffect::CSmoke(at, 1.0f, 0.0f, radius, 0xA0F0F0F0u, nullptr, 0.012))
    smoke->time = 0.2;
}

// Twelve white sparks, each started a random part of `spread` late. The burst sets shoot from beside
// the raised centre at an angle of side × degrees, shorter the larger the angle; the dash set flies
// sideways from a disc standing across the dash, behind a big user.
enum class spark_set_t { kBurst, kDash };
void white_sparks(const strike_t& k, spark_set_t set, float degrees) {
  const bool dash = set == spark_set_t::kDash;
  const float angle = dash ? k.side * kPi / 2.0f : k.side * degrees * kPi / 180.0f;
  const D3DXVECTOR3 c = k.p + D3DXVECTOR3(0.0f, 0.3f, 0.0f);
  const float behind = -2.0f * std::max(k.s - 4.0f, 0.0f) * k.side;
  for (int i = 0; i < 12; ++i) {
    const double life =
        dash ? sorvane::Xorshift::shared_uniform_double(0.3, 0.35) : sorvane::Xorshift::shared_uniform_double(0.4, 0.5);
    const float length = dash ? between(1.6f, 2.6f) * 1.2f * 0.35f * k.s
                              : (1.0f - 0.4f * angle) * between(1.6f, 2.6f) * 1.6f * 0.35f * k.s;
    const float width = between(0.002f, 0.02f) * length;
    const std::uint32_t alpha = 160u + sorvane::Xorshift::shared_next() % 80u;
    const float m = between(0.0f, 3.0f);
    const float theta = random_angle();
    const D3DXVECTOR3 at = dash ? k.p + D3DXVECTOR3(behind, m * std::sin(theta), m * std::cos(theta))
                                : c + D3DXVECTOR3(1.5f * k.side + m * std::cos(theta), 0.0f, m * std::sin(theta));
    const float stretch = between(2.7f, 3.2f);
    CBillboard* spark = SpawnSparkBall(at, with_alpha(0xFFFFFFu, alpha), length, width, angle, stretch, life);
    const double late = (dash ? 0.1 : 0.2) * u();
    if (spark) spark->age = -late;
  }
}

// Two shock rings 0.07 s apart round the raised centre, with the white sparks and the cues.
void impact_burst(const strike_t& k, float degrees, bool smoke) {
  const D3DXVECTOR3 c = k.p + D3DXVECTOR3(0.0f, 0.3f, 0.0f);
  SpawnShockRing(c, 0x506464C8u, 3.0f * k.s, 0x64C85032u, 1.0f, 0.4);
  if (CEffectModel* late = SpawnShockRing(c, 0x506464C8u, 3.0f * k.s, 0x64C85032u, 1.0f, 0.4)) late->time = -0.07;
  if (smoke) late_smoke(c + D3DXVECTOR3(0.0f, 0.125f * k.s, 0.0f), 0.8f * k.s);
  white_sparks(k, spark_set_t::kBurst, degrees);
  cues({"ef061", "ef933"});
}

// Four smoke puffs along the dash, its sparks and cues.
void ground_dash(const strike_t& k) {
  const float e = 0.4f * k.length;
  for (int i = 0; i < 4; ++i) {
    const auto f = static_cast<float>(i);
    late_smoke(k.p + D3DXVECTOR3(0.6f * f * k.side * e, 0.05f * e * f - 2.0f, 0.0f), (0.7f - 0.1f * f) * e);
  }
  white_sparks(k, spark_set_t::kDash, 0.0f);
  cues({"ef061", "ef933"});
}

}  // namespace

CEffect* SpawnEffect130(const EffectCommand& command) {
  strike_t k{};
  if (read_strike(command, &k)) impact_burst(k, 25.0f, true);
  return nullptr;
}

CEffect* SpawnEffect132(const EffectCommand& command) {
  strike_t k{};
  if (read_strike(command, &k)) impact_burst(k, 115.0f, false);
  return nullptr;
}

CEffect* SpawnEffect134(const EffectCommand& command) {
  strike_t k{};
  if (!read_strike(command, &k)) return nullptr;
  for (int i = 0; i < 12; ++i) {
    const float w = between(0.1f, 0.2f) * k.s;
    const double life = sorvane::Xorshift::shared_uniform_double(0.4, 0.5);
    const float angle = 2.0f * kPi * sorvane::Xorshift::shared_uniform_float({0.0f, 1.0f});
    auto* stone = new (std::nothrow) CBillboard(life, square(k.p, w, 0xC86464C8u, angle), 5);
    if (!finish(stone, "stone_01")) continue;
    const float phi = random_angle();
    const float reach = between(0.8f, 1.2f) * k.s;
    move_to(stone, k.p + D3DXVECTOR3(reach * std::sin(phi), reach * (1.0f + std::cos(phi)), 0.0f), ease_sqrt);
    alpha_fade(stone, 0.1f, 0.7f);
    stone->depth_test = false;
    stone->age = -0.2 * u();
  }
  late_smoke(k.p + D3DXVECTOR3(0.0f, 0.3f + 0.125f * k.s, 0.0f), 0.8f * k.s);
  cues({"ef060", "ef061", "ef803"});
  return nullptr;
}

CEffect* SpawnEffect135(const EffectCommand& command) {
  strike_t k{};
  if (read_strike(command, &k, true)) ground_dash(k);
  return nullptr;
}

CEffect* SpawnEffect136(const EffectCommand& command) {
  strike_t k{};
  if (!read_strike(command, &k, true)) return nullptr;
  ground_dash(k);
  SpawnShineFlash(k.p, 0x00C86432u, 0.7f * k.s, 0x00C83232u, 0.3, 0.0);
  for (int j = 0; j < 2; ++j)
    for (const double late : {0.15 * j, 0.07 + 0.15 * j})
      if (CEffectModel* ring = SpawnShockRingFacing(k.p, 0x50C86432u, 1.3f * k.s, 0x64C83232u, 1.0f, 0.4))
        ring->time = -late;
  const std::int64_t n = sorvane::effect::catalogue::bounded_pieces(k.length / 3.0, kBombPieces, "the bomb count");
  for (std::int64_t i = 0; i < n; ++i) {
    const float along = k.side * k.length * static_cast<float>(i) / static_cast<float>(n);
    const D3DXVECTOR3 at = k.p + D3DXVECTOR3(along, sorvane::Xorshift::shared_uniform_float({-0.1f, 0.1f}) * k.s, 0.0f);
    if (auto* bomb = new (std::nothrow) efEffect::CTwinkleBom(&at, 0x80C86432u, 0.22f * k.s, 0.4, 0.2f * k.s))
      bomb->time = -0.04 * static_cast<double>(i);
  }
  return new (std::nothrow) efEffect::CLightningVolt(k.p - D3DXVECTOR3(0.0f, 0.0f, 1.0f), 0.25f * k.s, true,
                                                     command.start_time, k.side, k.length);
}

CEffect* SpawnEffect151(const EffectCommand& command) {
  strike_t k{};
  if (!read_strike(command, &k, true)) return nullptr;
  const float a = 0.5f * k.s;
  const D3DXVECTOR3 hit(k.p.x + 2.0f * a * k.side, k.p.y, k.p.z - 1.0f);
  const double late = finite_or_zero(std::bit_cast<float>(command.flag), "the delay");
  SpawnShineFlash(hit, 0x00C86432u, 3.0f * a, 0x00C83232u, 0.5, late);
  const int branch_segments = saturating_cast<int>(3.0 * a);
  for (int h = 1; h <= 4; ++h) {
    const float beta = static_cast<float>(h) * kPi / 8.0f;
    for (const float sigma : {-1.0f, 1.0f}) {
      const float reach = sorvane::Xorshift::shared_uniform_float({4.0f, 6.0f});
      const D3DXVECTOR3 end = hit + D3DXVECTOR3(sigma * reach * std::sin(beta), reach * (std::cos(beta) + 0.7f), 0.0f);
      spawn_running_bolt("thunder_04", hit, 0.5f * (hit + end), end, 0.2f * a, 0.8f * a, branch_segments, 0.3, 0.7f * a,
                         late);
    }
  }
  const D3DXVECTOR3 top(hit.x, hit.y + k.length, hit.z);
  const int main_segments = saturating_cast<int>(k.length) / 2;
  for (const float width : {0.35f, 0.15f, 0.15f})
    if (CLightningRun* bolt = spawn_running_bolt("thunder_04", hit, 0.5f * (hit + top), top, width * a, 0.9f * a,
                                                 main_segments, 0.02 * k.length, 0.1f * k.length, late))
      bolt->depth_test = true;
  cues({"ef153", "ef931"});
  impact_burst(k, 25.0f, true);
  return nullptr;
}
