// The rules-engine records of units: the AI record's streams, the saved "pc" and "ai" arrays read
// back with the clock's advance, older versions, remember, the chance record, and the unit
// operations that read the records (enemy reseed, passive-28 counter, turn-log flag, exits).
#include <gtest/gtest.h>

#include <utility>

#include "battle/logic/readers.h"
#include "battle/logic/records.h"
#include "battle/logic/unit_operations.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit_records.h"
#include "battle_fixture.h"
#include "data/state/dungeon.h"
#include "stratum/stratum.h"
#include "stratum/stratum_test_support.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using data_test::passive;
using sorvane::battle::unit::enemy_unit_t;
using sorvane::battle::unit::player_unit_t;
using stream_t = sorvane::Xorshift::xorshift_t<64>;

using battle_test::race_a;
using battle_test::race_b;
using battle_test::race_c;

// The stream comes in by value, so the caller's own stream stays where it was and the result can
// be compared with it. With 0 steps the result has the same state as the argument.
stream_t advanced(stream_t s, int steps) {
  s.discard(static_cast<std::uint64_t>(steps));
  return s;
}

// The battle member is initialised before the constructor body runs, so the rows of the three
// races are added after the battle is made but before a test makes a unit of them.
class LogicRecords : public battle_test::battle_test_t {
 protected:
  LogicRecords() {
    for (std::int32_t race : {race_a, race_b, race_c}) add_unit(data_test::unit(race, 2));
  }

  // The new enemy has no AI record yet: ai_record stays null until ai_of first asks for it or a
  // load makes one. Some tests keep a reference to the record of an enemy returned here as a
  // temporary, which relies on the battle holding the unit after insert_unit.
  std::shared_ptr<enemy_unit_t> enemy(std::int32_t race, std::uint32_t type = 0x100) {
    auto e = std::make_shared<enemy_unit_t>(battle_test::make_of(*battle, race, type));
    battle->insert_unit(e);
    return e;
  }

  // The unit saved and made back from its record.
  std::shared_ptr<sorvane::battle::unit::unit_t> reload(const sorvane::battle::unit::unit_t& unit) {
    vdl::writer_t writer;
    unit.save(writer);
    vdl::node_t root;
    // A check that returns from the function, such as ASSERT_TRUE, compiles only in a function
    // returning void, so a parse failure is recorded here and the helper goes on.
    EXPECT_TRUE(vdl::parse_blob(root, writer.close()));
    // The parsed record is kept so that a test can look at the raw arrays, their lengths and their
    // nulls, beside the unit made from them. Another reload replaces it.
    saved_ = root;
    return sorvane::battle::unit::load_unit(*battle, root).unit;
  }

  std::shared_ptr<system_t> battle = make();
  vdl::node_t saved_;
};

// Stream i starts i steps ahead of the unit's own stream, so stream 0 equals it and stream 3 is
// three steps on. The log record of such a unit is the AI record itself seen as its base, not a
// second object, and asking for it makes no player's record.
TEST_F(LogicRecords, ANewAiRecordCopiesTheUnitStreamAdvancedByIndex) {
  auto e = enemy(race_a);
  const ai_t& ai = ai_of(*e);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ai.streams[i].state(), advanced(e->seeds, i).state()) << i;
  EXPECT_EQ(&log_of(*e), static_cast<const log_t*>(&ai));
  EXPECT_EQ(e->pc_record, nullptr);
}

// A valet's new record sees the party order's serials less one, so that the standing order is new to
// it; any other unit starts at 0.
TEST_F(LogicRecords, ANewValetRecordSeesTheOrderSerialsLessOne) {
  // With the dungeon state deleted the valet gets -1, the same as a serial of 0 less one.
  sorvane::data::delete_dung2();
  EXPECT_EQ(ai_of(*enemy(race_a, 0x2)).seen_order_a, -1);
  // Serials of 7 and 12 must give 6 and 11. The two differ so that order a and order b can't be
  // taken for each other.
  sorvane::data::dung2().last_action.count = 7;
  sorvane::data::dung2().step_counter = 12;
  const ai_t& valet = ai_of(*enemy(race_b, 0x2));
  EXPECT_EQ(valet.seen_order_a, 6);
  EXPECT_EQ(valet.seen_order_b, 11);
  // The default type 0x100 is no valet, so it starts at 0 although the serials still stand at 7
  // and 12.
  const ai_t& foe = ai_of(*enemy(race_c));
  EXPECT_EQ(foe.seen_order_a, 0);
  EXPECT_EQ(foe.seen_order_b, 0);
  // The dungeon state is global, so it is deleted again to keep these serials from reaching later
  // tests.
  sorvane::data::delete_dung2();
}

