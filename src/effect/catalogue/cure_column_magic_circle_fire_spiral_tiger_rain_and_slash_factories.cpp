/*
 * Composes whole spell pictures in one call by spawning many independent billboards, primitives
 * and effects at once. Sequence comes from negative starting clocks: a piece due later gets minus
 * its delay in `age` (billboards and primitives) or `time` (effects). Sounds carry their own
 * delays, so a change to a picture's timing has to be repeated in its cues. The numbered entry
 * points check position and scale first, then return null whether or not they drew anything, so
 * the result tells a caller nothing. A piece that cannot be allocated is skipped and the rest of
 * the picture still plays.
 */
#include "effect/catalogue/cure_column_magic_circle_fire_spiral_tiger_rain_and_slash_factories.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/byako_beams.h"
#include "effect/catalogue/cure_and_revival.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/explosions_and_impact_bursts.h"
#include "effect/catalogue/galaxy_ball_and_galaxy_thunder.h"
#include "effect/catalogue/molotov_fire_and_moving_fire.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kSpellPi = 3.14159265f;

// The delay is in seconds from the call and is not tied to the clock of any spawned piece.
void cue(const char* name, double delay = 0.0) { PlayEffectSound(name, 100, delay); }

bool random_bit() { return (sorvane::Xorshift::shared_next() & 1u) != 0; }

float random_sign() { return random_bit() ? 1.0f : -1.0f; }

// The three layers of one slash swirl, `late` seconds late; flat ones lie on the floor.
struct swirl_t {
  D3DXVECTOR3 position;
  D3DCOLOR colour;
  // Given separately because the flat swirl writes it out by hand, while the upright one derives
  // it from `colour`.
  D3DCOLOR after_colour;
  float size;
  // Final size of the white flash relative to its starting size; zero or less leaves the flash
  // out.
  float widen;
  bool flat;
};

// A quad lying on the floor, or null when it cannot be made.
CPrimitive* floor_quad(double life, const BillboardDesc& desc, int layer) {
  auto* quad_on_floor = new (std::nothrow) CPrimitive(life, desc, layer);
  if (quad_on_floor) {
    // The upward axis together with `orient` lays the quad flat; both are needed.
    quad_on_floor->axis = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    quad_on_floor->orient = true;
  }
  return quad_on_floor;
}

// Holds what the three layers share: 0.6 s of life, layer 5, no depth test and the delayed clock.
// The layer comes back unfinished, so the caller must add its tracks and then call `finish`.
CBillboard* swirl_layer(const swirl_t& s, D3DCOLOR colour, float size, float angle, double late) {
  const BillboardDesc desc = square(s.position, size, colour, angle);
  CBillboard* layer = s.flat ? floor_quad(0.6, desc, 5) : new (std::nothrow) CBillboard(0.6, desc, 5);
  if (!layer) return nullptr;
  layer->depth_test = false;
  layer->age = -late;
  return layer;
}

// Swirl `i` starts 0.05 s after the one before it. The sweep does its growing and turning in the
// first fifth of its 0.6 s life, that is 0.12 s. The other two layers start exactly then, at the
// size (2b) and angle (-1.3 pi) the sweep has reached, so they seem to spring from it. Changing
// the 0.2 fractions, the life or the 0.12 means changing the others too.
void slash_swirl(const swirl_t& s, int i) {
  const float b = s.size;
  const double late = 0.05 * i;
  if (CBillboard* sweep = swirl_layer(s, s.colour, b, -0.4f * kSpellPi, late)) {
    // The second phase ends at the size the first one reached, so the sweep doubles by 0.12 s and
    // then holds its size.
    const float to[2] = {2.0f * b, 2.0f * b}, phases[2] = {0.2f, 2.0f * b};
    sweep->SetTrack(kTrackSize, tween_vec2_two_phase, ease_linear, to, 2, phases);
    const float turned = -1.3f * kSpellPi, until = 0.2f;
    sweep->SetTrack(kTrackAngle, tween_float_until, ease_linear, &turned, 1, &until);
    alpha_fade(sweep, 0.1f, 0.7f);
    finish(sweep, "wind_00");
  }
  if (CBillboard* after = swirl_layer(s, s.after_colour, 2.0f * b, -1.3f * kSpellPi, late + 0.12)) {
    size_to(after, 3.2f * b, 3.2f * b, ease_linear);
    alpha_fade(after, 0.0f, 0.5f);
    finish(after, "wind_00");
  }
  // Written as a negated test so that a NaN `widen` also leaves the flash out.
  if (!(s.widen > 0.0f)) return;
  if (CBillboard* flash = swirl_layer(s, 0x50FFFFFFu, 2.0f * b, -1.3f * kSpellPi, late + 0.12)) {
    // With a `widen` of 3.2 the flash grows from 2b to 6.4b.
    size_to(flash, 2.0f * b * s.widen, 2.0f * b * s.widen, ease_sqrt);
    alpha_fade(flash, 0.0f, 0.5f);
    finish(flash, "wind_00");
  }
}

