/*
 * Makes the rules records of a unit when they are first asked for, and turns the player's and the
 * AI's records into saved arrays and back. The arrays carry no field names: the save and load
 * routines must go through the same fields in the same order, after a leading 1 that the loaders
 * check first. New AI streams start from copies of the unit's own stream, while loaded ones
 * continue from their saved state and are then moved on by the clock. The rest keeps the cell
 * memories, draws a unit id and provokes enemies.
 */
#include "battle/logic/records.h"

#include <algorithm>
#include <cmath>

#include "app/clock/clock.h"
#include "battle/logic/readers.h"
#include "battle/logic/unit_queries.h"
#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/player_unit.h"
#include "core/random/seed_source.h"
#include "data/record_tables.h"
#include "data/state/dungeon.h"
#include "data/state/element_routines.h"
#include "stratum/stratum.h"
#include "vlib/vdl_value.h"

namespace sorvane::battle::logic {
namespace {

// Works on a copy taken by value, so the unit's own stream stays where it is when the AI streams
// are derived from it.
stream64_t advanced(stream64_t stream, std::uint64_t steps) {
  stream.discard(steps);
  return stream;
}

// A fresh 64-bit state from the shared seed source: the first word the high half.
stream64_t fresh_stream() {
  const Xorshift::xorshift_t<128> seed;
  return stream64_t(seed.y, seed.x);
}

void put_bool(vdl::writer_t& out, bool value) { out.put_tag(value ? 3 : 2); }
// Negative values go out as their unsigned bit pattern: -1 is passed on as 4294967295, and sint_or
// casts it back to -1.
void put_sint(vdl::writer_t& out, std::int32_t value) { out.put_uint_signed_range(static_cast<std::uint32_t>(value)); }

// The list is nested as one element of the record, so its length does not shift the fields after
// it.
void put_cells(vdl::writer_t& out, const std::deque<std::int32_t>& cells) {
  vdl::writer_t array = out.begin_array();
  for (std::int32_t cell : cells) put_sint(array, cell);
}

void put_optional_stream(vdl::writer_t& out, const stream64_t* stream) {
  if (stream != nullptr)
    out.put_uint64(stream->state());
  else
    out.put_tag(1);
}

// Reading side: a cursor over the saved array.
struct reader_t {
  // Moved on by each read below, so the order of the calls decides which field gets which element.
  cursor_t at;
  cursor_t end;

