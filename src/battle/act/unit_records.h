// The records of the units an action involves, as the presentation of the action reads them: who
// the unit is (id, record, side, muted, hidden near the player), the cells it held before and after,
// what it may say, what happened to it, and for the acting unit its facing, chain place, passive-86
// entries and, on request, its listed ids and passive-95 values. Filled by the rules engine from the
// battle unit when the action is used.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "battle/act/order.h"
#include "data/records.h"
#include "stratum/grid.h"

namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::unit {
class unit_t;
}
namespace sorvane::battle::logic {
struct stat_change_t;
}

namespace sorvane::battle::act {

class pileup_t;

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
  centre_cache_t& operator=(const centre_cache_t&) {
    x = 0.0f;
    y = 0.0f;
    computed = false;
    return *this;
  }
  float x = 0.0f;
  float y = 0.0f;
  bool computed = false;
};

class pre_unit_t : public detail::pre_unit_t {
 public:
  explicit pre_unit_t(const unit::unit_t& unit);

  stratum::cell_rect_t cells_before;
  stratum::cell_rect_t cells_after;
  std::vector<std::int32_t> speak_lines;
  std::set<std::array<std::int32_t, 3>> speak_extra;
  std::vector<std::int32_t> speak_candidates;
  centre_cache_t centre_cache;
};

class unit_t : public pre_unit_t {
 public:
  explicit unit_t(const unit::unit_t& unit) : pre_unit_t(unit) {}

  // 0: nothing happened to the unit's existence; 1: it went down; 0x80000000: taken off the field.
  std::int32_t fate = 0;
  std::int32_t reason = 0;
  std::int32_t capture = 0;  // 1 or 2 when a capture took the unit
  std::shared_ptr<logic::stat_change_t> hp_change;
  double drained = 0.0;
  std::map<gameid::UNIT_ID, std::pair<stratum::cell_rect_t, stratum::cell_rect_t>> moved_others;
  bool struck = false;
};

// The record of one target of the action. Its hit level: 0 missed, 1 passed over (the effects were
// not applied), 2 hit, 3 hit with a further result.
class subject_t : public unit_t {
 public:
  explicit subject_t(const unit::unit_t& unit) : unit_t(unit) {}

  std::int32_t direction = -1;  // the direction the target was turned to, -1 while it was not
  std::int32_t defended = 0;
  std::int32_t hit = 0;
  bool down = false;        // the target's HP fell below 1
  bool lethal = false;      // a sure kill
  bool reflected = false;   // the damage was turned back onto the acting unit
  std::int32_t reward = 0;  // a reward value for a unit that left the field without a defeat
  // Reaction cues of the unit, kept only when its record's byte 70 has bit 5.
  std::vector<std::int32_t> cues;
  // The party gauge changes shown on the target: MP, TP and DP.
  std::shared_ptr<logic::stat_change_t> mp_change;
  std::shared_ptr<logic::stat_change_t> tp_change;
  std::shared_ptr<logic::stat_change_t> dp_change;
  // A theft: an item or money changed hands.
  bool stolen_item = false;
  bool stolen_money = false;
  // A knock-back: the units the target struck, first first, and the collision kinds of the unit.
  std::shared_ptr<pileup_t> pileup;
  std::vector<std::int32_t> collision_kinds;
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

}  // namespace sorvane::battle::act
