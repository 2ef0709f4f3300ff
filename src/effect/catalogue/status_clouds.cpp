/*
 * Makes coloured smoke and bubbles around a unit in two ways: emitters that release a few clouds
 * per tick, and one-off spawners that create everything at once and stagger it with negative ages.
 * The factories check the request, play cues and combine these parts, several of them building on
 * another factory. Emitters are returned to the caller where there is one to hold; factories built
 * purely from one-off parts return null. Most emitters are given a third of the request's scale,
 * so scale 3 is their natural size.
 */
#include "effect/catalogue/status_clouds.h"

#include <cmath>
#include <initializer_list>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_runtime.h"
#include "effect/effect_sound.h"
#include "effect/effect_view.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;
// The bubbles and showers that go with this smoke use the same red, green and blue at alpha 0x78.
constexpr std::uint32_t kPoisonGreen = 0xa032c832u;

void cues(std::initializer_list<const char*> names, double delay = 0.0) {
  for (const char* name : names) PlayEffectSound(name, 100, delay);
}

// A point k·size away from the position in a random direction, lifted by `lift`·size and squashed
// vertically by the vertical scale.
D3DXVECTOR3 cloud_offset(float k, float size, float vertical_scale, float lift) {
  // The lift is inside the vertical scaling, so squashing also lowers the cloud. With k = 2, size
  // 1, lift 5 and vertical scale 0.6, the height lies between 1.8 and 4.2.
  const float a = random_angle();
  const float b = random_angle();
  return {size * k * std::cos(a) * std::cos(b), vertical_scale * size * (k * std::sin(a) + lift),
          size * k * std::cos(a) * std::sin(b)};
}

// One smoke cloud above and around the unit, drifting back and down.
void smoke_cloud(const D3DXVECTOR3& p, std::uint32_t colour, float size, float vertical_scale) {
  const float k = 3.0f - 2.0f * u();
  const D3DXVECTOR3 o = cloud_offset(k, size, vertical_scale, 5.0f);
  const float cloud_size = (1.0f + u()) * size;
  const float fall = (-3.0f - 2.0f * u()) * vertical_scale;
  // Half the sideways offset is taken back per unit of time, so the clouds draw together while
  // they fall.
  const D3DXVECTOR3 drift(-0.5f * o.x, fall, -0.5f * o.z);
  SpawnSmokeCloud(p + o, colour, cloud_size, &drift, 0.0, 1.0);
}

// A rising bubble stepping through the four cells of its picture over a second.
void bubble(const D3DXVECTOR3& at, float width, std::uint32_t colour, int layer, float rise, double delay) {
  FrameAnimation cells;
  cells.mode = 2;
  cells.duration = 1.0;
  cells.cell_width = 0.5f;
  cells.cell_height = 0.5f;
  cells.columns = 2;
  cells.rows = 2;
  cells.count = 4;
  cells.first = 0;
  cells.curve = ease_linear;
  auto* b = new (std::nothrow) CBBSprite(cells, quad(at, width, width, colour), layer, 1.0);
  // The bubble is not touched again unless finish accepts it.
  if (!finish(b, "bubble_00")) return;
  b->depth_test = false;
  b->age = -delay;
  move_to(b, at + D3DXVECTOR3(0.0f, rise, 0.0f), ease_linear);
  alpha_fade(b, 0.1f, 0.7f);
}

// The two poison clouds, dark and violet, that follow the dark spiral and id 581.
CEffect* dark_poison(const D3DXVECTOR3& p, float size, double delay) {
  // The black cloud goes to layer 2 and the violet one to layer 5. The two are allocated
  // separately, so either can run without the other.
  auto* dark = new (std::nothrow) efEffect::CBatPoison(p, 0xa0000000u, 0x78000000u, 2, size, 0.6f);
  auto* violet = new (std::nothrow) efEffect::CBatPoison(p, 0xa0643296u, 0x78643296u, 5, size, 0.6f);
  // Setting the clock back moves the end of the course: with a delay of 0.9 the emitter reaches
  // its 1.2 s limit 2.1 s after being made.
  for (CEffect* e : {static_cast<CEffect*>(dark), static_cast<CEffect*>(violet)})
    if (e) e->time = -delay;
  // Only the violet cloud is handed back, so a caller cannot reach the black one, and null does
  // not mean that nothing is running.
  return violet;
}

}  // namespace

