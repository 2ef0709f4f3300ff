/*
 * Plays cures as sparkles that rise and leave images behind, and revivals as light columns with
 * falling crosses, a burst of sparkles and wind swirls. Both classes turn elapsed time into a
 * number of ticks, so emission follows the clock and not the frame rate. The cure ends by time,
 * while the revival goes through its stages by time and ends once its tenth pair of swirls is
 * made. The factories reject requests that are not finite before anything is spawned, and bound
 * the sparkle count.
 */
#include "effect/catalogue/cure_and_revival.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
// The pieces a pair of revival sparkles makes: two sparkles of a cross and a glow each.
constexpr std::int64_t kSparklePairPieces = 4;

// A column quad: a ribbon standing along +Y, turned toward the camera.
void stand_up(CPrimitive* column) {
  column->axis = D3DXVECTOR3(0, 1, 0);
  column->orient = true;
  column->face = true;
}

// One cure sparkle: a spinning particle rising from the point and leaving after-images.
void cure_sparkle(const char* texture, const D3DXVECTOR3& at, float size, std::uint32_t colour, double life, int layer,
                  float q) {
  auto* b = new (std::nothrow) CBBAfter(life, square(at, size, colour), layer);
  if (!b) return;
  // The images last as long as the sparkle itself. The lives passed in, about 0.24 to 0.35 s, hold
  // four to six of these intervals.
  b->interval = 1.0 / 17.0;
  b->image_life = life;
  const float rise = (4.0f + 2.0f * u()) * q;
  move_to(b, at + D3DXVECTOR3(0.0f, rise, 0.0f), ease_square);
  const float turns = 3.0f * kTwoPi;
  b->SetTrack(kTrackAngle, tween_float, ease_square, &turns, 1);
  alpha_fade(b, 0.2f, 0.7f);
  b->depth_test = false;
  finish(b, texture);
}

// The light curtain of id 28: sixty streaks falling onto a disc of radius s.
void light_curtain(const D3DXVECTOR3& p, float s) {
  float target[4];
  UnpackColor(0xc86464c8u, target);
  for (int i = 0; i < 60; ++i) {
    // The root spreads the streaks evenly over the area: a draw of 0.25 lands at half the radius,
    // so a quarter of them fall within the inner quarter of the disc.
    const float r = std::sqrt(u()) * s;
    const float a = random_angle();
    const D3DXVECTOR3 base = p + D3DXVECTOR3(r * std::cos(a), 0.0f, r * std::sin(a));
    const float h = (1.2f + 0.3f * u()) * s;
    const float w = (0.02f + 0.02f * u()) * s;
    // For a radius of 10 a streak starts 12 to 15 above its landing point, 0.2 to 0.4 wide, and
    // grows to three times its width and six times its length on the way down.
    auto* streak =
        new (std::nothrow) CPrimitive(0.7, quad(base + D3DXVECTOR3(0.0f, h, 0.0f), w, 2.0f * w, 0x786464c8u), 5);
    if (!finish(streak, "ball_02")) continue;
    stand_up(streak);
    streak->depth_test = true;
    move_to(streak, base, ease_square);
    size_to(streak, 3.0f * w, 12.0f * w, ease_linear);
    // The start and end colours differ only in alpha, which climbs from 120 to 200.
    streak->SetTrack(kTrackColour, tween_vec4, ease_linear, target, 4);
    alpha_fade(streak, 0.1f, 0.7f);
    // Each streak starts 0.01 s after the one before it. The last begins at 0.59 s, so the curtain
    // takes about 1.3 s in all.
    streak->age = -0.01 * i;
  }
}

}  // namespace

