// The rules-engine records a unit carries beside its own fields: the plain record (turn marks,
// passive counters, cell history, a private stream), the player's record and the AI's record (its
// memory of exits and goals, its four streams, its turn bytes and counters). Each is made on first
// use; the player's and the AI's records are saved inside the unit's record ("pc" and "ai") and a
// restore advances the AI streams by a clock-derived amount, so that a restored battle does not
// replay the AI's earlier draws
// (t = the program clock in tenths of a second: streams 0 to 3 by t mod 13, 19, 23 and 29 steps,
// the gauge stream by t mod 11).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>

#include "battle/logic/view_record.h"
#include "battle/unit/unit_value.h"
#include "core/random/xorshift.h"
#include "vlib/vdl_node.h"
#include "vlib/vdl_writer.h"

namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::unit {
class unit_t;
}
namespace sorvane::stratum {
class stratum_t;
}

namespace sorvane::battle::logic {

// A field of a unit's record that a turn's selections read: it reads as its value and is written
// through set, given the unit the record belongs to, which tells the unit's battle when the value
// changes; load fills a record not yet given to a unit.
template <class T>
class reported_t {
 public:
  operator T() const { return value_; }
  void set(unit::unit_t& unit, T value) {
    if (value != value_) {
      value_ = value;
      unit::state_changed(unit);
    }
  }
  void load(T value) { value_ = value; }

 private:
  T value_{};
};

using stream64_t = Xorshift::xorshift_t<64>;

class log_t {
 public:
  log_t() = default;
  log_t(const log_t&) = delete;
  log_t& operator=(const log_t&) = delete;

  // Clears the per-turn marks of the unit's record.
  virtual void reset_turn(unit::unit_t& /*unit*/) { turn_mark = false; }

  bool turn_mark = false;
  bool had_turn = false;
  reported_t<std::int32_t> passive28_count;
  std::int32_t history_reset_turn = -1;
  std::int32_t history_start_turn = -32768;
  std::deque<std::int32_t> history;  // cells stood on, most recent first, at most 8
  std::shared_ptr<stream64_t> stream;
  std::int32_t aura_state = 0;
};

class pc_t final : public log_t {
 public:
  std::shared_ptr<void> actor;
  bool turn_log_flag = false;
  marker_state_t marker;
  std::int32_t last_exit = -1;
  std::unique_ptr<std::set<std::int32_t>> pending_seen_ids;
};

// The chance draw's record: a copy of the unit's stream and the unit record id it picked.
struct chance_record_t {
  stream64_t stream{std::uint64_t{0}};
  std::int32_t id = 0;
};

class ai_t final : public log_t {
 public:
  // The four streams copied from the unit's stream, streams 1 to 3 advanced by 1, 2 and 3 steps;
  // a valet's seen orders from the game data's party order record.
  explicit ai_t(const unit::unit_t& unit);
  // Defaults only; the streams come from the saved array.
  ai_t() = default;

  void reset_turn(unit::unit_t& unit) override;

  std::deque<std::int32_t> recent_exits;  // at most 5
  std::int32_t goal_cell = -1;
  stream64_t streams[4] = {stream64_t{std::uint64_t{0}}, stream64_t{std::uint64_t{0}}, stream64_t{std::uint64_t{0}},
                           stream64_t{std::uint64_t{0}}};
  std::unique_ptr<stream64_t> gauge_stream;
  reported_t<bool> acted;
  reported_t<bool> moved;
  bool moved_again = false;
  reported_t<bool> skip_turn;
  bool provoked = false;
  bool robbed = false;
  bool cycle_blocked = false;
  bool called_in = false;
  std::int32_t alert = 0;
  std::int32_t last_skill = 0;
  std::int32_t steps_to_goal = 0;
  std::int32_t chase = 0;
  std::int32_t wander = 0;
  std::int32_t flee = 0;
  std::int32_t times_hit = 0;
  std::int32_t chain_depth = 0;  // not saved
  std::unique_ptr<chance_record_t> chance_record;
  std::int32_t countdown = 0;
  std::int32_t leader_cell = 0;
  std::int32_t reserved_1 = 0;
  std::uint32_t reserved_2 = 0;
  std::int32_t seen_order_a = 0;
  std::int32_t seen_order_b = 0;
  std::uint32_t traps_laid = 0;
  std::uint32_t summons_made = 0;
  std::uint32_t proximity_turn = 0;
  bool hidden_near = false;
  std::deque<std::int32_t> scope_cells;
  bool remember_skills = false;
  std::set<std::int32_t> used_skills;
  std::uint32_t struck_by = 0;
  std::map<std::int32_t, bool> turn_map;  // not saved
};

// The record of a unit, made on first use: the AI record of an npc unit, the player's record of the
// player, else the plain record.
log_t& log_of(unit::unit_t& unit);
ai_t& ai_of(unit::unit_t& unit);
// The AI record's chance stream of the gauge and usage-rate checks: made on first use from the
// unit's stream advanced by 3 steps.
stream64_t& gauge_stream_of(unit::unit_t& unit);
pc_t& pc_of(unit::unit_t& unit);
log_t& log_record_of(unit::unit_t& unit);
bool turn_mark_of(unit::unit_t& unit);
// Only an npc unit whose AI record has acted set.
bool acted_of(unit::unit_t& unit);

// Puts the cell at the front of a most-recent-first list of distinct cells of at most limit entries.
void remember(std::deque<std::int32_t>& queue, std::int32_t cell, std::size_t limit);

// Makes an AI unit lose its bearings: the grid neighbours of the cell (in direction order) and the
// exit cells of every room of the floor (rooms in order) join its cell history and its remembered
// exits, each where it is not there yet; its goal is dropped.
void fill_memory(ai_t& ai, const stratum::stratum_t& floor, std::int32_t cell);

// {a copy of the unit's stream; a unit record id drawn from its passive-84 ranges, 0 for none}.
chance_record_t make_chance_record(unit::unit_t& unit);

// Sets provoked in the AI record of every enemy of the battle.
void mark_enemies_provoked(system_t& battle);

// The records in the unit's saved record ("pc", then "ai", each when it exists) and read back.
void save_logic_records(vdl::writer_t& record, const unit::unit_t& unit);
void load_logic_records(const vdl::node_t& record, unit::unit_t& unit);

}  // namespace sorvane::battle::logic