// The colour with its alpha times 0.4.
D3DCOLOR faded_to_two_fifths(D3DCOLOR colour) {
  // The product is truncated: alpha 200 (0xC8) gives 80 (0x50), the same pair the flat swirl
  // spells out.
  return with_alpha(colour, static_cast<std::uint32_t>(static_cast<float>(colour >> 24) * 0.4f));
}

// The fires' colours: the smoke's and the flames'.
constexpr std::uint32_t kFireSmoke = 0xA0C85032u;
constexpr std::uint32_t kFireFlame = 0xC8F0321Fu;

// A fire of the spirals, its clock starting `late` seconds late.
void spiral_fire(const D3DXVECTOR3& at, float smoke, float ring, float flame, float spread, int count, double life,
                 double late) {
  // The pointer serves only to set the clock back and is not kept.
  if (auto* fire = new (std::nothrow)
          efEffect::CFire(&at, smoke, ring, flame, spread, count, kFireSmoke, kFireFlame, false, 0.04, life))
    fire->time = -late;
}

// One of the cure column's falling crosses, flashing ten times as it falls and turns.
void cure_cross(const D3DXVECTOR3& at, double late) {
  // Gives 1.0 to 1.6.
  const double life = (0.5 + 0.3 * u()) * 2.0;
  const float side = (0.4f + 0.6f * u()) * 0.6f;
  const float angle = random_angle();
  // The colour's own alpha is zero, so the cross shows only through the alpha track set below.
  auto* cross = new (std::nothrow) CBillboard(life, square(at, side, 0x006464C8u, angle), 5);
  if (!cross) return;
  // The drop is 1 to 2 units whatever the spell's scale, which is not passed in here.
  move_to(cross, at - D3DXVECTOR3(0.0f, 1.0f + u(), 0.0f), ease_square);
  const float sense = random_sign();
  // Between half a turn and a full turn, in either sense.
  const float turned = angle + sense * (2.0f * kSpellPi - kSpellPi * u());
  cross->SetTrack(kTrackAngle, tween_float, ease_linear, &turned, 1);
  const std::uint32_t m = sorvane::Xorshift::shared_next();
  // The remainder plus 128 runs from 128 to 254, so the peak alpha is 100 to 199 out of 255, or
  // about 0.39 to 0.78.
  const float peak = std::floor(static_cast<float>((m % 127u + 128u) * 200u) / 255.0f) / 255.0f;
  cross->SetTrack(kTrackAlpha, tween_float, ease_abs_sin10, &peak, 1);
  cross->time_scale = 1.5;
  cross->depth_test = true;
  cross->age = -late;
  finish(cross, "cross_00");
}

// One colour channel: rounded to the nearest step and kept within 0 to 255.
std::uint32_t channel(float value) { return static_cast<std::uint32_t>(std::clamp(std::lround(value), 0L, 255L)); }

// A light of the magic circle: alpha 200, blue 50, the red and green given.
D3DCOLOR circle_light(float red, float green) {
  return (200u << 24) | (channel(red) << 16) | (channel(green) << 8) | channel(50.0f);
}

