// The lasting commands that move an actor's figure, each with its motion law: straight moves to a
// cell (flown, or run with the "RUN" motion), the rise of a warp, hops along a parabola, the height
// scaling of a thrown figure, falls under gravity, the step out and back, the slide with dust, the
// move out, hold and back, and the plain wait while a handle lives. Each finds its actor when it
// starts and on every step, and ends quietly when the actor has gone.
#pragma once

#include <limits>
#include <memory>

#include "battle/interface/commands.h"
#include "battle/interface/parabola.h"
#include "battle/services/interface.h"
#include "platform/d3dx9_math.h"
#include "stratum/horizontal.h"

namespace sorvane::Interface {

// The smallest normal double: the floor of the step's times.
inline constexpr double smallest_time = std::numeric_limits<double>::min();
// The machine epsilon: the floor of a fall's speed factor.
inline constexpr double smallest_speed = std::numeric_limits<double>::epsilon();

// The world point of a cell (NaN on an unset axis), at height 0.
D3DXVECTOR3 cell_point(horizontal_t<int> cell);

class sustained_move_actor_command_t : public sustained_actor_command_t {
 public:
  using sustained_actor_command_t::sustained_actor_command_t;
};

// An eased straight move to a cell. A negative duration counts seconds per cell of 5 world units.
// The time a finished move ran past its end is left in the actor's `busy` for its next move.
class horizontal_move_t : public sustained_move_actor_command_t {
 public:
  horizontal_move_t(implement_t* impl, gameid::UNIT_ID id, horizontal_t<int> cell, double duration, double exponent);
  void begin(actor_t& actor) override;
  void end(actor_t* actor) override;

  double duration() const { return duration_; }
  double landing() const { return landing_; }
  double elapsed() const { return elapsed_; }

 protected:
  void on_step(const advancer::step_t& step) override;

 private:
  void move(actor_t& actor, double dt);

  horizontal_t<int> cell_;
  D3DXVECTOR3 target_;
  D3DXVECTOR3 start_{0.0f, 0.0f, 0.0f};
  double duration_;
  double exponent_;
  double elapsed_ = 0.0;
  double landing_;
  std::shared_ptr<int> token_;
};

// A move over the whole given seconds, whatever its length; the figure's motion is not touched.
class fly_t final : public horizontal_move_t {
 public:
  fly_t(implement_t* impl, gameid::UNIT_ID id, horizontal_t<int> cell, double seconds);
};

class animated_horizontal_move_t : public horizontal_move_t {
 public:
  using horizontal_move_t::horizontal_move_t;
};

// A move at the given seconds per cell playing the figure's "RUN" motion while it lasts.
class run_t final : public animated_horizontal_move_t {
 public:
  static constexpr int run_motion = 8;
  static constexpr double longest_direct_run = 10.0;
  static constexpr double run_linger = 0.1;

  run_t(implement_t* impl, gameid::UNIT_ID id, horizontal_t<int> cell, double seconds_per_cell);
  void begin(actor_t& actor) override;
  void end(actor_t* actor) override;

 private:
  std::shared_ptr<void> running_;
};

// A change of the figure's height over a duration; `height_at` gives the height for the share of
// the duration that has passed.
class vertical_move_t : public sustained_actor_command_t {
 public:
  vertical_move_t(implement_t* impl, gameid::UNIT_ID id, double duration)
      : sustained_actor_command_t(impl, id), duration_(duration) {}

 protected:
  void on_step(const advancer::step_t& step) override;
  virtual float height_at(double t) const = 0;

 private:
  double duration_;
  double elapsed_ = 0.0;
};

// The rise of a warp: from height 0 to 60 in 0.1·√(60/25) s.
class launch_t final : public vertical_move_t {
 public:
  static constexpr float top = 60.0f;
  static double rise_time();
  launch_t(implement_t* impl, gameid::UNIT_ID id);

 protected:
  float height_at(double t) const override;
};

// A hop along the parabola through 0, the peak height and 0; the span is the share of the hop that
// is played (0.5 ends at the peak, 1 back on the ground).
class toss_t final : public vertical_move_t {
 public:
  toss_t(implement_t* impl, gameid::UNIT_ID id, float peak, double span, double duration);

 protected:
  float height_at(double t) const override;

 private:
  parabola_t arc_;
  double span_;
};

// Scales the figure with the root of its height while the watched handle lives; back to 1 after.
class hiscale_t final : public sustained_actor_command_t {
 public:
  hiscale_t(implement_t* impl, gameid::UNIT_ID id, std::weak_ptr<void> watched, float height, float factor);

 protected:
  void on_step(const advancer::step_t& step) override;

