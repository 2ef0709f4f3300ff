// The parts of a motion's timeline, one class per part type of the "btMotion" table, each made from
// the arguments of one entry: at its time of the action they step, slide, warp, knock back, fade
// and scale the figures, show hit reactions, hit marks and effects, play sounds and voices, shake
// the view and point the camera. A few also move times of the action's timing record before
// anything is built. Units are chosen by the entry's high flags: 0x200000 the user, 0x400000 the
// targets below hit level 2, 0x400000 with 0x10000 those of level 2 or more.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "battle/act/motion_table.h"
#include "battle/act/timing.h"
#include "core/basic_string.h"
#include "stratum/horizontal.h"

namespace sorvane::battle::act {

// The delayed event the user-move part leaves on the timing record: the user's walk takes
// `seconds`, from `start` on the figure plays `motion`.
struct timing_t::delay_t {
  double seconds = 0.0;
  double start = 0.0;
  basic_string_t<char> motion;
};

// The part of a table entry's type; null for a type without a part class.
std::shared_ptr<part_t> new_part(int type, part_args_t& args);

// Which units a part acts on.
struct unit_choice_t {
  bool on_user = false;
  bool on_missed = false;  // targets below hit level 2
  bool on_hit = false;     // targets of hit level 2 or more
  // A target of the hit level is chosen.
  bool picks(std::int32_t hit) const { return hit < 2 ? on_missed : on_hit; }
  // From the high flags; with none of the three set, all three.
  static unit_choice_t all_unless_given(std::uint32_t flags);
};

// Type 1: the user (and chosen targets) step out and back.
class step_t final : public part_t {
 public:
  explicit step_t(part_args_t& args);
  bool needs_prepare() const override { return true; }
  void prepare(run_context_t& context, action_t& action, double time, timing_t& timing) const override;
  void apply(const node_pair_t& at, run_context_t& context, action_t& action, double time, const timing_t& timing,
             bool thrown) const override;

  float stride;
  float second_stride;
  double first_time;
  double second_time;
  double hold;
  std::int32_t until;
  float reach;
  unit_choice_t units;
  bool toward_user;
};

// Type 2: the hit reactions of the subjects (or the reappearance of hidden targets).
class damage_t final : public part_t {
 public:
  explicit damage_t(part_args_t& args);
  void apply(const node_pair_t& at, run_context_t& context, action_t& action, double time, const timing_t& timing,
             bool thrown) const override;

  bool from_subjects;
};

// Type 3: a sound; with check_strong a critical or defended hit plays the strong-hit cue instead.
class se_t final : public part_t {
 public:
  explicit se_t(part_args_t& args);
  void apply(const node_pair_t& at, run_context_t& context, action_t& action, double time, const timing_t& timing,
             bool thrown) const override;

  basic_string_t<char> name;
  float volume;
  bool check_strong;
};

// Type 4: the hit marks on the subjects.
class hitmark_t final : public part_t {
 public:
  explicit hitmark_t(part_args_t& args);
  void apply(const node_pair_t& at, run_context_t& context, action_t& action, double time, const timing_t& timing,
             bool thrown) const override;

  std::int32_t kind;
  bool on_user;
};

// Type 5: an effect of the effect table at the positions its mode names.
class effect_t final : public part_t {
 public:
  explicit effect_t(part_args_t& args);
  bool needs_prepare() const override { return prepared; }
  void prepare(run_context_t& context, action_t& action, double time, timing_t& timing) const override;
  void apply(const node_pair_t& at, run_context_t& context, action_t& action, double time, const timing_t& timing,
             bool thrown) const override;

  std::int32_t effect_id;
  std::int32_t positions;
  bool prepared;
  bool from_start;
};

// Type 9: the view shakes.
class shake_t final : public part_t {
 public:
  explicit shake_t(part_args_t& args);
  void apply(const node_pair_t& at, run_context_t& context, action_t& action, double time, const timing_t& timing,
             bool thrown) const override;