// Saves a record whose members were moved off their defaults where possible, and compares the
// loaded one member by member. The numbers mostly differ from one another, so a value read from a
// neighbouring position tends to show.
TEST_F(LogicRecords, TheAiRecordRoundTripsWithTheClockAdvance) {
  auto e = enemy(race_a);
  ai_t& ai = ai_of(*e);
  ai.turn_mark = ai.moved_again = ai.had_turn = true;
  ai.acted.set(*e, true);
  ai.moved.set(*e, true);
  ai.skip_turn.set(*e, true);
  ai.provoked = ai.robbed = ai.cycle_blocked = ai.called_in = ai.hidden_near = true;
  ai.passive28_count.set(*e, 4);
  ai.goal_cell = -1;
  ai.recent_exits = {7, -1, 300000};
  ai.history = {12, 11};
  ai.gauge_stream = std::make_unique<stream_t>(std::uint64_t{0x123456789ABCull});
  ai.last_skill = 0x22000010;
  ai.steps_to_goal = 99;
  ai.alert = 2;
  ai.chase = 3;
  ai.wander = -4;
  ai.times_hit = 5;
  ai.flee = 6;
  ai.aura_state = -1;
  ai.chance_record = std::make_unique<chance_record_t>(chance_record_t{stream_t(std::uint64_t{77}), race_b});
  ai.countdown = 8;
  ai.reserved_1 = -9;
  // The value is above the largest signed 32-bit number, so it comes back equal only if the sign
  // is not lost or misread on the way.
  ai.reserved_2 = 0xFFFFFFF0u;
  // The state uses the full 64 bits, top bit included, so a save that narrowed it would fail the
  // comparison below.
  ai.stream = std::make_shared<stream_t>(std::uint64_t{0xFEDCBA9876543210ull});
  ai.seen_order_a = 10;
  ai.seen_order_b = -11;
  ai.proximity_turn = 12;
  ai.scope_cells = {40, 41};
  ai.history_reset_turn = 13;
  ai.history_start_turn = -32768;
  ai.leader_cell = -1;
  ai.traps_laid = 14;
  ai.summons_made = 15;
  // The used skills are saved only while this is set; without it they go out as null, as
  // UnrememberedSkillsAndEmptyListsAreSavedAsNull shows.
  ai.remember_skills = true;
  ai.used_skills = {3, 1, 2};
  ai.struck_by = 0x301;
  // This and turn_map get values other than their defaults so that finding the defaults after the
  // load proves they were not saved.
  ai.chain_depth = 2;
  ai.turn_map[5] = true;

  // The clock must be set before the reload, because the step counts are taken from it. The saved
  // record itself is not advanced: the checks below move copies of its streams and compare them
  // with the loaded ones.
  set_clock(12.3);  // t = 123: streams by 6, 9, 8 and 7 steps, the gauge stream by 2
  auto loaded = reload(*e);
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->ai_record, nullptr);
  const ai_t& back = *loaded->ai_record;
  const int steps[4] = {6, 9, 8, 7};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back.streams[i].state(), advanced(ai.streams[i], steps[i]).state()) << i;
  ASSERT_NE(back.gauge_stream, nullptr);
  EXPECT_EQ(back.gauge_stream->state(), advanced(*ai.gauge_stream, 2).state());
  EXPECT_TRUE(back.turn_mark && back.acted && back.moved && back.skip_turn && back.moved_again && back.had_turn);
  EXPECT_TRUE(back.provoked && back.robbed && back.cycle_blocked && back.called_in && back.hidden_near);
  EXPECT_EQ(back.passive28_count, 4);
  EXPECT_EQ(back.goal_cell, -1);
  EXPECT_EQ(back.recent_exits, ai.recent_exits);
  EXPECT_EQ(back.history, ai.history);
  EXPECT_EQ(back.last_skill, 0x22000010);
  EXPECT_EQ(back.steps_to_goal, 99);
  EXPECT_EQ(back.alert, 2);
  EXPECT_EQ(back.chase, 3);
  EXPECT_EQ(back.wander, -4);
  EXPECT_EQ(back.times_hit, 5);
  EXPECT_EQ(back.flee, 6);
  EXPECT_EQ(back.aura_state, -1);
  ASSERT_NE(back.chance_record, nullptr);
  // Unlike the four streams and the gauge stream, the chance record's stream comes back exactly as
  // saved, still at 77 with the clock at 12.3. The same holds for the record's own stream checked
  // further down.
  EXPECT_EQ(back.chance_record->stream.state(), 77u);
  EXPECT_EQ(back.chance_record->id, race_b);
  EXPECT_EQ(back.countdown, 8);
  EXPECT_EQ(back.reserved_1, -9);
  EXPECT_EQ(back.reserved_2, 0xFFFFFFF0u);
  ASSERT_NE(back.stream, nullptr);
  EXPECT_EQ(back.stream->state(), 0xFEDCBA9876543210ull);
  EXPECT_EQ(back.seen_order_a, 10);
  EXPECT_EQ(back.seen_order_b, -11);
  EXPECT_EQ(back.proximity_turn, 12u);
  EXPECT_EQ(back.scope_cells, ai.scope_cells);
  EXPECT_EQ(back.history_reset_turn, 13);
  EXPECT_EQ(back.history_start_turn, -32768);
  EXPECT_EQ(back.leader_cell, -1);
  EXPECT_EQ(back.traps_laid, 14u);
  EXPECT_EQ(back.summons_made, 15u);
  EXPECT_TRUE(back.remember_skills);
  EXPECT_EQ(back.used_skills, (std::set<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(back.struck_by, 0x301u);
  // Not saved.
  EXPECT_EQ(back.chain_depth, 0);
  EXPECT_TRUE(back.turn_map.empty());
  // The array is read by position, so its length is part of the format. Saving one more or one
  // fewer member changes this number and calls for a look at the reading side too.
  EXPECT_EQ(saved_["ai"].size(), 46u);
  EXPECT_EQ(loaded->pc_record, nullptr);
}

TEST_F(LogicRecords, UnrememberedSkillsAndEmptyListsAreSavedAsNull) {
  auto e = enemy(race_a);
  ai_t& ai = ai_of(*e);
  // The set holds a skill but remember_skills keeps its default, so the skill is lost in the save:
  // element 44 is null and the loaded set is empty.
  ai.used_skills = {5};
  auto loaded = reload(*e);
  const vdl::node_t& array = saved_["ai"];
  EXPECT_TRUE(array[44].value().is_null());  // used_skills
  // The two empty lists are written differently: scope_cells becomes null, while recent_exits
  // stays an array of size 0. A reader has to accept both forms.
  EXPECT_TRUE(array[36].value().is_null());  // scope_cells
  EXPECT_TRUE(array[8].is_array());          // recent_exits: an empty array
  EXPECT_EQ(array[8].size(), 0u);
  EXPECT_TRUE(array[11].value().is_null());  // no gauge stream
  EXPECT_TRUE(array[26].value().is_null());  // no chance record
  ASSERT_NE(loaded->ai_record, nullptr);
  EXPECT_TRUE(loaded->ai_record->used_skills.empty());
  EXPECT_EQ(loaded->ai_record->gauge_stream, nullptr);
  EXPECT_EQ(loaded->ai_record->chance_record, nullptr);
}

// The player's counterpart of the AI round trip, with a shorter array of 11 elements. Its own
// stream is restored as saved, at 99.
TEST_F(LogicRecords, ThePlayersRecordRoundTrips) {
  auto player = std::make_shared<player_unit_t>(battle_test::make_of(*battle, data_test::player_id, 1));
  battle->insert_unit(player);
  pc_t& pc = pc_of(*player);
  pc.turn_mark = pc.turn_log_flag = pc.had_turn = true;
  pc.passive28_count.set(*player, 3);
  pc.history = {5, 4, 3};
  pc.last_exit = 17;
  pc.stream = std::make_shared<stream_t>(std::uint64_t{99});
  pc.history_reset_turn = 6;
  pc.history_start_turn = 2;
  pc.aura_state = 1;
  // The marker's two members and the actor are set only to show that they don't survive: the
  // loaded record has blind mode 0, no marks and a null actor.
  pc.marker.blind_mode = 2;
  pc.marker.marked = {1};
  pc.actor = std::make_shared<int>(1);
  auto loaded = reload(*player);
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->pc_record, nullptr);
  const pc_t& back = *loaded->pc_record;
  EXPECT_TRUE(back.turn_mark && back.turn_log_flag && back.had_turn);
  EXPECT_EQ(back.passive28_count, 3);
  EXPECT_EQ(back.history, pc.history);
  EXPECT_EQ(back.last_exit, 17);
  ASSERT_NE(back.stream, nullptr);
  EXPECT_EQ(back.stream->state(), 99u);
  EXPECT_EQ(back.history_reset_turn, 6);
  EXPECT_EQ(back.history_start_turn, 2);
  EXPECT_EQ(back.aura_state, 1);
  EXPECT_EQ(back.marker.blind_mode, 0);
  EXPECT_TRUE(back.marker.marked.empty());
  EXPECT_EQ(back.actor, nullptr);
  EXPECT_EQ(saved_["pc"].size(), 11u);
  EXPECT_EQ(loaded->ai_record, nullptr);
  // Loading a player's record makes neither an AI record nor a separate log record beside it.
  EXPECT_EQ(loaded->log_record, nullptr);
}

