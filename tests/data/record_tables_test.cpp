/*
 * Checks how record tables are loaded, sorted, searched and dropped, and how single records answer
 * questions about their fields. A test writes table files through the fixture, and a lookup then
 * works on the copy in memory until a reset makes the table be read again. Most lookups rely on
 * the records being sorted by signed id, while each record keeps its row number from the file. The
 * last test stands apart: it needs no table and compares the layout descriptions with the written
 * document.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>

#include "data/record_layouts.h"
#include "data/record_tables.h"
#include "data_fixture.h"

namespace {

using namespace sorvane::data;
using data_test::record_t;

class RecordTables : public data_test::data_test_t {};

// A btUnit record with a marker at offset 4 telling the records of one id apart.
record_t unit(std::int32_t id, std::int32_t marker) { return record_t(76, id).set<std::int32_t>(4, marker); }

TEST_F(RecordTables, SortsStablyBySignedIdAndWritesFileRowIndexes) {
  // The negative ids show that the order is signed: compared as unsigned numbers, -300 and -5
  // would come after 0x7F000000.
  put_table("btUnit", 76, {unit(30, 0), unit(-5, 1), unit(10, 2), unit(10, 3), unit(0x7F000000, 4), unit(-300, 5)});
  record_table_t& table = record_table(table_id::unit);
  ASSERT_EQ(table.count(), 6u);
  const std::int32_t ids[] = {-300, -5, 10, 10, 30, 0x7F000000};
  // Place in the file, not in the sorted table: -300 sorts first but was written sixth, so its row
  // is 5.
  const std::int32_t rows[] = {5, 1, 2, 3, 0, 4};
  for (std::size_t i = 0; i < 6; ++i) {
    const unit_record_t r(table.record(i));
    EXPECT_EQ(r.id(), ids[i]) << i;
    EXPECT_EQ(r.row(), rows[i]) << i;
  }
  // Equal ids: the lookup finds the one that came first in the file.
  EXPECT_EQ(find_unit_record(10).at<std::int32_t>(4), 2);
  // These miss in different ways: before the first id, after the last, and in the gaps between
  // neighbours.
  for (std::int32_t missing : {-301, 31, 11, 0, INT_MAX, INT_MIN}) EXPECT_FALSE(find_unit_record(missing)) << missing;
}

// Sorting reverses these three records completely, so a row number taken after the sort would give
// 2, 1, 0.
TEST_F(RecordTables, RowIndexesFollowFileOrderForDescendingIds) {
  put_table("btSkill", 84, {record_t(84, 9), record_t(84, 5), record_t(84, 1)});
  EXPECT_EQ(find_skill_record_by_id(9).row(), 0);
  EXPECT_EQ(find_skill_record_by_id(5).row(), 1);
  EXPECT_EQ(find_skill_record_by_id(1).row(), 2);
  const std::int32_t object[2] = {5, 77};  // any object whose first field is the id
  EXPECT_EQ(find_skill_record(object), find_skill_record_by_id(5));
}

TEST_F(RecordTables, PartialRecordIsIgnoredAndFailuresGiveEmptyTables) {
  // The 40 extra bytes are too few for a third 72-byte record, so the count stays at 2.
  put("btGrow", data_test::fld_file(72, {record_t(72, 2), record_t(72, 1)}, 40));
  EXPECT_EQ(record_table(table_id::grow).count(), 2u);
  EXPECT_NE(find_grow_record(1), nullptr);

  // A rejected file (bad header) and a missing one both end empty and are not read again.
  put("btMaster", {'X', 'X', 'X', 'X', 0, 0, 0, 0});
  EXPECT_FALSE(find_master_record(1));
  // Both ends are null, so a loop from begin to end runs zero times on a failed table.
  EXPECT_EQ(record_table(table_id::master).begin(), nullptr);
  EXPECT_EQ(record_table(table_id::master).end(), nullptr);
  EXPECT_FALSE(find_condition_record(1));
  find_condition_record(2);
  // Two lookups but one read: the failure is remembered, so a missing file isn't tried again by
  // each lookup.
  EXPECT_EQ(reads("btCondition"), 1);
  // With no btLevel at all, even level 1 is past the end of the table.
  EXPECT_EQ(level_exp(1), INT_MAX);
}

// A level is found by its position, so this table must not be sorted: its records begin with a
// double, not an id. Levels below 0 give 0, and level 5, one past the five rows, gives INT_MAX.
TEST_F(RecordTables, LevelTableKeepsFileOrder) {
  std::vector<record_t> rows;
  for (std::int32_t exp : {0, 0, 10, 30, 60}) rows.push_back(record_t(12).set<std::int32_t>(8, exp));
  rows[2].set<double>(0, 2.5);
  put_table("btLevel", 12, rows);
  const struct {
    int level;
    std::int32_t exp;
  } cases[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 10}, {4, 60}, {5, INT_MAX}, {INT_MAX, INT_MAX}};
  for (const auto& c : cases) EXPECT_EQ(level_exp(c.level), c.exp) << c.level;
  EXPECT_EQ(level_record_t(record_table(table_id::level).record(2)).base(), 2.5);
}

// There are two depths of reset. The record reset drops btUnit and clears the floor info but keeps
// btImage and btActor; the full reset drops those two as well and calls the hook.
TEST_F(RecordTables, RecordResetRereadsItsTablesOnlyAndFullResetTheRest) {
  put_table("btUnit", 76, {unit(1, 0)});
  put_table("btImage", 64, {record_t(64, 1)});
  put_table("btActor", 96, {record_t(96, 1)});
  int hook_calls = 0;
  // The hook holds a reference to a local counter, so it has to be taken off before the test ends.
  set_full_reset_hook(table_id::field, [&hook_calls] { ++hook_calls; });
  ASSERT_TRUE(find_unit_record(1));
  ASSERT_NE(record_table(table_id::image).find(1), nullptr);
  ASSERT_NE(find_actor_record(1), nullptr);

  floor_info() = {1, 2, 3, 4};
  reset_record_tables();
  EXPECT_EQ(floor_info().kind, 0);
  EXPECT_EQ(floor_info().flag, 0);
  // The three tables are asked again before their reads are counted, so a dropped one shows up as
  // a second read.
  EXPECT_TRUE(find_unit_record(1));
  record_table(table_id::image).find(1);
  find_actor_record(1);
  EXPECT_EQ(reads("btUnit"), 2);
  EXPECT_EQ(reads("btImage"), 1);
  EXPECT_EQ(reads("btActor"), 1);

  full_reset_record_tables();
  EXPECT_EQ(hook_calls, 1);
  record_table(table_id::image).find(1);
  find_actor_record(1);
  EXPECT_EQ(reads("btImage"), 2);
  EXPECT_EQ(reads("btActor"), 2);
  set_full_reset_hook(table_id::field, nullptr);
}

TEST_F(RecordTables, PassiveAndFloorLookups) {
  // Rows of one id are told apart by the key at offset 4. Key (7, 1) occurs twice, and the
  // expected 0 is the unset value of the earlier row, not the 5 of the later one.
  put_table("btPassive", 48,
            {record_t(48, 7).set<std::int32_t>(4, 2), record_t(48, 7).set<std::int32_t>(4, 1),
             record_t(48, 8).set<std::int32_t>(4, 1).set<float>(32, 9.0f),
             record_t(48, 7).set<std::int32_t>(4, 1).set<float>(32, 5.0f)});
  EXPECT_EQ(find_passive_record(7, 1).add(), 0.0f);  // the first of two equal keys, in file order
  EXPECT_EQ(find_passive_record(8, 1).add(), 9.0f);
  EXPECT_FALSE(find_passive_record(7, 3));
  EXPECT_FALSE(find_passive_record(6, 1));

  // Offset 8 names the field a floor belongs to. Records 3 and 5 both name 0x25100004, which is
  // also the id of a record of its own, so the two kinds of lookup give different answers for it.
  put_table("btFloor", 168,
            {record_t(168, 0x25100004).set<std::int32_t>(8, 7), record_t(168, 3).set<std::int32_t>(8, 0x25100004),
             record_t(168, 5).set<std::int32_t>(8, 0x25100004)});
  EXPECT_EQ(find_floor_record_by_id(0x25100004).id(), 3);  // the maze field, in sorted order
  EXPECT_EQ(find_floor_record_by_id(5).id(), 5);
  EXPECT_FALSE(find_floor_record_by_id(0x25100009));
  // 0x25100004 is the highest id and so sorts last; its address plus one record of 168 bytes is
  // the end of the table.
  EXPECT_EQ(floor_table_end(), find_floor_record(0x25100004).data() + 168);
  const std::int32_t object[] = {5, 0x25100004};  // any object whose first field is the id
  EXPECT_EQ(find_floor_record(object).id(), 5);
  EXPECT_EQ(find_floor_record(0).data(), nullptr);  // the literal 0 is an id
  // nullptr selects the overload that takes an object, and the answer is an empty record.
  EXPECT_FALSE(find_skill_record(nullptr));
}

// The category comes from kind, class bits and family together. For kind 7, bits 0x04 give 3 and
// 0x10 give 5, while with no bits the family 0x21000050 gives 6. Kind 10 with an unlisted family
// ends at 13.
TEST_F(RecordTables, UnitCategoriesAndItemTests) {
  const struct {
    std::int32_t kind, bits, family;
    int category;
    bool boosts_stat1;
  } cases[] = {
      {7, 0x04, 0, 3, true},
      {7, 0x00, 0x21000050, 6, true},
      {7, 0x10, 0, 5, false},
      {7, 0x0100, 0x21000062, 11, true},
      {6, 0, 0x21000020, 6, true},
      {8, 0, 0, 7, false},
      {9, 0, 0, 8, false},
      {10, 0, 0x21000030, 7, false},
      {11, 0, 0x21000081, 8, false},
      {2, 0, 0x21000063, 12, false},
      {10, 0, 0x12345678, 13, false},
  };
  for (const auto& c : cases) {
    const record_t r = record_t(76, 1).set(12, c.kind).set(24, c.bits).set(8, c.family);
    // The view is built straight on the record's bytes, so no table has to be written.
    const unit_record_t u(r.bytes().data());
    EXPECT_EQ(u.category(), c.category) << c.kind << " " << c.bits;
    EXPECT_EQ(u.boosts_stat1(), c.boosts_stat1) << c.kind << " " << c.bits;
  }
  const record_t item = record_t(76, 1).set(12, 10).set(8, 0x21000061);
  const record_t unit_of_family = record_t(76, 1).set(12, 11).set(8, 0x21000061);
  EXPECT_TRUE(unit_record_t(item.bytes().data()).is_item_21000061());
  EXPECT_FALSE(unit_record_t(unit_of_family.bytes().data()).is_item_21000061());  // kind 11 is not counted
  EXPECT_TRUE(unit_record_t(item.bytes().data()).is_plain_item());
  EXPECT_FALSE(unit_record_t(item.bytes().data()).is_equipment());
}

TEST_F(RecordTables, SpecialSkillKindsAndFlagTests) {
  // Kind 4 depends on the condition named by its first parameter: 40 has byte 43 set and counts as
  // special, 41 doesn't, and 99 is not in the table. Kind 8 is special when its third parameter is
  // -1.
  put_table("btCondition", 46, {record_t(46, 40).set<std::uint8_t>(43, 1), record_t(46, 41)});
  const struct {
    std::int32_t kind, p0, p1, p2;
    bool special;
  } cases[] = {{2, 0, 0, 0, true},   {34, 0, 0, 0, true}, {4, 40, 0, 0, true}, {4, 41, 0, 0, false},
               {4, 99, 0, 0, false}, {8, 0, 0, 0, false}, {8, 0, 0, -1, true}, {5, -1, 0, 0, false}};
  for (const auto& c : cases) {
    const record_t r = record_t(84, 1).set(28, c.kind).set(32, c.p0).set(36, c.p1).set(40, c.p2);
    EXPECT_EQ(skill_record_t(r.bytes().data()).is_special_kind(), c.special) << c.kind << " " << c.p0;
  }

  // 127 stands for "use the default", and a default of 0 turns into 1. Other bytes are read as
  // signed, so 0xFF gives -1.
  EXPECT_EQ(byte_or_default(127, 0), 1);
  EXPECT_EQ(byte_or_default(127, 4), 4);
  EXPECT_EQ(byte_or_default(5, 9), 5);
  EXPECT_EQ(byte_or_default(0xFF, 9), -1);
  // In these cases the second byte decides: bit 1 gives 2, even beside bit 0 as in 3, and another
  // nonzero value such as 4 gives 1. A first byte of 0xFF changes nothing.
  const struct {
    std::uint8_t first, second;
    int state;
  } pairs[] = {{0, 0, 0}, {0xFF, 0, 0}, {0, 1, 1}, {0, 4, 1}, {0, 2, 2}, {0, 3, 2}, {0, 0xFE, 2}};
  for (const auto& p : pairs) EXPECT_EQ(two_bit_state(p.first, p.second), p.state) << int(p.second);
  // Rule 0x02 refuses a = 1, but 0x03 accepts it. Rule 0x21 accepts the 4 in either byte, and 0x40
  // matches even two full bytes.
  const struct {
    std::uint8_t rule, a, b;
    bool match;
  } flags[] = {{0x03, 1, 0, true}, {0x02, 1, 0, false}, {0x02, 0, 0, true},  {0x01, 0, 0, true},
               {0x21, 4, 0, true}, {0x21, 0, 4, true},  {0x11, 0, 1, false}, {0x40, 0xFF, 0xFF, true}};
  for (const auto& f : flags) EXPECT_EQ(condition_flags_match(f.rule, f.a, f.b), f.match) << int(f.rule);
}

TEST(RecordLayouts, FieldsFitTheirRecordsAndTheDocumentIsCurrent) {
  for (const layout_def_t& layout : record_layouts) {
    for (const field_def_t& f : layout.fields) {
      // End of the field's last element. Five 4-byte values from offset 8, 12 bytes apart, would
      // end at 8 + 4 * 12 + 4 = 60.
      const std::size_t last = f.offset + (f.count - 1) * f.stride + field_width(f.type);
      EXPECT_LE(last, layout.size) << layout.table << "." << f.name;
    }
  }
  // The path starts at the source directory, so the working directory doesn't matter. A file that
  // can't be opened leaves the text empty and shows up as a difference below.
  std::ifstream file(std::string(SORVANE_SOURCE_DIR) + "/docs/record-layouts.md");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), render_layouts_markdown()) << "regenerate with: vdlc --layouts > docs/record-layouts.md";
}

}  // namespace
