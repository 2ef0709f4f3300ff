/*
 * Builds a pillar of light with lightning bursts round it, a ring of similar pillars, and a smoke
 * spiral turned to the camera. The CHoumeizan constructor makes the lasting parts and plays the
 * cues; its updates then add columns and volts on two separate clocks until the count of bursts
 * ends the effect. The spawners check their numbers first and put 6 in place of a zero size, and
 * the pillar ones open with ground flashes. The view helpers read the camera when called, so
 * pieces already made keep the facing they were given.
 */
#include "effect/catalogue/houmeizan_lightning_pillar.h"

#include <cmath>
#include <new>

#include "device/d3d/d3d_application.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/rotate_attack_sword_skill_and_pillar.h"
#include "effect/effect_sound.h"
#include "effect/effect_view.h"
#include "effect/lightning.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"
#include "field/vector_math.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::finite_request;

namespace {

constexpr float kPi = 3.14159265f;

// The rotation that turns the vertical onto the camera's view direction.
D3DXMATRIX vertical_onto_view() {
  // Axis and angle start as a valid identity rotation, in case the view direction already is the
  // vertical and no axis is found.
  D3DXVECTOR3 axis(0.0f, 1.0f, 0.0f);
  float angle = 0.0f;
  axis_angle_between(&axis, &angle, D3DXVECTOR3(0.0f, 1.0f, 0.0f), effect_view().direction);
  D3DXMATRIX r;
  D3DXMatrixRotationAxis(&r, &axis, angle);
  return r;
}

// The camera-facing turn: the view's yaw about the vertical, its pitch about the camera's side axis,
// its roll about the view direction.
D3DXMATRIX camera_facing_turn() {
  const EffectView& view = effect_view();
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  D3DXVECTOR3 side = view.side;
  D3DXVECTOR3 direction = view.direction;
  // The axes are normalised as local copies, so the shared effect view is not altered.
  D3DXVec3Normalize(&side, &side);
  D3DXVec3Normalize(&direction, &direction);
  D3DXMATRIX yaw, pitch, roll, turn;
  D3DXMatrixRotationAxis(&yaw, &up, view.yaw);
  D3DXMatrixRotationAxis(&pitch, &side, view.pitch);
  D3DXMatrixRotationAxis(&roll, &direction, view.roll);
  // With row vectors the left factor acts first: yaw, then pitch, then roll. Another order would
  // give another facing.
  D3DXMatrixMultiply(&turn, &yaw, &pitch);
  D3DXMatrixMultiply(&turn, &turn, &roll);
  return turn;
}

// The two flash rings, the white flash, then what follows.
void opening_flashes(const D3DXVECTOR3& at, float s, D3DCOLOR colour) {
  sorvane::effect::catalogue::spawn_ground_flashes(at, colour, 3.0f * s, 0.08);
}

}  // namespace

namespace efEffect {

CHoumeizan::CHoumeizan(const D3DXVECTOR3& at, float size) : CEffect(16, 0.0, 1), position(at), scale(size) {
  namespace cat = sorvane::effect::catalogue;
  const float s = scale;
  // The size divides here, so it must not be zero; both functions that construct this class
  // replace 0 by 6 beforehand.
  cat::spawn_pillar_beam(at, "beam_00", particle_life, 0.5f * s, 10.0f / s, 0.0, true);
  // Each disc is 1.4 times the one before: 6, 8.4 and 11.76 for a size of 6.
  for (const float d : {s, 1.4f * s, 1.96f * s}) cat::spawn_pillar_disc(at, 0xA06464C8u, d, particle_life, 0.0, true);
  cat::spawn_pillar_volts(at, 0.4f * s, 0.175f * s, particle_life, 0.0, true, nullptr);
  cat::spawn_ground_flashes(at, 0x646464C8u, 30.0f, 0.05);
  for (const char* cue : {"ef077", "ef078b", "ef153", "ef933", "ef931", "ef930", "ef803"})
    PlayEffectSound(cue, 100, 0.0);
}

bool CHoumeizan::Update(double dt) {
  const float column = 1.5f * scale;
  const std::uint32_t columns = CountEffectTicks(0.08, time, dt);
  for (std::uint32_t i = 0; i < columns; ++i) {
    sorvane::effect::catalogue::spawn_ring_column(position, column, 0x786464C8u, true);
    // The ring grows from 0.411 to 1.37 columns, a little over three times its first size.
    if (auto* ring = new (std::nothrow) CPrimitive(0.4, square(position, 0.411f * column, 0x646464C8u), 5)) {
      size_to(ring, 1.37f * column, 1.37f * column, ease_linear);
      finish(ring, "circle_19");
    }
  }
  const std::uint32_t n = CountEffectTicks(0.02, time, dt);
  // Leaving here avoids building the view rotation in an update that has no burst to make.
  if (n == 0) return true;
  const D3DXMATRIX r = vertical_onto_view();
  for (std::uint32_t k = 0; k < n; ++k) {
    // The reach of 40 to 60 units does not follow scale; only the widths of the volts and the
    // sizes of the sparks do.
    const float radius = 40.0f + 20.0f * u();
    const float a = random_angle();
    // Both volts share angle and radius and so run along one line, a thin one and one with three
    // times the width factor.
    for (int i = 0; i < 2; ++i) {
      const D3DXVECTOR3 flat(radius * std::cos(a), 0.0f, radius * std::sin(a));
      D3DXVECTOR3 d;
      // The flat offset is turned into the plane facing the camera, so the volts spread across the
      // screen and not along the ground.
      D3DXVec3TransformNormal(&d, &flat, &r);
      const float w = (0.1f + 0.05f * u()) * (i == 0 ? 1.0f : 3.0f) * scale;
      if (CLightningVolt* volt =
              sorvane::effect::catalogue::spawn_volt_through(position, position + d / 2.0f, position + d, w, 0.7, 0.0f))
        volt->depth_test = false;
    }
    for (int j = 0; j < 6; ++j) {
      // Odd sparks are full size and even ones half; the first two are violet and the other four
      // blue.
      const float size = (0.8f + 0.8f * u()) * scale * (j % 2 == 1 ? 1.0f : 0.5f);
      const float reach = (0.6f + 0.3f * u()) * radius;
      // The sparks use the unturned angle, so they stay level with the position and reach 0.36 to
      // 0.81 of the volts' radius at most apart from their own draw of 0.6 to 0.9.
      const D3DXVECTOR3 to = position + D3DXVECTOR3(reach * std::cos(a), 0.0f, reach * std::sin(a));
      if (CBillboard* spark = SpawnGlowToTarget(position, to, j < 2 ? 0xFF643296u : 0xFF6464C8u, 0.7, size))
        spark->depth_test = false;
    }
    // Counting inside the loop stops at the twentieth burst even in a long step. At one burst per
    // 0.02 s the effect lasts about 0.4 s.
    if (++bursts >= 20) return false;
  }
  return true;
}

}  // namespace efEffect

