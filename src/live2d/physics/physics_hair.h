// PhysicsHair: a two-point pendulum for hair. Its root follows input parameters (x, y and the
// gravity angle) through its sources; the swing angle and angular velocity it settles into are
// written to output parameters through its targets. PhysicsPoint is one mass of it.
#pragma once

#include <cstdint>

#include "live2d/memory/ld_object.h"
#include "live2d/memory/memory_system.h"
#include "live2d/type/ld_string.h"
#include "live2d/type/ld_vector.h"

namespace live2d {

class ALive2DModel;
class PhysicsHair;

class PhysicsPoint : public LDObject {
 public:
  float mass = 1;
  float x = 0, y = 0;
  float vx = 0, vy = 0;
  float ax = 0, ay = 0;
  float fx = 0, fy = 0;
  float last_x = 0, last_y = 0;
  float last_vx = 0, last_vy = 0;

  // The last position and velocity become the current ones.
  void set_last() {
    last_x = x;
    last_y = y;
    last_vx = vx;
    last_vy = vy;
  }
};

class IPhysicsSrc : public LDObject {
 public:
  virtual void apply(ALive2DModel&, PhysicsHair&) {}
};

class IPhysicsTarget : public LDObject {
 public:
  virtual void apply(ALive2DModel&, PhysicsHair&) {}
};

// A source: the pendulum member of its kind moves toward the parameter's value × scale by weight.
class PhysicsSrc : public IPhysicsSrc {
 public:
  static constexpr int kRootX = 0;
  static constexpr int kRootY = 1;
  static constexpr int kGravityAngle = 2;

  PhysicsSrc(int kind, const char* name, float scale, float weight, MemoryParam* memory)
      : name(name, memory), scale(scale), weight(weight), kind(kind) {}
  void apply(ALive2DModel& model, PhysicsHair& hair) override;

  LDString name;
  float scale, weight;
  int kind;
};

// A target: the parameter gets the angle (or angular velocity) × scale with the target's weight.
class PhysicsTarget : public IPhysicsTarget {
 public:
  static constexpr int kAngle = 0;
  static constexpr int kAngularVelocity = 1;

  PhysicsTarget(int kind, const char* name, float scale, float weight, MemoryParam* memory)
      : name(name, memory), scale(scale), weight(weight), kind(kind) {}
  void apply(ALive2DModel& model, PhysicsHair& hair) override;

  LDString name;
  float scale, weight;
  int kind;
};

// Puts the tip `length` from the root in the direction of the tentative position; a tentative
// position on the root keeps the tip's direction before (straight down when that is none too).
void keep_length(const PhysicsPoint& root, PhysicsPoint& tip, float tentative_x, float tentative_y, float length);

class PhysicsHair : public LDObject {
 public:
  static constexpr float kMaxStep = 0.033f;  // seconds

  PhysicsHair();
  ~PhysicsHair() override;
  PhysicsHair(const PhysicsHair&) = delete;
  PhysicsHair& operator=(const PhysicsHair&) = delete;

  void setup(float length, float air_resistance, float mass);
  void addSrcParam(int kind, const char* name, float scale, float weight);
  void addTargetParam(int kind, const char* name, float scale, float weight);
  // Moves the pendulum to `time` (ms) and writes its targets.
  void update(ALive2DModel& model, std::int64_t time);

  // The angle in degrees that the positions make (0 with the tip straight below the root).
  float angle_of_positions() const;

  PhysicsPoint root;
  PhysicsPoint tip;
  float length = 0.3f;
  float gravity_angle_deg = 0;
  float air_resistance = 0.5f;
  float angle_deg = 0;
  float last_angle_deg = 0;
  float angular_velocity = 0;  // degrees a second
  std::int64_t start_time = 0;
  std::int64_t last_time = 0;

 private:
  void step(float dt);

  memory::owned_param_t memory_;
  LDVector<IPhysicsSrc*> sources_;
  LDVector<IPhysicsTarget*> targets_;
};

}  // namespace live2d
