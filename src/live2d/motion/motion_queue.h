// MotionQueueManager: plays motions on a model with cross-fades. Starting a motion fades out every
// entry already running; each frame every entry lets its motion write the parameters, and finished
// entries leave. MotionQueueEnt is one running motion with its playback times.
#pragma once

#include <cstdint>

#include "live2d/memory/ld_object.h"
#include "live2d/memory/memory_system.h"
#include "live2d/type/ld_vector.h"

namespace live2d {

class ALive2DModel;
class AMotion;
class MemoryParam;

class MotionQueueEnt : public LDObject {
 public:
  MotionQueueEnt();
  ~MotionQueueEnt() override;
  MotionQueueEnt(const MotionQueueEnt&) = delete;
  MotionQueueEnt& operator=(const MotionQueueEnt&) = delete;

  // Ends the entry `duration` ms from now, unless it already ends earlier.
  void startFadeout(std::int64_t duration);

  bool delete_motion = false;
  AMotion* motion = nullptr;
  bool available = true;
  bool finished = false;
  bool started = false;
  std::int64_t start_time = -1;
  std::int64_t fade_in_start_time = 0;
  std::int64_t end_time = -1;  // −1 = none
  int number;
  std::int64_t last_update_time = 0;
  float last_weight = 0;
};

class MotionQueueManager : public LDObject {
 public:
  MotionQueueManager();
  ~MotionQueueManager() override;
  MotionQueueManager(const MotionQueueManager&) = delete;
  MotionQueueManager& operator=(const MotionQueueManager&) = delete;

  // Fades out everything running and queues the motion; its entry number, −1 for no motion.
  int startMotion(AMotion* motion, bool delete_with_entry);
  // Every queued motion writes the model's parameters; true when one did.
  bool updateParam(ALive2DModel& model);
  // True when no entry with an unfinished motion remains.
  bool isFinished();
  void stopAllMotions();
  void set_debug(bool on) { debug_ = on; }
  int size() const { return entries_.size(); }
  MotionQueueEnt* entry(int index) { return index >= 0 && index < entries_.size() ? entries_[index] : nullptr; }

 private:
  // Deletes the entry (with its motion when so flagged) and takes it out of the queue.
  void remove(int index);

  memory::owned_param_t memory_;
  LDVector<MotionQueueEnt*> entries_;
  bool debug_ = false;
};

}  // namespace live2d
