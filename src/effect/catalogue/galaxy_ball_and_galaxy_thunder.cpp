/*
 * Builds a swirling ball that throws lightning, and a larger thunder that gathers light into such
 * a ball and then strikes in two circles. The thunder creates all its parts in one call and sets
 * their clocks or ages below zero, so that each begins at its own moment on a shared time line.
 * The ball spawns its swirl layers once and afterwards emits bolts from its updates, ever closer
 * together until it has grown. Both use the same bolt helper, and the size tracks defined here let
 * a part finish growing before its life is over.
 */
#include "effect/catalogue/galaxy_ball_and_galaxy_thunder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_assets.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;

bool crosses(double t, double dt, double moment) { return t >= moment && t - dt < moment; }

// The part of the way done: the curve at t over the fraction of the life, held at 1 past it.
float fraction_done(double t, double duration, ease_curve_t curve, const void* b) {
  // The first float of b is a share of the life and must not be 0, as it divides. With 0.6 and a
  // life of 3 s the growth is done at 1.8 s, and at 0.9 s the curve is read at 0.5. The clamp acts
  // on the curve's result, so the curve has to stay at 1 or above past its end.
  const double f = static_cast<const float*>(b)[0];
  const float w = curve(t / (f * duration));
  return w > 1.0f ? 1.0f : w;
}

// The swirl layers' sizes (times the ball's size) and turn rates.
constexpr float kLayerSize[4] = {1.0f, 0.8f, 1.0f, 1.2f};
// Multiplied by 4 pi below: 1.0 is two full turns over the life, −0.8 is 1.6 turns the other way,
// and 0 gets no turning track.
constexpr float kLayerTurn[4] = {0.0f, 1.0f, -0.8f, 0.6f};
constexpr D3DCOLOR kBlueLayers[4] = {0xC8000000u, 0xB46464C8u, 0xB4643296u, 0xB43232C8u};
constexpr D3DCOLOR kGreenLayers[4] = {0xC8000000u, 0xB4FFD700u, 0xA0C86432u, 0x8C969632u};

// The colours of one variant of the thunder.
struct thunder_colours_t {
  // The two part glows repeat the colour of the glow with a lower alpha: for blue 0xF0 is 240, the
  // half 0x78 is 120 and the two thirds 0xA0 is 160.
  D3DCOLOR particle, glow, glow_half, glow_two_thirds, ring_inner, ring_outer;
};
constexpr thunder_colours_t kBlueThunder{0xB46450DCu, 0xF06464C8u, 0x786464C8u, 0xA06464C8u, 0xC8644B96u, 0xC84B4BDCu};
constexpr thunder_colours_t kGreenThunder{0xB4C8B450u, 0xA0969632u, 0x50969632u, 0x6A969632u, 0xC8964B4Bu, 0xC8DC644Bu};

}  // namespace

bool tween_vec2_fraction(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                         const void* b) {
  // Only the first float of b is read, though the track has two components; both therefore grow in
  // step.
  const float w = fraction_done(t, duration, curve, b);
  const auto* from = static_cast<const float*>(base);
  const auto* to = static_cast<const float*>(a);
  auto* o = static_cast<float*>(out);
  for (int i = 0; i < 2; ++i) o[i] = from[i] + w * (to[i] - from[i]);
  return true;
}

bool tween_float_fraction(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                          const void* b) {
  const float w = fraction_done(t, duration, curve, b);
  const float from = *static_cast<const float*>(base);
  *static_cast<float*>(out) = from + w * (*static_cast<const float*>(a) - from);
  return true;
}

