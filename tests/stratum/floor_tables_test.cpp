// The btField and btRoom tables: preparation at load, lookups by name, the default row, the room
// row rules and the reset.
#include "stratum/floor_tables.h"

#include <cmath>

#include <gtest/gtest.h>

#include "stratum/room_params.h"
#include "stratum_test_support.h"

namespace sorvane::data {
namespace {

using stratum_test::memory_tables_t;

class FloorTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_floor_tables(); }
  void TearDown() override { reset_floor_tables(); }
  memory_tables_t files;
};

constexpr const char* kFields = R"(fld FLD1 32
record { text 16 "Cave\\Deep"   f64 nan  u32 7           u8 2 pad 3 }
record { text 16 ""            f64 2.5  u32 1           u8 0 pad 3 }
record { text 16 "ruins\\Hall"  f64 1.0  u32 0x2DFFFFFF  u8 0 pad 3 }
record { text 16 "alpha\\b"     f64 4.0  u32 3           u8 4 pad 3 }
record { text 16 "cave\\deep"   f64 9.0  u32 8           u8 0 pad 3 }
)";

TEST_F(FloorTablesTest, FieldRowsAreLowerCasedSortedStablyAndDisabledRowsHidden) {
  files.put_source("btField", kFields);
  const auto rows = field_rows();
  ASSERT_EQ(rows.size(), 5u);
  // The empty name sorts first, then the disabled row renamed ":" (0x3A, before the letters).
  EXPECT_EQ(rows[0].name_view(), "");
  EXPECT_EQ(rows[1].name_view(), ":");
  EXPECT_EQ(rows[2].name_view(), "alpha\\b");
  EXPECT_EQ(rows[3].name_view(), "cave\\deep");
  EXPECT_EQ(rows[3].attributes, 7u);  // equal names keep their file order
  EXPECT_EQ(rows[4].attributes, 8u);
  EXPECT_EQ(find_field("ruins\\hall"), nullptr);
  EXPECT_EQ(find_field_record("ruins\\Hall").attributes, 1u);  // falls back to the default row
  ASSERT_NE(default_field(), nullptr);
  EXPECT_EQ(default_field()->value, 2.5);
}

TEST_F(FloorTablesTest, FieldRecordByNameInAnyCase) {
  files.put_source("btField", kFields);
  const field_record_t found = find_field_record("CAVE\\deeP");
  EXPECT_EQ(found.attributes, 7u);
  EXPECT_EQ(found.flags, 2);
  EXPECT_EQ(found.value, 2.5);  // NaN takes the default row's value
  EXPECT_EQ(find_field_record("Alpha\\B").value, 4.0);
  EXPECT_EQ(find_field_record("nowhere").attributes, 1u);
  EXPECT_EQ(find_field_record("").attributes, 1u);
  stratum_test::log_capture_t log;
  EXPECT_EQ(find_field_record(std::string(300, 'a')).attributes, 1u);  // refused, not overrun
  EXPECT_NE(log.text().find("too long"), std::string::npos);
}

TEST_F(FloorTablesTest, WithoutAFileEveryLookupGivesTheZeroRecord) {
  EXPECT_TRUE(field_rows().empty());
  EXPECT_EQ(find_field("a"), nullptr);
  const field_record_t zero = find_field_record("cave\\deep");
  EXPECT_EQ(zero.value, 0.0);
  EXPECT_EQ(zero.attributes, 0u);
  EXPECT_EQ(zero.name_view(), "");
}

TEST_F(FloorTablesTest, NamesCompareDoubleByteCharactersAsOneUnit) {
  // A half-width katakana byte (0xB1) sorts before a double-byte character led by 0x82.
  EXPECT_LT(compare_field_names("\xB1", "\x82\xA0"), 0);
  EXPECT_GT(compare_field_names("b", "a"), 0);
  EXPECT_LT(compare_field_names("a", "ab"), 0);
  EXPECT_EQ(compare_field_names("ab", "ab"), 0);
}

TEST_F(FloorTablesTest, ResetReadsAChangedFileAgain) {
  files.put_source("btField", kFields);
  EXPECT_EQ(find_field_record("alpha\\b").value, 4.0);
  files.put_source("btField", "fld FLD1 32\nrecord { text 16 \"alpha\\\\b\" f64 6.0 u32 0 u8 0 pad 3 }\n");
  EXPECT_EQ(find_field_record("alpha\\b").value, 4.0);
  reset_floor_tables();
  EXPECT_EQ(find_field_record("alpha\\b").value, 6.0);
}

