// The two great stone spells. The catastrophe of id 426: for 4.4 s stones burst up out of a wide
// circle of ground and, from 0.55 s to 6 s, the ground blasts open ten times a second with three
// explosions each; it ends at 7.5 s. The tempest of id 427: a tornado mesh grows out of the ground, the
// field darkens, lightning strikes inside it and stones are torn up around it; it ends at 7.0 s. Both
// use the effect camera while they run and fade the field back when they go.
#pragma once

#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "effect/effect_mesh.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Registered on layer 16 with the texture "explo_16" held; plays no sound at the start.
class CCatastrophe : public CEffect {
 public:
  CCatastrophe(const D3DXVECTOR3& centre, float size);
  ~CCatastrophe() override;
  bool Update(double dt) override;

  EffectResourceList resources;
  D3DXVECTOR3 position;
  float scale;
  D3DXPLANE ground;
  int impacts = 0;
};

// Registered on layer 16; its mesh "eftest_tornad" starts invisible, at the scale, on the foot. Without
// the mesh it plays nothing and its first update ends it.
class CTempest : public CEffect {
 public:
  CTempest(const D3DXVECTOR3& foot, float size);
  ~CTempest() override;
  bool Update(double dt) override;

  EffectMesh mesh;
  bool loaded = false;
  D3DXVECTOR3 position;
  float scale;
  float radius = 0.0f;  // half the mesh's horizontal diagonal, scaled
  float height = 0.0f;  // the mesh's height, scaled
  D3DXPLANE ground;

 private:
  void reveal(double t);
  void strike();
};

}  // namespace efEffect