TEST_F(LogicRecords, AnotherVersionGivesDefaultsWithFreshStreams) {
  vdl::writer_t writer;
  {
    // The first element, 2, is the version that doesn't match. The tag 3 after it reads as true,
    // so turn_mark would come back set if the members were read in spite of the version. The
    // braces end this writer before the next array begins.
    vdl::writer_t ai = writer.begin_keyed_array("ai");
    ai.put_int(2);
    ai.put_tag(3);
    ai.put_int(5);
  }
  {
    vdl::writer_t pc = writer.begin_keyed_array("pc");
    pc.put_int(2);
    pc.put_tag(3);
  }
  vdl::node_t root;
  ASSERT_TRUE(vdl::parse_blob(root, writer.close()));
  auto e = enemy(race_a);
  // The loader is called directly on an enemy that has no records yet. A version that doesn't
  // match still makes both records, unlike a missing or mistyped member, which leaves them null.
  load_logic_records(root, *e);
  ASSERT_NE(e->ai_record, nullptr);
  ASSERT_NE(e->pc_record, nullptr);
  EXPECT_FALSE(e->ai_record->turn_mark);
  EXPECT_EQ(e->ai_record->passive28_count, 0);
  EXPECT_EQ(e->ai_record->goal_cell, -1);
  EXPECT_FALSE(e->pc_record->turn_mark);
  EXPECT_EQ(e->pc_record->last_exit, -1);
  for (int i = 0; i < 4; ++i) {
    // A xorshift stream at state 0 stays at 0 for good, so a fresh stream must start elsewhere. It
    // must also differ from what ai_of would derive from the unit's seeds, which shows that the
    // streams were not copied from the unit.
    EXPECT_NE(e->ai_record->streams[i].state(), 0u) << i;
    EXPECT_NE(e->ai_record->streams[i].state(), advanced(e->seeds, i).state()) << i;
  }
  EXPECT_NE(e->ai_record->streams[0].state(), e->ai_record->streams[1].state());
}