namespace efEffect {

CBatPoison::CBatPoison(const D3DXVECTOR3& at, std::uint32_t smoke, std::uint32_t bubbles, int layer, float s, float v)
    : CEffect(16, 0.0, 1),
      position(at),
      size(s),
      vertical_scale(v),
      smoke_colour(smoke),
      bubble_colour(bubbles),
      bubble_layer(layer) {
  resources.PreloadTexture("smoke_00");
}

CBatPoison::~CBatPoison() { resources.Clear(); }

bool CBatPoison::Update(double dt) {
  const std::uint32_t ticks = CountEffectTicks(0.04, time, dt);
  for (std::uint32_t i = 0; i < ticks; ++i) {
    // The clock is the same for all ticks of a step, so a step makes either smoke or bubbles. At
    // 0.04 s a tick, each half of the 1.2 s gets about fifteen.
    if (time < 0.6) {
      smoke_cloud(position, smoke_colour, size, vertical_scale);
      continue;
    }
    const float k = 6.0f - 4.0f * u();
    const D3DXVECTOR3 o = cloud_offset(k, size, vertical_scale, 2.5f);
    const float width = (0.3f + 0.2f * u()) * size;
    const float rise = (1.5f + u()) * size * vertical_scale;
    bubble(position + o, width, bubble_colour, bubble_layer, rise, 0.0);
  }
  return time < 1.2;
}

CBatFailItem::CBatFailItem(const D3DXVECTOR3& at, std::uint32_t smoke, float s, float v)
    : CEffect(16, 0.0, 1), position(at), size(s), vertical_scale(v), smoke_colour(smoke) {}

bool CBatFailItem::Update(double dt) {
  // True just in the step that carries the clock across 0.01 s, so the cues play once. With steps
  // of 0.016 s the first update plays them, and the second, which started at 0.016, does not.
  if (time >= 0.01 && time - dt < 0.01) cues({"ef072", "ef103", "ef098"});
  const std::uint32_t ticks = CountEffectTicks(0.02, time, dt);
  // Smoke for the whole 1.2 s at twice the rate of CBatPoison, about sixty clouds and no bubbles.
  for (std::uint32_t i = 0; i < ticks; ++i) smoke_cloud(position, smoke_colour, size, vertical_scale);
  return time < 1.2;
}

CBatBlind::CBatBlind(const D3DXVECTOR3& at, float s) : CEffect(16, 0.0, 1), position(at), size(s) {}

bool CBatBlind::Update(double dt) {
  // The first burst comes at the first update without waiting for a tick. After that an update
  // makes at most one, however many ticks it spans, so long steps stretch the effect but the count
  // stays at ten.
  if (bursts == 0 || CountEffectTicks(0.1, time, dt) > 0) {
    // A count of 0 leaves out the bubbles and keeps the puffs and smoke.
    SpawnBubbleCloud(position, colour, size, 0);
    ++bursts;
  }
  return bursts < 10;
}

}  // namespace efEffect

void SpawnBallShower(const D3DXVECTOR3& p, std::uint32_t colour, float size, double delay) {
  float target[4];
  UnpackColor(colour, target);
  // Balls start at 0.6 of the colour's alpha and the colour track brings them up to the full
  // value: 0x78 is 120, so they start at 72.
  const auto start_alpha = static_cast<std::uint32_t>(0.6 * static_cast<double>(colour >> 24));
  for (int i = 0; i < 30; ++i) {
    const float a = random_angle();
    const float r = u() * size;
    const D3DXVECTOR3 from = p + D3DXVECTOR3(r * std::cos(a), 0.0f, r * std::sin(a));
    const float w = (0.2f + 0.2f * u()) * size;
    auto* b = new (std::nothrow) CBillboard(0.7, quad(from, w, 2.0f * w, with_alpha(colour, start_alpha)), 5);
    if (!finish(b, "ball_02")) continue;
    b->depth_test = true;
    const float rise = 3.0f * size * (2.0f + 0.5f * u());
    // The squared curve makes the balls start slowly and speed up as they rise 6 to 7.5 sizes.
    move_to(b, from + D3DXVECTOR3(0.0f, rise, 0.0f), ease_square);
    size_to(b, 3.0f * w, 6.0f * w, ease_linear);
    b->SetTrack(kTrackColour, tween_vec4, ease_linear, target, 4);
    alpha_fade(b, 0.1f, 0.7f);
    // Ball i waits 0.01·i on top of the delay. The last starts at 0.29 s and lives 0.7 s, so the
    // shower is over 0.99 s after the delay.
    b->age = -(delay + 0.01 * i);
  }
}

