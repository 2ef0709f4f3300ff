/*
 * Drives one motion's playback for a frame. updateParam fixes the entry's times on its first call,
 * multiplies the motion's weight by both fade factors, and passes the result to updateParamExe.
 * The entry's times are the shared state: a queue can shorten end_time to fade the motion out
 * early.
 */
#include "live2d/motion/amotion.h"

#include <cmath>

#include "live2d/live2d.h"
#include "live2d/motion/motion_queue.h"

namespace live2d {

float easeSine(float x) {
  if (x < 0) return 0;
  if (x > 1) return 1;
  return 0.5f - 0.5f * std::cos(x * 3.1415f);
}

float AMotion::fade_in_factor(const MotionQueueEnt& entry, std::int64_t now, int fade_in) {
  if (fade_in == 0) return 1;
  return easeSine(static_cast<float>(now - entry.fade_in_start_time) / static_cast<float>(fade_in));
}

float AMotion::fade_out_factor(const MotionQueueEnt& entry, std::int64_t now, int fade_out) {
  if (fade_out == 0 || entry.end_time < 0) return 1;
  return easeSine(static_cast<float>(entry.end_time - now) / static_cast<float>(fade_out));
}

void AMotion::updateParam(ALive2DModel& model, MotionQueueEnt& entry) {
  if (!entry.available || entry.finished) return;
  const std::int64_t now = userTimeNow();
  if (!entry.started) {
    entry.started = true;
    // A positive offset moves the start into the past, so playback begins partway in, while the
    // fade-in still counts from now.
    entry.start_time = now - offset_ms;
    entry.fade_in_start_time = now;
    // An end time set by a fade-out before the first update is kept.
    if (entry.end_time < 0) {
      const int duration = duration_ms();
      entry.end_time = duration > 0 ? entry.start_time + duration : -1;
    }
  }
  const float w = weight * fade_in_factor(entry, now, fade_in_ms) * fade_out_factor(entry, now, fade_out_ms);
  entry.last_update_time = now;
  entry.last_weight = w;
  updateParamExe(model, now, w, entry);
  if (entry.end_time > 0 && now > entry.end_time) entry.finished = true;
}

}  // namespace live2d
