// The crush, a rock mesh that bursts out of the ground inside a ring of dust crowns, throws debris,
// breaks apart and fades; the critical hit, a gathering of light and then two large slashes turned
// toward the camera, each with a glow, three star marks and a spray of sparks; and that spray, which
// the shear hits share.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

// 24 "ball_03" sparks of the colour's red, green and blue (its alpha is not read, each spark takes
// 128 to 254) flying out of the point in every direction to 0.9 to 1.8 times the spread.
void SpawnSparkBurst(const D3DXVECTOR3& position, D3DCOLOR colour, float spread);

namespace sorvane::effect::catalogue {

// The three "recite_0" star marks of a slash at the point, growing to 7.5, 12 and 12 times the scale:
// two of the colour and a faint white one over them on layer 6.
void spawn_star_marks(const D3DXVECTOR3& at, D3DCOLOR colour, float scale);

}  // namespace sorvane::effect::catalogue

namespace efEffect {

// The rock rises from 2.6·height below the point to 0.6·height below it over its first 0.15 s, throws
// 24 debris balls then and 12 more as it breaks at 0.95 s (its break animation starts there), fades
// from 1.95 s and lets its mesh go at 2.45 s. The only effect that draws itself: its draw places,
// animates, fades and renders the mesh and makes the two bursts. Ends in the update after its mesh
// went, or from 2.45 s even when never drawn; at its first update when no mesh was loaded into it.
// Registered on layer 0.
class CCrush : public CEffect {
 public:
  static constexpr double kRise = 0.15;
  static constexpr double kBreak = kRise + 0.8;
  static constexpr double kFade = kRise + 1.0 + 0.8;
  static constexpr double kGone = kRise + 1.5 + 0.8;

  // The dust disc and the three crowns at once; the mesh is loaded by the creator.
  CCrush(const D3DXVECTOR3& position, const D3DXVECTOR3& dimensions);
  bool Update(double dt) override;
  bool Draw() override;

  // Where the mesh stands at the clock, and its alpha (255 until the fade, 0 once it is over).
  D3DXVECTOR3 mesh_position() const;
  int mesh_alpha() const;

  EffectResourceList resources;  // stays empty
  double mesh_clock = 0.0;       // seconds since the break
  D3DXVECTOR3 position;
  D3DXVECTOR3 dimensions;  // width, height, depth; the width also sizes every particle
  float turn;
  float sink;
  bool first_burst = false;
  bool second_burst = false;
  D3DObjectPtr mesh;

 private:
  void make_first_burst();
  void make_second_burst();
  void render_mesh(D3DObject& object);
};

// The critical-hit flash: "recite_0" held while it lives, the gathering light at once, then a slash
// in the update that passes 0.01 s and a second, 1.2 times larger and without the ±45° roll, in the
// update that passes 0.15 s (or, when one step passed both, in the next update). Ends with the
// second. Registered on layer 16.
class CCriticalHit : public CEffect {
 public:
  CCriticalHit(const D3DXVECTOR3& position, float scale, D3DCOLOR slash_colour, D3DCOLOR mark_colour);
  bool Update(double dt) override;
  // The three star marks of one slash.
  void SpawnMarks();

  EffectResourceList resources;
  D3DXVECTOR3 position;
  float scale;
  D3DCOLOR slash_colour;
  D3DCOLOR mark_colour;
  int slashes = 0;

 private:
  void slash();
};

}  // namespace efEffect
