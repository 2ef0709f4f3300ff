/*
 * Plays a laser beam, a dark curse that gathers, collapses and bursts, floating music notes and a
 * gust of hopping rings. CLaser makes its beam in the constructor and gives off rings in Update,
 * while CLastCurse makes its pieces in Update as its clock passes fixed moments. That clock runs
 * at twice the usual rate, and its helpers take the doubled step so that no moment is missed or
 * met twice. Notes and gusts have no controlling object: their pieces are set up in one call and
 * animate through their own tracks.
 */
#include "effect/catalogue/laser_last_curse_music_note_and_gust_burst.h"

#include <bit>
#include <cmath>
#include <new>

#include "core/log.h"
#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/catastrophe_stone_and_fires.h"
#include "effect/catalogue/combo_burst.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/fades_and_lights.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_assets.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr D3DCOLOR kCurseBlue = 0xFF141450u;

double uniform_double() { return sorvane::Xorshift::shared_uniform_double(0.0, 1.0); }

void play(std::initializer_list<const char*> cues) {
  for (const char* cue : cues) PlayEffectSound(cue, 100, 0.0);
}

// Whether the clock t crossed the moment in the last step.
bool crosses(double t, double step, double moment) { return t >= moment && t - step < moment; }

// A billboard of the curse on layer 2 without depth test, its tracks still to be set; null when it
// could not be made.
CBillboard* curse_piece(double life, const BillboardDesc& desc) {
  auto* b = new (std::nothrow) CBillboard(life, desc, 2);
  if (b) b->depth_test = false;
  return b;
}

}  // namespace