void SpawnBubbleCloud(const D3DXVECTOR3& p, std::uint32_t colour, float size, int count) {
  for (int i = 0; i < count; ++i) {
    // The square root gives even cover of the disc, and as later bubbles lie further out, the
    // cloud spreads from the middle. Of 60, bubble 15 sits at half the full radius and starts at
    // 0.3 s. With a count of 0 the loop never runs, so nothing is divided by zero.
    const float r = std::sqrt(static_cast<float>(i) / static_cast<float>(count));
    const float a = random_angle();
    const float lift = 2.5f * u() * size / 3.0f;
    const D3DXVECTOR3 at =
        p + D3DXVECTOR3(4.0f * r * std::cos(a) * size / 3.0f, lift, 4.0f * r * std::sin(a) * size / 3.0f);
    const float width = (0.15f + 0.1f * u()) * size / 3.0f;
    const float rise = (1.5f + u()) * size / 6.0f;
    bubble(at, width, colour, 5, rise, 0.02 * i);
  }
  const D3DXVECTOR3 centre = p + D3DXVECTOR3(0.0f, size / 4.0f, 0.0f);
  // The age is set here so that both puffs start at once, whatever age they came with.
  if (CBillboard* puff = SpawnSmokePuff(centre, colour, size, nullptr)) puff->age = 0.0;
  const float k = 0.7f - 0.2f * u();
  const float a = random_angle();
  const D3DXVECTOR3 beside = centre + D3DXVECTOR3(k * size * std::cos(a), 0.0f, k * size * std::sin(a));
  const float second = (0.5f + 0.2f * u()) * size;
  if (CBillboard* puff = SpawnSmokePuff(beside, colour, second, nullptr)) puff->age = 0.0;
  // Four smoke emitters of rising size, two of them at full size, start 0.4 s into their course so
  // that the smoke is there from the beginning.
  for (float z : {0.6f * size, 0.8f * size, size, size}) {
    auto* smoke = new (std::nothrow)
        efEffect::CSmoke(p + D3DXVECTOR3(0.0f, z / 4.0f, 0.0f), 1.0f, 0.0f, z, colour, nullptr, 0.015);
    if (smoke) smoke->time = 0.4;
  }
}

void SpawnDarkSpiral(const D3DXVECTOR3& p, float size, float radius, float turn, double duration) {
  D3DXQUATERNION facing;
  // Turns the spiral's flat plane to face the view. The direction is read once, so the spiral does
  // not follow a camera that moves later.
  rotation_onto_axis(&facing, 0.0f, effect_view().direction);
  D3DXMATRIX m;
  D3DXMatrixRotationQuaternion(&m, &facing);
  for (int i = 0; i < 200; ++i) {
    const float f = static_cast<float>(i) / 200.0f;
    const float theta = f * turn;
    // The radius shrinks as the angle grows, so the points run from the rim to the centre. With
    // radius 4 and one full turn, step 100 lies 2 out, half a turn round.
    const D3DXVECTOR3 flat(std::sin(theta) * radius * (1.0f - f), 0.0f, std::cos(theta) * radius * (1.0f - f));
    D3DXVECTOR3 o;
    D3DXVec3TransformNormal(&o, &flat, &m);
    const float k = (0.8f + 0.4f * u()) * size / 3.0f;
    const double start_age = -static_cast<double>(f) * duration;
    // p + o and p - o form two opposite arms. The same k goes to the black columns and, 1.2 times
    // larger, to the violet ones on another layer, so the violet shows round the black.
    for (const D3DXVECTOR3& at : {p + o, p - o}) SpawnSmokeColumnOverlay(&at, 0xc8000000u, k, 5.0f, 2, 0.6, start_age);
    for (const D3DXVECTOR3& at : {p + o, p - o})
      SpawnSmokeColumnOverlay(&at, 0x78643296u, 1.2f * k, 5.0f, 5, 0.6, start_age);
  }
  // Timed to the moment the arms reach the centre.
  dark_poison(p, size / 3.0f, duration);
}

CEffect* SpawnEffect29(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  // Played before the allocation, so the sound is heard even if no cloud can be made.
  cues({"ef072", "ef807z"});
  return new (std::nothrow) efEffect::CBatPoison(p, kPoisonGreen, 0x7832c832u, 5, s / 3.0f, 0.6f);
}

// A cloud that finds no memory leaves the shower, the smoke and the cues to play all the same.
CEffect* SpawnEffect30(const D3DXVECTOR3& p, float s) {
  // SpawnEffect29 checks too, but its null could also mean no memory, so the request must be
  // refused here before the shower is made from it.
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  CEffect* cloud = SpawnEffect29(p, s);
  SpawnBallShower(p, 0x7832c832u, 0.6f * s, 0.0);
  cues({"ef098"});
  return cloud;
}

