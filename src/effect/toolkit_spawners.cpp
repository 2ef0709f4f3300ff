// The compositions of the toolkit: shine flashes and bursts, spark sprays, the streak family, impact
// rings, hit flashes and smoke trails.
#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

// One spark of the shine and hit-spark bursts.
void burst_spark(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float width, double life,
                 double start_delay) {
  auto* b = new (std::nothrow) CBillboard(life, square(position, width, colour), 5);
  if (!b) return;
  // Two declarators fix the order of the draws; as arguments of one call their order would be
  // unspecified.
  const float theta = random_angle(), phi = random_angle();
  // With size 2 and u() at 0.5 the speed is 0.9 * 2 * 2.5 = 4.5, plus a lift of 3.6. The pull of
  // -20 does not grow with the size, so bigger bursts also fly further.
  const float k = (0.6f + 0.6f * u()) * size * 2.5f;
  ballistic(b, random_direction(theta, phi) * k + D3DXVECTOR3(0.0f, 1.8f * size, 0.0f), D3DXVECTOR3(0, -20, 0),
            ease_sqrt);
  alpha_fade(b, 0.2f, 0.8f);
  b->age = -start_delay;
  b->depth_test = false;
  finish(b, "ball_03");
}

// Sixteen sparks, each with its own life and width. They share the start delay, so they leave
// together.
void spark_burst(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float width_base, float width_range,
                 double start_delay) {
  for (int i = 0; i < 16; ++i) {
    const double life = 0.35 + 0.15 * u();
    const float width = width_base + width_range * u();
    burst_spark(position, colour, size, width, life, start_delay);
  }
}

// The rows of the streak family.
enum class streak_kind_t { kVertical, kGround, kBurst, kBall };

// One body for the four streak spawners. Each streak starts with no height, stretches to its
// length while its width falls to a third, and travels in a straight line. The spread kinds fly in
// any direction in space; the other two stay in one plane.
void streaks(streak_kind_t kind, const D3DXVECTOR3& position, D3DCOLOR colour, float size, float width, int count,
             double time_scale, double start_delay) {
  const bool spread = kind == streak_kind_t::kBurst || kind == streak_kind_t::kBall;
  const char* texture = kind == streak_kind_t::kBall ? "ball_03" : "hit2";
  for (int i = 0; i < count; ++i) {
    // Drawn for every kind, as the angle of the quad. Only the vertical and ground kinds also take
    // their direction from it; the spread kinds draw two more angles.
    const float theta = random_angle();
    float length = 0.0f, w0 = 0.0f, w1 = 0.0f;
    D3DXVECTOR3 dir;
    if (spread) {
      length = (0.4f + 0.2f * u()) * size * (kind == streak_kind_t::kBall ? 1.7f : 1.0f);
      const float w = (1.4f + 0.7f * u()) * width * (kind == streak_kind_t::kBall ? 0.5f : 1.0f);
      w0 = w;
      w1 = w / 3.0f;
      const float theta2 = random_angle(), phi2 = random_angle();
      dir = random_direction(theta2, phi2);
    } else {
      length = (0.8f + 0.4f * u()) * size;
      // The width follows the length here, unlike the spread kinds: width 1 and length 2 start at
      // 0.42 and end at 0.14.
      w0 = 0.21f * width * length;
      w1 = 0.07f * width * length;
      // Vertical streaks fan out in the x-y plane, ground streaks in the x-z plane.
      dir = kind == streak_kind_t::kVertical ? D3DXVECTOR3(std::sin(theta), std::cos(theta), 0.0f)
                                             : D3DXVECTOR3(std::sin(theta), 0.0f, std::cos(theta));
    }
    auto* p = new (std::nothrow) CPrimitive(0.35 * time_scale, quad(position, w0, 0.0f, colour, theta), 5);
    if (!p) continue;
    size_to(p, w1, length, ease_linear);
    const float travel = (1.2f + 0.6f * u()) * size;
    // Travel runs against dir, the axis the streak is aligned to: size 2 with u() at 0.5 moves it
    // 3 units towards -dir.
    move_to(p, position - dir * travel, ease_linear);
    p->axis = dir;
    p->orient = true;
    p->face = true;
    alpha_fade(p, 0.0f, spread ? 0.8f : 0.7f);
    // A small random extra delay staggers the streaks: start_delay 0.1, time_scale 1 and u() at
    // 0.5 give an age of -0.125.
    p->age = -(start_delay + 0.05 * time_scale * u());
    p->depth_test = false;
    finish(p, texture);
  }
}

