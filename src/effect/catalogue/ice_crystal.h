// What the ice effects share: the ice crystal, a textured three- or four-sided double pyramid that
// shoots out along its axis, its frost sliding slowly, and ends in an end callback; the breaking of a
// crystal into flying triangles of its own texture; and the plain name of a texture file.
#pragma once

#include <string>

#include "effect/effect_model.h"
#include "platform/d3dx9_math.h"

namespace sorvane::effect::catalogue {

// The file name of a texture without its folders and its last extension; either slash separates
// folders. Empty for null.
std::string plain_texture_name(const char* name);

// Breaks the crystal into triangles textured with its texture through its current texture rectangle,
// placed by its current world matrix, flying apart at speed factor 13 and living 0.7 to 1.3 s.
void shatter_into_triangles(CEffectModel& crystal);

// How one crystal is made. It starts at `position` with `scale` and `angle` on layer 5, coloured
// 006464C8, over the texture rectangle `rect`, and grows to `grow_to` through `grow_curve`.
struct ice_crystal_t {
  D3DXVECTOR3 position{0, 0, 0};
  D3DXVECTOR3 scale{0, 0, 0};
  float angle = 0.0f;
  BillboardRect rect{0.0f, 0.0f, 2.0f, 3.0f};
  double life = 0.8;
  // 0: three or four sides, at random.
  unsigned segments = 0;
  unsigned rings = 2;
  CEffectModel::end_callback_t end = nullptr;
  int end_value = 0;
  // The vertex alpha at the last ring (255 at the first, linear between).
  int last_ring_alpha = -240;
  // The alpha factor held at 1 by a track of its own.
  bool hold_alpha = true;
  // The frost slides to (0.1·u, 0.1 + 0.2·u) over the life.
  bool slide_frost = true;
  // Null: upright, turned by the angle; else the crystal's y axis is turned onto it.
  const D3DXVECTOR3* axis = nullptr;
  D3DXVECTOR3 grow_to{0, 0, 0};
  ease_curve_t grow_curve = ease_linear;
};

// A "ball_02" glow of the life and size at the point, waiting `delay` seconds, fading in over a tenth
// of its life and out after nine tenths, drawn over everything: the glow every ice crystal wears.
void spawn_cold_glow(const D3DXVECTOR3& at, float size, D3DCOLOR colour, double life, double delay);

// The two cold glows at a needle's foot, 1.4 sizes wide, purple and blue.
void spawn_needle_glows(const D3DXVECTOR3& at, float size, double life);

// The crystal, registered, with the texture "ice_00"; null when its mesh cannot be built (it is then
// deleted).
CEffectModel* make_ice_crystal(const ice_crystal_t& crystal);

}  // namespace sorvane::effect::catalogue