namespace sorvane::effect::catalogue {

namespace {

// An integer 0 .. 3 from a word of the shared stream.
int random_quarter() { return sorvane::Xorshift::shared_uniform_int(0, std::numeric_limits<std::int32_t>::max()) % 4; }

}  // namespace

// A bolt from the start through the middle to the end, rebuilt every 0.03 s with pinched ends, its
// displacement `jitter` times (1.8 + 0.4u) and 4 to 7 segments; green bolts take "thunder_04", the
// others their own picture. Its clock starts `delay` late.
void galaxy_bolt(const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end, float width, float jitter,
                 double life, bool green, double delay) {
  // For a jitter of 2 this lies between 3.6 and 4.4. It is drawn for each bolt, so bolts between
  // the same points still differ.
  const float displacement = (1.8f + 0.4f * u()) * jitter;
  const int segments = 4 + random_quarter();
  auto* volt = new (std::nothrow) CLightningVolt(start, middle, end, width, displacement, 0.03f);
  if (!volt) return;
  volt->life = life;
  volt->segment_count = segments;
  volt->last = segments;
  volt->BuildBolt();
  volt->pinched_ends = true;
  volt->time = -delay;
  if (!green) return;
  D3DTexture* picture = nullptr;
  // If the picture does not load, a green bolt keeps the one it was made with.
  if (LoadEffectTexture(&picture, "thunder_04")) {
    volt->SetTexture(picture);
    picture->Release();
  }
}

void spawn_galaxy_layers(const galaxy_layers_t& layers) {
  for (int i = 0; i < 4; ++i) {
    const float angle = static_cast<float>(i) * kPi / 4.0f;
    auto* layer = new (std::nothrow)
        CBillboard(layers.life, square(layers.position, 0.0f, layers.colours[i], angle), i == 0 ? 2 : 5);
    if (!layer) continue;
    layer->depth_test = layers.depth_test;
    // Taking over the spawner's age keeps the layers in step with its clock, however late in a
    // frame they were made.
    layer->age = layers.age;
    const float k = kLayerSize[i] * layers.size;
    const float to[2] = {k, k}, fraction[2] = {layers.grow_fraction, 0.0f};
    layer->SetTrack(kTrackSize, tween_vec2_fraction, ease_linear, to, 2, fraction);
    if (kLayerTurn[i] != 0.0f) {
      // The track's target is an absolute angle, so the layer's starting angle has to be part of
      // it.
      const float turned = angle + 4.0f * kPi * kLayerTurn[i];
      layer->SetTrack(kTrackAngle, tween_float, ease_linear, &turned, 1);
    }
    alpha_fade(layer, 0.0f, layers.release);
    finish(layer, i == 0 ? "circle_02" : "galaxy01");
  }
}

}  // namespace sorvane::effect::catalogue

namespace efEffect {

CGalaxyBall::CGalaxyBall(const D3DXVECTOR3& centre, float release_fraction, bool green_variant, double ball_duration,
                         float ball_size, float grow_fraction)
    : CEffect(16, 0.0, 1),
      duration(ball_duration),
      position(centre),
      size(ball_size),
      grow(grow_fraction),
      release(release_fraction),
      green(green_variant) {}

bool CGalaxyBall::Update(double dt) {
  const double t = time, d = duration;
  const float s = size;
  // Waiting for the clock to cross 0.01, instead of spawning in the constructor, lets a ball with
  // a negative clock hold its layers back too.
  if (crosses(t, dt, 0.01)) {
    sorvane::effect::catalogue::galaxy_layers_t layers;
    layers.position = position;
    layers.colours = green ? kGreenLayers : kBlueLayers;
    layers.size = s;
    layers.life = d;
    layers.age = t;
    layers.grow_fraction = grow;
    layers.release = release;
    layers.depth_test = false;
    sorvane::effect::catalogue::spawn_galaxy_layers(layers);
  }
  // Bolts stop 0.2 s before the layers begin to fade: with a release of 0.98 and a life of 3 s
  // that is at 2.74 s. A ball too short for that throws none, which also keeps a zero duration out
  // of the division below.
  if (t < release * d - 0.2) {
    // While this goes from 0 to 1 the bolts' reach unit grows from 0.05 to 0.35 of the size and
    // their interval falls from 0.3 to 0.15 s.
    const double g = std::min(t / (grow * d), 1.0);
    const auto sigma = static_cast<float>(0.05 + 0.3 * g) * s;
    const std::uint32_t ticks = CountEffectTicks(0.3 - 0.15 * g, t, dt);
    for (std::uint32_t n = 0; n < ticks; ++n) {
      // Two statements fix the order of the draws; as arguments of one call their order would be
      // left to the compiler.
      const float alpha = random_angle();
      const float beta = random_angle();
      const D3DXVECTOR3 v = random_direction(alpha, beta);
      const D3DXVECTOR3 from = position + 0.5f * sigma * v, to = position + 2.2f * sigma * v;
      // The three bolts share their ends: one of full width and two of half width.
      for (int j = 0; j < 3; ++j)
        sorvane::effect::catalogue::galaxy_bolt(from, (from + to) / 2.0f, to, j == 0 ? sigma : 0.5f * sigma, sigma, 0.4,
                                                green, 0.0);
    }
  }
  return d > t;
}

}  // namespace efEffect

