/*
 * Turns elapsed time into puffs, flame balls and rings that then live on their own. The spawners
 * at the end test the request, play the cues and construct an effect; its constructor makes no
 * fire, and each Update emits what is due in the step and returns false when the effect is done.
 * CFire spends fixed numbers of balls and rings within its half second, CMolotov reuses it with
 * other drawing settings, and CMoveFire places its smoke along a straight line. The Update methods
 * count on time already including dt.
 */
#include "effect/catalogue/molotov_fire_and_moving_fire.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/combo_burst.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

// The molotov's colours: reddish smoke and orange flames.
constexpr std::uint32_t kMolotovSmoke = 0xA0C85032u;
// Packed as alpha, red, green, blue: alpha 0xC8 is 200 of 255, over a strong red and little green
// or blue.
constexpr std::uint32_t kMolotovFlame = 0xC8F0321Fu;

// What the fire ids and the molotov ids share: the count, interval and life of the flame balls and
// whether the fire has rings (the bigger two) and which cues it plays after "ef063" and "ef064"; and,
// for the fire ids, the size k of the fire (its smoke and rings, a third of its flames' spread) and
// the size of its flame balls.
struct fire_grade_t {
  int count;
  // Seconds between two balls. Balls come only while the fire still updates, so count times
  // interval has to be weighed against CFire::kDuration: 8 balls at 0.04 take about 0.32 s of the
  // 0.5.
  double interval;
  double life;
  // When false the callers pass a ring size of 0, which CFire::Update takes as no rings.
  bool rings;
  // A null entry is skipped by fire_cues, so a grade may have none, one or two extra cues.
  const char* cues[2];
  // Read by fire() alone; molotov() puts the command's scale in its place.
  float k;
  // Follows k / 20 + 0.3, the formula molotov() applies to its scale: k of 2, 3 and 4 give 0.4,
  // 0.45 and 0.5. Change one and the two families stop matching.
  float flame;
};
constexpr fire_grade_t kSmallFire{8, 0.04, 1.2, false, {nullptr, nullptr}, 2.0f, 0.4f};
constexpr fire_grade_t kMiddleFire{13, 0.035, 1.4, true, {"ef704", nullptr}, 3.0f, 0.45f};
constexpr fire_grade_t kBigFire{18, 0.03, 1.6, true, {"ef704", "ef703"}, 4.0f, 0.5f};

void fire_cues(const fire_grade_t& grade) {
  for (const char* cue : {"ef063", "ef064", grade.cues[0], grade.cues[1]})
    if (cue) PlayEffectSound(cue, 100, 0.0);
}

// The molotov of ids 333 to 335 at the point with the command's scale.
CEffect* molotov(const D3DXVECTOR3& p, float s, const fire_grade_t& grade) {
  // Plays the cues without testing the request, so the caller must have refused a bad one before
  // this point.
  fire_cues(grade);
  // Ball size and spread grow with the scale: s = 2 gives balls of 0.4 and a spread of 6, s = 4
  // gives 0.5 and 12.
  return new (std::nothrow) efEffect::CMolotov(&p, s, grade.rings ? s : 0.0f, s / 20.0f + 0.3f, 3.0f * s, grade.count,
                                               grade.interval, grade.life);
}

// The fire of ids 528 to 533: the grade's sizes, whatever the request's scale.
CEffect* fire(const D3DXVECTOR3& p, const fire_grade_t& grade, std::uint32_t smoke, std::uint32_t flame) {
  // The sizes come from the grade, so a constant 1 stands for the scale and the position alone
  // decides. Testing before the cues keeps a refused request silent.
  if (!sorvane::effect::catalogue::finite_request(p, 1.0f)) return nullptr;
  fire_cues(grade);
  const float k = grade.k;
  return new (std::nothrow) efEffect::CFire(&p, k, grade.rings ? k : 0.0f, grade.flame, 3.0f * k, grade.count, smoke,
                                            flame, false, grade.interval, grade.life);
}

}  // namespace

// Passes false where CFire::smoke passes true for its depth-tested columns; that flag is what
// draws this smoke over everything.
CBillboard* SpawnSmokeColumnOverlay(const D3DXVECTOR3* position, std::uint32_t colour, float size, float spread,
                                    int layer, double life, double start_age) {
  if (!position) return nullptr;
  return SpawnSmokeColumn(*position, colour, size, nullptr, false, spread, layer, life, start_age);
}