// One light pillar of the magic circle, without its cues, its clock starting `late` seconds late.
void circle_pillar(const D3DXVECTOR3& at, float size, D3DCOLOR colour, double late) {
  if (CEffect* pillar = efEffect::NewCUpper(size, at, colour, 1.0f, false, 5)) pillar->time = -late;
}

// The ground glow under one of the tiger rain's strikes, growing to its full size by half its life.
void strike_glow(const D3DXVECTOR3& at, float size, double late) {
  // Starts at size zero. Half of its 2 s life is 1 s, so the glow is full just when the tiger
  // rain's beams strike, 1 s after the glow begins.
  CPrimitive* glow = floor_quad(2.0, square(at, 0.0f, 0xF0C85032u), 5);
  if (!glow) return;
  const float to[2] = {size, size}, fraction[2] = {0.5f, 0.0f};
  glow->SetTrack(kTrackSize, tween_vec2_fraction, ease_linear, to, 2, fraction);
  alpha_fade(glow, 0.5f, 0.95f);
  glow->depth_test = true;
  glow->age = -late;
  finish(glow, "ball_05");
}

}  // namespace

// `a` holds two floats, the size at the split; `b` holds the split fraction and one final value
// used for both components. The curve runs afresh from 0 to 1 in each phase. For a life of 0.6 and
// a fraction of 0.2 the split is at 0.12 s, so a linear growth from 1 to 2 stands at 1.5 after
// 0.06 s. The fraction must stay below 1, or the second phase has no length to divide by.
bool tween_vec2_two_phase(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                          const void* b) {
  const auto* from = static_cast<const float*>(base);
  const auto* p = static_cast<const float*>(a);
  const auto* phases = static_cast<const float*>(b);
  const double split = phases[0] * duration;
  auto* o = static_cast<float*>(out);
  if (t < split) {
    const float w = curve(t / split);
    for (int i = 0; i < 2; ++i) o[i] = from[i] + w * (p[i] - from[i]);
    return true;
  }
  const float w = curve((t - split) / (duration - split));
  for (int i = 0; i < 2; ++i) o[i] = p[i] + w * (phases[1] - p[i]);
  return true;
}

// Time is clamped before the curve is applied: with a life of 0.6 and a fraction of 0.2, any time
// from 0.12 s on gives the curve 1 and so holds the target. The fraction must be above zero
// because it ends up as a divisor.
bool tween_float_until(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                       const void* b) {
  const double until = static_cast<const float*>(b)[0] * duration;
  const float from = *static_cast<const float*>(base);
  const float w = curve(std::min(t, until) / until);
  *static_cast<float*>(out) = from + w * (*static_cast<const float*>(a) - from);
  return true;
}

// Does no checking of its own; the entry points test the request first. A count of zero or less
// draws nothing.
void SpawnSlashSwirl(const D3DXVECTOR3& position, D3DCOLOR colour, float size, int count, float widen) {
  const swirl_t s{position, colour, faded_to_two_fifths(colour), size, widen, false};
  for (int i = 0; i < count; ++i) slash_swirl(s, i);
}

void SpawnSlashSwirlFlat(const D3DXVECTOR3& position, float size, float widen) {
  const swirl_t s{position, 0xC8C85032u, 0x50C85032u, size, widen, true};
  for (int i = 0; i < 3; ++i) slash_swirl(s, i);
}

