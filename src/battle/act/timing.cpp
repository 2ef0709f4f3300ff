/*
 * Derives an action's moments from five values and looks them up by kind; kind 8 falls a thirtieth
 * of a second after kind 7, and unlisted kinds give 0.0.
 */
#include "battle/act/timing.h"

namespace sorvane::battle::act {

// Kind 4 is the later of m1 and m2: 1.0 and 1.5 give 1.5 and a hit_offset of 0.5. hit_offset reads
// kind4_time, which must be declared before it.
timing_t::timing_t(double m0, double m1, double m2, double m3, double m4)
    : kind1_time(m0),
      kind3_time(m1),
      kind5_time(m2),
      kind6_time(m3),
      motion_extra(m4),
      kind4_time(m2 > m1 ? m2 : m1),
      kind7_time(m3),
      hit_offset(kind4_time - m1) {}

double timing_t::time_of(int kind) const {
  switch (kind) {
    case 1:
      return kind1_time;
    case 2:
      return kind2_time;
    case 3:
      return kind3_time;
    case 4:
      return kind4_time;
    case 5:
      return kind5_time;
    case 6:
      return kind6_time;
    case 7:
      return kind7_time;
    case 8:
      return kind7_time + 1.0 / 30.0;
    default:
      return 0.0;
  }
}

}  // namespace sorvane::battle::act
