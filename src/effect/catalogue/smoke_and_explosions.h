// Smoke, concentration and explosion emitters: effects that draw nothing themselves but make
// particles at a fixed interval for a fixed time (streaks round a point, a widening ring of smoke, a
// rising ball of smoke clouds, fire puffs filling a growing disc or ball); their particles live and
// end on their own. The explosion, smoke-puff and thunder-ball factories of the dispatcher.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Streaks of light standing round a point like spokes: bursting outward from it or, with `inward`
// set after construction, shrinking toward it.
class CConcentrate : public CEffect {
 public:
  CConcentrate(const D3DXVECTOR3& position, float length, float width, std::uint32_t colour, std::uint32_t unused,
               int particle_layer, double duration, double interval);
  bool Update(double dt) override;

  EffectResourceList resources;
  double duration;
  double interval;
  D3DXVECTOR3 position;
  float length;
  float width;
  std::uint32_t colour;
  bool inward = false;
  int particle_layer;
};

// A ring of smoke puffs that widens from the start radius to the end radius over 0.6 s, the late
// puffs pulled back in and lifted; the velocity (may be null) drifts every puff.
class CSmoke : public CEffect {
 public:
  CSmoke(const D3DXVECTOR3& position, float size_factor, float start_radius, float end_radius, std::uint32_t colour,
         const D3DXVECTOR3* velocity, double interval);
  bool Update(double dt) override;

  EffectResourceList resources;
  D3DXVECTOR3 position;
  float size_factor;
  double interval;
  float start_radius;
  float end_radius;
  std::uint32_t colour;
  std::uint32_t alpha;
  bool has_velocity;
  D3DXVECTOR3 velocity{0, 0, 0};
};

// A ball of smoke clouds rising round a point for 1/speed seconds, its cue played at once.
class CSmokeBall : public CEffect {
 public:
  CSmokeBall(const D3DXVECTOR3& position, double speed);
  bool Update(double dt) override;

  EffectResourceList resources;
  D3DXVECTOR3 position;
  std::uint32_t first_colour = 0xF0F0F0u;
  std::uint32_t second_colour = 0xB4B4B4u;
  double speed;
  bool alternate = false;
};

// Fire puffs filling a horizontal disc (or a ball) whose radius grows from the start radius to the
// end radius over the duration; an end radius of FLT_MAX fills the start radius throughout. It lives
// at least until it has made its first puffs.
class CExplode : public CEffect {
 public:
  CExplode(const D3DXVECTOR3& position, float puff_size, float start_radius, float end_radius, bool spherical,
           std::uint32_t colour, std::uint32_t particle_mask, bool depth_test, double duration);
  bool Update(double dt) override;
  // One puff at the point, counted also when it could not be made.
  void EmitPuff(const D3DXVECTOR3& point);

  EffectResourceList resources;
  double duration;
  D3DXVECTOR3 centre;
  float puff_size;
  float start_radius;
  float end_radius;
  bool spherical;
  std::uint32_t colour;
  std::uint32_t particle_mask;
  int puffs_made = 0;
  double interval;
  bool depth_test;
};

}  // namespace efEffect

// An explosion whose puffs update and draw under mask 1; null when it cannot be made.
efEffect::CExplode* MakeExplode(const D3DXVECTOR3& position, bool spherical, float puff_size, float start_radius,
                                float end_radius, std::uint32_t colour, std::uint32_t unused, bool depth_test,
                                double duration);
// One ice crystal at the position with that scale; it lives and ends by itself.
void SpawnIceCrystal(const D3DXVECTOR3& position, float scale);