D3DXMATRIX sorvane::effect::catalogue::camera_frame() {
  const D3DApplication* app = D3DApplication::Instance();
  // Without an application the camera is taken to look along z with y up, the same frame the
  // rotation starts from.
  const D3DXVECTOR3 view = app ? app->view_direction : D3DXVECTOR3(0.0f, 0.0f, 1.0f);
  const D3DXVECTOR3 up = app ? app->up : D3DXVECTOR3(0.0f, 1.0f, 0.0f);
  D3DXMATRIX m;
  rotation_between_frames(&m, D3DXVECTOR3(0.0f, 0.0f, 1.0f), D3DXVECTOR3(0.0f, 1.0f, 0.0f), view, up);
  return m;
}

// Unlike SpawnEffect546, this hands the effect back to the caller and makes no opening flashes.
CEffect* efEffect::NewCHoumeizan(float scale, const D3DXVECTOR3& position) {
  if (!finite_request(position, scale)) return nullptr;
  return new (std::nothrow) CHoumeizan(position, scale == 0.0f ? 6.0f : scale);
}

CEffect* SpawnEffect546(const D3DXVECTOR3& position, float size) {
  if (!finite_request(position, size)) return nullptr;
  const float s = size == 0.0f ? 6.0f : size;
  opening_flashes(position, s, 0x646464C8u);
  new (std::nothrow) efEffect::CHoumeizan(position, s);
  return nullptr;
}

CEffect* SpawnEffect612(const D3DXVECTOR3& position, float scale) {
  if (!finite_request(position, scale)) return nullptr;
  const float s = scale == 0.0f ? 6.0f : scale;
  opening_flashes(position, s, 0x64C86432u);
  for (int j = 0; j < 5; ++j) {
    // Five pillars stand 72 degrees apart on a circle of radius s, round a central one of 1.5
    // times their size.
    const float a = 2.0f * kPi * static_cast<float>(j) / 5.0f;
    new (std::nothrow)
        efEffect::CLindelSkill7(position + D3DXVECTOR3(s * std::cos(a), 0.0f, s * std::sin(a)), false, 0.2, s);
  }
  new (std::nothrow) efEffect::CLindelSkill7(position, false, 0.0, 1.5f * s);
  return nullptr;
}

CEffect* SpawnEffect655(const D3DXVECTOR3& position, std::uint32_t colour, float size, float angle, float radius,
                        float delay) {
  if (!finite_request(position, size) || !std::isfinite(radius) || !std::isfinite(delay)) return nullptr;
  const D3DXMATRIX m = sorvane::effect::catalogue::camera_frame();
  const D3DXVECTOR3 slash(std::sin(angle), std::cos(angle), 0.0f);
  D3DXVECTOR3 turned;
  D3DXVec3TransformNormal(&turned, &slash, &m);
  // The sign decides which way the spiral winds: it follows whether the slash, once turned to the
  // camera, points down or up in the world.
  const float sigma = turned.y < 0.0f ? 1.0f : -1.0f;
  const D3DXMATRIX q = camera_facing_turn();
  for (int k = 0; k < 40; ++k) {
    const float f = static_cast<float>(k) / 40.0f;
    for (int i = 0; i < 4; ++i) {
      // Each of the four arms starts a quarter turn from the next and winds through half a turn.
      // At k = 20, f is 0.5, so an arm has turned 90 degrees and stands at half the radius.
      const float t = sigma * f * kPi + static_cast<float>(i) * kPi / 2.0f;
      const D3DXVECTOR3 arm(std::sin(t), std::cos(t), 0.0f);
      D3DXVECTOR3 out;
      D3DXVec3TransformNormal(&out, &arm, &q);
      // The negative age delays each puff by its place on the arm: k = 20 starts 0.25 s after the
      // given delay, so the spiral grows outward from the centre in about half a second.
      SpawnSmokeColumn(position + out * (f * radius), colour, 0.3f * size, nullptr, false, 5.0f, 5, 0.3,
                       -(static_cast<double>(delay) + 0.5 * f));
    }
  }
  return nullptr;
}