namespace efEffect {

CCureBadStatus::CCureBadStatus(const D3DXVECTOR3& at, std::uint32_t c, float f, float size)
    : CEffect(16, 0.0, 1), position(at), q(size / 4.0f), spread(f), colour(c), tinted((c & 0xFFFFFFu) != 0) {
  resources.PreloadTexture("ball_03");
  resources.PreloadTexture("cross_00");
  PlayEffectSound("ef109", 100, 0.0);
}

CCureBadStatus::~CCureBadStatus() { resources.Clear(); }

bool CCureBadStatus::Update(double dt) {
  // The spread picks the shape: above 1 it is the radius of a disc with three times the emissions,
  // otherwise the sparkles fill a ball around the point and the value is not used.
  const bool disc = spread > 1.0f;
  const std::uint32_t emissions = CountEffectTicks(1.0 / 42.5, time, dt) * (disc ? 3u : 1u);
  const int layer = tinted ? 5 : 2;
  for (std::uint32_t e = 0; e < emissions; ++e) {
    const double life = (0.4 + 0.2 * u()) / 1.7;
    const float b = (0.5f + 0.2f * u()) * q;
    // The cross and the glow share life and base size, but each draws its own place, so they do
    // not sit on each other. The cross is four times as large.
    for (const auto& [texture, size] : {std::pair{"cross_00", 2.0f * b}, std::pair{"ball_03", 0.5f * b}}) {
      D3DXVECTOR3 at;
      if (disc) {
        const float r = spread * std::sqrt(u());
        const float a = random_angle();
        const float lift = u();
        // Multiplying two random factors favours low heights, so the sparkles are densest near the
        // ground and thin out toward four times q.
        const float height = 4.0f * q * lift * std::sqrt(u());
        at = D3DXVECTOR3(position.x + r * std::cos(a), position.y + height, position.z + r * std::sin(a));
      } else {
        const float r = 4.0f * q * std::sqrt(u());
        const float a = random_angle();
        const float c = random_angle();
        at = position + r * D3DXVECTOR3(std::cos(a) * std::cos(c), std::sin(a), std::cos(a) * std::sin(c));
      }
      // Both shapes are lifted by the same amount, so the ball is centred above the given
      // position.
      at.y += 2.8f * q;
      cure_sparkle(texture, at, size, colour, life, layer, q);
    }
  }
  return time < 7.0 / 17.0;
}

CRevival::CRevival(const D3DXVECTOR3& at, int m, float f, bool light, float s)
    : CEffect(16, 0.0, 1), position(at), size(s), spark_count(m), spark_size(f), bright(light) {
  const std::uint32_t c = bright ? 0x50ffffffu : 0x505a5ae6u;
  for (float scroll : {0.5f, -0.5f}) {
    BillboardDesc d = quad(D3DXVECTOR3(at.x, at.y + 9.6f * s, at.z), 0.5f * s, 0.0f, c);
    d.rect = BillboardRect{0.0f, 0.01f, 1.0f, 1.0f};
    auto* column = new (std::nothrow) CPrimitive(1.8, d, 5);
    if (!finish(column, "effect01")) continue;
    stand_up(column);
    column->depth_test = false;
    size_to(column, 1.2f * s, -6.0f * s, ease_sqrt2);
    // The same rate goes to the left and right edges, so the window slides across the texture
    // without changing width: after an offset of 0.25 it spans 0.25 to 1.25. The two columns slide
    // in opposite directions.
    const float rates[4] = {scroll, 0.0f, scroll, 0.0f};
    column->SetTrack(kTrackRect, tween_vec4_offset, ease_linear, rates, 4);
    alpha_fade(column, 0.2f, 0.8f);
  }
  PlayEffectSound("ef107", 100, 0.0);
}

bool CRevival::Update(double dt) {
  const float s = size;
  const D3DXVECTOR3 p = position;
  if (time <= 1.0) {
    const std::uint32_t crosses = CountEffectTicks(0.02, time, dt);
    for (std::uint32_t i = 0; i < crosses; ++i) {
      const float k = (0.15f + 0.15f * u()) * s;
      const float a = random_angle();
      // The distance stays between 0.1 and 0.6 of the size, so no cross falls exactly on the axis.
      const float d = (0.6f - 0.5f * u()) * s;
      const float c = random_angle();
      const float height = (5.0f + u()) * s;
      const D3DXVECTOR3 at(p.x + d * std::cos(c), p.y + height, p.z + d * std::sin(c));
      const double life = 1.2 + 0.6 * u();
      auto* cross = new (std::nothrow) CBillboard(life, square(at, k, bright ? 0xc86464c8u : 0xc83232c8u, a), 5);
      if (!finish(cross, "cross_00")) continue;
      cross->depth_test = true;
      // The start height and the fall are both 5 to 6 sizes but drawn apart, so a cross ends
      // within one size above or below the position.
      const float fall = (5.0f + u()) * s;
      move_to(cross, at - D3DXVECTOR3(0.0f, fall, 0.0f), ease_square);
      const float turn = kTwoPi - kPi * u();
      const float side = (sorvane::Xorshift::shared_next() & 1u) != 0 ? 1.0f : -1.0f;
      // The track takes an end angle, so the start is added in; the cross makes between half a
      // turn and a full turn, either way.
      const float to = a + turn * side;
      cross->SetTrack(kTrackAngle, tween_float, ease_linear, &to, 1);
      // The twinkle track gets a value between 100 / 255 and 199 / 255, about 0.39 to 0.78, so
      // crosses differ in brightness.
      const float twinkle = static_cast<float>(100u + sorvane::Xorshift::shared_next() % 100u) / 255.0f;
      cross->SetTrack(kTrackAlpha, tween_float, ease_abs_sin10, &twinkle, 1);
    }
  }
  // The burst belongs to the single update that crosses 1.2 s; without the second test it would
  // repeat in every later update.
  if (time >= 1.2 && time - dt < 1.2) {
    if (spark_size > 0.0f)
      SpawnHealSparkle(D3DXVECTOR3(p.x, p.y + 0.5f * s, p.z), 0xc8ffffffu, 4.0f * spark_size, 0.0f, 1.5, 0.0);
    for (int j = 0; j < spark_count; ++j) {
      for (float reach : {2.0f, 4.0f}) {
        // The sparkles stand 3 to 6 units from a point 2.5 above the position, at any size; only
        // their own size follows it.
        const float b = 3.0f * (1.0f + u());
        const float a = random_angle();
        const float c = random_angle();
        const D3DXVECTOR3 at = p + D3DXVECTOR3(0.0f, 2.5f, 0.0f) +
                               b * D3DXVECTOR3(std::cos(a) * std::cos(c), std::sin(a), std::cos(a) * std::sin(c));
        const float sparkle = (0.8f + 0.4f * u()) * reach * 0.3f * s;
        const double life = 1.0 + 0.5 * u();
        SpawnHealSparkle(at, 0xff6464c8u, sparkle, kPi / 4.0f, life, 0.05 * j);
      }
    }
    if (spark_count > 0) {
      PlayEffectSound("ef108", 100, 0.0);
      PlayEffectSound("ef112", 100, 0.0);
    }
  }
  if (time >= 1.2) {
    const std::uint32_t ticks = CountEffectTicks(0.1, time, dt);
    // The limit is tested for each pair, so a long step with many ticks due cannot make more than
    // ten.
    for (std::uint32_t i = 0; i < ticks && pairs < 10; ++i) {
      const double life = 0.7 + 0.2 * u();
      const float swirl = (0.8f + 0.4f * u()) * 2.5f * s;
      const std::uint32_t c = bright ? 0x506464c8u : 0x503232c8u;
      const D3DXVECTOR3 at(p.x, p.y + 0.1f, p.z);
      SpawnWindSwirl(at, c, 0.4f * swirl, swirl, life, 5);
      SpawnWindSwirl(at, c, 0.2f * swirl, 0.7f * swirl, life, 5);
      ++pairs;
    }
    // The effect ends by count and not by clock, in the same update that makes the tenth pair,
    // roughly a second after the burst.
    if (pairs >= 10) return false;
  }
  return true;
}

}  // namespace efEffect

