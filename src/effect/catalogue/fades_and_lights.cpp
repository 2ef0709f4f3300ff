/*
 * Runs screen fades, plain timers and point lights, each as an effect that lives until its Update
 * returns false. A screen fade works out its colour from its alpha track at every Draw. A light
 * takes two objects: CLight turns its clock into a level and a range, and CAutoLight waits, then
 * switches that light from rising to falling and ends. Lights also stand in the shared effect
 * light list from construction to destruction.
 */
#include "effect/catalogue/fades_and_lights.h"

#include <algorithm>
#include <cfloat>
#include <new>

#include "device/d3d/d3d_application.h"
#include "effect/state_guards.h"

namespace efEffect {

CScreenFade::CScreenFade(double fade_duration, std::uint32_t fill_colour, int mode)
    : CEffect(8, 0.0, 1),
      duration(fade_duration),
      colour(fill_colour),
      base_alpha(fill_colour >> 24),
      blend_mode(mode) {}

bool CScreenFade::Update(double) { return duration > time; }

D3DCOLOR CScreenFade::fill_colour() const {
  float k = 0.0f;
  const float one = 1.0f;
  // The callback is called without a test, so the alpha track must be set before the first Draw,
  // as MakeScreenFade does. It moves k between 0 and 1.
  alpha_track.callback(&k, &one, time, duration, alpha_track.curve, alpha_track.a, alpha_track.b);
  const auto alpha = static_cast<std::uint32_t>(static_cast<float>(base_alpha) * k);
  std::uint32_t r = (colour >> 16) & 0xFFu, g = (colour >> 8) & 0xFFu, b = colour & 0xFFu;
  // Mode 6 blends by source colour and ignores alpha, so the strength has to go into the channels:
  // red 200 at alpha 100 becomes 78.
  if (blend_mode == 6) {
    r = r * alpha / 255u;
    g = g * alpha / 255u;
    b = b * alpha / 255u;
  }
  return ((alpha & 0xFFu) << 24) | (r << 16) | (g << 8) | b;
}

bool CScreenFade::Draw() {
  screen_overlay_states_t overlay;
  overlay.Set();
  D3DApplication* app = D3DApplication::Instance();
  IDirect3DDevice9* device = app ? app->device : nullptr;
  // These must follow overlay.Set(), whose blending they replace; any other mode keeps it.
  if (device && blend_mode == 5) {
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  } else if (device && blend_mode == 6) {
    // Leaves the picture times one minus the fill colour, so white gives black and black changes
    // nothing.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
  }
  D3D_ColorFill(nullptr, fill_colour());
  overlay.Restore();
  return true;
}

CFieldFade::CFieldFade(float fade_target, double fade_duration, double fade_delay)
    : CEffect(16, 0.0, 1), duration(fade_duration), delay(fade_delay), target(fade_target) {}

bool CFieldFade::Update(double) {
  if (time < delay) return true;
  // Keeps the division below from a zero duration: such a fade ends as soon as its delay is over.
  if (duration == 0.0) return false;
  return static_cast<float>(std::min(1.0, (time - delay) / duration)) < 1.0f;
}

CLight::CLight(const D3DXVECTOR3& position, const D3DCOLORVALUE& colour, ease_curve_t shape, double rise,
               float full_range)
    : CEffect(16, 0.0, 1), range(full_range), attack(rise), curve(shape) {
  light.Type = D3DLIGHT_POINT;
  light.Diffuse = light.Specular = light.Ambient = colour;
  light.Position = position;
  light.Falloff = 1.0f;
  // Huge attenuation keeps the light practically dark until Update sets a real range.
  light.Attenuation0 = light.Attenuation1 = light.Attenuation2 = FLT_MAX;
  // Starts the clock where the rise matches the current level: level 0.5 with an attack of 0.4
  // gives 0.2.
  time = static_cast<double>(level) * attack;
  effect_lights().push_back(this);
}

CLight::~CLight() {
  // The list holds a plain pointer, which must be gone before the object is.
  UnlinkEffectLight(this);
  Disable();
}

bool CLight::Update(double) {
  level = 0.0f;
  // A release that is not 0 takes precedence over the attack, so setting it is what turns the
  // light to falling. Once the release has run out, the light ends only if fading is set.
  if (release != 0.0) {
    if (time > release) return !fading;
    level = static_cast<float>(1.0 - std::min(1.0, time / release));
  } else if (attack != 0.0) {
    level = static_cast<float>(std::min(1.0, time / attack));
  } else {
    return true;
  }
  SetEffectLightRange(&light, curve(level) * range, factor);
  return true;
}

CAutoLight::CAutoLight(double hold, double fall) : CEffect(16, 0.0, 1), hold_end(hold), release(fall) {}

bool CAutoLight::Update(double) {
  if (hold_end > time) return true;
  if (light) {
    light->release = release;
    light->fading = true;
    // Enters the fall at the present level so the light does not jump: level 0.25 with a release
    // of 2 s sets the clock to 1.5, and Update gets 0.25 back.
    light->time = (1.0 - static_cast<double>(light->level)) * release;
  }
  return false;
}

}  // namespace efEffect

efEffect::CScreenFade* MakeScreenFade(std::uint32_t colour, int blend_mode, double duration, double attack,
                                      double release) {
  auto* fade = new (std::nothrow) efEffect::CScreenFade(duration, colour, blend_mode);
  if (!fade) return nullptr;
  const float a = static_cast<float>(attack), b = static_cast<float>(release);
  fade->alpha_track.Set(tween_float_attack_release, ease_linear, &a, 1, &b);
  return fade;
}

efEffect::CFieldFade* MakeFieldFade(double duration, float target, double delay) {
  if (duration == 0.0 && delay == 0.0) return nullptr;
  return new (std::nothrow) efEffect::CFieldFade(target, duration, delay);
}

efEffect::CAutoLight* MakeEffectLight(const D3DXVECTOR3& position, const D3DCOLORVALUE& colour, float range,
                                      double attack, double hold, double release) {
  auto* driver = new (std::nothrow) efEffect::CAutoLight(attack + hold, release);
  if (!driver) return nullptr;
  auto* light = new (std::nothrow) efEffect::CLight(position, colour, ease_linear, attack, range);
  if (!light) {
    // Without a light the driver has nothing to do, so it goes too.
    delete driver;
    return nullptr;
  }
  driver->light = light;
  return driver;
}