namespace efEffect {

// A null position puts the fire at the origin. The sizes, counts and times are stored as given.
CFire::CFire(const D3DXVECTOR3* at, float smoke, float ring, float flame, float spread, int count,
             std::uint32_t smoke_argb, std::uint32_t flame_argb, bool near, double interval, double life)
    : CEffect(16, 0.0, 1),
      position(at ? *at : D3DXVECTOR3(0, 0, 0)),
      smoke_size(smoke),
      ring_size(ring),
      flame_interval(interval),
      flame_life(life),
      flame_size(flame),
      flame_spread(spread),
      flame_count(count),
      smoke_colour(smoke_argb),
      flame_colour(flame_argb),
      near_flag(near) {
  resources.PreloadTexture("smoke_00");
}

// Emission comes before the end test, so the step that passes kDuration still gives its share.
bool CFire::Update(double dt) {
  smoke(CountEffectTicks(0.01, time, dt));
  // The cap is tested again inside the loop because one long step can have several balls due: with
  // 7 of 8 made and 3 due, one more is made.
  if (flames_made < flame_count) {
    const std::uint32_t due = CountEffectTicks(flame_interval, time, dt);
    for (std::uint32_t i = 0; i < due && flames_made < flame_count; ++i) flame_ball();
  }
  // The two rings are spaced by 0.1 s ticks and capped in the same way.
  if (ring_size > 0.0f && rings_made < 2) {
    const std::uint32_t due = CountEffectTicks(0.1, time, dt);
    for (std::uint32_t i = 0; i < due && rings_made < 2; ++i) ring();
  }
  return time < kDuration;
}

void CFire::smoke(std::uint32_t puffs) {
  const int layer = near_flag ? 3 : 5;
  for (std::uint32_t i = 0; i < puffs; ++i) {
    // Between 0.8 and 1.2 times the smoke size, drawn anew for each puff.
    const float size = (0.8f + 0.4f * u()) * smoke_size;
    if (over_everything)
      SpawnSmokeColumnOverlay(&position, smoke_colour, size, 5.0f, layer, 0.6, 0.0);
    else
      SpawnSmokeColumn(position, smoke_colour, size, nullptr, true, 5.0f, layer, 0.6, 0.0);
  }
}

void CFire::flame_ball() {
  // Counted before the allocation, so a ball that cannot be made still uses up its place.
  ++flames_made;
  // Within a tenth either way of the grade's life: 1.2 s becomes 1.08 to 1.32 s, so balls outlast
  // the fire that threw them.
  const double life = (0.9 + 0.2 * sorvane::Xorshift::shared_uniform_double(0.0, 1.0)) * flame_life;
  const float size = (0.75f + 0.5f * u()) * flame_size;
  // The result of new goes into finish untested; the null test after it covers a failed allocation
  // too.
  auto* ball = finish(new (std::nothrow) CBillboard(life, square(position, size, flame_colour), 5), "ball_03");
  if (!ball) return;
  // Between one and two spreads outward, and below up to one and a half spreads high: a spread of
  // 6 gives 6 to 12 out and 6 to 9 up. A spread of exactly 0 keeps the ball in place and draws no
  // random number for either.
  const float d = flame_spread == 0.0f ? 0.0f : flame_spread * (1.0f + u());
  const float phi = random_angle();
  const float h = flame_spread == 0.0f ? 0.0f : flame_spread * (1.0f + 0.5f * u());
  const D3DXVECTOR3 hops(d * std::cos(phi), h, d * std::sin(phi));
  ball->SetTrack(kTrackPosition, tween_vec3_two_hops, ease_linear, hops, 3);
  // Fades in over the first tenth of the life and out over the last.
  alpha_fade(ball, 0.1f, 0.9f);
}

void CFire::ring() {
  ++rings_made;
  const int layer = near_flag ? 3 : 5;
  const D3DXVECTOR3 at = position + D3DXVECTOR3(0.0f, 0.1f, 0.0f);
  const float r = ring_size;
  SpawnCircle18(at, 1.248f * r, 4.16f * r, smoke_colour, layer, !over_everything, 0.7);
  // Five eighths of the smoke's alpha, rounded.
  const std::uint32_t crown_alpha = ((smoke_colour >> 24) * 5u + 4u) / 8u;
  // All sizes scale with r. The crown's alpha comes out as 100 for smoke of alpha 160 and 75 for
  // 120.
  const flaring_band_t crown{0.7, layer, 24, 1.3f, 4.0f, 0.78f * r, 2.0f * r, 2.6f * r, 0.5f * r, ease_square};
  if (CEffectModel* model = spawn_flaring_band(crown, at, with_alpha(smoke_colour, crown_alpha)))
    model->depth_test = !over_everything;
}

CMolotov::CMolotov(const D3DXVECTOR3* at, float smoke, float ring, float flame, float spread, int count,
                   double interval, double life)
    : CFire(at, smoke, ring, flame, spread, count, kMolotovSmoke, kMolotovFlame, false, interval, life) {
  // Setting this after the base constructor is early enough, since CFire reads it when it emits,
  // from the first Update on.
  over_everything = true;
}

// A null target falls back to start, which works because start is declared, and so initialised,
// before target.
CMoveFire::CMoveFire(const D3DXVECTOR3* from, const D3DXVECTOR3* to, std::uint32_t smoke_colour, double travel,
                     float smoke_size)
    : CEffect(16, 0.0, 1),
      travel_time(travel > 0.0 && std::isfinite(travel) ? travel : 0.0),
      start(from ? *from : D3DXVECTOR3(0, 0, 0)),
      target(to ? *to : start),
      size(smoke_size),
      colour(smoke_colour) {
  resources.PreloadTexture("smoke_00");
  if (travel_time > 0.0) {
    // The head lives exactly as long as the journey, so it vanishes on arrival.
    auto* head = new (std::nothrow) CBBAfter(travel_time, square(start, 2.5f * size, colour), 5);
    // These fields need a real object, while finish below is handed the pointer even when it is
    // null.
    if (head) {
      head->interval = 0.015;
      head->image_life = 0.3;
    }
    if (finish(head, "smoke")) {
      move_to(head, target, ease_linear);
      // Shrinking to nothing ends the head, so the fade below has its fade-out point at 1.0, the
      // very end of the life.
      size_to(head, 0.0f, 0.0f, ease_linear);
      alpha_fade(head, 0.1f, 1.0f);
    }
  }
  PlayEffectSound("ef044", 100, 0.0);
}

bool CMoveFire::Update(double dt) {
  const std::uint32_t n = CountEffectTicks(0.01, time, dt);
  for (std::uint32_t i = 0; i < n; ++i) {
    // Each tick is placed at its own moment, not at the end of the step, so a slow frame leaves no
    // gaps. With a travel time of 0.5, time 0.30 and dt 0.02, two ticks fall at 0.56 and 0.58 of
    // the way.
    const double along = travel_time > 0.0 ? ((time - dt) + 0.01 * i) / travel_time : 1.0;
    // A tick past the arrival is held at the target instead of overshooting it.
    const double k = std::min(along, 1.0);
    const D3DXVECTOR3 point = start + static_cast<float>(k) * (target - start);
    const float puff = (0.8f + 0.4f * u()) * size;
    for (int j = 0; j < 3; ++j) SpawnSmokeColumn(point, colour, puff, nullptr, true, 5.0f, 5, 0.6, 0.0);
    // Tested after the smoke is placed, so the target gets its columns before the effect ends;
    // further ticks of the step are dropped.
    if (k >= 1.0) return false;
  }
  return true;
}

CEffect* NewCMoveFire(float size, const D3DXVECTOR3& start, const D3DXVECTOR3& target, std::uint32_t colour,
                      float travel_time) {
  using namespace sorvane::effect::catalogue;
  if (!finite_request(start, size) || !finite_request(target, size)) return nullptr;
  // A travel time that is not finite becomes 0 and takes the immediate arrival path.
  return new (std::nothrow) CMoveFire(&start, &target, colour, finite_or_zero(travel_time, "a travel time"), size);
}

}  // namespace efEffect

