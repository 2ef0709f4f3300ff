// The records of the units an action involves, as the presentation of the action reads them: who
// the unit is (id, record, side, muted, hidden near the player), the cells it held before and after,
// what it may say, what happened to it (its HP change, drain, crash damage, fall, capture), what the
// acting unit spent, and for the acting unit its facing, chain place, passive-86 entries and, on
// request, its listed ids and passive-95 values. Filled by the rules engine from the battle unit
// when the action is used; each record shows its results at the action's hit time.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/act/order.h"
#include "battle/logic/stat_change.h"
#include "data/records.h"
#include "stratum/grid.h"

namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::unit {
class unit_t;
}
namespace sorvane::driver {
class node_t;
}
namespace sorvane::Interface {
class interface_t;
}

namespace sorvane::battle::act {

class action_t;
class stage_t;
class timing_t;
class pileup_t;

// The fate of a unit's existence: 0 nothing happened, 1 it went down, doa_removed taken off the
// field without dying.
using doa = std::int32_t;
using dead_reason = std::int32_t;
inline constexpr doa doa_removed = static_cast<doa>(0x80000000u);

namespace detail {

class pre_unit_t {
 public:
  explicit pre_unit_t(const unit::unit_t& unit);
  pre_unit_t(const pre_unit_t&) = default;
  pre_unit_t& operator=(const pre_unit_t&) = default;
  pre_unit_t(pre_unit_t&&) = default;
  pre_unit_t& operator=(pre_unit_t&&) = default;
  virtual ~pre_unit_t() = default;

  gameid::UNIT_ID unit = 0;
  std::int32_t record_id = 0;
  std::string name;            // the unit's name in the log
  data::unit_record_t record;  // may be null
  std::uint32_t side = 0;      // the unit's type word: 0x1 the player, 0x2 a valet
  bool muted = false;          // the unit held condition 0x24000005
  bool hidden = false;         // the unit was hidden near the player
};

}  // namespace detail

// The centre of the cells before, worked out on first use; every construction, copy and move
// starts it afresh.
struct centre_cache_t {
  centre_cache_t() = default;
  centre_cache_t(const centre_cache_t&) {}
  centre_cache_t(centre_cache_t&&) noexcept {}
  centre_cache_t& operator=(const centre_cache_t&) {
    clear();
    return *this;
  }
  centre_cache_t& operator=(centre_cache_t&&) noexcept {
    clear();
    return *this;
  }
  ~centre_cache_t() = default;
  void clear() {
    x = 0.0f;
    y = 0.0f;
    computed = false;
  }
  float x = 0.0f;
  float y = 0.0f;
  bool computed = false;
};

class pre_unit_t : public detail::pre_unit_t {
 public:
  // Both rectangles the unit's current one.
  explicit pre_unit_t(const unit::unit_t& unit);
  // The given rectangles; a non-zero speech id is the first line the unit says.
  pre_unit_t(const unit::unit_t& unit, const stratum::cell_rect_t& before, const stratum::cell_rect_t& after,
             std::int32_t speech_id);

  // Whether the record carries crash damage.
  virtual bool has_subject() const { return false; }

  stratum::cell_rect_t cells_before;
  stratum::cell_rect_t cells_after;
  std::vector<std::int32_t> speak_lines;
  std::set<std::array<std::int32_t, 3>> speak_extra;  // handed unchanged to the speak operations
  std::vector<std::int32_t> speak_candidates;         // one is drawn into speak_lines
  centre_cache_t centre_cache;
};

class unit_t : public pre_unit_t {
 public:
  explicit unit_t(const unit::unit_t& unit) : pre_unit_t(unit) {}
  using node_ptr = std::shared_ptr<driver::node_t>;

  // Shows the record's result at the action's hit time (at kind 1 for skills with bit 0x04 of
  // byte 79); true when something was shown.
  virtual bool present(Interface::interface_t& ui, stage_t& stage, const timing_t& timing, const action_t& action);
  // Shows the HP change and the drain behind the node, which then becomes the end of what follows
  // them (0.4 s after the pop-up); shift: kind 4 minus the time the result shows at.
  virtual bool present_result(Interface::interface_t& ui, node_ptr& node, const action_t& action, double shift);

