/*
 * Checks that the dungeon state survives saving and loading, and what loading makes of short or
 * unusual input. The state is reached through dungeon(), dung2() and dungeon_knowledge(); save()
 * turns it into a block and load() replaces it from one. The two dungeon records are stored as
 * arrays whose elements are known by position, and elements missing at the end keep the record's
 * own values. A fresh dungeon record draws 24 random streams from integer variables 8 to 11, so
 * these must be set before the record is first used.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/random/xorshift.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "state_fixture.h"

namespace {

using namespace sorvane::data;
using data_test::array_doc;
using data_test::block_doc;
using data_test::bytes_t;

class DungeonRecords : public data_test::state_test_t {
 protected:
  // Loads a block whose "dung2" array the function fills.
  static void load_dung2(const data_test::fill_t& fill) {
    // ASSERT_TRUE returns from the function it stands in, so a failed load ends this helper and
    // not the test that called it.
    ASSERT_TRUE(load(block_doc([&](vdl::writer_t& w) {
      vdl::writer_t a = w.begin_keyed_array("dung2");
      fill(a);
    })));
    ASSERT_TRUE(has_dung2());
  }
  // The streams a fresh record draws from the seed words now in variables 8 to 11.
  static std::vector<std::uint32_t> expected_streams() {
    // The generator reads the variables when it is built and does not write its progress back, so
    // repeated calls give the same 24 words.
    seed_generator_t generator;
    std::vector<std::uint32_t> streams;
    for (int i = 0; i < 24; ++i) streams.push_back(generator.next());
    return streams;
  }
};

// Four zero words do not leave the generator stuck at zero: the first draw is 0xFFFFFFFF, and the
// state moves on to non-zero words.
TEST_F(DungeonRecords, TheSeedGeneratorOnZeroWords) {
  seed_generator_t generator(0, 0, 0, 0);
  EXPECT_EQ(generator.next(), 0xFFFFFFFFu);
  EXPECT_EQ(generator.words(), (std::array<std::uint32_t, 4>{0xFFFFFFFFu, 1, 0xFFFFFFFFu, 0x80000000u}));
  // The variables seed it; the same words always give the same streams.
  set_int_var(8, 0);
  EXPECT_EQ(seed_generator_t().next(), 0xFFFFFFFFu);
  set_int_var(11, 77);
  EXPECT_EQ(expected_streams(), expected_streams());
  std::vector<std::uint32_t> fresh(dungeon().get().streams.begin(), dungeon().get().streams.end());
  EXPECT_EQ(fresh, expected_streams());
}

// The blob holds the run counter alone, so the streams are seeded from the variables, and streams
// 3 and 4 are then stepped by counts taken from the clock. At 0.72 seconds stream 4 moves 7 steps
// and stream 3 none; at 1.35 stream 3 moves 6 and stream 4 none. Streams 0 and 23 stand for those
// that are left alone.
TEST_F(DungeonRecords, DecodingStepsTwoStreamsByTheClock) {
  const struct {
    double seconds;
    int steps4, steps5;
  } cases[] = {{0.0, 0, 0}, {0.72, 0, 7}, {1.35, 6, 0}, {2.05, 6, 7}};  // the clock never goes back
  for (const auto& c : cases) {
    // The block loaded below carries the same two values, so the streams computed here are the
    // ones that decoding starts from.
    set_int_var(9, 1234);
    set_int_var(10, -5);
    const std::vector<std::uint32_t> streams = expected_streams();
    set_clock(c.seconds);
    ASSERT_TRUE(load(block_doc([](vdl::writer_t& w) {
      w.put_string("ivalue");
      w.put_binary(array_doc([](vdl::writer_t& a) {
        // Nine fillers take positions 0 to 8, so 1234 lands on variable 9 and -5 on variable 10.
        for (int i = 0; i < 9; ++i) a.put_tag(1);
        a.put_int(1234);
        a.put_int(-5);
      }));
      data_test::put_blob(w, "dungeon", array_doc([](vdl::writer_t& a) { a.put_uint(5); }));
    })));
    const dungeon_value_t& d = dungeon().get();
    EXPECT_EQ(d.run_counter, 5);
    // A 32-bit xorshift is started at the unstepped word and moved on by the expected count; its
    // state x is what the record must hold.
    sorvane::Xorshift::xorshift_t<32> s4(streams[3]), s5(streams[4]);
    s4.discard(static_cast<std::uint64_t>(c.steps4));
    s5.discard(static_cast<std::uint64_t>(c.steps5));
    EXPECT_EQ(d.streams[3], s4.x) << c.seconds;
    EXPECT_EQ(d.streams[4], s5.x) << c.seconds;
    EXPECT_EQ(d.streams[0], streams[0]);
    EXPECT_EQ(d.streams[23], streams[23]);
    EXPECT_TRUE(d.arrival);
    EXPECT_EQ(d.current_floor_id, INT32_MIN);
  }
}

TEST_F(DungeonRecords, TheDungeonRecordRoundTrips) {
  dungeon_value_t& d = dungeon().get_mutable();
  // Each stream gets its own value, from 0x01010101 to 0x18181818, so a swapped or lost stream
  // would show.
  for (std::size_t i = 0; i < d.streams.size(); ++i) d.streams[i] = 0x01010101u * static_cast<std::uint32_t>(i + 1);
  d.run_counter = 9;
  d.arrival = false;
  d.counter_a = -3;
  // This value does not fit a signed 32-bit integer, so it shows that the counter comes back
  // unsigned.
  d.counter_a2 = 0xF0000000u;
  d.counter_b = 4;
  d.counter_b2 = 5;
  d.current_floor_id = 0x31000002;
  d.floor_change_marker = 6;
  d.warp = false;
  d.valet_map[0] = {3, 4};  // written, not read back
  d.valet_map[7] = {no_cell, -2};
  d.valet_map[8] = {200, 1};
  d.valet_set = true;
  d.closing_counter = 2;
  dungeon_knowledge().get_mutable()[0x21000005] = 1;
  // This has to be a copy, since load() replaces the contents that d refers to.
  const dungeon_value_t before = d;
  ASSERT_TRUE(load(save()));
  const dungeon_value_t& after = dungeon().get();
  EXPECT_EQ(after.streams, before.streams);
  EXPECT_EQ(after.run_counter, 9);
  EXPECT_FALSE(after.arrival);
  EXPECT_EQ(after.counter_a, -3);
  EXPECT_EQ(after.counter_a2, 0xF0000000u);
  EXPECT_EQ(after.counter_b, 4);
  EXPECT_EQ(after.counter_b2, 5u);
  EXPECT_EQ(after.current_floor_id, 0x31000002);
  EXPECT_EQ(after.floor_change_marker, 6);
  EXPECT_TRUE(after.warp);  // the warp flag is not saved
  ASSERT_EQ(after.valet_map.size(), 2u);
  EXPECT_EQ(after.valet_map.at(7).cell, no_cell);
  EXPECT_EQ(after.valet_map.at(7).value, -2);
  EXPECT_EQ(after.valet_map.at(8).cell, 200u);
  EXPECT_TRUE(after.valet_set);
  EXPECT_EQ(after.closing_counter, 2);
  EXPECT_EQ(dungeon_knowledge().get(), (kind_map_t{{0x21000005, 1}}));
}

TEST_F(DungeonRecords, TheSecondRecordRoundTrips) {
  dung2_t& d = dung2();
  d.marker = 12;
  d.record_action(no_cell, 4);
  // The second action replaces the value 4 with 5 and raises the count to 2, even though neither
  // has a cell.
  d.record_action(no_cell, 5);
  d.step_counter = 3;
  d.record_kind_action(0x1000004, 17, -9);
  d.record_kind_action(0x1000005, no_cell, 1);
  d.valet_slot.id = 0x100;
  d.valet_slot.previous = 0x200;
  d.valet_slot.set_gauge_size(40);
  d.valet_slot.set_gauge(35);
  // The two top bits lie outside the gauge fields, so they are set by hand; the packed word is
  // later compared as a whole.
  d.valet_slot.packed |= 0xC0000000u;
  d.kotodama = {{5, 300}, {6, 0}};
  // 40000 is above 32767, the largest signed 16-bit value, and must not come back as a negative
  // cell.
  d.youkon = {9, 40000};
  const std::uint32_t packed = d.valet_slot.packed;
  const bytes_t saved = save();
  ASSERT_TRUE(load(saved));
  const dung2_t& after = dung2();
  EXPECT_EQ(after.marker, 12);
  EXPECT_EQ(after.last_action.cell, no_cell);  // -1 comes back as "no cell"
  EXPECT_EQ(after.last_action.value, 5);
  EXPECT_TRUE(after.last_action.set);
  EXPECT_EQ(after.last_action.count, 2);
  EXPECT_EQ(after.step_counter, 3);
  ASSERT_EQ(after.kind_actions.size(), 2u);
  EXPECT_EQ(after.kind_actions.at(0x1000004).value, -9);
  EXPECT_EQ(after.kind_actions.at(0x1000005).cell, no_cell);
  EXPECT_EQ(after.valet_slot.id, 0x100);
  EXPECT_EQ(after.valet_slot.packed, packed);
  EXPECT_EQ(after.valet_slot.previous, 0);  // not saved
  ASSERT_EQ(after.kotodama.size(), 2u);
  EXPECT_EQ(after.kotodama[0].cell, 300u);
  EXPECT_EQ(after.youkon, (std::deque<std::uint32_t>{9, 40000}));
  // Saving the loaded record gives the same bytes, so what a load drops, such as the previous id,
  // has no part in the saved form.
  EXPECT_EQ(save(), saved);
}

// A cell stored in one or two bytes is widened with its sign: 0xFF becomes -1 and so no_cell, and
// 0xFFFE becomes 0xFFFFFFFE. 0x7F has its top bit clear and stays 127.
TEST_F(DungeonRecords, CellsWrittenAsMinusOneInOneOrTwoBytesReadAsNoCell) {
  load_dung2([](vdl::writer_t& a) {
    // These first four elements are here to bring the cell to its place in the array.
    a.put_int(0);
    a.put_tag(1);
    a.put_tag(3);
    a.put_int(1);
    a.put_uint(0xFF);  // the last action's cell: -1 in one byte
    a.put_int(0);
    a.put_int(0);
    {
      vdl::writer_t youkon = a.begin_array();
      youkon.put_uint(0xFFFE);  // -2 in two bytes
      youkon.put_uint(0x7F);
      youkon.put_uint(0xFFFF);  // -1: no cell, skipped
    }
  });
  EXPECT_EQ(dung2().last_action.cell, no_cell);
  EXPECT_EQ(dung2().youkon, (std::deque<std::uint32_t>{0xFFFFFFFEu, 0x7F}));
}

// After the leading 3 the values fall into threes: (4, 10, 99), (0, 11, 99), (5, 12, 99) and the
// cut (6, 13). The first of a group is the id and the second the cell, so the two that remain are
// id 4 with cell 10 and id 5 with cell 12.
TEST_F(DungeonRecords, KotodamaGroupsAreUsedOnlyWhenComplete) {
  load_dung2([](vdl::writer_t& a) {
    a.put_int(0);
    vdl::writer_t list = a.begin_array();
    list.put_int(3);
    for (int v : {4, 10, 99, 0, 11, 99, 5, 12, 99, 6, 13}) list.put_int(v);  // id 0 skipped; 6 incomplete
  });
  ASSERT_EQ(dung2().kotodama.size(), 2u);
  EXPECT_EQ(dung2().kotodama[0].id, 4);
  EXPECT_EQ(dung2().kotodama[1].cell, 12u);
  EXPECT_EQ(dung2().marker, 0);
  EXPECT_EQ(dung2().last_action.value, -1);  // missing elements keep the record's values
}

// The gauge holds 0 to 511, and no gauge size has to be set for that. set_gauge answers whether
// the stored value changed: 600 is stored as 511 and gives true, and 511 after it gives false.
TEST_F(DungeonRecords, TheGaugeClampsAndTheSlotClears) {
  dung2_t::valet_slot_t slot;
  EXPECT_EQ(slot.last_shown(), -1);
  EXPECT_TRUE(slot.set_gauge(600));
  EXPECT_EQ(slot.gauge_value(), 511);
  EXPECT_FALSE(slot.set_gauge(511));
  EXPECT_TRUE(slot.set_gauge(-4));
  EXPECT_EQ(slot.gauge_value(), 0);
  // A blocked slot refuses a new gauge value and does not count as holding a valet.
  slot.id = dung2_t::valet_slot_t::blocked;
  EXPECT_FALSE(slot.set_gauge(10));
  EXPECT_FALSE(slot.has_valet());

  slot.id = 42;
  slot.packed |= 0xC0000000u;
  slot.set_gauge_size(100);
  slot.set_gauge(0);
  // clear() moves the id to previous and zeroes the gauge and its size, but it must leave the two
  // top bits of packed as they were.
  slot.clear();
  EXPECT_EQ(slot.id, 0);
  EXPECT_EQ(slot.previous, 42);
  EXPECT_EQ(slot.gauge_size(), 0);
  EXPECT_EQ(slot.gauge_value(), 0);
  EXPECT_EQ(slot.last_shown(), -1);  // value - 1 within the 10-bit field
  EXPECT_EQ(slot.packed & 0xC0000000u, 0xC0000000u);
  slot.clear();
  EXPECT_EQ(slot.previous, 42);  // an empty slot keeps the previous id
}

}  // namespace
