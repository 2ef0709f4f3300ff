/*
 * Runs the blink as a state machine, moving at most one state per updateParam call, and turns the
 * state into an openness from 0 to 1 that scales both eye parameters. The first call falls into
 * the default case, which picks the first blink time.
 */
#include "live2d/framework/l2d_eye_blink.h"

#include "live2d/framework/l2d_random.h"
#include "live2d/live2d.h"
#include "live2d/model/alive2d_model.h"

namespace live2d::framework {

// With an interval of 4000, r = 0 gives now and r = 32767 gives 7999 ms from now.
std::int64_t L2DEyeBlink::calcNextBlink() const {
  const int r = random_int();
  return userTimeNow() + static_cast<std::int64_t>((2.0 * interval_ms_ - 1) * r / 32767.0);
}

void L2DEyeBlink::updateParam(ALive2DModel& model) {
  const std::int64_t t = userTimeNow();
  const auto elapsed = static_cast<float>(t - state_start_time_);
  float v = 1;
  switch (state_) {
    case kInterval:
      if (t > next_blink_time_) {
        state_ = kClosing;
        state_start_time_ = t;
      }
      break;
    case kClosing: {
      float p = elapsed / static_cast<float>(closing_ms_);
      if (p >= 1) {
        state_ = kClosed;
        state_start_time_ = t;
        // A late frame would push p past 1 and the openness below 0. At 25 of 100 ms, p is 0.25
        // and the eyes are 0.75 open.
        p = 1;
      }
      v = 1 - p;
      break;
    }
    case kClosed:
      if (elapsed / static_cast<float>(closed_ms_) >= 1) {
        state_ = kOpening;
        state_start_time_ = t;
      }
      v = 0;
      break;
    case kOpening:
      v = elapsed / static_cast<float>(opening_ms_);
      if (v >= 1) {
        state_ = kInterval;
        next_blink_time_ = calcNextBlink();
        v = 1;
      }
      break;
    default:
      state_ = kInterval;
      next_blink_time_ = calcNextBlink();
      break;
  }
  // Tested after the state has advanced, so the blink keeps its timing while the eyes are left
  // alone.
  if (model.getParamFloat("PARAMEYE_01_OF") != 0) return;
  const float factor = close_if_zero_ ? v : -v;
  model.multParamFloat(eye_l_id_.c_str(), factor);
  model.multParamFloat(eye_r_id_.c_str(), factor);
}

}  // namespace live2d::framework
