// The timing record of one action presentation: the times, in seconds from the action's start node,
// at which its timing kinds 1 to 8 fall. It is made from the five timing values of the action's
// motion and then moved by the composer and the timeline parts.
#pragma once

#include <memory>

namespace sorvane::battle::act {

class timing_t {
 public:
  // A delayed event the user-move part leaves behind; defined with that part.
  struct delay_t;

  timing_t() = default;
  // From the motion's timing values m0 to m4: kind 4 (the hit) is the later of m1 and m2 (m1 on a
  // tie or when they do not compare), kind 7 the motion's end m3.
  timing_t(double m0, double m1, double m2, double m3, double m4);

  // The time of a timing kind: 0 is the start, 8 one frame (1/30 s) after kind 7, any kind outside
  // 0 to 8 the start.
  double time_of(int kind) const;

  double kind1_time = 0.0;
  double kind3_time = 0.0;
  double kind5_time = 0.0;
  double kind6_time = 0.0;
  double motion_extra = 0.0;  // copied from the motion's timing; the composer reads it
  double kind2_time = 0.0;
  double kind4_time = 0.0;
  double follow_time = 0.0;
  double kind7_time = 0.0;
  double hit_offset = 0.0;  // kind 4 minus kind 3, as made
  double aux_time = 0.0;
  bool flag = false;
  std::shared_ptr<delay_t> delay;
};

}  // namespace sorvane::battle::act
