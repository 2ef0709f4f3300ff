// The rotate attack, a spinning blow of two counter-turning bands round the target over a rotate hit
// with bursts of hit streaks; the sword skill, ring bands and sparks flashing along a blade line, with
// lightning arcs in its strong form; the skill 7 pillar, a beam of light standing on its point with
// glow discs, volts and widening rings, blue or orange. Also the pieces the lightning pillar shares
// with it: its beam, discs, volts, ground flashes and ring columns.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/lightning.h"
#include "platform/d3dx9_math.h"

class CEffectModel;
class CPrimitive;

// x / 0.05 below 0.05, 1 up to 0.7, (1 − x) / 0.3 above: a size snaps open, holds and closes.
float ease_attack_release(double x);

// A "effect09" band (12 segments, radii 1.0 and 0.1, transparent at its first ring) on layer 5 of the
// width and height, turning to the spin angle over its life; null when it could not be made, bare
// (no texture, no tracks) for its life when its mesh could not be built.
CEffectModel* SpawnSpinBand(const D3DXVECTOR3& position, D3DCOLOR colour, float width, float height, float spin,
                            double life);

namespace efEffect {

// Two bands turning ±4π·life, a rotate hit of life − 0.3 and a hit-streak burst per 0.1 s; ends at
// life − 0.3. Registered on layer 16.
class CRotateAttack : public CEffect {
 public:
  CRotateAttack(const D3DXVECTOR3& position, D3DCOLOR streak_colour, D3DCOLOR band_colour, D3DCOLOR hit_colour,
                double life, float band_size, float hit_size);
  bool Update(double dt) override;

  double life;
  D3DXVECTOR3 position;
  float band_size;
  D3DCOLOR streak_colour;
};

// Ring sets at 0.1, 0.2 and 0.3 s along the blade (reach·(sin yaw, 0, cos yaw) from the position),
// "effect06" sparks per 0.02 s from 0.1 s, three lightning arcs as the clock passes 0.1 s when asked;
// ends at 0.6 s. Registered on layer 16.
class CSwordSkill : public CEffect {
 public:
  CSwordSkill(const D3DXVECTOR3& position, float yaw, bool with_lightning, float reach, float height);
  bool Update(double dt) override;

  double life = 1.0;
  D3DXVECTOR3 position;
  float reach;
  float height;
  float yaw;
  bool with_lightning;
  unsigned ring_sets = 0;
};

// The beam, discs and volts at once (after the start delay), a pre-glow over a start delay; ground
// flashes as its clock passes 0.01 s and a ring per 0.1 s, ending with the ninth. A size of 0 makes
// no beam (its texture extent divides by the size). Registered on layer 16.
class CLindelSkill7 : public CEffect {
 public:
  CLindelSkill7(const D3DXVECTOR3& position, bool blue, double start_delay, float size);
  bool Update(double dt) override;

  double life = 1.3;
  D3DXVECTOR3 position;
  float size;
  bool blue;
  unsigned rings = 0;
  bool depth_test = false;
};

}  // namespace efEffect

namespace sorvane::effect::catalogue {

// The pillar's scrolling beam: a camera-turned quad standing on the point, 80 high, opening to the
// width (ease_attack_release), its picture repeating `extent` times (1/extent = none when the extent
// is not finite: then no beam); null when it was not made.
CPrimitive* spawn_pillar_beam(const D3DXVECTOR3& at, const char* texture, double life, float width, float extent,
                              double delay, bool depth_test);
// A flat "ball_02" disc opening to the size (ease_attack_release).
CPrimitive* spawn_pillar_disc(const D3DXVECTOR3& at, D3DCOLOR colour, float size, double life, double delay,
                              bool depth_test);
// Four volts from 40 above onto the point ± the offset along x, then z, with pinched ends.
void spawn_pillar_volts(const D3DXVECTOR3& at, float offset, float width, double life, double delay, bool depth_test,
                        const char* texture);
// Two "circle_11" flashes (the second `second_delay` later) and a white "circle_04" of twice their size.
void spawn_ground_flashes(const D3DXVECTOR3& at, D3DCOLOR colour, float size, double second_delay);
// A widening "effect09" ring column of 0.4 s: from (0.3, 1.2, 0.3) to (1, 0.3, 1) of the size; bare
// for its life when its mesh could not be built.
CEffectModel* spawn_ring_column(const D3DXVECTOR3& at, float size, D3DCOLOR colour, bool depth_test);
// A volt from the start over the middle to the end, rebuilt every 0.03 s, with pinched ends; its
// segments from its length and width, its jitter given (0: length·width/10). Null when not made.
CLightningVolt* spawn_volt_through(const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end,
                                   float width, double life, float jitter);

}  // namespace sorvane::effect::catalogue
