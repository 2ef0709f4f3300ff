// The hit of a weapon or a blow, with no object of its own: three slash streaks across the screen at
// the slash's angle, shock rings turned to the camera, hit marks, a burst of hit streaks and, for the
// stronger hits, flashes and an extra burst, in three colourings: the hit impact (its extra burst
// running lightning bolts), the slash hit (a smoke spiral) and the blue slash hit (ice shards). Also
// the ice-shard burst and the burst of running bolts, which others call too.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/houmeizan_lightning_pillar.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::finite_aimed_request;
using sorvane::effect::catalogue::finite_or_zero;
using sorvane::effect::catalogue::finite_request;

namespace {

// A cue and whether it waits for the delay + 0.1 s.
struct cue_t {
  const char* name = nullptr;
  bool late = false;
};

// What the members of the family do differently.
struct slash_hit_look_t {
  D3DCOLOR streak;      // the streaks and the hit marks
  D3DCOLOR ring;        // the rings' outer colour and the "circle_11" flashes
  D3DCOLOR burst;       // the hit-streak burst
  D3DCOLOR inner_ring;  // the rings' inner colour
  bool skip_no_angle;   // the largest finite float as the angle: no streaks
  cue_t cues[3];        // always
  cue_t heavy[3];       // when heavy
  cue_t flash[3];       // when flashing
};

// The hit, its extra burst left to the caller: the slash's settings are the member's arguments.
struct slash_hit_t {
  D3DXVECTOR3 at;
  bool heavy;
  float size;
  float angle;  // degrees
  float facing;
  float stretch;
  bool flash;
  double delay;
};

void play(const cue_t (&list)[3], double late_delay) {
  for (const cue_t& c : list)
    if (c.name) PlayEffectSound(c.name, 100, c.late ? late_delay : 0.0);
}

// The three "spark_ball" streaks sliding across the point along the slash in the camera's plane.
void slash_streaks(const slash_hit_t& h, D3DCOLOR colour, float radians) {
  const float s = h.size;
  const float k = h.stretch;
  const D3DXMATRIX m = sorvane::effect::catalogue::camera_frame();
  const D3DXVECTOR3 across(std::sin(radians), std::cos(radians), 0.0f);
  D3DXVECTOR3 v;
  D3DXVec3TransformNormal(&v, &across, &m);
  v *= 1.5f * s;
  for (int i = 0; i < 3; ++i) {
    BillboardDesc d = quad(h.at - k * v, 0.06f * s, 0.06f * s * k, colour, radians);
    d.rect = BillboardRect{0.75f, 0.0f, 1.0f, 1.0f};
    auto* streak = new (std::nothrow) CBillboard(0.2, d, 5);
    if (!streak) continue;
    move_to(streak, h.at + k * v, ease_linear);
    size_to(streak, 0.4f * s, 2.0f * s * k, ease_linear);
    alpha_fade(streak, 0.1f, 0.7f);
    streak->depth_test = false;
    streak->age = -(h.delay + 0.05 * i);
    finish(streak, "spark_ball");
  }
}

// Everything but the extra burst; the delay of what follows the streaks (the delay + 0.1).
double slash_hit(const slash_hit_t& h, const slash_hit_look_t& look) {
  const float s = h.size;
  if (!(look.skip_no_angle && h.angle == FLT_MAX)) slash_streaks(h, look.streak, MirroredAngle(h.angle, h.facing));
  const double later = h.delay + 0.1;
  for (int i = 0; i < 2; ++i)
    if (CEffectModel* ring = SpawnShockRingFacing(h.at, look.inner_ring, 2.0f * s, look.ring, 1.0f, 0.4))
      ring->time = -(later + 0.07 * i);
  for (int i = 0; i < 2; ++i) {
    auto* mark = new (std::nothrow) CBillboard(0.2, square(h.at, 0.0f, look.streak), 5);
    if (!mark) continue;
    size_to(mark, 1.4f * s, 1.4f * s, ease_sqrt);
    alpha_fade(mark, 0.0f, 0.7f);
    mark->depth_test = false;
    mark->age = -(later + 0.05 * i);
    finish(mark, "hit1");
  }
  SpawnHitStreakBurst(h.at, look.burst, 0.1f, 0.7f * s, 1.0, later);
  return later;
}

// The flashes and the cues, after the extra burst.
void slash_hit_end(const slash_hit_t& h, const slash_hit_look_t& look, double later) {
  const float s = h.size;
  if (h.flash) {
    for (int i = 0; i < 2; ++i)
      if (CBillboard* ring = MakeEffectBillboard("circle_11", h.at, 2.8f * s, look.ring, 5, 0.4))
        ring->age = -(later + 0.08 * i);
    if (CBillboard* white = MakeEffectBillboard("circle_04", h.at, 4.0f * s, 0x64FFFFFFu, 5, 0.4)) white->age = -later;
  }
  play(look.cues, later);
  if (h.heavy) play(look.heavy, later);
  if (h.flash) play(look.flash, later);
}

constexpr slash_hit_look_t kImpactCues{0,
                                       0,
                                       0,
                                       0x506464C8u,
                                       true,
                                       {{"ef909", false}, {"ef060", true}, {"ef061", true}},
                                       {{"ef933", false}, {"ef063", true}, {"ef064", true}},
                                       {{"ef082", false}, {"ef703", true}, {"ef704", true}}};

slash_hit_look_t impact_look(int colour_set) {
  slash_hit_look_t look = kImpactCues;
  const bool green = colour_set == 3;
  look.streak = green ? 0xC832D732u : 0xC8A0A032u;
  look.ring = green ? 0x6432C832u : 0x64969632u;
  look.burst = green ? 0xC864FA14u : 0xC8FFD700u;
  return look;
}

slash_hit_look_t slash_look(bool colour_set) {
  slash_hit_look_t look = kImpactCues;
  look.skip_no_angle = false;
  look.streak = colour_set ? 0xC86464C8u : 0xC8DC4669u;
  look.ring = colour_set ? 0x643250C8u : 0x64C85032u;
  look.burst = colour_set ? 0xC83264C8u : 0xC8C86432u;
  look.inner_ring = colour_set ? 0x506464C8u : 0x50DC4669u;
  return look;
}

constexpr slash_hit_look_t kBlueSlashLook{0xC85046F0u,
                                          0x643232C8u,
                                          0xC85A5AE6u,
                                          0x506464C8u,
                                          false,
                                          {{"ef909", false}, {"ef376", false}, {}},
                                          {{"ef933", false}, {"ef095", true}, {}},
                                          {{"ef082", false}, {"ef703", true}, {"ef806", true}}};

// The request's checks: a position, size or facing that is not finite makes nothing; an angle that is
// not a number counts 0.
bool checked(const D3DXVECTOR3& position, float scale, float facing, float* angle) {
  if (!finite_aimed_request(position, scale, facing)) return false;
  *angle = finite_or_zero(*angle, "a slash angle");
  return true;
}

}  // namespace

