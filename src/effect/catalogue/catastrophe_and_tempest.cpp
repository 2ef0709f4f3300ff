/*
 * Runs two long spells as timelines: each update compares the effect's time with fixed windows,
 * and inside a window counts the ticks passed and spawns that many stones, blasts or bolts. What
 * is spawned lives on its own, so neither spell keeps track of it. Both count themselves as users
 * of the effect camera in the constructor and give that up in the destructor, which also starts
 * the field's return to full. The tempest measures its mesh once when it loads, and its lightning
 * is placed from those measures.
 */
#include "effect/catalogue/catastrophe_and_tempest.h"

#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "device/object/d3d_object.h"
#include "effect/catalogue/catastrophe_stone_and_fires.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/fades_and_lights.h"
#include "effect/catalogue/mesh_placement.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/rotate_attack_sword_skill_and_pillar.h"
#include "effect/effect_camera.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"
#include "effect/toolkit_support.h"
#include "field/field_map.h"
#include "field/model.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kStormPi = 3.14159265f;

// True in the one update whose span (t − dt, t] holds the moment. With dt = 0.04 and a moment of
// 1.5, t = 1.52 fires and t = 1.56 doesn't. An update with dt = 0 never fires.
bool crosses(double t, double dt, double moment) { return t >= moment && t - dt < moment; }

bool random_bit() { return (sorvane::Xorshift::shared_next() & 1u) != 0; }

void cue(const char* name) { PlayEffectSound(name, 100, 0.0); }

// A stone torn up out of the ground: it starts `depth` under the landing point's ground and rises,
// faster and faster, to `above` over it. The mesh is one of the two stones at random; it spins by up
// to 1.2π either way over its life.
void tear_up_stone(const D3DXVECTOR3& landing, const D3DXVECTOR3& size, float depth, float above, double life) {
  const char* mesh = random_bit() ? "effect\\space_stone02" : "effect\\space_stone01";
  const float spin = (2.0f * u() - 1.0f) * 1.2f * kStormPi;
  const D3DXVECTOR3 start(landing.x, landing.y - depth, landing.z);
  // The rise is counted from the buried start, so the depth is added: 22.5 under and 112.5 over
  // make 135 in all. The stone takes the addresses of locals, which works because its constructor
  // copies the values.
  new (std::nothrow) efEffect::CCatasStone(mesh, &size, &start, depth + above, spin, life);
}

// The fade of the field back to full over a second, which both spells start when they go.
void fade_field_back() { MakeFieldFade(1.0, 1.0f, 0.0); }

}  // namespace