CEffect* SpawnEffect424(const D3DXVECTOR3& position, bool blue, float scale, int seconds) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  const D3DXVECTOR3& p = position;
  const float s = scale;
  const auto d = static_cast<double>(seconds);
  const D3DXVECTOR3 c = p + D3DXVECTOR3(0.0f, 12.0f, 0.0f);
  // For 3 seconds the lights fly 0.7 s each and start 0.02 s apart, and the strike comes at 2.7 s.
  // The last light starts at 1.98 s and arrives at 2.68 s, just before it.
  const double gather = 0.7 * d / 3.0, step = d / 150.0;
  const double strike = 100.0 * step + gather;
  const thunder_colours_t& colour = blue ? kBlueThunder : kGreenThunder;
  for (int i = 0; i < 100; ++i) {
    const float distance = (5.0f + 2.5f * u()) * s;
    const float alpha = random_angle();
    const float beta = random_angle();
    const float k = (0.3f + 0.3f * u()) * s;
    auto* light = new (std::nothrow)
        CBillboard(gather, square(c + distance * random_direction(alpha, beta), k, colour.particle), 5);
    if (!light) continue;
    move_to(light, c, ease_square);
    alpha_fade(light, 0.2f, 0.98f);
    light->depth_test = false;
    light->age = -static_cast<double>(i) * step;
    finish(light, "ball_05");
  }
  // Like the ball, the floor glow starts when the first light arrives and then lives the full
  // duration, so for 3 seconds both end at 3.7 s.
  if (auto* glow = new (std::nothrow) CPrimitive(d, square(p, 0.0f, colour.glow), 5)) {
    const float to[2] = {7.5f * s, 7.5f * s}, fraction[2] = {0.6f, 0.0f};
    glow->SetTrack(kTrackSize, tween_vec2_fraction, ease_linear, to, 2, fraction);
    alpha_fade(glow, 0.6f, 0.98f);
    glow->age = -gather;
    finish(glow, "ball_05");
  }
  // The ball asks for the green variant, so the flag is inverted here, as it is for the bolts
  // below.
  if (auto* ball = new (std::nothrow) efEffect::CGalaxyBall(c, 0.98f, !blue, d, 5.0f * s, 0.6f)) ball->time = -gather;
  for (int i = 0; i < 3; ++i)
    if (CEffectModel* ring = SpawnShockRingFacing(c, colour.ring_inner, 32.0f * s, colour.ring_outer, 0.3f, 0.5))
      ring->time = -(strike + 0.05 * i);
  for (const D3DCOLOR gathering : {0x78FFFFFFu, colour.glow_half})
    if (auto* in = new (std::nothrow) efEffect::CConcentrate(c, 24.0f * s, 0.2f, gathering, 0u, 5, 0.15, 0.005))
      in->time = -strike;
  // Sixteen points, eight on each circle, the outer ones turned by 22.5 degrees to stand between
  // the inner ones. The radii of 10 and 20 do not grow with the scale; the widths and sizes do.
  for (int j = 0; j < 8; ++j)
    for (int q = 0; q < 2; ++q) {
      // One moment for the bolts, flash and ball of a point, so that they land together, while the
      // points differ by up to 0.2 s.
      const double m = strike + 0.2 * u();
      const float a = (static_cast<float>(j) + 0.5f * static_cast<float>(q)) * kPi / 4.0f;
      const float radius = q == 0 ? 10.0f : 20.0f;
      const D3DXVECTOR3 y = p + D3DXVECTOR3(radius * std::cos(a), 0.0f, radius * std::sin(a));
      for (int k = 0; k < 3; ++k)
        sorvane::effect::catalogue::galaxy_bolt(c, y + D3DXVECTOR3(0.0f, 8.4f, 0.0f), y, k == 0 ? 1.5f * s : 0.75f * s,
                                                1.5f * s, 0.7, !blue, m);
      if (CBillboard* flash = MakeEffectBillboard("circle_11", y, 9.0f * s, colour.glow_two_thirds, 5, 0.7))
        flash->age = -m;
      if (auto* ball = new (std::nothrow) CThunderBall(y, blue, 1.1, 9.0f * s, 1.2f * s)) ball->time = -m;
    }
  for (const char* cue : {"ef075", "ef104", "ef077"}) PlayEffectSound(cue, 100, 0.0);
  // The cues follow the same time line: for 3 seconds this one sounds at 0.8 s, just after the
  // first light arrives, and the last four at the strike.
  PlayEffectSound("ef940", 100, gather + 0.1);
  for (const char* cue : {"ef146b", "ef930", "ef931", "ef933"}) PlayEffectSound(cue, 100, strike);
  return nullptr;
}