  doa fate = 0;
  dead_reason reason = 0;
  std::int32_t capture = 0;  // 1 or 2 when a capture took the unit
  std::shared_ptr<logic::stat_change_t> hp_change;
  double drained = 0.0;  // HP gained by draining
  // Further units placed together with this one: where they go when it leaves and when it arrives.
  std::map<gameid::UNIT_ID, std::pair<stratum::cell_rect_t, stratum::cell_rect_t>> moved_others;
  bool struck = false;
};

// The acting unit of one action.
class user_t : public unit_t {
 public:
  // refresh_conditions: when its low byte is set, the unit's listed ids and passive-95 values are
  // taken as well.
  user_t(unit::unit_t& unit, std::int32_t pause_after_turn, std::int32_t refresh_conditions);

  system_t* system = nullptr;
  std::int32_t direction = 0;
  std::int32_t chain_key = 0;  // an AI unit's place in a chain of struck units, else 0
  std::int32_t pause_after_turn = 0;
  std::vector<data::passive_record_t> passives86;
  std::int32_t refresh_conditions = 0;
  std::vector<std::int32_t> condition_ids;
  std::vector<std::pair<std::int32_t, float>> passive95_values;
  std::int32_t small_gain = 0;  // a drain of the use gave less than one whole point
};

// The damage one unit took from a crash during a knock-back, shown like an HP change.
struct crash_t : logic::stat_change_t {
  crash_t() = default;
  // The damaged unit's id, record and side.
  explicit crash_t(const unit::unit_t& unit);

  std::weak_ptr<pileup_t> pileup;  // whose timing gives the crash delay
  gameid::UNIT_ID unit = 0;
  std::int32_t record_id = 0;
  std::string name;  // as in pre_unit_t
  data::unit_record_t record;
  std::uint32_t side = 0;
  stratum::cell_rect_t cells_from;
  stratum::cell_rect_t cells_to;
  std::int32_t direction = -1;  // 0 to 7; any other value: none
  doa fate = 0;
  dead_reason reason = 0;
  // Kept for the rules engine: the second is set exactly when the first is 0.
  std::uint8_t rule_flag = 0;
  std::uint8_t rule_flag_clear = 1;
  // The knock-back times the crash over the whole move and steps the unit along.
  std::uint8_t stepped = 0;
};

// What the acting unit spent: MP, TP and DP groups of first, second, third value and sum; unset is
// the most negative value, and a group is read only once its first value is set.
struct consumed_t {
  static constexpr std::int32_t unset = static_cast<std::int32_t>(0x80000000u);
  std::int32_t mp_first = unset, mp_filled = unset, mp_total = unset, mp_sum = 0;
  std::int32_t tp_first = unset, tp_value = unset, tp_max = unset, tp_sum = 0;
  std::int32_t dp_first = unset, dp_value = unset, dp_max = unset, dp_sum = 0;
};

// The link part of the records that carry crash damage and a chain of pile-ups. Copies share the
// chain, own copies of the crash and point at their own containing record.
class pre_subject_t {
 public:
  pre_subject_t(const pre_subject_t&) = delete;
  pre_subject_t& operator=(const pre_subject_t&) = delete;
  virtual ~pre_subject_t() = default;

  std::int32_t direction = -1;  // a knocked unit's facing; -1 in target records
  std::unique_ptr<crash_t> crash;
  std::shared_ptr<pileup_t> next;  // the first pile-up of the chain that starts here
  pre_unit_t* owner = nullptr;     // the record that contains this part

 protected:
  pre_subject_t(pre_unit_t* container, std::int32_t facing) : direction(facing), owner(container) {}
  pre_subject_t(const pre_subject_t& other, pre_unit_t* container);
  pre_subject_t(pre_subject_t&& other, pre_unit_t* container) noexcept;
  // Takes the other's values; the owner stays.
  void assign(const pre_subject_t& other);
  void assign(pre_subject_t&& other) noexcept;
};

// The record of one target of the action. Its hit level: 0 missed, 1 passed over (the effects were
// not applied), 2 hit, 3 critical hit.
class subject_t : public unit_t, public pre_subject_t {
 public:
  explicit subject_t(const unit::unit_t& unit) : unit_t(unit), pre_subject_t(this, -1) {}
  subject_t(const subject_t& other);
  subject_t(subject_t&& other) noexcept;
  subject_t& operator=(const subject_t& other);
  subject_t& operator=(subject_t&& other) noexcept;
  ~subject_t() override = default;

