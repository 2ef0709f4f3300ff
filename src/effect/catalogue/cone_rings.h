// What the stabs, the rotate hits and the flame impacts share: a textured ring model (a cone, band or
// tube of one mesh built by C3DModel::BuildRing) placed along an axis, the flame cone that drives along
// a direction, and the stab's timeline of cones, racing rings and tubes that both hit thrusts play.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "effect/effect_model.h"
#include "platform/d3dx9_math.h"

namespace sorvane::effect::catalogue {

// How one ring model is made: its description, layer and life, its mesh and texture.
struct ring_model_t {
  EffectModelDesc desc;
  int layer = 5;
  double life = 0.0;
  unsigned segments = 16;
  float inner_radius = 1.0f;
  float outer_radius = 1.0f;
  const char* texture = nullptr;
};

// What became of a ring model: made; not made for want of memory; or made but its mesh could not be
// built (deleted, or kept bare when asked). The stabs and impacts skip a piece that found no memory but end when a
// mesh cannot be built.
enum class ring_outcome_t { kMade, kNoMemory, kNoMesh };

// The model, registered and textured (a texture that does not load leaves it bare); null when it
// could not be made or its mesh could not be built (it is then deleted, unless `keep_bare` asks to keep
// it registered, bare and without texture, for its life). The outcome, when asked for, tells the
// cases apart.
CEffectModel* make_ring_model(const ring_model_t& ring, ring_outcome_t* outcome = nullptr, bool keep_bare = false);
// The same, keeping a model whose mesh could not be built bare for its life; `built` tells whether its
// mesh was built.
CEffectModel* make_ring_model(const ring_model_t& ring, bool* built);
// The alpha bytes of the model's two rings, kept under its alpha-factor track.
void set_ring_alphas(CEffectModel& model, std::uint32_t inner_alpha, std::uint32_t outer_alpha);
// Turns the model's y axis onto the axis.
void align_to_axis(CEffectModel& model, const D3DXVECTOR3& axis);

// A flame cone along the unit direction: from `from` to `to` (ease_sqrt) while its scale goes from
// `scale` to `scale_to`, pale yellow at its wide end to red at the outer ring, fading after 70 % of its
// life; its clock starts `delay` seconds late. Null when it could not be made or its mesh could not be
// built; the outcome, when asked for, tells the two apart.
struct flame_cone_t {
  D3DXVECTOR3 from{0, 0, 0};
  D3DXVECTOR3 to{0, 0, 0};
  D3DXVECTOR3 scale{0, 0, 0};
  D3DXVECTOR3 scale_to{0, 0, 0};
  D3DXVECTOR3 direction{0, 0, 1};
  double life = 0.0;
  float outer_radius = 0.0f;
  double delay = 0.0;
};
CEffectModel* make_flame_cone(const flame_cone_t& cone, ring_outcome_t* outcome = nullptr);

// The stab of a hit thrust: its place, direction (whose length scales the offsets), width and colour
// set, and the colour its racing rings fade to (0..1 channels).
struct thrust_t {
  D3DXVECTOR3 position{0, 0, 0};
  D3DXVECTOR3 direction{0, 0, 1};
  float width = 1.0f;
  bool blue = false;
  float ring_rgb[3] = {30.0f / 255.0f, 145.0f / 255.0f, 1.0f};
  int tubes = 0;  // tubes emitted so far
};
// One update of the stab at its clock `time` after dt: the cones once as the clock passes 0.005 s, a
// racing ring per 0.045 s tick, and, in an update that begins with fewer than four tubes, a tube and a
// ring flash per 0.035 s tick. A model that finds no memory is skipped (a skipped tube still counts).
// False when a mesh could not be built (the stab ends) or at 0.35 s.
bool update_thrust(thrust_t& thrust, double time, double dt);

// What both hit thrusts are: the stab at its place, holding "ball_02", "explo_00", "circle_11",
// "effect06" and "effect09" for its lifetime; ends at 0.35 s. Registered on layer 16.
class CThrustStab : public CEffect {
 public:
  CThrustStab(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float width, bool blue);
  ~CThrustStab() override;
  bool Update(double dt) override;

  EffectResourceList resources;
  thrust_t stab;
};

}  // namespace sorvane::effect::catalogue