  float amplitude;
  double seconds;
};

// Type 12: the subjects warp out (phase 1) or in (phase 2).
class warp_t final : public part_t {
 public:
  explicit warp_t(part_args_t& args);
  void apply(const node_pair_t& at, run_context_t& context, action_t& action, double time, const timing_t& timing,
             bool thrown) const override;

  std::int32_t phase;
};

// Type 14: the user walks to its cells after the action; everything after the walk starts later.
class user_move_t final : public part_t {
 public:
  explicit user_move_t(part_args_t& args);
  bool needs_prepare() const override { return true; }
  void prepare(run_context_t& context, action_t& action, double time, timing_t& timing) const override;
  void apply(const node_pair_t& at, run_context_t& context, action_t& action, double time, const timing_t& timing,
             bool thrown) const override;

  std::int32_t until;
  double offset;
  bool turn;
};

// Type 15: a voice line of the user's or another unit kind.
class voice_t final : public part_t {
 public:
  explicit voice_t(part_args_t& args);
  void apply(const node_pair_t& at, run_context_t& context, action_t& action, double time, const timing_t& timing,
             bool thrown) const override;

  std::int32_t voice;
  std::int32_t speaker;  // a btUnit record id; 0 the user's
};

// Type 16: the targets are knocked back along their moves and pile-ups.
class blow_t final : public part_t {
 public:
  explicit blow_t(part_args_t& args);
  void prepare(run_context_t& context, action_t& action, double time, timing_t& timing) const override;
  void apply(const node_pair_t& at, run_context_t& context, action_t& action, double time, const timing_t& timing,
             bool thrown) const override;

  double speed;  // seconds per cell of distance
  bool turn;
  bool cube_root;
  float stride = 0.9f;
  double extra = 0.15;

 private:
  // The time of a knock from a to b in the direction.
  double blow_time(horizontal_t<int> a, horizontal_t<int> b, int direction) const;
  // speed times the distance (its cube root with cube_root).
  double travel_time(horizontal_t<int> a, horizontal_t<int> b) const;
};

// Type 17: a range effect of the kind on the user.
class singly_t final : public part_t {
 public:
  explicit singly_t(part_args_t& args);
  void apply(const node_pair_t& at, run_context_t& context, action_t& action, double time, const timing_t& timing,
             bool thrown) const override;

  std::int32_t kind;
};

// Type 18: the chosen units fade by four values.
class alpha_t final : public part_t {
 public:
  explicit alpha_t(part_args_t& args);
  void apply(const node_pair_t& at, run_context_t& context, action_t& action, double time, const timing_t& timing,
             bool thrown) const override;

  unit_choice_t units;
  std::array<double, 4> values;
};

// Type 19: the action's valets flash.
class valets_flash_t final : public part_t {
 public:
  explicit valets_flash_t(part_args_t& args);
  bool is_valets_flash() const override { return true; }
  void apply(const node_pair_t& at, run_context_t& context, action_t& action, double time, const timing_t& timing,
             bool thrown) const override;
};

// Type 20: the user moves out toward a point and back.
class recipro_t final : public part_t {
 public:
  explicit recipro_t(part_args_t& args);
  void apply(const node_pair_t& at, run_context_t& context, action_t& action, double time, const timing_t& timing,
             bool thrown) const override;

  std::int32_t mode;
  double first;
  double second;
  double third;
  float dx;
  float dy;
};

// Type 21: the chosen units grow to a size and shrink back within the seconds.
class scale_t final : public part_t {
 public:
  explicit scale_t(part_args_t& args);
  void apply(const node_pair_t& at, run_context_t& context, action_t& action, double time, const timing_t& timing,
             bool thrown) const override;

  unit_choice_t units;
  float size;
  double seconds;
  double grow;    // seconds, or a negative share of `seconds`
  double shrink;  // the same
};

// Type 22: the camera stops following and points at the player's unit among the targets.
class end_regard_t final : public part_t {
 public:
  explicit end_regard_t(part_args_t& args);
  void apply(const node_pair_t& at, run_context_t& context, action_t& action, double time, const timing_t& timing,
             bool thrown) const override;
};

}  // namespace sorvane::battle::act