// A layer-5 billboard growing from nothing with the square-root curve, alpha fade 0/0.7.
void glow(const char* texture, const D3DXVECTOR3& position, D3DCOLOR colour, float width, float height, float angle,
          double life, double start_delay) {
  auto* b = new (std::nothrow) CBillboard(life, square(position, 0.0f, colour, angle), 5);
  if (!b) return;
  size_to(b, width, height, ease_sqrt);
  alpha_fade(b, 0.0f, 0.7f);
  b->age = -start_delay;
  b->depth_test = false;
  finish(b, texture);
}

// A layer-5 billboard of width w and no height stretching linearly to (to_w, to_h).
CBillboard* spike(const D3DXVECTOR3& position, D3DCOLOR colour, float w, float to_w, float to_h, float angle,
                  double life, double start_delay, float attack) {
  auto* b = new (std::nothrow) CBillboard(life, quad(position, w, 0.0f, colour, angle), 5);
  if (!b) return nullptr;
  size_to(b, to_w, to_h, ease_linear);
  alpha_fade(b, attack, 0.7f);
  b->age = -start_delay;
  b->depth_test = false;
  // Returned before finish, so that the caller can still set a pivot or a movement and then choose
  // the picture.
  return b;
}

// The three glows of the hit flashes.
void hit_glows(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float angle, float k, float stretch,
               double start_delay) {
  // k scales only the width and stretch only the height: size 2, k 1.3 and stretch 2 make the
  // "hit1" glow 3.12 wide and 4.8 high.
  const struct {
    const char* texture;
    float f;
  } glows[3] = {{"ball_02", 0.4f}, {"ball_02", 0.9f}, {"hit1", 1.2f}};
  for (const auto& g : glows)
    glow(g.texture, position, colour, g.f * size * k, g.f * size * stretch, angle, 0.2, start_delay);
}

}  // namespace

// Degrees to radians, mirrored left to right for a negative side: -30 becomes 330, and with side
// -1 it becomes 30, about 0.52 rad. Only one turn is added, so inputs are expected from -360 up. A
// side of 0 does not mirror.
float MirroredAngle(float degrees, float side) {
  if (degrees < 0.0f) degrees += 360.0f;
  if (side < 0.0f) degrees = 360.0f - degrees;
  return D3DXToRadian(degrees);
}

// Three stacked pictures of fixed size that do not grow; only their colour moves to the target.
// Each part brings its own starting alpha, which is why callers can pass colours with a top byte
// of 0.
void SpawnShineFlash(const D3DXVECTOR3& position, D3DCOLOR colour, float size, D3DCOLOR target_colour, double life,
                     double start_delay) {
  const struct {
    const char* texture;
    float width;
    D3DCOLOR alpha;
    float angle;
  } parts[3] = {{"shine_00", 0.6f, 200, 0.0f}, {"shine_00", 1.4f, 100, 0.1f}, {"ball_03", 0.4f, 240, 0.0f}};
  float target[4];
  UnpackColor(target_colour, target);
  for (const auto& part : parts) {
    auto* b = new (std::nothrow)
        CBillboard(life, square(position, part.width * size, with_alpha(colour, part.alpha), part.angle), 5);
    if (!b) continue;
    // The track covers all four channels, alpha included, so a target with alpha 0 also fades the
    // flash out. No separate alpha fade is set.
    b->SetTrack(kTrackColour, tween_vec4, ease_linear, target, 4);
    b->age = -start_delay;
    b->depth_test = false;
    finish(b, part.texture);
  }
}