CEffect* SpawnEffect421(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  const D3DXVECTOR3& p = position;
  const float s = scale;
  // Two hundred rings: two at each of 100 heights, the second 0.3 s after the first. Height and
  // delay both grow with `i`, which makes the column climb 12 units in about a second. The climb
  // ignores the scale; only the ring sizes follow it.
  for (int i = 0; i < 100; ++i) {
    const float t = (4.0f + 2.0f * u()) * s;
    const D3DXVECTOR3 at(p.x, p.y + 12.0f * static_cast<float>(i) / 100.0f, p.z);
    for (int j = 0; j < 2; ++j)
      if (CPrimitive* ring = SpawnWindSwirl(at, 0x3CFFFFFFu, t, 4.0f * t, 0.5, 2))
        ring->age = -(static_cast<double>(i) / 100.0 + 0.3 * j);
  }
  // Thirty spirals of fifty crosses, each spiral turning from its own start on its own radius.
  for (int t = 0; t < 30; ++t) {
    const float start = random_angle();
    const float radius = (0.8f + 0.4f * u()) * 11.0f;
    for (int j = 0; j < 50; ++j) {
      // Serves as both delay and height, so the crosses appear at the level the climb has reached,
      // about 7 units per second. The last one, j = 49 of t = 29, comes at 1.793 s and about 12.7
      // units up.
      const double a = j * 0.007 + t * 0.05;
      // Over its fifty crosses a spiral turns only about 47 degrees.
      const float q = start + (static_cast<float>(j) * 0.003f / 1.7f) * 3.0f * kSpellPi;
      const D3DXVECTOR3 round(radius * std::cos(q), 0.0f, radius * std::sin(q));
      const D3DXVECTOR3 height = p + D3DXVECTOR3(0.0f, 12.0f * static_cast<float>(a) / 1.7f, 0.0f);
      // A coin toss puts the cross on one of two opposite points, so each spiral forms two arms
      // half a turn apart.
      cure_cross(random_bit() ? height - round : height + round, a);
    }
  }
  for (int k = 0; k < 2; ++k) {
    const D3DXVECTOR3 at(p.x, p.y + 3.6f * static_cast<float>(k), p.z);
    // The spread of 16 times the scale selects the wide disc form of the sparkles whenever it
    // exceeds 1.
    if (auto* sparkle = new (std::nothrow) efEffect::CCureBadStatus(at, 0x78FFFFFFu, 16.0f * s, 2.0f * s))
      sparkle->time = -0.5 * k;
  }
  for (const char* name : {"ef048", "ef071", "ef075"}) cue(name);
  cue("ef108", 0.3);
  cue("ef112", 0.3);
  cue("ef121");
  return nullptr;
}

CEffect* SpawnEffect423(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  const D3DXVECTOR3& p = position;
  const float s = scale;
  const float g = 16.0f * s;
  // The glyph goes from red to green over its life; both colours have alpha 200, so its fading is
  // left to `alpha_fade`.
  if (CPrimitive* glyph = floor_quad(2.5, square(p, g, 0xC8C83232u), 5)) {
    float green[4];
    UnpackColor(0xC832C832u, green);
    glyph->SetTrack(kTrackColour, tween_vec4, ease_linear, green, 4);
    alpha_fade(glyph, 0.4f, 0.8f);
    glyph->depth_test = true;
    finish(glyph, "magic_00");
  }
  // The pentagram's five rays grow outward from the centre over half a second, taken in the order
  // that traces the star.
  constexpr float kStarAngles[5] = {0.5f * kSpellPi, 1.7f * kSpellPi, 0.9f * kSpellPi, 2.1f * kSpellPi,
                                    1.3f * kSpellPi};
  // Eleven steps, both ends included, make 55 pillars. The five rays advance together, since the
  // delay depends on `i` alone, and at step 0 all five pillars stand on the centre. Neighbouring
  // angles in the table differ by 1.2 pi, less a full turn where needed.
  for (int i = 0; i <= 10; ++i) {
    const float c = static_cast<float>(i) / 10.0f;
    for (const float a : kStarAngles)
      circle_pillar(p + c * g * D3DXVECTOR3(std::cos(a), 0.0f, std::sin(a)), s, circle_light(200.0f, 50.0f + 30.0f * c),
                    0.5 * i / 10.0);
  }
  // The ring closes from the top in both directions, turning from red to green.
  for (int j = 0; j <= 50; ++j) {
    // Two trails start at opposite points and turn the same way, each making a full circle in 2 s.
    // At j = 25, after 1 s, each reaches the other's starting point with red and green both at
    // 125, and from there it passes over places already lit.
    const float c = static_cast<float>(j) / 50.0f;
    const float o = kSpellPi / 2.0f + static_cast<float>(j) * 2.0f * kSpellPi / 50.0f;
    const D3DXVECTOR3 round = g * D3DXVECTOR3(std::cos(o), 0.0f, std::sin(o));
    const D3DCOLOR colour = circle_light(200.0f - 150.0f * c, 50.0f + 150.0f * c);
    circle_pillar(p + round, s, colour, 0.04 * j);
    circle_pillar(p - round, s, colour, 0.04 * j);
  }
  for (int k = 0; k < 2; ++k)
    for (const char* name : {"ef064", "ef109", "ef802"}) cue(name, 0.15 * k);
  cue("ef104");
  cue("ef104", 0.5);
  return nullptr;
}