CEffect* SpawnHitImpact(const D3DXVECTOR3& position, bool heavy, float scale, float angle, float facing, float stretch,
                        float burst, bool flash, int colour_set, double delay) {
  if (!checked(position, scale, facing, &angle)) return nullptr;
  const slash_hit_t hit{position, heavy, scale, angle, facing, stretch, flash, std::isfinite(delay) ? delay : 0.0};
  const slash_hit_look_t look = impact_look(colour_set);
  const double later = slash_hit(hit, look);
  if (burst > 0.0f) SpawnLightningBolts(position, scale, later, 0.1);
  slash_hit_end(hit, look, later);
  return nullptr;
}

CEffect* SpawnEffect252(const D3DXVECTOR3& position, bool heavy, float scale, float angle, float facing, float stretch,
                        float burst, bool flash, bool colour_set) {
  if (!checked(position, scale, facing, &angle)) return nullptr;
  const slash_hit_t hit{position, heavy, scale, angle, facing, stretch, flash, 0.0};
  const slash_hit_look_t look = slash_look(colour_set);
  const double later = slash_hit(hit, look);
  if (burst > 0.0f) SpawnEffect655(position, look.streak, scale, MirroredAngle(angle, facing), burst, 0.1f);
  slash_hit_end(hit, look, later);
  return nullptr;
}