TEST_F(LogicRecords, AMissingOrMistypedMemberLeavesTheRecordUnmade) {
  vdl::writer_t writer;
  // This writes the key "ai" with a plain integer as its value, so that member has the wrong type,
  // while "pc" is absent altogether.
  writer.put_string("ai");
  writer.put_int(1);
  vdl::node_t root;
  ASSERT_TRUE(vdl::parse_blob(root, writer.close()));
  auto e = enemy(race_a);
  load_logic_records(root, *e);
  EXPECT_EQ(e->ai_record, nullptr);
  EXPECT_EQ(e->pc_record, nullptr);
}

TEST_F(LogicRecords, RememberKeepsRecentDistinctCells) {
  struct case_t {
    std::deque<std::int32_t> before;
    std::int32_t cell;
    std::deque<std::int32_t> after;
  };
  // The front is the newest cell. A cell equal to the front changes nothing, and -1 is taken only
  // by an empty queue. A front of -1 is replaced by the next real cell: {-1, 3} with 5 gives {5,
  // 3}. A cell found deeper moves to the front, so 1 added to {5, 4, 3, 2, 1} loses nothing,
  // whereas the new cell 6 pushes out the 1 at the back.
  const case_t cases[] = {
      {{}, 4, {4}},
      {{}, -1, {-1}},
      {{4, 3}, 4, {4, 3}},
      {{4, 3}, -1, {4, 3}},
      {{-1, 3}, 5, {5, 3}},
      {{4, 3, 2}, 3, {3, 4, 2}},
      {{5, 4, 3, 2, 1}, 6, {6, 5, 4, 3, 2}},
      {{5, 4, 3, 2, 1}, 1, {1, 5, 4, 3, 2}},
  };
  for (const case_t& c : cases) {
    std::deque<std::int32_t> queue = c.before;
    remember(queue, c.cell, 5);
    EXPECT_EQ(queue, c.after) << c.cell;
  }
}