  std::int32_t int_or(std::int32_t fallback) { return read_next_int(at, end, fallback); }
  std::uint32_t uint_or(std::uint32_t fallback) { return read_next_uint(at, end, fallback); }
  std::int32_t sint_or(std::int32_t fallback) {
    return static_cast<std::int32_t>(read_next_uint(at, end, static_cast<std::uint32_t>(fallback)));
  }
  bool bool_or(bool fallback) { return read_next_bool(at, end, fallback); }
  // Appends to the list without clearing it, so it expects a list that is still empty. An element
  // that is not an array is passed over and adds nothing.
  void cells(std::deque<std::int32_t>& out) {
    if (at == end) return;
    const vdl::node_t& array = *at++;
    if (!array.is_array()) return;
    for (const vdl::node_t& element : array.elements()) {
      const auto cell = element.is_scalar() ? vdl::as_uint(element.value()) : std::nullopt;
      // An unreadable cell becomes -1 instead of being dropped, which keeps the other cells at
      // their positions in the list.
      out.push_back(cell ? static_cast<std::int32_t>(*cell) : -1);
    }
  }
  // A stream element; false when it is missing or unreadable.
  bool stream(stream64_t& out) {
    // On false the stream passed in is untouched, and an unreadable element has still been
    // consumed.
    if (at == end) return false;
    const vdl::node_t& element = *at++;
    std::uint64_t state = 0;
    if (!element.is_scalar() || !vdl::read_uint64(state, element.value())) return false;
    out.set_state(state);
    return true;
  }
  // A template because the owners differ: the private stream is held by a shared_ptr, the gauge
  // stream by a unique_ptr. When no state is read the pointer stays as it was.
  template <class Pointer>
  void optional_stream(Pointer& out) {
    std::shared_ptr<std::uint64_t> state;
    vdl::read_optional_uint64(state, at, end);
    if (state) out.reset(new stream64_t(*state));
  }
};

void save_pc(vdl::writer_t& record, const pc_t& pc) {
  vdl::writer_t out = record.begin_keyed_array("pc");
  // Format number. The loader takes fields only when it reads 1 here, so a change in the order or
  // number of elements needs a matching change there.
  out.put_int(1);
  put_bool(out, pc.turn_mark);
  out.put_int(pc.passive28_count);
  put_bool(out, pc.turn_log_flag);
  put_cells(out, pc.history);
  put_bool(out, pc.had_turn);
  put_sint(out, pc.last_exit);
  put_optional_stream(out, pc.stream.get());
  out.put_int(pc.history_reset_turn);
  // The default of -32768 is written as 4294934528 and cast back by the loader.
  out.put_uint(static_cast<std::uint32_t>(pc.history_start_turn));
  out.put_int(pc.aura_state);
}

std::shared_ptr<pc_t> load_pc(const vdl::node_t& array) {
  auto pc = std::make_shared<pc_t>();
  reader_t in{array.elements().begin(), array.elements().end()};
  // Another format number, or an empty array, gives a record with its defaults, not a null
  // pointer.
  if (in.int_or(0) != 1) return pc;
  pc->turn_mark = in.bool_or(pc->turn_mark);
  // Filled with load, not set, because the record does not belong to a unit yet and there is
  // nothing to report to.
  pc->passive28_count.load(in.int_or(pc->passive28_count));
  pc->turn_log_flag = in.bool_or(pc->turn_log_flag);
  in.cells(pc->history);
  pc->had_turn = in.bool_or(pc->had_turn);
  pc->last_exit = in.sint_or(pc->last_exit);
  in.optional_stream(pc->stream);
  pc->history_reset_turn = in.int_or(pc->history_reset_turn);
  pc->history_start_turn = static_cast<std::int32_t>(in.uint_or(static_cast<std::uint32_t>(pc->history_start_turn)));
  pc->aura_state = in.int_or(pc->aura_state);
  return pc;
}

void save_ai(vdl::writer_t& record, const ai_t& ai) {
  vdl::writer_t out = record.begin_keyed_array("ai");
  out.put_int(1);
  put_bool(out, ai.turn_mark);
  out.put_int(ai.passive28_count);
  put_bool(out, ai.acted);
  put_bool(out, ai.moved);
  put_sint(out, ai.goal_cell);
  // The four streams are not adjacent in the array: 0 and 1 stand here, 2 after the cell history
  // and 3 after the optional private stream.
  out.put_uint64(ai.streams[0].state());
  out.put_uint64(ai.streams[1].state());
  put_cells(out, ai.recent_exits);
  put_cells(out, ai.history);
  out.put_uint64(ai.streams[2].state());
  put_optional_stream(out, ai.gauge_stream.get());
  put_bool(out, ai.skip_turn);
  put_bool(out, ai.moved_again);
  put_bool(out, ai.had_turn);
  out.put_int(ai.last_skill);
  out.put_int(ai.steps_to_goal);
  out.put_int(ai.alert);
  out.put_int(ai.chase);
  out.put_int(ai.wander);
  put_bool(out, ai.provoked);
  out.put_int(ai.times_hit);
  out.put_int(ai.flee);
  put_bool(out, ai.robbed);
  put_bool(out, ai.cycle_blocked);
  out.put_int(ai.aura_state);
  // One element either way: a pair of stream state and id, or a tag in its place, so that the
  // countdown is found at the same position.
  if (ai.chance_record) {
    vdl::writer_t pair = out.begin_array();
    pair.put_uint64(ai.chance_record->stream.state());
    pair.put_int(ai.chance_record->id);
  } else {
    out.put_tag(1);
  }
  out.put_int(ai.countdown);
  put_bool(out, ai.called_in);
  // Saved and read back like the other fields, which holds the places of the elements behind them.
  out.put_int(ai.reserved_1);
  out.put_uint(ai.reserved_2);
  put_optional_stream(out, ai.stream.get());
  out.put_uint64(ai.streams[3].state());
  out.put_int(ai.seen_order_a);
  put_bool(out, ai.hidden_near);
  out.put_uint(ai.proximity_turn);
  if (ai.scope_cells.empty())
    out.put_tag(1);
  else
    put_cells(out, ai.scope_cells);
  out.put_int(ai.seen_order_b);
  out.put_int(ai.history_reset_turn);
  out.put_uint(static_cast<std::uint32_t>(ai.history_start_turn));
  put_sint(out, ai.leader_cell);
  out.put_uint(ai.traps_laid);
  out.put_uint(ai.summons_made);
  put_bool(out, ai.remember_skills);
  // The used skills are written only while remember_skills is on; otherwise a saved game drops
  // them.
  if (ai.remember_skills && !ai.used_skills.empty()) {
    vdl::writer_t skills = out.begin_array();
    for (std::int32_t id : ai.used_skills) skills.put_int(id);
  } else {
    out.put_tag(1);
  }
  out.put_uint(ai.struck_by);
}

std::shared_ptr<ai_t> load_ai(const vdl::node_t& array) {
  auto ai = std::make_shared<ai_t>();
  reader_t in{array.elements().begin(), array.elements().end()};
  // Marks the streams that still need a seed. All four start as true, so a record of another
  // format, which skips the block below, gets four new streams.
  bool fresh[4] = {true, true, true, true};
  if (in.int_or(0) == 1) {
    ai->turn_mark = in.bool_or(ai->turn_mark);
    ai->passive28_count.load(in.int_or(ai->passive28_count));
    ai->acted.load(in.bool_or(ai->acted));
    ai->moved.load(in.bool_or(ai->moved));
    ai->goal_cell = in.sint_or(ai->goal_cell);
    fresh[0] = !in.stream(ai->streams[0]);
    fresh[1] = !in.stream(ai->streams[1]);
    in.cells(ai->recent_exits);
    in.cells(ai->history);
    fresh[2] = !in.stream(ai->streams[2]);
    in.optional_stream(ai->gauge_stream);
    ai->skip_turn.load(in.bool_or(ai->skip_turn));
    ai->moved_again = in.bool_or(ai->moved_again);
    ai->had_turn = in.bool_or(ai->had_turn);
    ai->last_skill = in.int_or(ai->last_skill);
    ai->steps_to_goal = in.int_or(ai->steps_to_goal);
    ai->alert = in.int_or(ai->alert);
    ai->chase = in.int_or(ai->chase);
    ai->wander = in.int_or(ai->wander);
    ai->provoked = in.bool_or(ai->provoked);
    ai->times_hit = in.int_or(ai->times_hit);
    ai->flee = in.int_or(ai->flee);
    ai->robbed = in.bool_or(ai->robbed);
    ai->cycle_blocked = in.bool_or(ai->cycle_blocked);
    ai->aura_state = in.int_or(ai->aura_state);
    // Whatever stands here is consumed. The chance record is made only from an array of at least
    // two elements whose first reads as a stream state; an id that does not convert becomes 0.
    if (in.at != in.end) {
      const vdl::node_t& pair = *in.at++;
      std::uint64_t state = 0;
      if (pair.is_array() && pair.size() >= 2 && vdl::read_element_uint64(state, pair, 0)) {
        ai->chance_record = std::make_unique<chance_record_t>();
        ai->chance_record->stream.set_state(state);
        ai->chance_record->id = vdl::as_int(pair[1].value()).value_or(0);
      }
    }
    ai->countdown = in.int_or(ai->countdown);
    ai->called_in = in.bool_or(ai->called_in);
    ai->reserved_1 = in.int_or(ai->reserved_1);
    ai->reserved_2 = in.uint_or(ai->reserved_2);
    in.optional_stream(ai->stream);
    fresh[3] = !in.stream(ai->streams[3]);
    ai->seen_order_a = in.int_or(ai->seen_order_a);
    ai->hidden_near = in.bool_or(ai->hidden_near);
    ai->proximity_turn = in.uint_or(ai->proximity_turn);
    in.cells(ai->scope_cells);
    ai->seen_order_b = in.int_or(ai->seen_order_b);
    ai->history_reset_turn = in.int_or(ai->history_reset_turn);
    ai->history_start_turn = static_cast<std::int32_t>(in.uint_or(static_cast<std::uint32_t>(ai->history_start_turn)));
    ai->leader_cell = in.sint_or(ai->leader_cell);
    ai->traps_laid = in.uint_or(ai->traps_laid);
    ai->summons_made = in.uint_or(ai->summons_made);
    ai->remember_skills = in.bool_or(ai->remember_skills);
    // Ids that do not convert are left out, and repeated ones merge in the set.
    if (in.at != in.end) {
      const vdl::node_t& skills = *in.at++;
      if (skills.is_array())
        for (const vdl::node_t& id : skills.elements())
          if (auto value = id.is_scalar() ? vdl::as_int(id.value()) : std::nullopt) ai->used_skills.insert(*value);
    }
    ai->struck_by = in.uint_or(ai->struck_by);
  }
  // A missing or unreadable stream (any stream of another version) is seeded afresh.
  for (int i = 0; i < 4; ++i)
    if (fresh[i]) ai->streams[i] = fresh_stream();
  // A restored battle does not replay the AI's earlier draws.
  const auto t = static_cast<std::uint32_t>(static_cast<std::int32_t>(GetClockSeconds() * 10.0));
  // At a clock of 100 seconds t is 1000, so streams 0 to 3 move by 12, 12, 11 and 14 steps and the
  // gauge stream by 10. The private stream and the chance record's stream are not moved.
  ai->streams[0].discard(t % 13);
  ai->streams[1].discard(t % 19);
  ai->streams[2].discard(t % 23);
  ai->streams[3].discard(t % 29);
  if (ai->gauge_stream) ai->gauge_stream->discard(t % 11);
  return ai;
}

}  // namespace

ai_t::ai_t(const unit::unit_t& unit) {
  for (int i = 0; i < 4; ++i) streams[i] = advanced(unit.seeds, static_cast<std::uint64_t>(i));
  if ((unit.type & 0x2u) != 0) {
    // One behind the party order's serials, so that the order standing when the valet comes counts as new.
    const bool run = data::has_dung2();
    // A last action count of 5 is stored as 4. Without a run both values are -1.
    seen_order_a = (run ? static_cast<std::int32_t>(data::dung2().last_action.count) : 0) - 1;
    seen_order_b = (run ? data::dung2().step_counter : 0) - 1;
  }
}

// Replaces the base version without calling it, so it clears turn_mark itself. The three fields
// written through set tell the battle only when their value really changes; the others are plain
// fields. What must outlast the turn, such as had_turn and the goal, is left alone.
void ai_t::reset_turn(unit::unit_t& unit) {
  turn_mark = false;
  acted.set(unit, false);
  moved.set(unit, false);
  moved_again = false;
  skip_turn.set(unit, false);
  cycle_blocked = false;
}

ai_t& ai_of(unit::unit_t& unit) {
  // The record is in place before the change is reported, so code that reacts to the report finds
  // it.
  if (!unit.ai_record) {
    unit.ai_record = std::make_shared<ai_t>(unit);
    unit::state_changed(unit);
  }
  return *unit.ai_record;
}

// Copies the unit's stream as it stands at the first call, which may be later than the making of
// the AI record. Later calls return the same stream, so its draws carry on.
stream64_t& gauge_stream_of(unit::unit_t& unit) {
  ai_t& ai = ai_of(unit);
  if (!ai.gauge_stream) {
    ai.gauge_stream = std::make_unique<stream64_t>(unit.seeds);
    ai.gauge_stream->discard(3);
  }
  return *ai.gauge_stream;
}

// Unlike ai_of, making this record reports no change.
pc_t& pc_of(unit::unit_t& unit) {
  if (!unit.pc_record) unit.pc_record = std::make_shared<pc_t>();
  return *unit.pc_record;
}

// This plain record is not written by save_logic_records, so its marks and history do not go into
// the save.
log_t& log_record_of(unit::unit_t& unit) {
  if (!unit.log_record) unit.log_record = make_log_record();
  return *unit.log_record;
}

// The unit's class decides which record counts. Calling ai_of directly on a player would make an
// AI record that this function does not read.
log_t& log_of(unit::unit_t& unit) {
  if (dynamic_cast<unit::npc_unit_t*>(&unit) != nullptr) return ai_of(unit);
  if (dynamic_cast<unit::player_unit_t*>(&unit) != nullptr) return pc_of(unit);
  return log_record_of(unit);
}

// Even this query makes the record when the unit has none.
bool turn_mark_of(unit::unit_t& unit) { return log_of(unit).turn_mark; }

// The class test comes first, so asking about another kind of unit does not create an AI record
// for it.
bool acted_of(unit::unit_t& unit) { return dynamic_cast<unit::npc_unit_t*>(&unit) != nullptr && ai_of(unit).acted; }

// With a limit of 3, adding 9 to 5, 7, 9 gives 9, 5, 7, and adding 4 then gives 4, 9, 5. An empty
// list takes the cell as it is, even -1.
void remember(std::deque<std::int32_t>& queue, std::int32_t cell, std::size_t limit) {
  if (queue.empty()) {
    queue.push_front(cell);
    return;
  }
  if (queue.front() == cell || cell == -1) return;
  // A -1 at the front is only a placeholder from the empty case and gives way to the first real
  // cell.
  if (queue.front() == -1) queue.pop_front();
  queue.erase(std::remove(queue.begin(), queue.end(), cell), queue.end());
  queue.push_front(cell);
  if (queue.size() > limit) queue.resize(limit);
}

namespace {

// Adds at the back and applies no limit, so a list can grow past the size that remember cuts it
// to.
void append_missing(std::deque<std::int32_t>& queue, std::int32_t cell) {
  if (std::find(queue.begin(), queue.end(), cell) == queue.end()) queue.push_back(cell);
}

}  // namespace

void fill_memory(ai_t& ai, const stratum::stratum_t& floor, std::int32_t cell) {
  const horizontal_t<int> at = stratum::from_grid_no(cell);
  // A cell that has no position leaves x at unset_int, which skips the neighbours; the room exits
  // below are still added.
  for (stratum::dir_no d = 0; d < 8 && at.x != unset_int; ++d) {
    const horizontal_t<int> step = stratum::dir_offset(d);
    const stratum::grid_no next = stratum::to_grid_no({at.x + step.x, at.y + step.y});
    // Steps that lead off the grid come back as -1 and are not remembered.
    if (next != -1) append_missing(ai.history, next);
  }
  const int rooms = floor.has_floor() ? floor.implementation()->room_count : 0;
  for (int room = 0; room < rooms; ++room)
    for (const stratum::grid_no exit : floor.room_cells(room)) append_missing(ai.recent_exits, exit);
  ai.goal_cell = -1;
}

// The draw runs on a copy of the unit's stream, so the unit's own stream does not move, and the
// advanced copy is returned with the id.
chance_record_t make_chance_record(unit::unit_t& unit) {
  chance_record_t record{unit.seeds, 0};
  // The ids of each range are the btUnit rows inside it, each id once: bounded by the table, not
  // by the width of the range.
  std::vector<std::int32_t> ids;
  data::record_table_t& table = data::record_table(data::table_id::unit);
  for (const data::passive_record_t& entry : unit.find_passives(84)) {
    const std::int32_t low = entry.param(0);
    const std::int32_t high = entry.param(1);
    // Both ends belong to the range, so equal parameters name a single id; a reversed range is
    // ignored.
    if (high < low) continue;
    const std::uint8_t* begin = table.lower_bound(low);
    const std::uint8_t* end = table.upper_bound(high);
    for (const std::uint8_t* row = begin; row < end; row += table.record_size()) {
      const std::int32_t id = data::unit_record_t(row).id();
      // Rows with the same id are neighbours, so comparing with the row before is enough: ids 10,
      // 10, 11 and 14 with a range of 10 to 12 give 10 and 11. The test for the first row comes
      // first, so no row before the range is read. An id covered by two passives is listed twice
      // and is drawn more often.
      if (row == begin || id != data::unit_record_t(row - table.record_size()).id()) ids.push_back(id);
    }
  }
  // With no ids the stream is left undrawn and the id stays 0. Otherwise a low word of 17 and five
  // ids pick index 2.
  if (!ids.empty()) {
    record.stream.next();
    record.id = ids[record.stream.low % ids.size()];
  }
  return record;
}

// An enemy without an AI record gets one here, so the mark also reaches enemies that have not
// acted yet.
void mark_enemies_provoked(system_t& battle) {
  for (auto& [id, unit] : battle.units)
    if (unit && dynamic_cast<unit::enemy_unit_t*>(unit.get()) != nullptr) ai_of(*unit).provoked = true;
}

void save_logic_records(vdl::writer_t& record, const unit::unit_t& unit) {
  if (unit.pc_record) save_pc(record, *unit.pc_record);
  if (unit.ai_record) save_ai(record, *unit.ai_record);
}

// A member that is not found leaves the unit's present record in place. One that is found replaces
// the whole record, so references taken earlier from ai_of or pc_of must not be used afterwards.
void load_logic_records(const vdl::node_t& record, unit::unit_t& unit) {
  if (const vdl::node_t* pc = data::find_array_member(record, "pc")) unit.pc_record = load_pc(*pc);
  if (const vdl::node_t* ai = data::find_array_member(record, "ai")) {
    unit.ai_record = load_ai(*ai);
    // The loaded values bypassed set, so the change is reported once here, after the record is
    // attached.
    unit::state_changed(unit);
  }
}

}  // namespace sorvane::battle::logic
