// The model figure: a puppet shown by an X model. It turns smoothly toward the direction its actor
// gives, cross-fades from one animation set into the next (bringing back the last set that played a
// while when the one before barely started), counts repeats, and hands its named frames out as
// locaters. A model that does not load leaves a figure that answers false, 0 or nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>

#include "battle/puppet/figure_model.h"
#include "battle/puppet/holder.h"

namespace sorvane::puppet {

class model_t final : public holder_t {
 public:
  static constexpr int kModelKind = 21;
  static constexpr std::size_t kHistory = 10;
  static constexpr double kLongestFade = 0.25;

  // Loads the model of `name` (resource kind 21) with the load option; `fast_turn` (the puppet's
  // model flag) turns at rate 10 instead of 5.
  model_t(const string_t& name, int option, bool fast_turn);
  ~model_t() override;

  void gather(std::vector<std::shared_ptr<void>>&) override {}
  void invalidate() override { angle_ = std::numeric_limits<float>::quiet_NaN(); }
  bool flag() const override { return false; }
  void set_flag(bool) override {}
  std::unique_ptr<locater_t> locater(const std::shared_ptr<implement_t>& owner, const string_t& name) override;
  double directed_length(const string_t& clip) override { return length(clip); }
  double length(const string_t& clip) override;
  bool play(const string_t& clip, bool random_phase) override;
  bool play_from(const string_t& clip, double offset) override;
  bool play_count(const string_t& clip, double offset, int count) override;
  void stop() override;
  bool fine_steps() const override { return true; }
  void advance(double seconds) override;
  void apply(const render::pass_context_t& context, const D3DXVECTOR3& position, float scale_x, float scale_y,
             float angle, std::uint32_t colour) override;
  void draw(const render::pass_context_t& context, int alpha, const render_param_t& puppet) override;

  figure_model_t* model() const { return model_.get(); }
  float current_angle() const { return angle_; }
  float turn_rate() const { return rate_; }
  int remaining() const { return remaining_; }
  int clip() const { return clip_; }

 private:
  struct played_t {
    int set;
    double length;
    std::uint32_t track_flags;
    double played;
  };

  // The animation set of the clip by its normalised name; -1 (and the figure stopped) when the
  // model has none.
  int set_or_stop(const string_t& clip);
  // Starts `set` at `start` with a cross-fade from what played before; false (and stopped) when the
  // model refuses it.
  bool start(int set, double length, std::uint32_t track_flags, double start);
  // Advances the model with the advancing bit set.
  void step_model(double seconds);
  void turn(double seconds);

  std::unique_ptr<figure_model_t> model_;
  int option_;
  int remaining_ = 0;
  int clip_ = -1;
  D3DXVECTOR3 last_position_{0, 0, 0};
  float last_scale_x_ = 0.0f, last_scale_y_ = 0.0f;
  float last_angle_ = std::numeric_limits<float>::quiet_NaN();
  float angle_ = std::numeric_limits<float>::quiet_NaN();
  float rate_;
  int last_alpha_ = 0;
  std::deque<played_t> history_;
};

}  // namespace sorvane::puppet