CEffect* SpawnEffect428(const D3DXVECTOR3& position, float scale, int speed) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  const D3DXVECTOR3& p = position;
  const float s = scale;
  // Delays are divided by this, so zero or a negative speed falls back to 1. The lives of the
  // pieces are not divided: a faster spiral starts its parts sooner but each lasts as long.
  const double v = speed > 0 ? speed : 1;
  for (int i = 0; i <= 50; ++i) {
    const double late = 0.04 * i / v;
    const float a = kSpellPi / 2.0f + static_cast<float>(i) * 2.0f * kSpellPi / 25.0f;
    // The angle makes two full turns while the radius shrinks from 23 through about 16.3 at i = 25
    // to 0 at i = 50, times the scale. The square root makes the trails close in slowly at first
    // and fast at the end.
    const float r = std::sqrt(1.0f - static_cast<float>(i) / 50.0f) * 23.0f * s;
    const D3DXVECTOR3 round(r * std::cos(a), 0.0f, r * std::sin(a));
    for (const D3DXVECTOR3& at : {p + round, p - round}) {
      // The last step has radius zero, so both of its large fires burn on the centre, 2 s in at
      // speed 1.
      if (i < 50)
        spiral_fire(at, 1.2f * s, 1.5f * s, 0.0f, 0.0f, 0, 0.7, late);
      else
        spiral_fire(at, 5.0f * s, 5.0f * s, 0.6f, 13.5f, 36, 1.6, late);
    }
  }
  for (const char* name : {"ef063", "ef064", "ef704", "ef703", "ef077b", "ef078b", "ef929b", "ef082"})
    cue(name, 2.0 / v);
  for (int i = 0; i < 20; ++i) {
    const D3DXVECTOR3 at(p.x, p.y + (0.5f + 2.5f * u()) * s, p.z);
    const float g = (9.0f + 3.0f * u()) * s;
    CPrimitive* ring = SpawnWindSwirl(at, 0x64C85032u, g, 3.0f * g, 0.7, 5);
    // The wind rings start within 0.2 s of the central fires; the shock rings and gathering glows
    // follow from 2.2 s, all divided by the speed.
    const double late = (2.0 + 0.2 * u()) / v;
    if (ring) ring->age = -late;
  }
  const D3DXVECTOR3 b = p + D3DXVECTOR3(0.0f, 3.0f * s, 0.0f);
  for (int j = 0; j < 3; ++j)
    if (CEffectModel* ring = SpawnShockRingFacing(b, 0xC8C86432u, 32.0f * s, 0xC8C85032u, 0.3f, 0.5))
      ring->time = -(2.2 + 0.05 * j) / v;
  for (const std::uint32_t colour : {0x78FFFFFFu, 0x78C85032u})
    if (auto* in = new (std::nothrow) efEffect::CConcentrate(b, 24.0f * s, 0.2f, colour, 0u, 5, 0.15, 0.005))
      in->time = -2.2 / v;
  for (int k = 0; k < 2; ++k)
    for (const char* name : {"ef077", "ef147", "ef148"}) cue(name, 0.8 * k / v);
  return nullptr;
}

