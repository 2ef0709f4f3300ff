// L2DEyeBlink: blinks both eyes at random intervals on the Live2D clock — a wait of on average the
// interval, then closing, closed and opening — by multiplying the eye parameters, so that an eye a
// motion has closed stays closed. A model whose "PARAMEYE_01_OF" is set keeps its eyes untouched.
#pragma once

#include <cstdint>
#include <string>

namespace live2d {
class ALive2DModel;
}

namespace live2d::framework {

class L2DEyeBlink {
 public:
  static constexpr int kFirst = 0;
  static constexpr int kInterval = 1;
  static constexpr int kClosing = 2;
  static constexpr int kClosed = 3;
  static constexpr int kOpening = 4;

  // The time of the next blink: now plus a random wait from 0 to twice the interval.
  std::int64_t calcNextBlink() const;
  // Advances the blink to now and writes the eyes.
  void updateParam(ALive2DModel& model);

  int state() const { return state_; }
  std::int64_t next_blink_time() const { return next_blink_time_; }

 private:
  std::int64_t next_blink_time_ = 0;
  int state_ = kFirst;
  std::int64_t state_start_time_ = 0;
  bool close_if_zero_ = true;
  std::string eye_l_id_ = "PARAM_EYE_L_OPEN";
  std::string eye_r_id_ = "PARAM_EYE_R_OPEN";
  int interval_ms_ = 4000;
  int closing_ms_ = 100;
  int closed_ms_ = 50;
  int opening_ms_ = 150;
};

}  // namespace live2d::framework
