// The figure a puppet shows: one common interface over the players (sprite animations, SpriteStudio
// projects, X models, persistent effects) through which the puppet and its animation run drive it,
// the drawing parameters the puppet hands to its figure, and the ground shadow it places.
#pragma once

#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/basic_string.h"
#include "core/scene/render.h"
#include "core/service_slot.h"
#include "platform/d3dx9_math.h"

namespace sorvane::puppet {

class implement_t;
class locater_t;

// The figure's view of its puppet while it draws: the lifted placement of a figure drawn above
// the scene.
struct lift_transform_t {
  D3DXVECTOR3 position{0, 0, 0};
  float scale_x = 1.0f;
  float scale_y = 1.0f;
};

class render_param_t {
 public:
  virtual ~render_param_t() = default;
  virtual bool has_lift() const = 0;
  virtual lift_transform_t lift_transform() const = 0;
};

class holder_t {
 public:
  holder_t() = default;
  holder_t(const holder_t&) = delete;
  holder_t& operator=(const holder_t&) = delete;
  virtual ~holder_t() = default;

  // Adds the figure's player to a list of players.
  virtual void gather(std::vector<std::shared_ptr<void>>& players) = 0;
  virtual void invalidate() = 0;
  virtual bool flag() const = 0;
  virtual void set_flag(bool on) = 0;
  virtual std::unique_ptr<locater_t> locater(const std::shared_ptr<implement_t>& owner, const string_t& name) = 0;
  // Seconds of the clip chosen for a direction / of the clip of exactly that name.
  virtual double directed_length(const string_t& clip) = 0;
  virtual double length(const string_t& clip) = 0;
  virtual bool play(const string_t& clip, bool random_phase) = 0;
  virtual bool play_from(const string_t& clip, double offset) = 0;
  virtual bool play_count(const string_t& clip, double offset, int count) = 0;
  virtual void stop() = 0;
  // Whether the figure wants its advance cut into steps of at most 0.02 s.
  virtual bool fine_steps() const = 0;
  virtual void advance(double seconds) = 0;
  virtual void apply(const render::pass_context_t& context, const D3DXVECTOR3& position, float scale_x, float scale_y,
                     float angle, std::uint32_t colour) = 0;
  virtual void draw(const render::pass_context_t& context, int alpha, const render_param_t& puppet) = 0;
  // Whether, as last applied, the figure lies wholly beside the viewport wherever its passes draw it
  // (the lift's place too): then it draws nothing. False when the figure cannot tell.
  virtual bool beside_viewport(const render_param_t& puppet) {
    (void)puppet;
    return false;
  }

  bool playing = false;
  // The way the figure faces and the offset added to it (radians), written by the actor.
  float direction = 0.0f;
  float angle_offset = 0.0174533f;
  // Mirror preference, mirror found by the direction test, mirror in use.
  bool mirror_preferred = false;
  bool mirror_found = false;
  bool mirror = false;
};

// A figure without a player: every operation answers false, 0 or nothing.
class playerless_t final : public holder_t {
 public:
  void gather(std::vector<std::shared_ptr<void>>&) override {}
  void invalidate() override {}
  bool flag() const override { return false; }
  void set_flag(bool) override {}
  std::unique_ptr<locater_t> locater(const std::shared_ptr<implement_t>&, const string_t&) override;
  double directed_length(const string_t&) override { return 0.0; }
  double length(const string_t&) override { return 0.0; }
  bool play(const string_t&, bool) override { return false; }
  bool play_from(const string_t&, double) override { return false; }
  bool play_count(const string_t&, double, int) override { return false; }
  void stop() override { playing = false; }
  bool fine_steps() const override { return false; }
  void advance(double) override {}
  void apply(const render::pass_context_t&, const D3DXVECTOR3&, float, float, float, std::uint32_t) override {}
  void draw(const render::pass_context_t&, int, const render_param_t&) override {}
};

// The ground shadow of a puppet: placed under the figure every prepared frame.
class shadow_t {
 public:
  virtual ~shadow_t() = default;
  virtual void set_position(const D3DXVECTOR3& position, float scale_x) = 0;
  virtual void set_alpha(int draw_alpha) = 0;
  virtual void place() = 0;
};

// Makes the figure of a puppet by its kind letter ('S' sprite, 'A' SpriteStudio, 'M' model), and
// the figure of an effect puppet.
class figure_maker_t {
 public:
  virtual ~figure_maker_t() = default;
  virtual std::unique_ptr<holder_t> make(int kind, const string_t& name, int form_flag, int model_flag, bool model) = 0;
  virtual std::unique_ptr<holder_t> make_effect(int effect_id, std::int32_t word, std::uint32_t param,
                                                std::uint32_t param2) = 0;
};

// The figures of this program: sprite ('S'), SpriteStudio ('A') and model ('M') figures, effect
// figures, and figures without a player for every other letter.
class default_figure_maker_t final : public figure_maker_t {
 public:
  std::unique_ptr<holder_t> make(int kind, const string_t& name, int form_flag, int model_flag, bool model) override;
  std::unique_ptr<holder_t> make_effect(int effect_id, std::int32_t word, std::uint32_t param,
                                        std::uint32_t param2) override;
};

using figure_maker_slot_t = ServiceSlot<figure_maker_t, default_figure_maker_t>;
figure_maker_slot_t& figure_maker();

}  // namespace sorvane::puppet
