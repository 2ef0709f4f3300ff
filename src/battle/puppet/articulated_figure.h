// The SpriteStudio figure: a puppet shown by a SpriteStudio project through the articulated player.
// It names and chooses its clips by direction like the sprite figure, counts repeats through the
// player's end hook, and draws by blend kinds through an external-transform render preprocess, the
// player placing itself upright in the 3D scene from its anchor and unit size. Without a player (a
// project that did not load) the figure answers false, 0 or nothing.
#pragma once

#include <memory>
#include <string>

#include "battle/puppet/facing.h"
#include "battle/puppet/holder.h"
#include "sprite/articulated.h"

namespace sorvane::puppet {

class articulated_t final : public holder_t {
 public:
  articulated_t(const string_t& name, int name_form);
  ~articulated_t() override;

  void gather(std::vector<std::shared_ptr<void>>& players) override;
  void invalidate() override {}
  bool flag() const override { return overlay_; }
  void set_flag(bool on) override { overlay_ = on; }
  std::unique_ptr<locater_t> locater(const std::shared_ptr<implement_t>& owner, const string_t& name) override;
  double directed_length(const string_t& clip) override;
  double length(const string_t& clip) override;
  bool play(const string_t& clip, bool random_phase) override;
  bool play_from(const string_t& clip, double offset) override;
  bool play_count(const string_t& clip, double offset, int count) override;
  void stop() override;
  bool fine_steps() const override { return false; }
  void advance(double seconds) override;
  void apply(const render::pass_context_t& context, const D3DXVECTOR3& position, float scale_x, float scale_y,
             float angle, std::uint32_t colour) override;
  void draw(const render::pass_context_t& context, int alpha, const render_param_t& puppet) override;

  articulated::CArticulated* player() const { return player_.get(); }
  const facing_t& facing() const { return facing_; }
  int remaining() const { return remaining_; }

 private:
  articulated::AnimationHandle choose(const string_t& clip);
  bool start(const articulated::AnimationHandle& animation, bool loop, double start);
  void draw_steps(const std::vector<int>& steps, DWORD alpha_ref, const lift_transform_t* lift);

  int name_form_;
  std::shared_ptr<articulated::CArticulated> player_;
  articulated::AnimationHandle current_;
  facing_t facing_;
  std::string clip_;
  articulated::Bounds rect_;
  D3DXVECTOR3 position_{0, 0, 0};
  float scale_x_ = 1.0f, scale_y_ = 1.0f;
  float angle_ = 0.0f;
  bool angle_set_ = false;
  int remaining_ = 0;
  bool overlay_ = false;
};

// Seconds of a SpriteStudio animation: frames / frames per second, at least the smallest normal
// double; 0 for none.
double animation_length(const articulated::AnimationHandle& animation);

}  // namespace sorvane::puppet
