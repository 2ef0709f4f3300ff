// EffectMesh: a field-style mesh (with its material extension file) that an effect shows, whose
// vertex alpha is one value or a gradient along an axis of its bounding box.
#pragma once

#include "effect/effect_curves.h"
#include "platform/d3dx9_math.h"

class CFieldMap;

class EffectMesh {
 public:
  EffectMesh() = default;
  EffectMesh(const EffectMesh&) = delete;
  EffectMesh& operator=(const EffectMesh&) = delete;
  ~EffectMesh() { Release(); }

  // The mesh `name` of path kind `kind`: a loaded map of the same path is shared unless `is_private`;
  // otherwise loaded with its material extension. Fills the bounding box; false when no model is held.
  bool Load(const char* name, int kind, bool is_private);
  // One reference less on the model; it goes with its last one.
  void Release();
  // One alpha (0..1) over the whole mesh; nothing when it is already so.
  void SetAlpha(float alpha);
  // A linear gradient from `low` at the bottom to `high` at the top (y); nothing when unchanged.
  void SetAlphaRange(float low, float high);

  int axis = 1;  // 0 x, 1 y, 2 z
  CFieldMap* model = nullptr;
  D3DXVECTOR3 box_minimum{0, 0, 0};
  D3DXVECTOR3 box_maximum{0, 0, 0};
  float alpha_low = 1.0f;
  float alpha_high = 1.0f;
  ease_curve_t curve = nullptr;  // null: uniform alpha_low

 private:
  void Apply();
};