CEffect* efEffect::NewCCureBadStatus(float scale, const D3DXVECTOR3& position, std::uint32_t colour, int spread) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  return new (std::nothrow) CCureBadStatus(position, colour, static_cast<float>(spread), scale);
}

// Ids 25 and 317 hand over the command's word as it stands: its float, truncated, is the spark count.
// The other revivals pass their count as a plain number.
CEffect* efEffect::NewCRevival(float scale, const D3DXVECTOR3& position, int value, float spark_size, int bright) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  std::int64_t sparks = value;
  const int id = sorvane::effect::dispatching_id();
  if (id == 25 || id == 317) {
    // The integer holds the bits of a float. The word 0x41200000 reads as 10.0 and gives ten
    // pairs; taken as an integer it would ask for more than a billion.
    const float word = std::bit_cast<float>(value);
    sparks = sorvane::effect::catalogue::bounded_pieces(static_cast<double>(word), kSparklePairPieces,
                                                        "a sparkle pair count");
  }
  // A negative count becomes 0, which also silences the two burst cues. The upper bound is divided
  // by the pieces in a pair, so the whole burst stays within the limit on pieces.
  sparks = std::clamp<std::int64_t>(sparks, 0, sorvane::effect::catalogue::kMostPiecesAtOnce / kSparklePairPieces);
  return new (std::nothrow) CRevival(position, static_cast<int>(sparks), spark_size, bright != 0, scale);
}

CEffect* SpawnEffect27(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  // A spread of 1 gives the ball shape, and the white colour counts as tinted, so the sparkles go
  // on layer 5.
  return new (std::nothrow) efEffect::CCureBadStatus(p, 0x78ffffffu, 1.0f, s);
}

CEffect* SpawnEffect28(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  light_curtain(p, s);
  // The scale is the disc's radius, and a quarter of it, but at least 1, is the sparkle size: a
  // scale of 12 gives size 3 and a scale of 2 gives size 1. At a scale of 1 or less the ball shape
  // is used.
  auto* cure = new (std::nothrow) efEffect::CCureBadStatus(p, 0x78ffffffu, s, std::max(1.0f, s / 4.0f));
  // The negative clock holds the sparkles back until the last streak of the curtain has started.
  // The cue is not held back, since the constructor has already played it.
  if (cure) cure->time = -0.6;
  return cure;
}