CEffect* SpawnEffect662(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  // At speed 2 the trails meet at 1.0 s and the shock rings start at 1.1 s, which the delays below
  // build on.
  SpawnEffect428(position, scale, 2);
  const float s = scale;
  for (int d = 0; d < 3; ++d) {
    const float r = static_cast<float>(d + 1) * 6.0f * s;
    for (int i = 0; i < 8; ++i) {
      // The middle ring is turned by half the spacing between fires, so its fires face the gaps of
      // the rings inside and outside it.
      const float a = static_cast<float>(i) * kSpellPi / 4.0f + (d == 1 ? kSpellPi / 8.0f : 0.0f);
      const D3DXVECTOR3 at = position + D3DXVECTOR3(r * std::cos(a), 0.0f, r * std::sin(a));
      // The rings light outward at 1.35, 1.5 and 1.65 s, with radii of 6, 12 and 18 times the
      // scale.
      spiral_fire(at, 2.4f * s, 3.0f * s, 0.0f, 0.0f, 24, 0.8, 1.2 + 0.15 * (d + 1));
    }
  }
  cue("ef078b", 1.0);
  cue("ef079", 1.0);
  return nullptr;
}

CEffect* SpawnEffect429(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  const float s = scale;
  for (int i = 0; i < 30; ++i) {
    const double d = 0.075 * i;
    // The square root spreads the strikes evenly over the disc instead of crowding the centre. The
    // radius of 20 does not follow the scale, though the sizes of glow, beams and blast do.
    const float r = std::sqrt(u()) * 20.0f;
    const float a = random_angle();
    const D3DXVECTOR3 at = position + r * D3DXVECTOR3(std::cos(a), 0.0f, std::sin(a));
    strike_glow(at, 7.0f * s, d);
    // Two tiger beams from the sky onto the glow.
    const D3DXVECTOR3 sky = at + D3DXVECTOR3(5.0f, 20.0f, 0.0f);
    // Each strike runs glow at `d`, beams at d + 1.0 and blast at d + 1.1; the last strike starts
    // at 2.175 s. Both beams get the same arguments and so share one path.
    for (int k = 0; k < 2; ++k)
      if (auto* beam = new (std::nothrow) efEffect::CByako(sky, at, 1, 0.1, 2.0f * s)) beam->time = -(d + 1.0);
    // Only every second strike sounds, which makes 15 sets of cues for 30 strikes.
    if (i % 2 == 0)
      for (const char* name : {"ef044", "ef082", "ef933"}) cue(name, d + 1.0);
    if (auto* blast = new (std::nothrow) efEffect::CExplosion(at, i % 3 == 0, 0.3f, 1, 8.0f * s))
      blast->time = -(d + 1.1);
  }
  for (int j = 0; j < 3; ++j)
    for (const char* name : {"ef077", "ef147", "ef148"}) cue(name, 0.9 * j);
  cue("ef104");
  return nullptr;
}

CEffect* SpawnEffect441(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  SpawnSlashSwirl(position, 0xC8C85032u, scale, 3, 3.2f);
  for (const char* name : {"sb021", "ef908", "ef909", "ef044"}) cue(name);
  return nullptr;
}

CEffect* SpawnEffect442(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  const float s = scale;
  for (const double late : {0.0, 0.08})
    if (CBillboard* flash = MakeEffectBillboard("circle_04", position, 3.8f * s, 0x50FF6446u, 5, 0.4))
      flash->age = -late;
  // Starts at once, so there is no clock to set back and the pointer is not needed.
  new (std::nothrow) efEffect::CConcentrate(position, 9.0f * s, 0.2f, 0x78FFFFFFu, 0u, 5, 0.15, 0.005);
  // Five swirls, the last starting at 0.2 s.
  SpawnSlashSwirl(position, 0xC8C86432u, s, 5, 3.2f);
  for (const char* name : {"sb022", "ef908", "ef909", "ef933", "ef044", "ef703"}) cue(name);
  return nullptr;
}

CEffect* SpawnEffect443(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  SpawnSlashSwirlFlat(position, scale, 3.2f);
  for (const char* name : {"sb021", "ef908", "ef909", "ef044"}) cue(name);
  return nullptr;
}