namespace efEffect {

CCatastrophe::CCatastrophe(const D3DXVECTOR3& centre, float size) : CEffect(16, 0.0, 1), position(centre), scale(size) {
  // The explosions spawned below use this texture, so holding it for the whole spell avoids
  // loading it in the middle.
  resources.PreloadTexture("explo_16");
  // Each add_user must be matched by the remove_user in the destructor.
  effect_camera().add_user();
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  D3DXPlaneFromPointNormal(&ground, &position, &up);
}

CCatastrophe::~CCatastrophe() {
  effect_camera().remove_user();
  fade_field_back();
}

bool CCatastrophe::Update(double dt) {
  const double e = time;
  const float s = scale;
  if (e < 4.4) {
    const std::uint32_t n = CountEffectTicks(0.03, e, dt);
    for (std::uint32_t i = 0; i < n; ++i) {
      const double life = 2.4 + 1.2 * u();
      const float v = (1.2f + 0.6f * u()) * s;
      const float k = (0.7f + 0.7f * u()) * v;
      // The square root spreads the landings evenly over the disc: u = 0.25 gives half the radius,
      // and the inner half of the radius holds a quarter of the area.
      const float d = std::sqrt(u()) * 45.0f * s;
      const float a = random_angle();
      const D3DXVECTOR3 landing(position.x + d * std::cos(a), position.y, position.z + d * std::sin(a));
      // The depth grows with the stone's height factor k, so a taller stone starts deeper. The
      // 112.5 above ground doesn't follow the spell's scale.
      tear_up_stone(landing, D3DXVECTOR3(v, k, v), 22.5f * k, 112.5f, life);
      cue(random_bit() ? "ef060" : "ef073");
    }
  }
  if (e >= 0.55 && e < 6.0) {
    const std::uint32_t n = CountEffectTicks(0.1, e, dt);
    for (std::uint32_t i = 0; i < n; ++i) {
      // Without a square root the blasts crowd towards the centre, unlike the stones. This radius
      // is still unscaled; s is applied to the whole offset below.
      const float r = 45.0f * u();
      const float a = random_angle();
      const D3DXVECTOR3 q = position + D3DXVECTOR3(r * std::cos(a), 0.0f, r * std::sin(a)) * s;
      const float b1 = (0.2f + 0.2f * u()) * 45.0f * s;
      const float b2 = (0.4f + 0.4f * u()) * 45.0f * s;
      // The count's parity alternates the two kinds of blast: 0 throws sparks, 1 throws stones.
      SpawnImpactBlast(&q, impacts % 2, b1, b2, true, 0.5 + 0.4 * u());
      for (int j = 0; j < 3; ++j) {
        const float r2 = std::sqrt(u()) * 54.0f * s;
        const float a2 = random_angle();
        // Here r2 already contains s, so the offset must not be scaled again.
        const D3DXVECTOR3 at = position + D3DXVECTOR3(r2 * std::cos(a2), 0.0f, r2 * std::sin(a2));
        SpawnExplosionSprite(&at, true, (0.2f + 0.2f * u()) * 45.0f * s, 1.0, 0.0);
      }
      ++impacts;
      cue(random_bit() ? "ef803" : "ef061");
    }
  }
  // The start of the frame is tested, so a long frame that begins before 4.5 s still plays its
  // cue.
  if (e - dt < 4.5) {
    const std::uint32_t n = CountEffectTicks(2.0, e, dt);
    for (std::uint32_t i = 0; i < n; ++i)
      for (const char* name : {"ef077b", "ef147", "ef148"}) cue(name);
  }
  return e < 7.5;
}

CTempest::CTempest(const D3DXVECTOR3& foot, float size) : CEffect(16, 0.0, 1), position(foot), scale(size) {
  loaded = mesh.Load("eftest_tornad", 27, false);
  // The camera user is added before the early return below, so the destructor's removal is matched
  // even when the mesh is missing.
  effect_camera().add_user();
  CModel* model = loaded && mesh.model ? mesh.model->model : nullptr;
  if (!model) return;
  // Invisible until the reveal.
  mesh.SetAlpha(0.0f);
  sorvane::effect::catalogue::place_effect_mesh(mesh, D3DXVECTOR3(scale, scale, scale), 0.0f, position);
  model->flags |= kModelAdvanced;
  if (model->object) model->object->SetAnimation(0, 0.0);
  // For a box 6 by 8 across at scale 2 the radius is 0.5 · 2 · 10 = 10. Both measures stay 0
  // without a model.
  const D3DXVECTOR3 box = mesh.box_maximum - mesh.box_minimum;
  radius = 0.5f * scale * std::sqrt(box.x * box.x + box.z * box.z);
  height = scale * box.y;
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  D3DXPlaneFromPointNormal(&ground, &position, &up);
  cue("ef077b");
}

CTempest::~CTempest() {
  effect_camera().remove_user();
  fade_field_back();
}

void CTempest::reveal(double t) {
  // The shape pair rises from (0, -2) to (3, 1) over 2 s, holds, and falls back from t = 5.
  if (t < 2.0) {
    // The two ends stay 2 apart: t = 1 gives 1.5 and −0.5, and t = 6 gives the same pair on the
    // way down. At t = 2 and t = 5 the pair is 3 and 1.
    const auto k = static_cast<float>(1.5 * t);
    mesh.SetAlphaRange(k, k - 2.0f);
  } else if (t < 5.0) {
    mesh.SetAlpha(1.0f);
  } else {
    const auto k = static_cast<float>(1.5 * (7.0 - t));
    mesh.SetAlphaRange(k, k - 2.0f);
  }
}

// Two bolts from the top of the tornado down onto a ground point inside it.
void CTempest::strike() {
  const float w = radius;
  // The distance lies between 0.1 and 0.7 of the radius, so bolts avoid both the axis and the rim.
  // A radius of 10 gives 1 to 7.
  const float r = 0.7f * w - 0.6f * w * u();
  const float a = random_angle();
  const D3DXVECTOR3 ground_point = position + D3DXVECTOR3(r * std::cos(a), 0.0f, r * std::sin(a));
  const D3DXVECTOR3 top(ground_point.x, position.y + height, ground_point.z);
  const D3DXVECTOR3 middle(ground_point.x, position.y + height / 2.0f, ground_point.z);
  for (const float width : {1.0f, 0.5f})
    if (CLightningVolt* bolt =
            sorvane::effect::catalogue::spawn_volt_through(top, middle, ground_point, width, 0.7, 0.0f))
      bolt->pinched_ends = false;
}

bool CTempest::Update(double dt) {
  const double e = time;
  if (!loaded || e >= 7.0) return false;
  if (e < 0.8) return true;
  if (crosses(e, dt, 0.8)) {
    cue("ef117b");
    cue("ef940b");
  }
  if (crosses(e, dt, 3.0 + 2.0 / 15.0) || crosses(e, dt, 5.0 + 7.0 / 15.0)) cue("ef077b");
  if (crosses(e, dt, 4.3)) cue("ef940b");
  // From here t counts from the reveal, while the crossings and tick counts keep using e. A limit
  // of t < 3.5 therefore means e < 4.3.
  const double t = e - 0.8;
  reveal(t);
  // The field darkens until the fade back when the tempest goes.
  if (crosses(e, dt, 1.5)) MakeFieldFade(1.0, 0.0f, 0.0);
  if (t < 1.4) return true;
  if (t < 4.9) {
    const std::uint32_t n = CountEffectTicks(0.2, e, dt);
    for (std::uint32_t i = 0; i < n; ++i) strike();
  }
  if (t < 3.5) {
    const std::uint32_t n = CountEffectTicks(0.1, e, dt);
    for (std::uint32_t i = 0; i < n; ++i) {
      const double life = 2.4 + 1.2 * u();
      const float k = 0.6f + 0.3f * u();
      const float h = (0.7f + 0.7f * u()) * k;
      const float reach = std::sqrt(u());
      // A second draw pulls the even spread inwards: the outer limit varies from 48 to 80, so a
      // reach of 0.5 with a limit of 64 lands 32 out. These distances ignore the spell's scale.
      const float d = reach * (80.0f - 32.0f * u());
      const float a = random_angle();
      const D3DXVECTOR3 landing(position.x + d * std::cos(a), position.y, position.z + d * std::sin(a));
      tear_up_stone(landing, D3DXVECTOR3(k, h, k), 40.0f * h, 120.0f, life);
      cue(random_bit() ? "ef060" : "ef073");
    }
  }
  return true;
}

CEffect* NewCTempest(float scale, const D3DXVECTOR3& position) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  return new (std::nothrow) CTempest(position, scale);
}

}  // namespace efEffect

CEffect* SpawnEffect426(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  // The scale shrinks to 0.4, so a request of 1 tears up a circle of radius 18. The spell
  // registers itself, and nothing is handed back to the caller.
  new (std::nothrow) efEffect::CCatastrophe(position, 0.4f * scale);
  return nullptr;
}
