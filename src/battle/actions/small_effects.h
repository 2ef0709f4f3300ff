// The effects with short bodies: draining HP into the user (absorb), bringing a target down to a
// sliver of HP (sacrifice), a log line that may name an item the player handed over moments before
// (message), an npc losing its bearings (rev_log), a theft passed on to the acting unit as a step
// request (req_step) and the combination that does nothing (combine); with the program-wide list
// of recent item events the message reads.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "battle/actions/effect_action.h"
#include "data/state/item.h"

namespace sorvane::battle::logic {

// Type 42. Drains HP from the target into the user; one line with the sum after the targets.
class absorb_t final : public action_t, public has_global_after_compute_t {
 public:
  using action_t::action_t;
  bool compute(act::subject_t& subject, target_t& target) override;
  void global_after_compute(target_list& targets, std::int32_t eligible) override;

  double absorbed = 0.0;
};

// Type 34. Leaves the target with the least HP above 1.
class sacrifice_t final : public action_t {
 public:
  using action_t::action_t;
  bool compute(act::subject_t& subject, target_t& target) override;
};

// Type 69. Writes a battle-log line, naming the items recently handed to the acting unit.
class message_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
  bool global_before_compute(target_list& targets) override;
};

// Type 25. Makes an npc target lose its bearings.
class rev_log_t final : public action_t {
 public:
  using action_t::action_t;
  bool compute(act::subject_t& subject, target_t& target) override;
};

// Type 38. A target that stole an item or took money asks the acting unit for an extra step.
class req_step_t final : public action_t {
 public:
  using action_t::action_t;
  bool compute(act::subject_t& subject, target_t& target) override;
};

// Type 22. Combines nothing: no target is affected.
class combine_t final : public action_t {
 public:
  using action_t::action_t;
  bool compute(act::subject_t& subject, target_t& target) override;
};

// An item handed over during a battle, as a message may name it.
struct item_event_t {
  double time = 0.0;      // seconds of the program clock
  std::int32_t who = 0;   // the receiver
  std::int32_t what = 0;  // what was handed over
  int slot = 0;           // the placeholder it fills
  std::string colour;
  std::string name;
};

// How long an event may name its item, in seconds.
inline constexpr double item_event_window = 30.0;

// The events, oldest first.
std::deque<item_event_t>& recent_item_events();
// Notes an item handed to who (nothing for an empty item); events of the window's age or older go
// first, so that the list holds only what a message may still name.
void note_item_event(std::int32_t who, std::int32_t what, const data::item_t& item);

}  // namespace sorvane::battle::logic
