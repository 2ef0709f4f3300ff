/*
 * Runs a pendulum of two masses from model parameters to model parameters. Each update after the
 * first blends the sources into the root and the gravity angle, advances the tip by one step,
 * reads the angle off the positions and hands the result to the targets. Velocities come from
 * differences with the last_ fields, so set_last has to run once a point's new state is final.
 */
#include "live2d/physics/physics_hair.h"

#include <cmath>

#include "live2d/model/alive2d_model.h"

namespace live2d {
namespace {

constexpr float kGravity = 9.8f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kInversePi = 0.31831926f;

}  // namespace

void keep_length(const PhysicsPoint& root, PhysicsPoint& tip, float tentative_x, float tentative_y, float length) {
  float dx = tentative_x - root.x, dy = tentative_y - root.y;
  float distance = std::hypot(dx, dy);
  // Written as a negation so that a NaN distance also takes the fallback. The tip still holds its
  // old position at this point.
  if (!(distance > 0)) {
    dx = tip.x - root.x;
    dy = tip.y - root.y;
    distance = std::hypot(dx, dy);
    if (!(distance > 0)) {
      dx = 0;
      dy = 1;
      distance = 1;
    }
  }
  // With the root at (0, 0), a tentative position of (3, 4) and length 10, the distance is 5 and
  // the tip lands on (6, 8).
  tip.x = root.x + dx * length / distance;
  tip.y = root.y + dy * length / distance;
}

void PhysicsSrc::apply(ALive2DModel& model, PhysicsHair& hair) {
  const float value = model.getParamFloat(name.c_str()) * scale;
  // A kind other than the two root ones acts on the gravity angle. The blend then covers part of
  // the gap: from 2 toward 10 with weight 0.25 gives 4.
  float* member = kind == kRootX ? &hair.root.x : kind == kRootY ? &hair.root.y : &hair.gravity_angle_deg;
  *member += (value - *member) * weight;
}

void PhysicsTarget::apply(ALive2DModel& model, PhysicsHair& hair) {
  const float value = kind == kAngularVelocity ? hair.angular_velocity : hair.angle_deg;
  model.setParamFloat(name.c_str(), value * scale, weight);
}

PhysicsHair::PhysicsHair() : memory_(memory::kHairMemory), sources_(memory_.param), targets_(memory_.param) {
  root.mass = 0.1f;
  tip.mass = 0.1f;
  tip.y = length;
  tip.set_last();
}

PhysicsHair::~PhysicsHair() {
  // The vectors hold plain pointers to objects built in memory_.param, so they are deleted here,
  // while memory_ still exists.
  for (int i = sources_.size() - 1; i >= 0; --i) delete sources_[i];
  for (int i = targets_.size() - 1; i >= 0; --i) delete targets_[i];
  sources_.clear();
  targets_.clear();
}

float PhysicsHair::angle_of_positions() const {
  // Measured from the downward vertical, with y growing downward: a tip at (1, 1) from the root
  // gives atan2(-1, 1), which becomes +45 degrees.
  return std::atan2(root.x - tip.x, tip.y - root.y) * -180.0f * kInversePi;
}

void PhysicsHair::setup(float new_length, float new_air_resistance, float mass) {
  length = new_length;
  tip.y = new_length;
  air_resistance = new_air_resistance;
  // A mass that is missing from the file (read as 0) or not a positive number would divide the
  // swing by 0 and leave the chain NaN for good: the pendulum keeps the mass it has.
  if (mass > 0 && std::isfinite(mass)) {
    root.mass = mass;
    tip.mass = mass;
  }
  // Starting from the new pose keeps the change of pose out of the first angular velocity.
  last_angle_deg = angle_of_positions();
  tip.set_last();
}

void PhysicsHair::addSrcParam(int kind, const char* name, float scale, float weight) {
  sources_.push_back(new (memory_.param) PhysicsSrc(kind, name, scale, weight, memory_.param));
}

void PhysicsHair::addTargetParam(int kind, const char* name, float scale, float weight) {
  targets_.push_back(new (memory_.param) PhysicsTarget(kind, name, scale, weight, memory_.param));
}

void PhysicsHair::update(ALive2DModel& model, std::int64_t time) {
  // A start_time of 0 marks a pendulum not yet started: this call takes the clock and the rod
  // length from the current positions and writes no target.
  if (start_time == 0) {
    start_time = last_time = time;
    length = std::hypot(tip.x - root.x, tip.y - root.y);
    return;
  }
  const float dt = static_cast<float>(time - last_time) * 0.001f;
  // With no time passed the divisions by dt are skipped, and the targets get the previous angle
  // again.
  if (dt != 0) {
    // Runs from last added to first, so among sources on one member the first added blends last.
    for (int i = sources_.size() - 1; i >= 0; --i) sources_[i]->apply(model, *this);
    step(dt);
    angle_deg = angle_of_positions();
    angular_velocity = (angle_deg - last_angle_deg) / dt;
    last_angle_deg = angle_deg;
  }
  for (int i = targets_.size() - 1; i >= 0; --i) targets_[i]->apply(model, *this);
  last_time = time;
}

void PhysicsHair::step(float dt) {
  // A longer frame is cut, not split: after 100 ms the pendulum moves by 33 ms only. The angular
  // velocity in update still divides by the full time.
  if (dt > kMaxStep) dt = kMaxStep;
  root.vx = (root.x - root.last_x) / dt;
  root.vy = (root.y - root.last_y) / dt;
  root.ax = (root.vx - root.last_vx) / dt;
  root.ay = (root.vy - root.last_vy) / dt;
  root.fx = root.ax * root.mass;
  root.fy = root.ay * root.mass;
  root.set_last();
  const float theta = -std::atan2(root.y - tip.y, root.x - tip.x);
  const float sin_t = std::sin(theta), cos_t = std::cos(theta);
  // With the tip straight down theta is 90 degrees, so a gravity angle of 0 gives no pull and one
  // of 90 gives the full pull toward +x.
  const float g = std::cos(theta - gravity_angle_deg * kRadiansPerDegree) * tip.mass * kGravity;
  tip.fx = g * sin_t - root.fx * sin_t * sin_t - tip.vx * air_resistance;
  tip.fy = g * cos_t - root.fy * sin_t * cos_t - tip.vy * air_resistance;
  tip.ax = tip.fx / tip.mass;
  tip.ay = tip.fy / tip.mass;
  const float tentative_x = tip.x + (tip.vx + tip.ax * dt) * dt;
  const float tentative_y = tip.y + (tip.vy + tip.ay * dt) * dt;
  keep_length(root, tip, tentative_x, tentative_y, length);
  // Velocity is taken from the move really made after the length was restored, which drops the
  // part of the motion along the rod.
  tip.vx = (tip.x - tip.last_x) / dt;
  tip.vy = (tip.y - tip.last_y) / dt;
  tip.set_last();
}

}  // namespace live2d