constexpr const char* kRooms = R"(fld FLD1 68
record { i32 5   i32 4 i32 4 i32 1 i32 1 i32 2 i32 2 i32 3 i32 6  i32 8 i32 8 i32 9 i32 9 i32 3 i32 3  i32 11 i32 12 }
record { i32 2   i32 5 i32 5 i32 1 i32 1 i32 2 i32 2 i32 9 i32 9  i32 10 i32 10 i32 13 i32 13 i32 6 i32 6  i32 21 i32 15 }
record { i32 -1  i32 3 i32 3 i32 1 i32 1 i32 1 i32 1 i32 1 i32 1  i32 7 i32 7 i32 7 i32 7 i32 3 i32 3  i32 1 i32 1 }
record { i32 5   i32 6 i32 6 i32 1 i32 1 i32 2 i32 2 i32 4 i32 4  i32 8 i32 8 i32 9 i32 9 i32 3 i32 3  i32 13 i32 14 }
record { i32 1000 i32 2 i32 2 i32 1 i32 1 i32 1 i32 1 i32 1 i32 1  i32 7 i32 7 i32 7 i32 7 i32 3 i32 3  i32 30 i32 31 }
)";

TEST_F(FloorTablesTest, RoomRowsSortByUnsignedFloorKeepingFileOrder) {
  files.put_source("btRoom", kRooms);
  const auto rows = room_rows();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].floor, 2);
  EXPECT_EQ(rows[1].floor, 5);
  EXPECT_EQ(rows[1].single_w, 11);
  EXPECT_EQ(rows[2].single_w, 13);
  EXPECT_EQ(rows[3].floor, 1000);
  EXPECT_EQ(rows[4].floor, -1);  // unsigned: the largest key
  EXPECT_EQ(rows[0].params, ROGUE::CRogueMap::kDefaultParam);
}

TEST_F(FloorTablesTest, RoomRecordRules) {
  files.put_source("btRoom", kRooms);
  const auto seed = stratum_test::seed_for(1);
  const auto seed_before = seed;
  // The plan width tells the rows apart; floor 5 has two rows (widths 4 and 6).
  struct room_case {
    int floor;
    int want_width;
  };
  for (const room_case c : {room_case{2, 5}, {1, 5}, {1000, 2}}) {
    const auto row = stratum::find_room_record(c.floor, seed);
    ASSERT_TRUE(row) << c.floor;
    EXPECT_EQ(row->params.width, c.want_width) << c.floor;
  }
  for (int floor : {3, 999}) {  // the next greater key, and the greatest below 1000
    const auto row = stratum::find_room_record(floor, seed);
    ASSERT_TRUE(row) << floor;
    EXPECT_EQ(row->floor, 5) << floor;
  }
  EXPECT_FALSE(stratum::find_room_record(1001, seed));
  EXPECT_FALSE(stratum::find_room_record(-5, seed));
  EXPECT_EQ(seed, seed_before);
  // Floor 5 has two rows: over many seeds both are drawn, and a seed always draws the same one.
  bool seen4 = false;
  bool seen6 = false;
  for (std::uint32_t n = 0; n < 64; ++n) {
    const auto s = stratum_test::seed_for(n);
    const int w = stratum::find_room_record(5, s)->params.width;
    EXPECT_EQ(stratum::find_room_record(5, s)->params.width, w);
    seen4 |= w == 4;
    seen6 |= w == 6;
    const auto p = stratum::room_params(5, s);
    EXPECT_EQ(p.room_min, p.room_max);
    if (p.width == 4) {
      EXPECT_TRUE(p.room_min >= 3 && p.room_min <= 6);
    }
  }
  EXPECT_TRUE(seen4 && seen6);
}

TEST_F(FloorTablesTest, SingleRoomSizes) {
  const auto seed = stratum_test::seed_for(3);
  EXPECT_EQ(stratum::single_room_size(2, seed, 1), (horizontal_t<int>{21, 15}));  // no table
  EXPECT_EQ(stratum::room_params(2, seed), ROGUE::CRogueMap::kDefaultParam);
  files.put_source("btRoom", kRooms);
  reset_floor_tables();
  const int single_w = stratum::single_room_size(5, seed, 1).x;
  EXPECT_TRUE(single_w == 11 || single_w == 13);
  EXPECT_EQ(stratum::single_room_size(1000, seed, 1), (horizontal_t<int>{30, 31}));
  EXPECT_EQ(stratum::single_room_size(1000, seed, 0), (horizontal_t<int>{21, 15}));
  for (std::uint32_t n = 0; n < 32; ++n) {
    const auto size = stratum::single_room_size(2, stratum_test::seed_for(n), 2);
    EXPECT_TRUE(size.x >= 10 && size.x <= 20 && size.y >= 10 && size.y <= 20);
  }
  const auto fixed =
      stratum::single_room_size(2, seed, 2, [](int index, int) { return index == 66 || index == 68 ? 7 : 9; });
  EXPECT_EQ(fixed, (horizontal_t<int>{7, 9}));
}

}  // namespace
}  // namespace sorvane::data