CEffect* SpawnEffect32(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  // Widens small scales and narrows those above 5: scale 3 becomes 3.8, scale 5 stays 5, scale 10
  // becomes 8.
  const float wide = 0.6f * s + 2.0f;
  CEffect* cloud = SpawnEffect29(p, wide);
  SpawnBallShower(p, 0x7832c832u, 0.6f * wide, 0.0);
  cues({"ef098"});
  auto* smoke = new (std::nothrow)
      efEffect::CSmoke(p + D3DXVECTOR3(0.0f, 0.25f * wide, 0.0f), 1.0f, 0.0f, wide, kPoisonGreen, nullptr, 0.015);
  if (smoke) smoke->time = 0.4;
  cues({"ef098"});
  return cloud;
}

CEffect* SpawnEffect395(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  // The blow lands 1.4 scales above the point, while the poison that follows is placed on the
  // point itself.
  const D3DXVECTOR3 q = p + D3DXVECTOR3(0.0f, 1.4f * s, 0.0f);
  SpawnSlashFlashes(q, 0x8c64fa14u, 1.4f * s, 1.25f * kPi, 0xc864fa14u);
  SpawnBallSparks(q, 0x8c32c832u, 0.15f, 1.54f * s, 8, 0.6, 0.025);
  SpawnHitStreaksDelayed(q, 0xf0145014u, 1.68f * s, 12, 0.5f, 0.8, 0.025);
  cues({"sb020", "sb023"});
  return SpawnEffect32(p, s);
}

CEffect* SpawnEffect31(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  SpawnBubbleCloud(p, kPoisonGreen, s, 60);
  cues({"ef072", "ef807z", "ef098", "ef077b"});
  return nullptr;
}

CEffect* SpawnEffect34(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  cues({"ef072", "ef098"});
  return new (std::nothrow) efEffect::CBatPoison(p, 0xa0c86496u, 0x78c86496u, 5, s / 3.0f, 0.6f);
}

CEffect* SpawnEffect363(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  SpawnBubbleCloud(p, 0xa0c86496u, s, 60);
  cues({"ef072", "ef098", "ef077b"});
  return nullptr;
}

CEffect* SpawnEffect364(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  // No cues here, because CBatFailItem plays its own at its first moments.
  return new (std::nothrow) efEffect::CBatFailItem(p, 0xa0c86432u, s / 3.0f, 0.8f);
}

CEffect* SpawnEffect37(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  return new (std::nothrow) efEffect::CBatFailItem(p, 0xa0b4b4b4u, s / 3.0f, 0.8f);
}

CEffect* SpawnEffect365(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  cues({"ef072", "ef103", "ef098", "ef077b"});
  // Takes the full scale rather than a third, because SpawnBubbleCloud does its own dividing.
  return new (std::nothrow) efEffect::CBatBlind(p, s);
}

CEffect* SpawnEffect581(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  cues({"ef807z", "ef063", "ef064", "ef098", "ef103"});
  return dark_poison(p, s / 3.0f, 0.0);
}

CEffect* SpawnEffect94(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  SpawnDarkSpiral(p, s, 4.0f * s, 2.0f * kPi, 0.9);
  cues({"ef077c"});
  // The delay repeats the spiral's duration, and the two have to change together.
  cues({"ef807z", "ef063", "ef064", "ef098", "ef103"}, 0.9);
  return nullptr;
}

CEffect* SpawnEffect397(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  SpawnDarkSpiral(p, s, 6.0f * s, 4.0f * kPi, 1.3);
  // The flash and the first rings wait for the 1.3 s the spiral takes to close.
  if (CBillboard* flash = MakeEffectBillboard("circle_04", p, 4.0f * s, 0xa0f0f0f0u, 6, 0.4)) flash->age = -1.3;
  for (int i = 0; i < 6; ++i) {
    for (const std::uint32_t colour : {0xa0c8c8c8u, 0xa0643296u}) {
      // The light ring goes on layer 6 and the violet one on layer 2. Six such pairs start 0.1 s
      // apart, so the last begins at 1.8 s and ends at 2.4 s.
      const int layer = colour == 0xa0c8c8c8u ? 6 : 2;
      if (CBillboard* ring = MakeEffectBillboard("circle_11", p, 3.0f * s, colour, layer, 0.6))
        ring->age = -(1.3 + 0.1 * i);
    }
  }
  cues({"ef077c"});
  cues({"ef807z", "ef063", "ef064", "ef098", "ef103"}, 1.3);
  return nullptr;
}