TEST_F(LogicRecords, EnemyReseedDrawsOneCountPerStream) {
  set_clock(0.0);
  struct case_t {
    std::uint32_t type;
    bool gauge;
    std::uint32_t draws;
  };
  // Type 0x100 draws nothing. Type 0x300 draws one count for the unit's own stream and one for
  // each of the four AI streams, which makes 5, and a sixth if there is a gauge stream.
  for (const case_t c : {case_t{0x100, true, 0}, case_t{0x300, true, 6}, case_t{0x300, false, 5}}) {
    auto e = enemy(race_a, c.type);
    ai_t& ai = ai_of(*e);
    if (c.gauge) ai.gauge_stream = std::make_unique<stream_t>(std::uint64_t{5});
    // Reseeding moves the streams in place, so copies are taken first to compare against.
    const stream_t own = e->seeds;
    stream_t streams[4] = {ai.streams[0], ai.streams[1], ai.streams[2], ai.streams[3]};
    // The counter is shared by the units and goes up with each draw, so it is put back to 0 to
    // make the counts of this case start at 0.
    reseed_counter() = 0;
    e->reseed();
    EXPECT_EQ(reseed_counter(), c.draws) << c.type;
    // With the clock at 0 the counts are the counter values 0, 1, 2, ...: each below 13.
    const int base = c.draws == 0 ? 0 : 1;
    // The unit's own stream draws first and gets the count 0, so its state stays the same even
    // where draws are made. Stream i then moves i + 1 steps, and the gauge stream 5.
    EXPECT_EQ(e->seeds.state(), own.state());
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(ai.streams[i].state(), advanced(streams[i], base * (i + 1)).state()) << c.type << " " << i;
    if (c.gauge) {
      EXPECT_EQ(ai.gauge_stream->state(), advanced(stream_t(std::uint64_t{5}), base * 5).state());
    }
  }
  auto e = enemy(race_b, 0x200);
  reseed_counter() = 20;  // (20 + 0) mod 13 = 7 for the unit's own stream
  const stream_t own = e->seeds;
  e->reseed();
  EXPECT_EQ(e->seeds.state(), advanced(own, 7).state());
}

// Reading the counter also writes: for a unit without passive 28 it returns 0 and sets the stored
// 5 back to 0. With the passive, both the answer and the stored count stay at 5.
TEST_F(LogicRecords, Passive28CounterFollowsThePassive) {
  put_passives({passive(race_b, 1, 28)});
  auto without = enemy(race_a);
  log_of(*without).passive28_count.set(*without, 5);
  EXPECT_EQ(without->passive28_counter(), 0);
  EXPECT_EQ(log_of(*without).passive28_count, 0);
  auto with = enemy(race_b);
  log_of(*with).passive28_count.set(*with, 5);
  EXPECT_EQ(with->passive28_counter(), 5);
  EXPECT_EQ(log_of(*with).passive28_count, 5);
}