void SpawnShineBurst(const D3DXVECTOR3& position, D3DCOLOR colour, float size, double start_delay) {
  spark_burst(position, colour, size, 0.2f, 0.3f, start_delay);
  // The flash has fixed colours; the colour parameter tints only the sparks.
  SpawnShineFlash(position, 0x00C86432u, size, 0x00C83232u, 0.2, start_delay);
}

void SpawnHitSparkBurst(const D3DXVECTOR3& position, D3DCOLOR colour, float size, D3DCOLOR flash_colour,
                        D3DCOLOR flash_target_colour) {
  spark_burst(position, colour, size, 0.25f, 0.25f, 0.0);
  SpawnShineFlash(position, flash_colour, size, flash_target_colour, 0.2, 0.0);
  // The threshold is strict: a size of exactly 3 still plays "sb002".
  PlayEffectSound(size > 3.0f ? "sb000" : "sb002", 100, 0.0);
}

// Like spark_burst, but with shorter lives and a pull that depends on the size.
void SpawnBallSparks2(const D3DXVECTOR3& position, D3DCOLOR colour, float size) {
  // Only the width uses the clamped size; speed, lift and gravity use the size as given.
  const float clamped = std::clamp(size, 1.5f, 4.5f);
  // The pull weakens for small sizes, so their slower sparks do not drop at once: size 4 and above
  // gives -33, size 2 gives -(33 - 20) = -13.
  const float gravity = -(33.0f - std::max(0.0f, 10.0f * (4.0f - size)));
  for (int i = 0; i < 16; ++i) {
    const double life = 0.25 + 0.1 * u();
    const float width = (0.05f + 0.07f * u()) * clamped;
    auto* b = new (std::nothrow) CBillboard(life, square(position, width, colour), 5);
    if (!b) continue;
    const float theta = random_angle(), phi = random_angle();
    const float k = (0.6f + 0.6f * u()) * size * 3.0f;
    ballistic(b, random_direction(theta, phi) * k + D3DXVECTOR3(0.0f, 3.0f * size, 0.0f),
              D3DXVECTOR3(0.0f, gravity, 0.0f), ease_sqrt);
    alpha_fade(b, 0.2f, 0.8f);
    b->depth_test = false;
    finish(b, "ball_03");
  }
}

void SpawnHitStreaks(const D3DXVECTOR3& position, D3DCOLOR colour, float size, int count, float width_factor,
                     double time_scale, double start_delay) {
  streaks(streak_kind_t::kVertical, position, colour, size, width_factor, count, time_scale, start_delay);
}

void SpawnHitStreaksDelayed(const D3DXVECTOR3& position, D3DCOLOR colour, float size, int count, float width_factor,
                            double time_scale, double start_delay) {
  streaks(streak_kind_t::kGround, position, colour, size, width_factor, count, time_scale, start_delay);
}

void SpawnHitStreakBurst(const D3DXVECTOR3& position, D3DCOLOR colour, float width_size, float length_size,
                         double time_scale, double start_delay) {
  // streaks takes the length size before the width size, the reverse of this function's order; the
  // count is fixed at 12.
  streaks(streak_kind_t::kBurst, position, colour, length_size, width_size, 12, time_scale, start_delay);
}

void SpawnBallSparks(const D3DXVECTOR3& position, D3DCOLOR colour, float width_size, float length_size, int count,
                     double time_scale, double start_delay) {
  streaks(streak_kind_t::kBall, position, colour, length_size, width_size, count, time_scale, start_delay);
}

