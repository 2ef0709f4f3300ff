// The sprite figure: a puppet shown by one of the program's own sprite animations. It names its
// clips by direction variant, mirrors itself for the other side, counts repeats, and draws its
// frame inside the 3D scene pass by pass.
#pragma once

#include <memory>
#include <string>

#include "battle/puppet/facing.h"
#include "battle/puppet/holder.h"

class ISprite;
struct SpritePattern;

namespace sorvane::puppet {

// A random start time in [0, 0.75 × length] for a looping clip; 0 when the length is not a positive
// finite number.
double random_phase(double length);

class sprite_t final : public holder_t {
 public:
  // Loads the sprite file `name` (resource kind 6); a file that does not load leaves a figure that
  // answers false, 0 or nothing.
  sprite_t(const string_t& name, int name_form);
  ~sprite_t() override;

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
  bool beside_viewport(const render_param_t& puppet) override;

  ISprite* player() const { return sprite_; }
  const facing_t& facing() const { return facing_; }
  int remaining() const { return remaining_; }

 private:
  // The pattern for `clip` after probing its variants and testing the direction.
  const SpritePattern* choose(const string_t& clip);
  // Starts the chosen pattern at `start` with the play flags; false (and stopped) without it.
  bool start(const SpritePattern* pattern, std::uint32_t play_flags, double start);
  double pattern_length(const SpritePattern* pattern) const;
  // Runs `fn` with the player at the lift's place and scale, then puts them back.
  template <class Fn>
  void at_lift(const render_param_t& puppet, Fn&& fn);
  // ISprite::Draw3D for a mode with fog off and the player's draw bit set. Both draws are for a
  // frame the caller found not beside the viewport.
  void draw_without_fog(int mode);
  // Draws modes 0 and 1 twice: alpha above the reference with z-writes, then the rest without.
  void draw_alpha_tested(int alpha);

  static int count_down(ISprite*, double, void* user);
  static int stop_at_end(ISprite*, double, void* user);

  int name_form_;
  ISprite* sprite_ = nullptr;
  facing_t facing_;
  std::string clip_;   // the base name last played
  double time_ = 0.0;  // time into the current pattern
  int remaining_ = 0;
  bool overlay_ = false;
};

}  // namespace sorvane::puppet
