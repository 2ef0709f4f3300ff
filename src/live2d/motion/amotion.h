// AMotion: the base of everything a motion queue plays: fade-in and fade-out times, a weight and a
// start offset, and the fade machinery that turns the queue entry's times into the weight the
// motion writes its parameters with. easeSine is the fade curve.
#pragma once

#include <cstdint>

#include "live2d/memory/ld_object.h"

namespace live2d {

class ALive2DModel;
class MotionQueueEnt;

// 0 below 0, 1 above 1, else 0.5 − 0.5 × cos(3.1415 × x), in single precision.
float easeSine(float x);

class AMotion : public LDObject {
 public:
  ~AMotion() override = default;

  // The duration in ms (−1 = endless) and the loop's duration.
  virtual int duration_ms() const { return -1; }
  virtual int loop_duration_ms() const { return -1; }
  // Writes the motion's parameters at `now` with the fade weight `weight`.
  virtual void updateParamExe(ALive2DModel& model, std::int64_t now, float weight, MotionQueueEnt& entry) = 0;

  // Once a frame through the queue: starts the entry on its first update, computes the fades and
  // lets the motion write, and marks the entry finished past its end time.
  void updateParam(ALive2DModel& model, MotionQueueEnt& entry);

  int fade_in_ms = 1000;
  int fade_out_ms = 1000;
  float weight = 1;
  int offset_ms = 0;

 protected:
  // The fade factors of the entry at `now` for these fade times (1 for a time of 0; the fade-out
  // also 1 without an end time).
  static float fade_in_factor(const MotionQueueEnt& entry, std::int64_t now, int fade_in);
  static float fade_out_factor(const MotionQueueEnt& entry, std::int64_t now, int fade_out);
};

}  // namespace live2d