// Two shine flashes under two sets of rings. flash_scale affects only the flashes, and the halved
// alpha only the rings.
void SpawnImpactRings(const D3DXVECTOR3& position, D3DCOLOR colour, float size, int ring_count, float flash_scale,
                      double start_delay) {
  SpawnShineFlash(position, 0x00C86432u, 1.5f * size * flash_scale, 0x00C83232u, 0.2, start_delay);
  SpawnShineFlash(position, 0x00C86432u, 2.0f * size * flash_scale, 0x00C83232u, 0.2, start_delay);
  const D3DCOLOR ring = alpha_halved(colour);
  const struct {
    const char* texture;
    float size;
  } kinds[2] = {{"circle_11", 1.5f}, {"circle_30", 2.8f}};
  // Both sets run on the same delays, 0.05 s apart: the third ring with start_delay 0.1 gets an
  // age of -0.2. The maker takes no delay, so the age is set on the billboard it returns, if there
  // is one.
  for (const auto& kind : kinds)
    for (int i = 0; i < ring_count; ++i)
      if (CBillboard* b = MakeEffectBillboard(kind.texture, position, kind.size * size, ring, 5, 0.3))
        b->age = -(0.05 * i + start_delay);
}

// Combines a thin spike, three glows and, on request, two streaks, all turned by the same angle.
// The spike narrows to nothing while it shoots up to five times the size.
void SpawnHitFlash(const D3DXVECTOR3& position, D3DCOLOR glow_colour, float size, float angle, D3DCOLOR colour,
                   float stretch, bool with_streaks, double start_delay) {
  finish(spike(position, glow_colour, 0.3f * size * stretch, 0.0f, 5.0f * size, angle, 0.2, start_delay, 0.1f),
         "ball_03");
  // The glows widen by only 30% of the extra stretch: stretch 2 gives k = 1.3. At 1 or below the
  // width stays as it is and only the height follows.
  const float k = stretch > 1.0f ? 1.0f + 0.3f * (stretch - 1.0f) : 1.0f;
  hit_glows(position, colour, size, angle, k, stretch, start_delay);
  if (!with_streaks) return;
  const float s = 1.5f * size, w = 0.2f * s * stretch;
  for (int i = 0; i < 2; ++i) {
    CBillboard* b = spike(position, alpha_halved(colour), w, w / 3.0f, s, angle, 0.2, 0.05 * i + start_delay, 0.0f);
    if (!b) continue;
    // Base and current pivot are set together so that they agree from the start. The second streak
    // sits half a unit further out and starts 0.05 s later.
    b->base.pivot = b->current.pivot = D3DXVECTOR2(0.0f, 2.5f + 0.5f * static_cast<float>(i));
    finish(b, "hit2");
  }
}

void SpawnHitFlash2(const D3DXVECTOR3& position, D3DCOLOR colour, float size, double start_delay) {
  // The glows of SpawnHitFlash alone, unturned and unstretched.
  hit_glows(position, colour, size, 0.0f, 1.0f, 1.0f, start_delay);
}

// Two equal circles 0.05 s apart, each at half alpha, so that together they look like one pulse
// with an echo.
void SpawnCircleFlash(const D3DXVECTOR3& position, D3DCOLOR colour, float size, double start_delay) {
  for (int i = 0; i < 2; ++i)
    glow("circle_11", position, alpha_halved(colour), 1.5f * size, 1.5f * size, 0.0f, 0.4, 0.05 * i + start_delay);
}