TEST_F(LogicRecords, TurnLogFlagIsClearedWithoutPassive27) {
  put_passives({passive(race_b, 1, 27)});
  auto without = enemy(race_a);
  EXPECT_FALSE(turn_log_flag(*without));
  // An enemy can carry a player's record as well, since pc_of makes one for it. Reading the flag
  // without passive 27 then clears it in that record, so it would not come back if the passive
  // were gained later.
  pc_of(*without).turn_log_flag = true;
  EXPECT_FALSE(turn_log_flag(*without));
  EXPECT_FALSE(pc_of(*without).turn_log_flag);
  auto with = enemy(race_b);
  pc_of(*with).turn_log_flag = true;
  EXPECT_TRUE(turn_log_flag(*with));
}

// The unit's history() reads recent_exits, not the record's member named history; that one is read
// by history_cells. Before the enemy has an AI record the answer is simply empty.
TEST_F(LogicRecords, HistoryIsTheRememberedExits) {
  auto e = enemy(race_a);
  EXPECT_TRUE(e->history().empty());
  ai_of(*e).recent_exits = {9, 8};
  ai_of(*e).history = {1, 2};
  EXPECT_EQ(e->history(), (std::vector<std::int32_t>{9, 8}));
  EXPECT_EQ(history_cells(*e), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(LogicRecords, ResetTurnClearsTheTurnMarks) {
  auto e = enemy(race_a);
  ai_t& ai = ai_of(*e);
  ai.turn_mark = ai.moved_again = ai.cycle_blocked = ai.provoked = true;
  ai.acted.set(*e, true);
  ai.moved.set(*e, true);
  ai.skip_turn.set(*e, true);
  // The reset is called through the base record, the way code that holds only the result of log_of
  // would call it. Being provoked is no turn mark and outlasts the reset.
  static_cast<log_t&>(ai).reset_turn(*e);
  EXPECT_FALSE(ai.turn_mark || ai.acted || ai.moved || ai.moved_again || ai.skip_turn || ai.cycle_blocked);
  EXPECT_TRUE(ai.provoked);
}

// The candidates of the ranges are put one after another without removing repeats. The third range
// covers the whole table, so race_a and race_b are in the list twice and are twice as likely as
// another id.
TEST_F(LogicRecords, ChanceRecordDrawsAmongTheTableRowsOfTheRanges) {
  // Ranges: race_a..race_b (two rows), an empty range, and a range as wide as the id space.
  put_passives({passive(race_c, 1, 84).set<std::int32_t>(16, race_a).set<std::int32_t>(20, race_b),
                passive(race_c, 2, 84).set<std::int32_t>(16, 0x01000300).set<std::int32_t>(20, 0x01000400),
                passive(race_c, 3, 84).set<std::int32_t>(16, INT32_MIN).set<std::int32_t>(20, INT32_MAX)});
  auto e = enemy(race_c);
  const chance_record_t record = make_chance_record(*e);
  // The ids: race_a, race_b, then every row of the table (player, valets, items..., races).
  std::vector<std::int32_t> ids{race_a, race_b};
  auto& table = sorvane::data::record_table(sorvane::data::table_id::unit);
  for (const std::uint8_t* row = table.begin(); row < table.end(); row += table.record_size()) {
    const std::int32_t id = sorvane::data::unit_record_t(row).id();
    // Neighbouring rows with the same id count once. The size test lets the first row in
    // regardless, because the two ids already there belong to the first range and must not be
    // compared with it.
    if (ids.size() == 2 || ids.back() != id) ids.push_back(id);
  }
  // The record's stream is a copy of the unit's advanced by one draw, and the low part of that
  // draw modulo the number of candidates picks the id.
  stream_t expected = e->seeds;
  expected.next();
  EXPECT_EQ(record.stream.state(), expected.state());
  EXPECT_EQ(record.id, ids[expected.low % ids.size()]);

  // Without passive 84 nothing is drawn: the id is 0 and the stream equals the unit's, not one
  // step ahead.
  auto plain = enemy(race_a);
  const chance_record_t none = make_chance_record(*plain);
  EXPECT_EQ(none.id, 0);
  EXPECT_EQ(none.stream.state(), plain->seeds.state());
}

TEST_F(LogicRecords, FillMemoryAddsTheNeighboursAndEveryRoomExitOnce) {
  // Width 11; room 0 has the exits (4, 1) and (4, 3), room 1 the exit (8, 1).
  sorvane::stratum::stratum_t floor;
  ASSERT_TRUE(floor.make_layout(nullptr, nullptr, stratum_test::build_two_rooms));
  // A cell's index counts along the rows, so the exits (4, 1), (4, 3) and (8, 1) are 15, 37 and
  // 19.
  const auto at = [](int x, int y) { return x + y * 11; };
  struct case_t {
    std::int32_t cell;
    std::deque<std::int32_t> history_after;  // the history held {at(1, 1)} before
  };
  const case_t cases[] = {
      // N, NE, E, SE, S, SW, W; the NW neighbour was there already.
      {at(2, 2), {at(1, 1), at(2, 1), at(3, 1), at(3, 2), at(3, 3), at(2, 3), at(1, 3), at(1, 2)}},
      {at(0, 0), {at(1, 1), at(1, 0), at(0, 1)}},  // only the neighbours inside the grid
      {-1, {at(1, 1)}},
  };
  for (const case_t& c : cases) {
    auto e = enemy(race_a);
    ai_t& ai = ai_of(*e);
    ai.history = {at(1, 1)};
    ai.recent_exits = {at(8, 1)};
    ai.goal_cell = 7;
    // New cells go to the back, and the limit of five used with remember doesn't apply: the first
    // case ends with eight. The exits of both rooms are added whatever the cell is, even for -1,
    // with 19 kept once in its old place, and the goal is dropped.
    fill_memory(ai, floor, c.cell);
    EXPECT_EQ(ai.history, c.history_after) << c.cell;
    EXPECT_EQ(ai.recent_exits, (std::deque<std::int32_t>{at(8, 1), at(4, 1), at(4, 3)})) << c.cell;
    EXPECT_EQ(ai.goal_cell, -1);
  }
  ai_t& lost = ai_of(*enemy(race_a));
  // The neighbours are still found with no rooms to read exits from, so the history gets its eight
  // cells while the exits stay empty.
  fill_memory(lost, sorvane::stratum::stratum_t{}, at(2, 2));  // no floor: no rooms
  EXPECT_EQ(lost.history.size(), 8u);
  EXPECT_TRUE(lost.recent_exits.empty());
  // The floor size is global and belongs to no floor object, so it is set to 0 by 0 before other
  // tests run.
  sorvane::stratum::set_floor_size(0, 0);
}

TEST_F(LogicRecords, ConditionAdvanceOfAnEnemyWithoutConditionsChangesNothing) {
  auto e = enemy(race_a);
  const auto result = e->advance_conditions();
  // The rules engine's extended answer.
  const auto* ex = dynamic_cast<const sorvane::battle::unit::advance_conditions_result_ex*>(result.get());
  // The result is handed over as its base type. The cast gives null if another kind of answer came
  // back, so the test has to stop here before reading the extended members.
  ASSERT_NE(ex, nullptr);
  EXPECT_FALSE(ex->changed);
  EXPECT_TRUE(ex->ids.empty());
  EXPECT_FALSE(ex->globals_expired || ex->traps_expired);
  EXPECT_EQ(ex->message_flag, 0);
  EXPECT_TRUE(ex->traps_running.empty() && ex->traps_gone.empty());
}

TEST_F(LogicRecords, ReadersGiveTheDefaultPastTheEnd) {
  vdl::writer_t writer(vdl::writer_t::root_t::array);
  writer.put_int(7);
  writer.put_string("x");
  writer.put_tag(3);
  vdl::node_t root;
  ASSERT_TRUE(vdl::parse_blob(root, writer.close()));
  cursor_t at = root.elements().begin();
  const cursor_t end = root.elements().end();
  EXPECT_EQ(read_next_int(at, end, -1), 7);
  // A mistyped element still uses up its place. That keeps the members after it aligned: the tag 3
  // is read as true by the next call, not by a later one.
  EXPECT_EQ(read_next_uint(at, end, 9u), 9u);  // not a number: the default, the cursor moves on
  EXPECT_TRUE(read_next_bool(at, end, false));
  // At the end the default is returned and the cursor stays put, so an array that is too short can
  // be read on without running past its end.
  EXPECT_EQ(read_next_int(at, end, -3), -3);
  EXPECT_TRUE(at == end);
}

}  // namespace
