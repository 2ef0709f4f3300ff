// Screen fades, field fades and effect lights: the effects of the catalogue that have no particles of
// their own. A screen fade covers the whole picture with one colour that rises, holds and falls; a
// field fade is a timer the largest spells leave behind them; an effect light is a point light whose
// reach follows a curve, held and then released by an auto light.
#pragma once

#include <cstdint>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "effect/effect_lights.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// One colour over the whole back buffer, drawn in the screen-space layer 8. Blend mode 5 adds the
// colour, 6 darkens the picture by it, any other mode blends it by its alpha.
class CScreenFade : public CEffect {
 public:
  CScreenFade(double duration, std::uint32_t colour, int blend_mode);
  bool Update(double dt) override;
  bool Draw() override;

  // The fill colour the fade draws at its current time (mode 6: its channels already scaled by the
  // alpha).
  D3DCOLOR fill_colour() const;

  double duration;
  std::uint32_t colour;
  std::uint32_t base_alpha;
  int blend_mode;
  BillboardTrack alpha_track;
};

// A timer that stays registered for its delay plus its duration and draws nothing. Its level and
// target are kept for whoever holds it; nothing reads them.
class CFieldFade : public CEffect {
 public:
  CFieldFade(float target, double duration, double delay);
  bool Update(double dt) override;

  double duration;
  double delay;
  float level = 1.0f;
  float target;
};

// Holds its light at full strength until the hold end, then hands it its release and ends.
class CAutoLight : public CEffect {
 public:
  CAutoLight(double hold_end, double release);
  bool Update(double dt) override;

  CLight* light = nullptr;  // not owned
  double hold_end;
  double release;
};

}  // namespace efEffect

// A screen fade of the colour over the duration; attack and release are the fractions of it by which
// the colour has fully risen and from which it falls again. Null when it cannot be made.
efEffect::CScreenFade* MakeScreenFade(std::uint32_t colour, int blend_mode, double duration, double attack,
                                      double release);
// A field fade, or null (nothing made) when duration and delay are both 0.
efEffect::CFieldFade* MakeFieldFade(double duration, float target, double delay);
// A point light that rises over the attack, holds its full range until attack + hold and fades out
// over the release; the auto light that drives it, or null when the light cannot be made.
efEffect::CAutoLight* MakeEffectLight(const D3DXVECTOR3& position, const D3DCOLORVALUE& colour, float range,
                                      double attack, double hold, double release);