CEffect* SpawnEffect333(const D3DXVECTOR3& p, float s) {
  // molotov() has no test of its own, so each of these three spawners makes it first.
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  return molotov(p, s, kSmallFire);
}

CEffect* SpawnEffect334(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  return molotov(p, s, kMiddleFire);
}

CEffect* SpawnEffect335(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  // A negative age holds a disc back: the reddish ones start 0.1 and 0.18 s after the request, the
  // white one at 0.1. A disc that cannot be made is skipped and the fire still comes.
  for (const double delay : {0.1, 0.18})
    if (CPrimitive* disc = MakeEffectPrimitiveFade("circle_11", p, 4.2f * s, 0x64C85032u, nullptr, 0.4))
      disc->age = -delay;
  if (CPrimitive* disc = MakeEffectPrimitiveFade("circle_04", p, 6.0f * s, 0x64FFFFFFu, nullptr, 0.4)) disc->age = -0.1;
  return molotov(p, s, kBigFire);
}

CEffect* SpawnEffect528(const D3DXVECTOR3& p) { return fire(p, kSmallFire, kMolotovSmoke, kMolotovFlame); }
CEffect* SpawnEffect529(const D3DXVECTOR3& p) { return fire(p, kMiddleFire, kMolotovSmoke, kMolotovFlame); }
CEffect* SpawnEffect530(const D3DXVECTOR3& p) { return fire(p, kBigFire, kMolotovSmoke, kMolotovFlame); }
// The same three grades in blue: smoke of alpha 120 and flames of alpha 200.
CEffect* SpawnEffect531(const D3DXVECTOR3& p) { return fire(p, kSmallFire, 0x786464C8u, 0xC83232C8u); }
CEffect* SpawnEffect532(const D3DXVECTOR3& p) { return fire(p, kMiddleFire, 0x786464C8u, 0xC83232C8u); }
CEffect* SpawnEffect533(const D3DXVECTOR3& p) { return fire(p, kBigFire, 0x786464C8u, 0xC83232C8u); }
