/*
 * Runs one iceberg from rising mesh to burst on a single clock. The constructor loads and poses
 * the mesh and takes the effect camera; Update then compares its time with fixed moments, firing
 * one-off steps through crosses and feeding the steady sprays by ticks while their time windows
 * are open. The helpers spray, crown_flash, burst and glitter are const: they only read the
 * position and sizes and release particles that nothing here keeps track of. The destructor gives
 * the camera back, so each construction is matched.
 */
#include "effect/catalogue/iceberg.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "device/object/d3d_object.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/fades_and_lights.h"
#include "effect/catalogue/mesh_placement.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_camera.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/effect_view.h"
#include "effect/particle_toolkit.h"
#include "effect/random_points.h"
#include "effect/toolkit_support.h"
#include "field/field_map.h"
#include "field/model.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kIcePi = 3.14159265f;
// The alpha byte is 0 in both colours; glinting fills it in for each particle.
constexpr D3DCOLOR kIceBlue = 0x6464C8u;
constexpr D3DCOLOR kIceViolet = 0x643296u;

// True for the one frame whose span (t − dt, t] holds the moment: with dt = 0.02, t = 0.51 fires
// 0.5 and the next frame, starting at 0.51, does not. It relies on frames following each other
// without gaps; a frame of dt 0 never fires.
bool crosses(double t, double dt, double moment) { return t >= moment && t - dt < moment; }

void cue(const char* name, int volume = 100) { PlayEffectSound(name, volume, 0.0); }

std::uint32_t word() { return sorvane::Xorshift::shared_next(); }

// An alpha of 160 to 239 with the colour's red, green and blue.
D3DCOLOR glinting(D3DCOLOR rgb) { return with_alpha(rgb, 160u + word() % 80u); }

// A piece that falls by `drop` under the square of the seconds it has lived and flickers away.
void fall_and_flicker(CBillboard* piece, float drop) {
  const D3DXVECTOR3 fall(0.0f, -drop, 0.0f);
  // An offset track moves the piece relative to where it was made, so only the fall is given, not
  // an end point.
  piece->SetTrack(kTrackPosition, tween_vec3_offset, ease_square, fall, 3);
  const float attack = 0.0f, release = 1.0f;
  piece->SetTrack(kTrackAlpha, tween_float_attack_release, random_drop_curve, &attack, 1, &release);
}

// A random direction of the upper half, turned from the vertical toward the camera.
D3DXVECTOR3 burst_direction() {
  D3DXVECTOR3 d;
  RandomUnitVector(&d);
  // Folds the lower half of the sphere onto the upper one before the turn.
  d.y = std::abs(d.y);
  D3DXQUATERNION turn;
  // Carries the vertical onto the reverse of the view direction, so the middle of the half sphere
  // faces the viewer and pieces fly outward past the camera rather than away from it.
  rotation_onto_axis(&turn, 0.0f, -effect_view().direction);
  D3DXMATRIX m;
  D3DXMatrixRotationQuaternion(&m, &turn);
  D3DXVECTOR3 out;
  // A rotation keeps the length at 1, so a caller's reach is exactly the distance flown.
  D3DXVec3TransformNormal(&out, &d, &m);
  return out;
}

}  // namespace

