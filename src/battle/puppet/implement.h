// The body of a puppet: at once an advancer of the battle core (its motions step with the core) and
// a render node of the battle's 3D layer (prepared and drawn every frame, sorted by projected depth).
// It owns the figure, the motion requests and the running animation, and the transform and colour
// state from which each frame's drawing parameters are computed: colour, brightness and alpha
// modifiers and the pulls toward the camera are scoped handles that the callers keep, of which the
// puppet holds only weak references.
#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "battle/puppet/holder.h"
#include "battle/puppet/puppet_table.h"
#include "core/scene/advancer.h"
#include "core/scene/render.h"
#include "platform/d3dx9_math.h"

namespace sorvane::core {
class core_t;
}
namespace sorvane::Interface {
class field_context_t;
}

namespace sorvane::puppet {

class puppet_t;
class anime_run_t;

class implement_t final : public advancer::node_t,
                          public render::node_t,
                          public render_param_t,
                          public std::enable_shared_from_this<implement_t> {
 public:
  using shared_t = puppet_table_t;
  using anime_inf_t = puppet::anime_inf_t;

  // One motion request: plays while the caller keeps its handle.
  struct passive_t {
    string_t name;
    std::shared_ptr<void> owned;  // makes the request unique; lives as long as it
    std::int32_t track = 0;       // priority: larger wins
    bool loop = false;
    bool again = false;
  };

  // A value of a modifier list, kept by its caller.
  using colour_source_t = D3DXCOLOR;

  static constexpr std::int32_t kOrder = 0x7FFFFFFA;
  static constexpr std::int32_t kBasicTrack = std::numeric_limits<std::int32_t>::min();
  static constexpr std::int32_t kStandTrack = kBasicTrack + 1;
  static constexpr double kFineStep = 0.02;
  static constexpr double kFollowUpHold = 0.1;

  // A figure puppet of kind 'A', 'M', 'S' (or any other letter: a figure without a player).
  static std::shared_ptr<implement_t> create(puppet_t* owner, Interface::field_context_t* context, int kind,
                                             const string_t& name, float base_scale, bool model);
  // An effect puppet: entry ".EFFECT_<id>" of kind 'E'; no default requests.
  static std::shared_ptr<implement_t> create_effect(puppet_t* owner, Interface::field_context_t* context, int effect_id,
                                                    std::int32_t word, float base_scale, std::uint32_t param,
                                                    std::uint32_t param2);
  ~implement_t() override;

  // advancer::node_t
  bool advance(const advancer::step_t& step) override;
  // render::node_t
  void prepare() override;
  bool shows() const override { return !beside_viewport_; }
  void draw(const render::pass_context_t& context) override;
  // render_param_t
  bool has_lift() const override { return lift_record_ != nullptr; }
  lift_transform_t lift_transform() const override;

  // Motions.
  std::shared_ptr<passive_t> play(const string_t& name, std::shared_ptr<void> owned, std::int32_t track, bool loop);
  void reselect(bool force);
  bool play_direct(const string_t& name, int flag, double minimum_length);
  std::shared_ptr<anime_inf_t> find_anime(const string_t& name, bool loop);
  double clip_time(const anime_part_t& part, int count);
  // Total length of the motion resolved with loop false.
  double length(const string_t& name);

  // Modifiers.
  std::shared_ptr<double> add_alpha(double factor);
  std::shared_ptr<float> push_toward_eye(float amount);
  std::vector<std::shared_ptr<colour_source_t>> colour_sources() const;
  std::vector<std::shared_ptr<double>> brightness_sources() const;
  std::vector<std::shared_ptr<double>> alpha_sources() const;
  // Appends the live entries to a modifier list, making the list when needed.
  enum class list_t { kBrightness, kAlpha };
  void set_sources(list_t list, const std::vector<std::shared_ptr<double>>& sources);
  void set_sources(const std::vector<std::shared_ptr<colour_source_t>>& sources);
  void set_toward_eye(float base, float lift);
  void update_toward_eye();
  void prepare_draw();

  // The locater named by the entry's locater list at the index; null beyond it.
  std::unique_ptr<locater_t> locater_by_index(int index);
  // Gives the puppet its ground shadow.
  void attach_shadow(std::shared_ptr<shadow_t> shadow) { shadow_ = std::move(shadow); }
  // A new round shadow under the puppet (hung under the entry's shadow anchors that the figure
  // answers) when the radius is positive and the puppet has a field context; else no shadow.
  void make_shadow(float radius, float strength, const D3DXVECTOR3& offset);
  shadow_t* shadow() const { return shadow_.get(); }

  holder_t& figure() { return *figure_; }
  const puppet_entry_t& entry() const { return *entry_; }
  int kind() const { return kind_; }
  float base_scale() const { return base_scale_; }
  std::uint32_t colour() const { return colour_; }
  float brightness() const { return brightness_; }
  float alpha() const { return alpha_; }
  int draw_alpha() const { return draw_alpha_; }
  bool visible() const { return visible_; }
  float toward_eye_amount() const { return toward_eye_amount_; }
  float toward_eye_effective() const { return toward_eye_effective_; }
  const D3DXVECTOR3& world_position() const { return world_position_; }
  float drawn_scale_x() const { return drawn_scale_x_; }
  float drawn_scale_y() const { return drawn_scale_y_; }
  const anime_run_t* run() const { return run_.get(); }
  std::shared_ptr<passive_t> current_request() const { return current_.lock(); }

  // Written by the actor.
  D3DXVECTOR3 offset{0, 0, 0};
  D3DXVECTOR3 base_position{0, 0, 0};
  float scale_x = 1.0f;
  float scale_y = 1.0f;
  float angle = std::numeric_limits<float>::quiet_NaN();
  // Hears the callback events of the puppet's motions: (owner, id, value). Nothing in the game sets
  // it; a figure's owner may.
  std::function<void(puppet_t*, std::int32_t, double)> event_hook;

 private:
  friend class anime_run_t;
  struct lift_record_t {
    float offset_y;  // offset y times drawn scale y
    float scale_x;
    float scale_y;
    D3DXVECTOR3 position;
  };
  struct follow_up_t {
    std::shared_ptr<passive_t> motion;
    double seconds;
  };

  implement_t(puppet_t* owner, Interface::field_context_t* context, int kind, float base_scale);
  void open_entry(const string_t& name);
  void inner_step(double dt);
  // Starts the installed run: true when a part of its first advance played.
  bool start_run();
  void advance_run(double dt);
  void apply_end();
  bool apply_part(const anime_part_t& part, bool loop);
  void build_timeline(anime_inf_t& motion);
  void recompute_effective_toward_eye();

  Interface::field_context_t* context_;
  core::core_t* core_;
  int kind_;
  puppet_t* owner_;
  std::shared_ptr<shared_t> table_;
  puppet_entry_t* entry_ = nullptr;
  std::unique_ptr<holder_t> figure_;
  std::shared_ptr<shadow_t> shadow_;
  bool visible_ = false;
  std::shared_ptr<anime_run_t> run_;
  std::unique_ptr<follow_up_t> follow_up_;
  std::weak_ptr<passive_t> current_;
  std::deque<std::weak_ptr<passive_t>> requests_;
  bool dirty_ = false;
  std::uint32_t colour_ = 0xFFFFFFFFu;
  float brightness_ = 1.0f;
  float alpha_ = 1.0f;
  std::unique_ptr<std::vector<std::weak_ptr<colour_source_t>>> colour_sources_;
  std::unique_ptr<std::vector<std::weak_ptr<double>>> brightness_sources_;
  std::unique_ptr<std::vector<std::weak_ptr<double>>> alpha_sources_;
  int draw_alpha_ = 0;
  bool beside_viewport_ = false;  // the figure as last prepared draws nothing on the screen
  D3DXVECTOR3 world_position_{0, 0, 0};
  float base_scale_;
  float drawn_scale_x_ = 1.0f;
  float drawn_scale_y_ = 1.0f;
  float toward_eye_amount_ = 0.0f;
  std::vector<std::weak_ptr<float>> toward_eye_sources_;
  float toward_eye_effective_ = 1.0f;
  float toward_eye_base_ = 1.0f;
  float toward_eye_override_ = std::numeric_limits<float>::quiet_NaN();
  float lift_ = 0.0f;
  std::unique_ptr<lift_record_t> lift_record_;
  std::shared_ptr<passive_t> basic_;
  std::shared_ptr<passive_t> stand_;
};

// The running copy of one motion's timeline.
class anime_run_t {
 public:
  struct result_t {
    bool played = false;  // a part's application answered true
    bool ended = false;   // nothing left and the clock reached the length
  };

  anime_run_t(std::shared_ptr<anime_inf_t> motion, double minimum_length, bool loop, bool direct, bool again,
              std::weak_ptr<implement_t::passive_t> request);
  result_t advance(double dt, puppet_t* owner, implement_t& implement);

  const anime_inf_t& motion() const { return *motion_; }
  double clock() const { return clock_; }
  double length() const { return length_; }
  bool settled() const { return settled_; }
  bool direct = false;
  bool again = false;
  std::weak_ptr<implement_t::passive_t> request;

 private:
  std::shared_ptr<anime_inf_t> motion_;
  // Start time -> part (null: the end marker), and time -> event, each read from a cursor.
  std::vector<std::pair<double, const anime_part_t*>> timeline_;
  std::vector<std::pair<double, const event_t*>> events_;
  std::size_t next_part_ = 0;
  std::size_t next_event_ = 0;
  double clock_ = 0.0;
  double length_ = 0.0;
  bool loop_ = false;
  bool settled_ = false;
};

}  // namespace sorvane::puppet