  bool has_subject() const override { return crash != nullptr; }
  // As the unit's, then, when nothing was shown for a missed or passed-over target, the no-effect
  // mark and, across the sides, line 14 at kind 3.
  bool present(Interface::interface_t& ui, stage_t& stage, const timing_t& timing, const action_t& action) override;
  // The crash damage of this target and its chain of pile-ups beside the unit's result.
  bool present_result(Interface::interface_t& ui, node_ptr& node, const action_t& action, double shift) override;

  std::unique_ptr<consumed_t> consumed;  // the acting unit's spending shown through this record
  std::int32_t defended = 0;             // the defence roll succeeded: no critical hit
  std::int32_t hit = 0;
  // What the rules engine notes besides.
  bool down = false;        // the target's HP fell below 1
  bool lethal = false;      // a sure kill
  bool reflected = false;   // the damage was turned back onto the acting unit
  std::int32_t reward = 0;  // a reward value for a unit that left the field without a defeat
  // The gauge changes an effect made on the target: MP, TP and DP.
  std::shared_ptr<logic::stat_change_t> mp_change;
  std::shared_ptr<logic::stat_change_t> tp_change;
  std::shared_ptr<logic::stat_change_t> dp_change;
  // A theft: an item or money changed hands.
  bool stolen_item = false;
  bool stolen_money = false;
  std::vector<std::int32_t> collision_kinds;  // of a knock-back

 private:
  template <class Other>
  void take_fields(Other&& other);
};

// The timing of a pile-up, written by the knock-back part's prepare pass: its segment time, its
// share of the segment, the delay after the target's result at which its crash shows, the delay
// before its own push, and a second crash.
struct crash_timing_t {
  crash_timing_t() = default;
  crash_timing_t(const crash_timing_t& other);
  crash_timing_t& operator=(const crash_timing_t& other);
  crash_timing_t(crash_timing_t&&) noexcept = default;
  crash_timing_t& operator=(crash_timing_t&&) noexcept = default;
  ~crash_timing_t() = default;

  double segment_time = 0.0;
  double share = 1.0;
  double delay = 0.0;
  double push_delay = 0.0;
  std::unique_ptr<crash_t> second_crash;
};

// A unit knocked into another during a knock-back: where it stood and went, its facing, what it
// may say, its crash damage and the next record of the chain. Shared, shown through the target
// that heads the chain.
class pileup_t final : public pre_unit_t, public pre_subject_t, public crash_timing_t {
 public:
  pileup_t(const unit::unit_t& unit, std::int32_t facing, const stratum::cell_rect_t& before,
           const stratum::cell_rect_t& after, std::int32_t speech_id);
  pileup_t(const pileup_t&) = delete;
  pileup_t& operator=(const pileup_t&) = delete;
  bool has_subject() const override { return crash != nullptr; }
};

// The record and its control block in one allocation.
std::shared_ptr<pileup_t> make_pileup(const unit::unit_t& unit, std::int32_t facing, const stratum::cell_rect_t& before,
                                      const stratum::cell_rect_t& after, std::int32_t speech_id);

// The rules engine's setters. A first HP change makes the record; a later one keeps the first
// value before, takes the new value, maximum and kind, and adds its delta.
void add_stat_change(unit_t& record, double before, double after, std::int32_t kind, double maximum, double delta);
// The acting unit's spending on the target record: the group's first value is kept once set, its
// second and third replaced, the delta added to its sum.
void add_mp(subject_t& record, std::int32_t first, std::int32_t filled, std::int32_t total, std::int32_t delta);
void add_tp(subject_t& record, std::int32_t first, std::int32_t value, std::int32_t maximum, std::int32_t delta);
void add_dp(subject_t& record, std::int32_t first, std::int32_t value, std::int32_t maximum, std::int32_t delta);

}  // namespace sorvane::battle::act