namespace efEffect {

CIceberg::CIceberg(const D3DXVECTOR3& foot, const D3DXVECTOR3& scale, float size_unit)
    : CEffect(16, 0.0, 1), position(foot), unit(size_unit), width(70.0f * scale.x), height(60.0f * scale.y) {
  loaded = mesh.Load("ice04", 27, false);
  if (loaded) mesh.SetAlpha(1.0f);
  // Taken even when the mesh failed to load, because the destructor gives it back without asking.
  effect_camera().add_user();
  // Stays null if loading failed or there is no model behind the mesh, and the whole placement is
  // then skipped.
  CModel* model = loaded && mesh.model ? mesh.model->model : nullptr;
  if (model) {
    // The mesh has to be placed and its animation chosen before the zero-length advance below,
    // which works out the first pose from them.
    sorvane::effect::catalogue::place_effect_mesh(mesh, scale, 0.0f, foot);
    model->flags |= kModelAdvanced;
    if (model->object) model->object->SetAnimation(0, 0.0);
    // The first pose at once.
    CModel::AdvanceAll(0.0, nullptr);
  }
  cue("ef077b");
}

CIceberg::~CIceberg() {
  effect_camera().remove_user();
  // Runs on every way out, including the early end after a failed load.
  MakeFieldFade(1.0, 1.0f, 0.0);
}

// Crystals and glints sprayed from under the foot up to the crown along c = k³ of the spray's time,
// each falling and flickering away.
void CIceberg::spray(double e, double dt) const {
  const float m = unit;
  const std::uint32_t n = CountEffectTicks(0.01, e, dt);
  for (std::uint32_t i = 0; i < n; ++i) {
    // The spray time of tick i, counted from the frame's start so that several ticks in one long
    // frame are spread along the path instead of starting from one spot. With e = 0.655 and dt =
    // 0.02 the first tick has k = 0.635 / 1.27 = 0.5 and c = 0.125.
    const double k = (static_cast<double>(i) * 0.01 + (e - dt)) / 1.27;
    const auto c = static_cast<float>(k * k * k);
    // Grows from 1 at the foot to 1 + unit at the crown, and widens both the pieces and the ball
    // they are scattered in.
    const float g = c * m + 1.0f;
    // Begins 10 units of size below the foot, hidden by the floor at first, and reaches the full
    // height at c = 1. The cube makes it creep, then shoot up.
    const D3DXVECTOR3 line(position.x, position.y - 10.0f * m + (height + 10.0f * m) * c, position.z);
    const double life = 1.0 + 0.2 * u();
    const float side = (0.5f + 0.5f * u()) * g;
    const float angle = random_angle();
    const D3DCOLOR colour = glinting(kIceBlue);
    D3DXVECTOR3 offset;
    RandomPointInSphere(&offset, 10.0f * g);
    const D3DXVECTOR3 at = line + offset;
    if (auto* crystal = new (std::nothrow) CBillboard(life, square(at, side, colour, angle), 5)) {
      // The fall is a multiple of the piece's own side, so large pieces drop farther than small
      // ones.
      fall_and_flicker(crystal, (4.0f + 2.0f * u()) * side);
      finish(crystal, "cross_00");
    }
    for (int j = 0; j < 2; ++j) {
      const double glint_life = 1.0 + 0.2 * u();
      // The second glint is drawn from twice the size range of the first, and it is the blue one.
      const float glint_side = (0.5f + u()) * g * static_cast<float>(j + 1);
      // A random direction first, then a distance up to 6 g along it.
      D3DXVECTOR3 direction;
      RandomUnitVector(&direction);
      const D3DXVECTOR3 near = 6.0f * g * u() * direction;
      const D3DCOLOR glint_colour = glinting(j == 0 ? kIceViolet : kIceBlue);
      auto* glint = new (std::nothrow) CBillboard(glint_life, square(at + near, glint_side, glint_colour), 5);
      // A failed allocation costs only this glint; the rest of the spray goes on.
      if (!glint) continue;
      fall_and_flicker(glint, (4.0f + 2.0f * u()) * glint_side);
      finish(glint, "ball_02");
    }
  }
}

// The flare at the foot: a glow, two shock rings and a cross of two stretching flares.
void CIceberg::crown_flash() const {
  const float r = 30.0f * unit;
  MakeEffectBillboardFast("circle_11", position, 0.8f * r, 0xFF6464C8u, 5, 1.0);
  SpawnShockRingFacing(position, 0xFF6464C8u, 0.7f * r, 0xA0643296u, 1.0f, 1.2);
  SpawnShockRing(position, 0xFF6464C8u, 1.6f * r, 0xA0643296u, 1.0f, 1.2);
  // Start and end sizes in units of r. Each flare keeps one side at 0.4 and stretches the other
  // from 0 to 1.6, and as both are turned by the same angle they form a cross.
  const struct { float x0, y0, x1, y1; } flares[2] = {{0.4f, 0.0f, 0.4f, 1.6f}, {0.0f, 0.4f, 1.6f, 0.4f}};
  for (const auto& f : flares) {
    auto* flare = new (std::nothrow) CBillboard(1.0, quad(position, f.x0 * r, f.y0 * r, 0xFF6464C8u, kIcePi / 4.0f), 5);
    if (!flare) continue;
    // Without this the mesh standing at the same spot would cover the flares.
    flare->depth_test = false;
    size_to(flare, f.x1 * r, f.y1 * r, ease_sqrt);
    alpha_fade(flare, 0.1f, 0.8f);
    finish(flare, "cross_01");
  }
  for (const char* name : {"ef933", "ef075", "ef805"}) cue(name);
}

// The burst at 4.9 s: shock rings and gathering glows over the foot, shard trails and ice shards
// flying out of it toward the camera's side.
void CIceberg::burst() const {
  const float m = unit;
  const D3DXVECTOR3 b = position + D3DXVECTOR3(0.0f, 3.0f * m, 0.0f);
  // The rings start 0.05 s apart, the later two held back by a negative time.
  for (int i = 0; i < 3; ++i)
    if (CEffectModel* ring = SpawnShockRingFacing(b, 0xC86464C8u, 64.0f * m, 0xC8643296u, 0.3f, 0.5))
      ring->time = -0.05 * i;
  for (const D3DCOLOR colour : {0x78FFFFFFu, 0x786464C8u})
    new (std::nothrow) CConcentrate(b, 48.0f * m, 0.2f, colour, 0u, 5, 0.15, 0.005);
  for (int i = 0; i < 64; ++i) {
    const float side = (2.0f + 2.0f * u()) * m;
    const double life = 0.7 + 0.4 * u();
    const float reach = (0.7f + 0.6f * u()) * 50.0f * m;
    const D3DXVECTOR3 d = burst_direction();
    // Made with alpha 0, so what is seen of it comes from the alpha track set below.
    auto* trail = new (std::nothrow) CBBAfter(life, square(position, side, 0x006464C8u), 5);
    if (!trail) continue;
    trail->interval = 0.1;
    trail->image_life = life;
    // The reach is 0.7 to 1.3 times 50 units of size: at unit 0.35, between 12.25 and 22.75.
    move_to(trail, position + reach * d, ease_sqrt);
    const float alpha = 0.7f + 0.2f * u();
    trail->SetTrack(kTrackAlpha, tween_float, random_drop_curve, &alpha, 1);
    finish(trail, "cross_00");
  }
  // The quarters of "ice_05" a shard may show (never the lower left).
  constexpr BillboardRect kQuarters[3] = {{0.0f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 1.0f, 0.5f}, {0.5f, 0.5f, 1.0f, 1.0f}};
  for (int i = 0; i < 64; ++i) {
    // The choice is kept because it decides two things that must agree: the part of the image
    // shown here and the texture given at the end.
    const bool fifth = (word() & 1u) != 0;
    const BillboardRect rect = fifth ? kQuarters[word() % 3u] : BillboardRect{0.5f, 0.5f, 1.0f, 1.0f};
    const float side = (4.0f + 4.0f * u()) * m;
    const float angle = random_angle();
    const D3DCOLOR colour = glinting(kIceBlue);
    const double life = 0.9 + 0.5 * u();
    BillboardDesc desc = square(position, side, colour, angle);
    desc.rect = rect;
    auto* shard = new (std::nothrow) CBillboard(life, desc, 5);
    if (!shard) continue;
    // Its direction first, then how far it flies along it.
    const D3DXVECTOR3 d = burst_direction();
    const float reach = (0.7f + 0.6f * u()) * 65.0f * m;
    move_to(shard, position + reach * d, ease_sqrt);
    // Up to half a turn either way, added to the random starting angle by the offset track.
    const float spin = 2.0f * kIcePi * u() - kIcePi;
    shard->SetTrack(kTrackAngle, tween_float_offset, ease_linear, &spin, 1);
    alpha_fade(shard, 0.1f, 0.8f);
    finish(shard, fifth ? "ice_05" : "ice_04");
  }
  for (const char* name : {"ef093", "ef095", "ef376"}) cue(name);
  cue("ef382", 95);
  cue("ef806");
}

// Glints rising and stretching out of a ball that widens over the 0.6 s after the burst.
void CIceberg::glitter(double e, double dt) const {
  const std::uint32_t n = CountEffectTicks(0.01, e, dt);
  for (std::uint32_t i = 0; i < n; ++i) {
    // A frame that began before the burst starts its first tick at the burst (no root of a negative).
    const double since = std::max(0.0, static_cast<double>(i) * 0.01 + (e - 4.9 - dt));
    // The root makes the ball open fast and then slow down: 0.15 s after the burst it already has
    // half the width, and at 0.6 s all of it.
    const auto radius = static_cast<float>(std::sqrt(since / 0.6)) * width;
    for (int j = 1; j <= 2; ++j) {
      const double life = 0.7 + 0.1 * u();
      D3DXVECTOR3 offset;
      RandomPointInSphere(&offset, radius);
      // Takes no size unit, so the glints are equally large at any scale while the ball they fill
      // follows the width.
      const float q = (2.0f + 2.0f * u()) * static_cast<float>(j);
      const D3DCOLOR colour = glinting(kIceBlue);
      auto* glint = new (std::nothrow) CBillboard(life, quad(position + offset, 0.4f * q, q, colour), 5);
      if (!glint) continue;
      const D3DXVECTOR3 rise(0.0f, (2.0f + 2.0f * u()) * q, 0.0f);
      glint->SetTrack(kTrackPosition, tween_vec3_offset, ease_linear, rise, 3);
      // Thins the glint to a quarter of its width and stretches it to five times its height: q = 4
      // goes from 1.6 by 4 to 0.4 by 20.
      size_to(glint, 0.1f * q, 5.0f * q, ease_linear);
      alpha_fade(glint, 0.1f, 0.7f);
      finish(glint, "ball_02");
    }
  }
}

bool CIceberg::Update(double dt) {
  const double e = time;
  // A failed mesh ends the effect here before any particle is made.
  if (!loaded || e >= 6.8) return false;
  const float r = 30.0f * unit;
  const D3DXVECTOR3 crown = position + D3DXVECTOR3(0.0f, height, 0.0f);
  // The moments are tested in time order, so a long frame that passes several still fires them in
  // sequence. The steady sprays look only at the current time and are skipped once it is past
  // their window.
  if (crosses(e, dt, 0.5)) crown_flash();
  if (e < 1.27) spray(e, dt);
  if (crosses(e, dt, 2.0)) {
    SpawnShockRingFacing(crown, 0xFF6464C8u, 3.6f * r, 0xA0643296u, 1.0f, 0.5);
    MakeEffectBillboardFast("circle_11", crown, 2.0f * r, 0xFF6464C8u, 5, 0.7);
    new (std::nothrow) CConcentrate(crown, 40.0f * unit, 0.3f, 0x786464C8u, 0u, 5, 0.15, 0.005);
    for (const char* name : {"ef051", "ef093", "ef095"}) cue(name);
  }
  if (crosses(e, dt, 2.7)) MakeEffectBillboardFast("circle_11", crown, 1.5f * r, 0xFF6464C8u, 5, 0.7);
  if (e >= 2.7 && e < 3.5) {
    const std::uint32_t n = CountEffectTicks(0.05, e, dt);
    for (std::uint32_t i = 0; i < n; ++i) {
      // A plain draw without a square root, so the flashes gather toward the middle of the crown.
      const float across = u() * width;
      const float a = random_angle();
      const D3DXVECTOR3 at = crown + D3DXVECTOR3(across * std::cos(a), 0.0f, across * std::sin(a));
      MakeEffectBillboardFast("circle_11", at, (0.9f + 0.6f * u()) * r, 0xFF6464C8u, 5, 0.7);
      // Inside the loop, so each flash has its own cue, about one every 0.05 s.
      cue("ef933");
    }
  }
  if (crosses(e, dt, 2.9)) cue("ef806");
  if (e >= 2.9 && e < 3.7) {
    const std::uint32_t n = CountEffectTicks(0.05, e, dt);
    for (std::uint32_t i = 0; i < n; ++i) cue("ef005");
  }
  if (crosses(e, dt, 4.9)) burst();
  if (e >= 4.9 && e < 5.5) glitter(e, dt);
  // Only hides the mesh; the effect lives on to 6.8 s while the last glints fade. Clearing the
  // flag again each frame changes nothing.
  if (e >= 6.2)
    if (CModel* model = mesh.model ? mesh.model->model : nullptr) model->flags &= ~kModelDrawn;
  return true;
}

}  // namespace efEffect

CEffect* SpawnEffect425(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  const float s = scale;
  // At scale 1 this gives a width of 70·0.7 = 49, a height of 60·0.25 = 15 and a unit of 0.35.
  new (std::nothrow) efEffect::CIceberg(position, D3DXVECTOR3(0.7f * s, 0.25f * s, 0.7f * s), 0.35f * s);
  return nullptr;
}