CEffect* SpawnEffect308(const D3DXVECTOR3& position, bool heavy, float scale, float angle, float facing, float stretch,
                        float burst, bool flash) {
  if (!checked(position, scale, facing, &angle)) return nullptr;
  const slash_hit_t hit{position, heavy, scale, angle, facing, stretch, flash, 0.0};
  const double later = slash_hit(hit, kBlueSlashLook);
  if (burst > 0.0f) SpawnEffect656(position, scale, 0.0);
  slash_hit_end(hit, kBlueSlashLook, later);
  return nullptr;
}

CEffect* SpawnEffect656(const D3DXVECTOR3& position, float scale, double delay) {
  if (!finite_request(position, scale)) return nullptr;
  const float s = scale;
  for (int i = 0; i < 12; ++i) {
    const float b = s * (0.15f + 0.15f * u());
    const double life = 0.4 + 0.1 * u();
    const float angle = random_angle();
    const float reach = s * (1.4f + 0.7f * u());
    const float phi = random_angle();
    auto* shard = new (std::nothrow) CBillboard(life, square(position, b, 0xC86464C8u, angle), 5);
    const double late = 0.2 * u();
    if (!shard) continue;
    move_to(shard, position + reach * D3DXVECTOR3(std::sin(phi), std::cos(phi), 0.0f), ease_sqrt);
    alpha_fade(shard, 0.1f, 0.7f);
    shard->depth_test = false;
    shard->age = -(delay + late);
    finish(shard, "ice_01");
  }
  return nullptr;
}

CEffect* SpawnLightningBolts(const D3DXVECTOR3& position, float scale, double delay, double window) {
  if (!finite_request(position, scale)) return nullptr;
  const float s = scale;
  const double base = std::max(delay - window, 0.0);
  for (int i = 0; i < 30; ++i) {
    const double life = 0.15 + 0.1 * u();
    const float jitter = (0.1f + 0.1f * u()) * s;
    const float width = (0.04f + 0.04f * u()) * s;
    const float b = random_angle();
    const float c = random_angle();
    const D3DXVECTOR3 end = position + 2.0f * s * random_direction(b, c);
    const float m = s / 3.0f - s / 12.0f * u();
    const float b2 = random_angle();
    const float c2 = random_angle();
    const D3DXVECTOR3 middle = (position + end) / 2.0f + m * random_direction(b2, c2);
    auto* run = new (std::nothrow) CLightningRun();
    const double late = 0.3 * u();
    if (!run) continue;
    run->Init("thunder_04", position, middle, end, width, jitter, 15, life, 0.5f);
    run->depth_test = false;
    run->time = -(base + late);
  }
  return nullptr;
}

CEffect* SpawnEffect199(const D3DXVECTOR3& position, float scale, float angle, float facing) {
  return SpawnEffect252(position, false, scale, angle, facing, 1.0f, 0.0f, false, false);
}

CEffect* SpawnEffect200(const D3DXVECTOR3& position, float scale, float angle, float facing) {
  return SpawnEffect252(position, true, scale, angle, facing, 1.4f, 1.5f * scale, false, false);
}

CEffect* SpawnEffect201(const D3DXVECTOR3& position, float scale, float angle, float facing) {
  return SpawnEffect252(position, true, scale, angle, facing, 3.0f, 2.0f * scale, true, false);
}

CEffect* SpawnEffect468(const D3DXVECTOR3& position, float scale) {
  return SpawnHitImpact(position, true, scale, FLT_MAX, FLT_MAX, 3.0f, 2.0f * scale, true, 4, 0.0);
}
