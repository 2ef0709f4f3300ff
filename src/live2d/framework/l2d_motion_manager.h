// L2DMotionManager: a motion queue with the priority of the motion playing and the one reserved for
// a motion about to start: 0 none, 1 idle, 2 normal, 3 forced. Its owner reserves and sets them,
// and puts the current one back to 0 once the queue has finished.
#pragma once

#include "live2d/motion/motion_queue.h"

namespace live2d::framework {

class L2DMotionManager : public MotionQueueManager {
 public:
  static constexpr int kPriorityNone = 0;
  static constexpr int kPriorityIdle = 1;
  static constexpr int kPriorityNormal = 2;
  static constexpr int kPriorityForce = 3;

  int current_priority() const { return current_priority_; }
  int reserved_priority() const { return reserved_priority_; }
  void set_current_priority(int priority) { current_priority_ = priority; }
  void set_reserved_priority(int priority) { reserved_priority_ = priority; }

 private:
  int current_priority_ = kPriorityNone;
  int reserved_priority_ = kPriorityNone;
};

}  // namespace live2d::framework
