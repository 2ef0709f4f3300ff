// Fire projectiles: a fire shot that leaves its caster with a puff of smoke and flies straight or in a
// lobbed arc, setting the ground alight where it lands when asked; a fireball flying along a direction
// down to the ground; a fireball thrown by angle; and a fireball spiralling out in a vertical circle.
// Each owns an undrawn anchor that carries the flight and drops smoke behind it, under a smoke head
// flying the same path. These are persistent effects: their makers return them unregistered.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effect/billboard.h"
#include "effect/catalogue/ground_flames.h"
#include "effect/effect.h"
#include "effect/effect_command.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// What the four share: the flight time, its ends, the size and colour of the smoke, the anchor.
class CFireProjectile : public CEffect {
 public:
  CFireProjectile(double start_time, const D3DXVECTOR3& start, std::uint32_t colour, float size);
  void AddScreenRects(std::vector<float>* rects) override;

  double duration = 0.0;
  D3DXVECTOR3 start;
  D3DXVECTOR3 target{0, 0, 0};
  float size;
  std::uint32_t colour;
  std::unique_ptr<CBillboard> anchor;

 protected:
  // Makes the anchor and its smoke head on the straight line from the start to the target.
  void fly_straight(bool smoke_depth_test);
};

// A shot `speed`·D units to the side, over an arc raised by `arc` (landing on the ground) when arc is
// above 0; it may light two rows of ground flames where it lands, which it keeps and updates.
class CFireShoot : public CFireProjectile {
 public:
  CFireShoot(const D3DXVECTOR3& position, std::uint32_t colour, float speed, double duration, float arc,
             bool with_ground_flames, double start_time, float side, float size);
  bool Update(double dt) override;
  void AddScreenRects(std::vector<float>* rects) override;

  std::vector<std::unique_ptr<CGroundFlame>> ground_flames;
};

// Flies at 20 units a second along (direction x, direction y) until it reaches the ground.
class CFireBall : public CFireProjectile {
 public:
  CFireBall(const D3DXVECTOR3& position, std::uint32_t colour, float direction_y, double start_time, float direction_x,
            float size);
  bool Update(double dt) override;
};

// Thrown down at the angle −π·turn (mirrored to the other side for a negative side) to the ground.
class CFireBreath2 : public CFireProjectile {
 public:
  CFireBreath2(const D3DXVECTOR3& position, std::uint32_t colour, float turn, double start_time, float side,
               float size);
  bool Update(double dt) override;
};

// One full circle in the vertical x–y plane from the turn's angle, spiralling out to 5·size over 3 s,
// turning one way or the other by the turn's sign.
class CRotateFireBall : public CFireProjectile {
 public:
  CRotateFireBall(const D3DXVECTOR3& position, float turn, double start_time, float size);
  bool Update(double dt) override;
};

}  // namespace efEffect

// The muzzle smoke and the shot of the fire-shot ids: the command's number is the speed and flag the
// duration (with an arc: a tenth of it, and the arc's height).
efEffect::CFireShoot* SpawnFireShot(const EffectCommand& command, std::uint32_t colour, bool arc,
                                    bool with_ground_flames);
// The update of the fireballs: the anchor flies and drops smoke every 0.025 s; false when the flight
// (or the anchor) is gone.
bool UpdateFireProjectile(CEffect& effect, CBillboard* anchor, std::uint32_t colour, float size, double dt);

namespace sorvane::effect::catalogue {
// The flight of a fireball along the direction at 20 units a second, cut where it reaches the ground
// (y = 0): its time, and the landing point. A direction that never gets there (upward, level, zero, not
// a number, or a start already under the ground) lands at once, where it starts.
struct ground_flight_t {
  double duration;
  D3DXVECTOR3 target;
};
ground_flight_t flight_to_ground(const D3DXVECTOR3& start, float dx, float dy);
}  // namespace sorvane::effect::catalogue