void SpawnDirectedHitFlash(const EffectCommand& command, double start_delay) {
  // The variant is a float in battle data; NaN or out of range picks the "other" colours.
  const int variant = saturating_cast<int>(std::bit_cast<float>(command.flag));
  static constexpr D3DCOLOR kColours[7][2] = {
      {0x786464C8u, 0xC86464C8u}, {0xB4C83232u, 0xFFC83232u}, {0xB43232C8u, 0xFF3232C8u}, {0x7864F064u, 0xC864F064u},
      {0x64969632u, 0xC8969632u}, {0xA0643296u, 0xF0643296u}, {0x6EC86432u, 0xDCC86432u}};
  // Row 0 serves every variant outside 1 to 6. The first colour of a row is for the spike, the
  // second for the glows and the streak.
  const D3DCOLOR* colours = kColours[variant >= 1 && variant <= 6 ? variant : 0];
  const float a = MirroredAngle(std::bit_cast<float>(command.number), command.direction.x);
  const float s = command.scale;
  const D3DXVECTOR3& p = command.position;
  finish(spike(p, colours[0], 0.25f * s, 0.0f, 5.0f * s, a, 0.2, start_delay, 0.1f), "ball_03");
  glow("ball_02", p, colours[1], 0.9f * s, 0.9f * s, a, 0.2, start_delay);
  glow("hit1", p, colours[1], 1.2f * s, 1.2f * s, a, 0.2, start_delay);
  const float streak = 1.5f * s;
  CBillboard* b = spike(p, colours[1], 0.15f * streak, 0.05f * streak, streak, a, 0.2, start_delay, 0.0f);
  if (!b) return;
  // The angle counts from straight up: 0 moves the streak along +y, 90° along +x, in both cases by
  // four times the scale.
  move_to(b, p + D3DXVECTOR3(std::sin(a), std::cos(a), 0.0f) * (4.0f * s), ease_linear);
  finish(b, "hit2");
}

// Runs opposite to the streaks of SpawnHitFlash: each starts thin at full height, then triples its
// width while its height falls to a tenth. stretch affects only the width.
void SpawnSlashStreakPair(const D3DXVECTOR3& position, float size, float angle, float stretch, double life) {
  const float s = 1.5f * size, w = 0.2f * s * stretch;
  for (int i = 0; i < 2; ++i) {
    auto* b = new (std::nothrow) CBillboard(life, quad(position, w / 3.0f, s, 0xC8C85032u, angle), 5);
    if (!b) continue;
    // The negative pivot puts these streaks on the other side of the position from those of
    // SpawnHitFlash. The second lies 0.1 further out and starts 0.02 s later.
    b->base.pivot = b->current.pivot = D3DXVECTOR2(0.0f, -2.0f - 0.1f * static_cast<float>(i));
    size_to(b, w, 0.1f * s, ease_linear);
    alpha_fade(b, 0.1f, 0.9f);
    b->age = -0.02 * i;
    b->depth_test = false;
    finish(b, "hit2");
  }
}

// A puff that drifts sideways while an acceleration lifts it, growing to 2.4 times its starting
// size. Unlike SpawnSmokeColumn it has no upward speed of its own at the start, only what velocity
// brings.
CBillboard* SpawnSmokeTrail(const D3DXVECTOR3& position, D3DCOLOR colour, float size, const D3DXVECTOR3* velocity,
                            double life) {
  u();  // a draw taken and discarded
  const float s = (0.4f + 0.2f * u()) * size;
  auto* b = new (std::nothrow) CBillboard(life, square(position, s, colour), 5);
  if (!b) return nullptr;
  const float r = 5.0f * u();
  const float theta = random_angle();
  const D3DXVECTOR3 o(std::cos(theta) * r * size, 0.0f, std::sin(theta) * r * size);
  // Negative, so the sideways drift is slowed as the puff ages.
  const float k = -(1.3f + 0.3f * u());
  const float lift = (1.5f + 0.5f * u()) * size;
  D3DXVECTOR3 v = o;
  if (velocity) v += *velocity;
  const auto l = static_cast<float>(life);
  // Displacements over the whole life again, divided by l and l² to fit it: an offset of 3 over 2
  // s starts at a speed of 1.5. life must not be 0.
  ballistic(b, v / l, D3DXVECTOR3(k * o.x / (l * l), lift / (l * l), k * o.z / (l * l)), ease_linear);
  size_to(b, 2.4f * s, 2.4f * s, ease_linear);
  alpha_fade(b, 0.2f, 0.6f);
  return finish(b, "smoke");
}