namespace efEffect {

// Reads the start point through the pointer at once, so it must not be null. A yaw of 0 points the
// beam along +z, and it always lies level. With no thickness or no memory only the beam is left
// out; the object still lives out its time.
CLaser::CLaser(const D3DXVECTOR3* from, float beam_thickness, double lasts, float yaw, float beam_length)
    : CEffect(16, 0.0, 1),
      life(lasts),
      origin(*from),
      direction(std::sin(yaw), 0.0f, std::cos(yaw)),
      length(beam_length),
      thickness(beam_thickness) {
  // The picture repeats along the beam once per four thicknesses: no thickness, no beam.
  if (thickness == 0.0f) return;
  BillboardDesc desc = quad(origin, 0.0f, length, 0xFFFFFFFFu);
  desc.pivot = D3DXVECTOR2(0.0f, 1.0f);
  // Uses the last quarter of the picture's width. A length of 200 and a thickness of 2 give 25
  // repeats along the beam.
  desc.rect = BillboardRect{0.75f, 0.0f, 1.0f, 0.25f * length / thickness};
  auto* beam = new (std::nothrow) CPrimitive(life, desc, 5);
  if (!beam) return;
  beam->axis = direction;
  beam->orient = true;
  beam->face = true;
  size_to(beam, thickness / 2.0f, length, ease_ramp_05_90);
  // Moves both ends of the picture's range by the same −5, so the picture slides five repeats
  // along the beam over its life without stretching.
  const float run[4] = {0.0f, -5.0f, 0.0f, -5.0f};
  beam->SetTrack(kTrackRect, tween_vec4_offset, ease_linear, run, 4);
  finish(beam, "beam_02");
}

bool CLaser::Update(double dt) {
  // Where the clock stood before this step; the ticks are placed from here.
  const double previous = time - dt;
  const double last = 0.9 * life;
  if (previous < last) {
    const std::uint32_t ticks = CountEffectTicks(0.05, time, dt);
    const float a = 0.8f * thickness;
    // The limit is tested for each tick, so a step that straddles it makes only the rings due
    // before it. For a life of 2 s nothing new appears from 1.8 s on.
    for (std::uint32_t i = 0; i < ticks && previous + 0.05 * i < last; ++i) {
      if (auto* ring = new (std::nothrow) CPrimitive(0.3, square(origin, 0.0f, 0x78C86432u), 5)) {
        size_to(ring, 1.1f * a, 1.1f * a, ease_sqrt2);
        alpha_fade(ring, 0.0f, 0.7f);
        // Turned to the beam's direction, so the ring stands across the beam.
        ring->axis = direction;
        ring->orient = true;
        ring->face = true;
        finish(ring, "circle_02");
      }
      const flaring_band_t band{0.3, 5, 12, 1.5f, 3.0f, 0.7f * a, 4.0f * a, a, 0.0f, ease_square};
      if (CEffectModel* model = spawn_flaring_band(band, origin, 0x64C86432u)) {
        model->axis = direction;
        model->orient_to_axis = true;
      }
    }
  }
  return life > time;
}

CLastCurse::CLastCurse(const D3DXVECTOR3* at, float curse_size) : CEffect(16, 0.0, 1), position(*at), size(curse_size) {
  play({"ef075", "ef104"});
}

// Runs for each update of the opening stage, with the doubled clock and step from Update. Sparks
// fall in from the start, two glows open at 0.5, and turning streaks join from 1.0.
void CLastCurse::gather(double t, double step) {
  const float s = size;
  const std::uint32_t sparks = CountEffectTicks(0.03, t, step);
  for (std::uint32_t i = 0; i < sparks; ++i) {
    const double life = 0.8 + 0.2 * uniform_double();
    const float spark = (1.8f * u() + 1.8f) * s;
    // Sparks start 10 to 15 sizes out and travel in to the centre.
    const float d = (5.0f * u() + 10.0f) * s;
    const float theta = kTwoPi * u();
    const float phi = kTwoPi * u();
    CBillboard* b = curse_piece(life, square(position + d * random_direction(theta, phi), spark, 0xC8141450u));
    if (!b) continue;
    move_to(b, position, ease_square);
    alpha_fade(b, 0.2f, 0.9f);
    finish(b, "ball_02");
  }
  // Tested before the state changes below, so a step long enough to pass both 0.5 and 1.0 still
  // makes the glows.
  if (state == 0 && crosses(t, step, 0.5))
    for (float k : {5.0f, 10.0f}) {
      CBillboard* b = curse_piece(4.2, square(position, 0.0f, kCurseBlue));
      if (!b) continue;
      size_to(b, k * s, k * s, ease_sqrt);
      alpha_fade(b, 0.4f, 0.9f);
      finish(b, "ball_03");
    }
  if (crosses(t, step, 1.0)) state = 1;
  if (state == 1) {
    // The streaks widen with time as well as size, and the time part is not scaled by the size.
    // With s at 0.1, w is 0.25 at moment 1.0 and 0.875 at 2.5.
    const float w = static_cast<float>(((t - 1.0) / 6.0 + s) * 2.5);
    // Two for each tick, so that the loop can turn one each way by the parity of i.
    const std::uint32_t streaks = 2 * CountEffectTicks(0.3, t, step);
    for (std::uint32_t i = 0; i < streaks; ++i) {
      const double life = 1.0 + 0.3 * uniform_double();
      const float k = (0.2f * u() + 0.9f) * w;
      BillboardDesc desc = quad(position - D3DXVECTOR3(0.0f, 2.0f * s, 0.0f), 0.5f * k, 0.0f, 0xC8141450u);
      desc.pivot = D3DXVECTOR2(0.0f, -1.0f);
      CBillboard* b = curse_piece(life, desc);
      if (!b) continue;
      size_to(b, 1.25f * k, 5.0f * k, ease_linear);
      const float turn = i % 2 == 0 ? -kPi : kPi;
      b->SetTrack(kTrackAngle, tween_float, ease_sqrt, &turn, 1);
      alpha_fade(b, 0.4f, 0.9f);
      finish(b, "ball_02");
    }
  }
  if (crosses(t, step, 1.0) || crosses(t, step, 2.0)) play({"ef104"});
}

// Draws a ring in from 40 sizes to nothing in 0.5 s. Update calls it at three close moments, so
// the rings follow one another inward.
void CLastCurse::collapse() const {
  EffectModelDesc desc;
  desc.position = position;
  desc.scale = D3DXVECTOR3(40.0f * size, 0.0f, 40.0f * size);
  desc.inner_colour = kCurseBlue;
  desc.outer_colour = 0x00141450u;
  desc.rect = BillboardRect{0.0f, 0.0f, 8.0f, 1.0f};
  auto* ring = new (std::nothrow) CEffectModel(desc, 2, 0.5);
  if (ring && !ring->model.BuildRing(32, 0.3f, 1.0f)) {
    // A ring without a mesh is dropped here; the cue at the end plays all the same.
    delete ring;
  } else if (ring) {
    D3DTexture* picture = nullptr;
    if (LoadEffectTexture(&picture, "effect06")) {
      ring->SetTexture(picture);
      // Gives up the reference gained by loading, once the ring has been handed the picture.
      picture->Release();
    }
    const D3DXVECTOR3 none(0.0f, 0.0f, 0.0f);
    ring->SetTrack(kModelScale, tween_vec3, ease_square, none, 3);
    const float fade[2] = {0.3f, 1.0f};
    // The tween takes its two moments through separate pointers, hence fade and fade + 1.
    ring->SetTrack(kModelAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
    // The red, green and blue of kCurseBlue (0x14 is 20, 0x50 is 80) as fractions. The ramp keeps
    // this colour and varies only the alpha, so a change of the curse's colour must be made here
    // too.
    constexpr float kR = 20.0f / 255.0f, kB = 80.0f / 255.0f;
    ring->model.SetColorRamp(ease_linear, kR, kR, kB, 0.0f, kR, kR, kB, 1.0f);
    ring->face_camera = true;
    ring->depth_test = false;
  }
  play({"ef082"});
}

void CLastCurse::burst() const {
  const float s = size;
  // Two bars of one width, one four times as high as the other, both thinning to a line.
  for (float h : {s, 4.0f * s})
    if (CBillboard* bar = curse_piece(2.0, quad(position, 120.0f * s, h, kCurseBlue))) {
      size_to(bar, 120.0f * s, 0.0f, ease_linear);
      finish(bar, "ball_02");
    }
  if (CBillboard* glow = curse_piece(2.0, square(position, 15.0f * s, kCurseBlue))) {
    alpha_fade(glow, 0.0f, 0.2f);
    finish(glow, "ball_03");
  }
  if (CBillboard* glow = curse_piece(2.0, square(position, 30.0f * s, kCurseBlue))) {
    size_to(glow, 36.0f * s, 0.0f, ease_linear);
    finish(glow, "ball_03");
  }
  MakeEffectBillboardFast("circle_17", position, 60.0f * s, 0xC8141450u, 2, 0.6);
  MakeEffectBillboardFast("ring00", position, 50.0f * s, 0x64000000u, 2, 2.0);
  new (std::nothrow) CExplode(position + D3DXVECTOR3(0.0f, 5.0f * s, 0.0f), 10.0f * s, 0.0f, 40.0f * s, false,
                              kCurseBlue, 1, true, 3.0);
  play({"ef929", "ef078", "ef079"});
}

// Adds dt on top of the normal advance of the clock, so each update moves it by 2·dt and step must
// match. The moments below are on this clock: 6.5 is reached after about 3.25 s.
bool CLastCurse::Update(double dt) {
  time += dt;
  const double t = time;
  const double step = 2.0 * dt;
  // Judged by the start of the step, so the step that passes 3.0 still gathers and the later
  // moments are looked at from the next update.
  if (t - step < 3.0) {
    gather(t, step);
    return true;
  }
  // One branch runs in an update, the earliest first, so two collapse moments inside one step make
  // a single ring.
  if (crosses(t, step, 3.8) || crosses(t, step, 3.9) || crosses(t, step, 4.0)) {
    collapse();
  } else if (crosses(t, step, 4.5)) {
    burst();
  } else if (crosses(t, step, 5.5)) {
    MakeScreenFade(0xFF000000u, 2, 1.5, 0.333, 0.666);
  } else if (t >= 6.5) {
    return false;
  }
  return true;
}

}  // namespace efEffect

// Draws one cell of the atlas, counted along the rows. Note 6 is column 2, row 1, so its rectangle
// runs from (0.5, 0.25) to (0.75, 0.5). Each note differs a little: the hop goes up to one size up
// or down, and the tilt up to 18 degrees either way.
CBillboard* SpawnMusicNote(const D3DXVECTOR3* position, int note, float size) {
  if (note < 0 || note > 15) {
    DebugPrintf("effect %d: the music note %d names no cell of the 4 x 4 atlas (0 to 15)",
                sorvane::effect::dispatching_id(), note);
    return nullptr;
  }
  const D3DXVECTOR3 hop = *position + D3DXVECTOR3(0.0f, (2.0f * u() - 1.0f) * size, 0.0f);
  const float s1 = (0.2f * u() + 0.8f) * size;
  const float s2 = (0.4f * u() + 1.1f) * s1;
  const float angle = 0.6283185f * u() - 0.3141593f;
  BillboardDesc desc = square(*position, s1, 0xFFFFFFFFu, angle);
  const float cu = static_cast<float>(note % 4) / 4.0f;
  const float cv = static_cast<float>(note / 4) / 4.0f;
  desc.rect = BillboardRect{cu, cv, cu + 0.25f, cv + 0.25f};
  auto* b = new (std::nothrow) CBillboard(0.8, desc, 2);
  if (!b) return nullptr;
  move_to(b, hop, ease_abs_sin2);
  size_to(b, s2, s2, ease_abs_sin4);
  alpha_fade(b, 0.1f, 0.9f);
  return finish(b, "musical01");
}

CEffect* SpawnEffect598(const D3DXVECTOR3& position, int value, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  const float theta = kTwoPi * u();
  // Between −1.1 and −0.1, so the note always appears on the −z side of the point, never level
  // with it unless r is 0.
  const float forward = -std::fabs(std::sin(theta)) - 0.1f;
  const float height = (u() + 1.0f) * scale;
  const float r = std::sqrt(u()) * 2.0f * scale;
  const D3DXVECTOR3 at = position + D3DXVECTOR3(r * std::cos(theta), height, r * forward);
  // The value carries the bits of a float. A negative number asks for a random note from the first
  // twelve cells; 12 to 15 appear only when asked for, and SpawnMusicNote refuses anything higher.
  int note = saturating_cast<int>(std::bit_cast<float>(value));
  if (note < 0) note = sorvane::global_rand() % 12;
  SpawnMusicNote(&at, note, scale);
  return nullptr;
}

CEffectModel* SpawnHopRing(const D3DXVECTOR3* position, D3DCOLOR colour, float width, float height, float first_radius,
                           int layer, double life, double delay) {
  EffectModelDesc desc;
  desc.position = *position;
  desc.scale = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  desc.inner_colour = desc.outer_colour = colour;
  desc.rect = BillboardRect{0.0f, 0.0f, 4.0f, 1.0f};
  auto* ring = new (std::nothrow) CEffectModel(desc, layer, life);
  if (!ring || !ring->model.BuildRing(12, first_radius, 1.0f)) return ring;
  D3DTexture* picture = nullptr;
  if (LoadEffectTexture(&picture, "effect01")) {
    ring->SetTexture(picture);
    picture->Release();
  }
  // Clears the alpha of the inner colour alone, after both were set alike, so the ring is clear at
  // its inner edge and coloured at the outer.
  ring->base.inner_colour &= 0x00FFFFFFu;
  const D3DXVECTOR3 top(width, height, width);
  ring->SetTrack(kModelScale, tween_vec3_hop, ease_linear, top, 3);
  const float fade[2] = {0.1f, 0.9f};
  ring->SetTrack(kModelAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
  // Rings on layer 2 are drawn without culling, those on other layers with it.
  ring->cull = layer != 2;
  ring->time = -delay;
  return ring;
}

// Makes the same two ring shapes twice, in blue on layer 2 and in faint white on layer 5. The
// delay is passed to every piece, which keeps the gust together when it starts late.
CPrimitive* SpawnGustBurst(const D3DXVECTOR3& position, float size, double delay) {
  if (!sorvane::effect::catalogue::finite_request(position, size)) return nullptr;
  const float s = size;
  SpawnHopRing(&position, 0xFF5AC8FFu, 0.8f * s, 8.0f * s, 1.0f, 2, 0.5, delay);
  SpawnHopRing(&position, 0xFF5AC8FFu, s, 4.0f * s, 2.0f, 2, 0.5, delay);
  SpawnHopRing(&position, 0x40FFFFFFu, 0.8f * s, 8.0f * s, 1.0f, 5, 0.5, delay);
  SpawnHopRing(&position, 0x40FFFFFFu, s, 4.0f * s, 2.0f, 5, 0.5, delay);
  SpawnTexturedBurst("ball_03", &position, 1.2f * s, 8.0f * s, 0.2f * s, 0x6487CDEBu, 5, 12, false, delay);
  CPrimitive* swirl = nullptr;
  for (int i = 0; i < 6; ++i) {
    const float k = (0.4f * u() + 0.8f) * s;
    const D3DCOLOR colour = i % 2 == 1 ? 0xA087CDEBu : 0xA0FFFFFFu;
    swirl = SpawnWindSwirl(position + D3DXVECTOR3(0.0f, 0.1f, 0.0f), colour, 0.5f * k, 2.0f * k, 0.6, 5);
    // With no delay the swirls start from 0.25 to 0.65 s, white and blue in turn.
    if (swirl) swirl->age = -(0.25 + 0.08 * i + delay);
  }
  // Only the last swirl is handed back, and it is null if that one could not be made, even when
  // the others were.
  return swirl;
}

CEffect* SpawnEffect220(const D3DXVECTOR3& position, float scale, float direction) {
  if (!sorvane::effect::catalogue::finite_aimed_request(position, scale, direction)) return nullptr;
  play({"ef925b", "ef077c", "ef048", "ef082", "ef810"});
  SpawnShineFlash(position, 0x00C86432u, 3.0f * scale, 0x00C83232u, 2.0, 0.0);
  // The scale sets the thickness only; the beam is 200 long and lasts 2 s at any scale.
  new (std::nothrow) efEffect::CLaser(&position, scale, 2.0, direction, 200.0f);
  return nullptr;
}

CEffect* SpawnEffect221(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  // A requested scale of 10 gives a curse of size 1, the unit its distances are multiplied by.
  new (std::nothrow) efEffect::CLastCurse(&position, scale / 10.0f);
  return nullptr;
}
