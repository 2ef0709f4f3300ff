// The cut-in picture (ids 406, 555, 556, 557, 585 and 652): a full-screen picture over the battle on the
// screen layer 8, with an after-image trail. Picture 10 plays a fixed sweep: it flies in from below,
// drifts, flashes white and flies out at the top over 1.8 s, over two scrolling "cutin" bands; every
// other picture stands still in the middle of the screen until all effects are cleared.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "effect/effect_curves.h"
#include "platform/d3dx9_math.h"

class D3DTexture;

namespace efEffect {

class CCutIn : public CEffect {
 public:
  static constexpr unsigned kTrailLength = 10;

  // Appended to the effect table on layer 8. The picture is "effect\cutin%02d%c" (three or four digits
  // from 100 and 1000 on), the letter 'a' + the variant, or "effect\cut%03d" (%04d) without a variant
  // (a negative one); a variant past 25 names no file: one line, no picture. The cue is "ef720", or
  // with the cut-in cues "ef70z2" and, 0.9 s later, "ef906" and "ef907".
  CCutIn(int number, int variant, float opacity, const D3DXVECTOR3* position, const float* scale, bool mirrored,
         bool play_cut_in_cues);
  ~CCutIn() override;
  CCutIn(const CCutIn&) = delete;
  CCutIn& operator=(const CCutIn&) = delete;

  // The sweep of picture 10 along the first direction and out along the last (the first when null):
  // its four phases and keys, the two owned "cutin" bands and a registered "effect06" plane.
  void BuildSweep(const D3DXVECTOR3* first, const D3DXVECTOR3* last);
  bool Update(double dt) override;
  bool Draw() override;

  // The alpha trail entry i is drawn with (0..1): fading with its age and, from the flash's middle on,
  // with the flash.
  float entry_alpha(unsigned i) const;
  // The rectangle trail entry i is drawn in (screen pixels).
  QuadRect entry_rect(unsigned i) const;

  // The picture's file name as the number and variant give it, empty for a variant past 25.
  static std::string picture_name(int number, int variant);

  std::string name;  // the picture's file name, empty when none was named
  float interface_scale;
  float picture_scale[2] = {1.0f, 1.0f};
  float offset_factors[2] = {0.0f, 0.0f};
  float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float opacity;
  bool mirrored;
  bool make_band = true;
  EffectResourceList resources;
  D3DTexture* picture = nullptr;  // one counted reference
  std::array<std::unique_ptr<C2DPlane>, 2> planes;
  double trail_interval = static_cast<double>(1.0f / 15.0f);
  unsigned trail_length = kTrailLength;
  std::array<D3DXVECTOR3, 16> trail_positions{};
  std::array<D3DXVECTOR2, 16> trail_scales{};
  float flash = 0.0f;
  float plane_distance = 5.0f;
  std::vector<double> phase_durations;
  std::vector<ease_curve_t> phase_curves;  // null: the phase holds its key and ends the sweep
  std::vector<D3DXVECTOR3> key_positions;
  std::vector<float> key_flashes;

 private:
  void run_timeline();
  void update_bands(double dt);
  void draw_picture() const;
};

}  // namespace efEffect