 private:
  std::weak_ptr<void> watched_;
  float height_;
  float factor_;
};

// A fall under gravity to a floor height in quanta of k/120 (k the speed factor).
class fall_t : public sustained_actor_command_t {
 public:
  static constexpr double gravity = 9.80665;
  fall_t(implement_t* impl, gameid::UNIT_ID id, float floor, double speed);

 protected:
  void on_step(const advancer::step_t& step) override;

 private:
  float floor_;
  double speed_;
  double velocity_ = 0.0;
  double accumulated_ = 0.0;
};

// Falls below the ground to -52.5; once under the ground the figure is no longer drawn toward the
// camera and loses its angle.
class drop_t final : public fall_t {
 public:
  static constexpr float depth = -52.5f;
  drop_t(implement_t* impl, gameid::UNIT_ID id, double speed) : fall_t(impl, id, depth, speed) {}
  void on_height(actor_t& actor, float height) override;
  void end(actor_t* actor) override;

 private:
  std::shared_ptr<float> toward_eye_;
  bool sunk_ = false;
};

// Falls to the ground (height 0).
class subside_t final : public fall_t {
 public:
  subside_t(implement_t* impl, gameid::UNIT_ID id, double speed) : fall_t(impl, id, 0.0f, speed) {}
};

// The parameters of a step out toward a point and back. Times and heights may be NaN (their
// defaults); `point`, when set, is the explicit target in cell coordinates.
struct step_args_t {
  horizontal_t<int> home{0, 0};
  int direction = 0;
  float h1 = 0.0f;
  float h2 = std::numeric_limits<float>::quiet_NaN();
  double d1 = std::numeric_limits<double>::quiet_NaN();
  double d2 = std::numeric_limits<double>::quiet_NaN();
  float distance = 0.0f;
  // The caller's object (the action's warp record), asked at the first step, with the actor, for a
  // handle (its executor) that the step keeps until it ends; may be empty.
  std::shared_ptr<warp_t> hook;
  const horizontal_t<float>* point = nullptr;
  double hold = std::numeric_limits<double>::quiet_NaN();
};

// Out toward the target (√ of the time's share, hopping h1) while the hold time lasts, then back
// home over d2 (smoothstep, hopping h2).
class step_t final : public sustained_actor_command_t {
 public:
  step_t(implement_t* impl, gameid::UNIT_ID id, const step_args_t& args);
  void end(actor_t* actor) override;

  double out_time() const { return d1_; }
  double back_time() const { return d2_; }
  double hold_time() const { return hold_; }
  float back_peak() const { return h2_; }

 protected:
  void on_step(const advancer::step_t& step) override;

 private:
  D3DXVECTOR3 home_;
  D3DXVECTOR3 target_;
  D3DXVECTOR3 start_{0.0f, 0.0f, 0.0f};
  double d1_;
  double d2_;
  double hold_;
  float h2_;
  double e1_ = 0.0;
  double e2_ = 0.0;
  parabola_t out_arc_;
  parabola_t back_arc_;
  std::shared_ptr<warp_t> hook_;
  // While it is held the warp's arrival waits.
  std::shared_ptr<warp_t::executor_t> hooked_;
  bool started_ = false;
};

// A linear slide to a cell, with dust puffs when asked, turned to the final direction (-1: none)
// at its end.
class move2_t final : public sustained_actor_command_t {
 public:
  static constexpr double dust_interval = 0.025;
  move2_t(implement_t* impl, gameid::UNIT_ID id, horizontal_t<int> cell, int direction, bool dust, double duration);

 protected:
  void on_step(const advancer::step_t& step) override;

 private:
  D3DXVECTOR3 start_;
  D3DXVECTOR3 target_;
  int direction_;
  bool dust_;
  double duration_;
  double elapsed_ = 0.0;
  double dust_timer_ = dust_interval;
};

// Out to a point, held there, back home: three phases of the given times.
class recipro_t final : public sustained_actor_command_t {
 public:
  recipro_t(implement_t* impl, gameid::UNIT_ID id, horizontal_t<int> home, horizontal_t<float> point, double out,
            double hold, double back);

 protected:
  void on_step(const advancer::step_t& step) override;

 private:
  D3DXVECTOR3 home_;
  D3DXVECTOR3 target_;
  D3DXVECTOR3 start_{0.0f, 0.0f, 0.0f};
  double t1_;
  double t2_;
  double t3_;
  double elapsed_ = 0.0;
  int phase_ = 0;
  bool started_ = false;
};

// Lasts while the watched handle lives.
class unit_wait_t final : public sustained_actor_command_t {
 public:
  unit_wait_t(implement_t* impl, gameid::UNIT_ID id, std::weak_ptr<void> watched)
      : sustained_actor_command_t(impl, id), watched_(std::move(watched)) {}

 protected:
  void on_step(const advancer::step_t& step) override;

 private:
  std::weak_ptr<void> watched_;
};

}  // namespace sorvane::Interface
