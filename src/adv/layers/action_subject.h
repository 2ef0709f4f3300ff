// What the three kinds of layer objects (pictures, sprites, Live2D models) share for their timed
// actions: the action list, the shake with its base position and clock, the moved mark, and the
// per-step walk of the list (clock, blocking, loop, removal, emptying, shake). Each kind applies the
// action types its own way.
#pragma once

#include <cstdint>

#include "adv/layers/layer_action.h"

class ActionSubject {
 public:
  virtual ~ActionSubject() = default;

  // Mode 0 replaces the list by `given`, 1 puts the given records in front, 2 appends them; other
  // modes leave the list alone. `given` is emptied in every case; moved is set when a move is in the
  // list. The number of records in the list.
  int SetActions(LayerActionList& given, int mode);
  // One step of the actions by dt (0 applies the immediate ones, negative rewinds). False when a
  // removal action asks for the object to go.
  bool UpdateActions(double dt, bool skipping);

  LayerActionList actions;
  float shake_x = 0.0f, shake_y = 0.0f;  // amplitude, pixels
  float base_x = 0.0f, base_y = 0.0f;    // position without the shake
  double shake_clock = 0.0;
  std::int32_t moved = 0;  // 1 once a move was handed over; a stand keeps its stage position here

  // The object's position (the shake and the moves write it).
  virtual float PositionX() const = 0;
  virtual float PositionY() const = 0;
  virtual void SetPosition(float x, float y) = 0;

 protected:
  // Applies one action of a type the kind treats its own way at progress p; `capture` takes its
  // start values from the object first. Moves, shakes, priorities and sounds are applied here.
  virtual void ApplyAction(LayerAction& a, double p, bool capture) = 0;
  // After a move action has set the position.
  virtual void AfterMove() {}
  // Type 13: the priority of the object's row.
  virtual void SetRowPriority(int priority) = 0;
  // The offset of a shake of that amplitude from a random draw r (non-negative).
  virtual float ShakeOffset(float amplitude, std::uint32_t r) const = 0;
  // After the walk and the shake: the kind's own per-step work (scroll, filter choice).
  virtual void FinishStep(double dt) { (void)dt; }

  bool timed_change_ = false;  // a timed move, scale or rotation was applied in this step

 private:
  void ApplyCommon(LayerAction& a, double p, bool capture);
  void ApplyMove(LayerAction& a, double p, bool capture);
  void ApplyShake(LayerAction& a, double p, bool capture);
  // Plays the sound of a type-15 action.
  static void PlayActionSound(const LayerAction& a);
  void Shake(double dt);
};

// start + (target - start) * p in float.
inline float Lerp(float start, float target, double p) {
  return static_cast<float>(start + (static_cast<double>(target) - start) * p);
}
