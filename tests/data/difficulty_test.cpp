/*
 * Checks how records are picked and decoded from btDifficulty, from btDeviltry together with
 * btSkill, and from btParam. Each test writes a small table, with fields at their byte offsets or
 * as a keyed document, and then calls the lookup functions. The lookups differ in what a miss
 * gives: a built-in difficulty record, an empty record or list, or the default the caller passed.
 * Loaded tables and results are kept between calls, so a test that needs a new one first drops the
 * old with destroy_param_table or reset_record_tables.
 */
#include <gtest/gtest.h>

#include "data/deviltry.h"
#include "data/difficulty.h"
#include "data/param_table.h"
#include "data_fixture.h"

namespace {

using namespace sorvane::data;
using data_test::record_t;

class Difficulty : public data_test::data_test_t {
 protected:
  // Adds one record for each key in the order given, so a caller can pass unsorted keys. The field
  // at 72 is derived from the key, 51 for key 5, and so differs from record to record.
  void put_keys(std::initializer_list<std::int32_t> keys) {
    std::vector<record_t> records;
    for (std::int32_t key : keys) records.push_back(record_t(120, key).set<std::int32_t>(72, key * 10 + 1));
    put_table("btDifficulty", 120, records);
  }
};

// From 0 upwards the choice is the largest key not above the value: 4 takes 2 and 9 takes 5. Below
// 0 it is the smallest key not below the value: -3 takes -1, and so does -100. The keys are
// written out of order, so the position of a record must not decide.
TEST_F(Difficulty, ChoiceByDifficultyValue) {
  put_keys({5, -1, 2, 0});
  const struct {
    int difficulty;
    std::int32_t key;
  } cases[] = {{-3, -1}, {-1, -1}, {0, 0}, {1, 0}, {2, 2}, {4, 2}, {9, 5}, {-100, -1}};
  for (const auto& c : cases) EXPECT_EQ(find_difficulty_record(c.difficulty).id(), c.key) << c.difficulty;
}

// find_difficulty_by_key wants an exact match, while difficulty_upper_bound gives the first key
// strictly above its argument: 2 leads to 5, and 5, the largest key, leads to an empty record. The
// argument need not be a key itself, as -5 shows.
TEST_F(Difficulty, LookupsByExactKeyAndPastAKey) {
  put_keys({5, -1, 2, 0});
  EXPECT_EQ(find_difficulty_by_key(2).id(), 2);
  EXPECT_FALSE(find_difficulty_by_key(3));
  EXPECT_EQ(difficulty_upper_bound(2).id(), 5);
  EXPECT_EQ(difficulty_upper_bound(-5).id(), -1);
  EXPECT_FALSE(difficulty_upper_bound(5));
}

// With keys 1 and 3 there is nothing at or below 0, so 0 falls back to the built-in record. A
// negative value searches upwards instead and reaches key 1.
TEST_F(Difficulty, EdgesOfTheKeysAndTheBuiltInRecord) {
  put_keys({1, 3});
  EXPECT_EQ(find_difficulty_record(0), default_difficulty_record());
  EXPECT_EQ(find_difficulty_record(-2).id(), 1);
  EXPECT_EQ(find_difficulty_record(-9).id(), 1);  // past every key below: still a record
  // The built-in record is not simply zero-filled, as the floats at the six listed offsets are
  // 1.0. The zero at 24 leaves the first step list empty, because that list starts there and ends
  // at a zero key.
  const difficulty_record_t builtin = default_difficulty_record();
  for (std::size_t offset : {12, 16, 20, 88, 92, 96}) EXPECT_EQ(builtin.at<float>(offset), 1.0f) << offset;
  EXPECT_EQ(builtin.at<float>(24), 0.0f);
  EXPECT_EQ(builtin.normal_value(), 0);
}

// No table is put here, and a negative, a zero and a positive difficulty still give a usable
// record rather than an empty one.
TEST_F(Difficulty, EmptyTableGivesTheBuiltInRecordForEveryValue) {
  for (int difficulty : {-5, 0, 3}) {
    const difficulty_record_t record = find_difficulty_record(difficulty);
    ASSERT_TRUE(record) << difficulty;
    EXPECT_EQ(record, default_difficulty_record());
  }
}

// A list is made of int16 pairs, the last value a step covers and what it gives; the first list
// starts at offset 24 and the second at 48. value_at takes the first pair whose key is not below
// the value: 1 and 3 take 10, 4 takes 20. 7 would fit the pair {9, 99}, but the zero key comes
// before it.
TEST_F(Difficulty, StepListsAndFloorKindValues) {
  record_t r(120, 0);
  const std::int16_t first[][2] = {{3, 10}, {6, 20}, {0, 0}, {9, 99}};
  for (int i = 0; i < 4; ++i) r.set<std::int16_t>(24 + 4 * i, first[i][0]).set<std::int16_t>(26 + 4 * i, first[i][1]);
  r.set<std::int16_t>(48, 2).set<std::int16_t>(50, -7);
  r.set<std::int32_t>(72, 100).set<std::int32_t>(76, 200).set<std::int32_t>(80, 300);
  const difficulty_record_t d(r.bytes().data());
  EXPECT_EQ(d.value_at(1, false), 10);
  EXPECT_EQ(d.value_at(3, false), 10);
  EXPECT_EQ(d.value_at(4, false), 20);
  EXPECT_EQ(d.value_at(7, false), 0);  // the list ends at the zero key
  EXPECT_EQ(d.value_at(2, true), -7);
  EXPECT_EQ(d.value_at(3, true), 0);

  // The maze id in the floor record picks the field: 0x25100004 and 0x25100006 read 200 from
  // offset 76, 0x25100007 reads 300 from 80, and the others, 0 included, read 100 from 72.
  const struct {
    std::int32_t maze;
    std::int32_t value;
  } kinds[] = {{0x25100004, 200}, {0x25100006, 200}, {0x25100007, 300}, {0x25100001, 100}, {0, 100}};
  for (const auto& k : kinds) {
    const record_t floor = record_t(168, 1).set<std::int32_t>(8, k.maze);
    EXPECT_EQ(floor_record_t(floor.bytes().data()).field_for_maze_kind(d), k.value) << std::hex << k.maze;
  }
}

class Deviltry : public data_test::data_test_t {};

// A record is admitted when its byte 6 is not above the smaller of party and valets. Record 30
// asks for 3, so both 2/3 and 3/2 leave it out. Negative counts act as 0. Record 40 asks for 0 but
// is left out in every case, having no skill record.
TEST_F(Deviltry, RequirementFiltersByPartySizeAndValets) {
  // Skill file order 30, 10, 20 gives rows 0, 1, 2; skill 40 has no record.
  put_table("btSkill", 84,
            {record_t(84, 30).set<std::int16_t>(6, 5), record_t(84, 10).set<std::int16_t>(6, 2), record_t(84, 20)});
  // Byte 7 of record 10 asks for a default entry that names the record's own skill. Record 20
  // carries an entry for skill 30 instead, and record 30 has neither, so its entry reads as skill
  // 0.
  put_table("btDeviltry", 20,
            {record_t(20, 10).set<std::uint8_t>(6, 1).set<std::uint8_t>(7, 1),
             record_t(20, 20).set<std::uint8_t>(6, 0).set<std::int32_t>(8, 30).set<std::int16_t>(14, 4),
             record_t(20, 30).set<std::uint8_t>(6, 3), record_t(20, 40).set<std::uint8_t>(6, 0)});
  const struct {
    int party, valets;
    std::vector<std::int32_t> skills;  // the granted entries' skill ids
    std::int32_t party_count;
  } cases[] = {
      // By the row of the granted skill: 30 (row 0, granted by record 20), 10 (row 1), then the
      // entry of record 30, left empty (no skill: last).
      {3, 3, {30, 10, 0}, 5}, {2, 3, {30, 10}, 2}, {3, 2, {30, 10}, 2}, {0, 0, {30}, 0}, {-4, -1, {30}, 0},
  };
  // The party count follows the record's own id, not the skill it grants: at 0/0 record 20 grants
  // skill 30, whose count is 5, yet the answer is 0, as skill 20 has none. At 3/3 the counts 2, 0
  // and 5 give 5, so they are not added up.
  for (const auto& c : cases) {
    const auto info = deviltry_info(c.party, c.valets);
    std::vector<std::int32_t> granted;
    for (const skill_ref_t& ref : info->skills) granted.push_back(read_skill_entry(ref.entry).skill);
    EXPECT_EQ(granted, c.skills) << c.party << "/" << c.valets;
    EXPECT_EQ(info->party_count_value(), c.party_count) << c.party << "/" << c.valets;
  }
  // The default entry of skill 10 was filled in once: {id, 0, 32767, 1.0}.
  const skill_entry_t filled = read_skill_entry(record_table(table_id::deviltry).find(10) + 8);
  EXPECT_EQ(filled.skill, 10);
  EXPECT_EQ(filled.last, 32767);
  EXPECT_EQ(filled.rate, 1.0f);
  // Byte 7 was 1 in the table and is cleared in the record itself once the entry is filled.
  EXPECT_EQ(record_table(table_id::deviltry).find(10)[7], 0);
  // Cached per shape until the record reset.
  EXPECT_EQ(deviltry_info(2, 3), deviltry_info(2, 3));
  // The comparison is between the objects and not their contents: after the reset the same counts
  // lead to a new object.
  const auto before = deviltry_info(2, 3);
  reset_record_tables();
  EXPECT_NE(deviltry_info(2, 3), before);
}

class ParamTable : public data_test::data_test_t {
 protected:
  // The callback writes the members of the root document; close() then ends it and gives the bytes
  // to store.
  void put_params(const std::function<void(vdl::writer_t&)>& fill) {
    vdl::writer_t root;
    fill(root);
    put("btParam", root.close());
  }
};

// An id is the number at the start of the key. "7" and "07" are both 7 and the first one stays, so
// 1.5 is found and not 9.0, and "-12abc" is -12.
TEST_F(ParamTable, EntriesByDecimalIdFirstWins) {
  put_params([](vdl::writer_t& w) {
    {
      auto a = w.begin_keyed_object("7");
      a.put_string("area-ratio");
      a.put_double(1.5);
    }
    {
      auto b = w.begin_keyed_object("07");
      b.put_string("area-ratio");
      b.put_double(9.0);
    }
    {
      auto c = w.begin_keyed_object("x12");
      c.put_string("area-ratio");
      c.put_double(3.0);
    }
    {
      auto d = w.begin_keyed_object("-12abc");
      d.put_string("usage-rate");
      auto rates = d.begin_array();
      rates.put_string("no");
      rates.put_int(3);
    }
    w.put_string("8");
    w.put_int(5);  // not an object: skipped
  });
  EXPECT_EQ(param_double(find_param(7), "area-ratio", 0.0), 1.5);
  EXPECT_EQ(param_double(find_param(12), "area-ratio", -1.0), -1.0);  // "x12" has no digits: id 0
  EXPECT_EQ(param_double(find_param(-12), "usage-rate", 0.0), 3.0);   // an array's first number
  EXPECT_EQ(param_double(find_param(8), "area-ratio", 2.0), 2.0);
  // An unknown id gives a node that is not an object, and param_double answers that with its
  // default, so the two calls can be chained without a check in between.
  EXPECT_FALSE(find_param(99).is_object());
  EXPECT_EQ(param_double(find_param(99), "area-ratio", 4.0), 4.0);
}

// A damaged file reads as an empty table with a line saying so; entries that are not an object under
// an id are left out with one line naming how many and the first.
TEST_F(ParamTable, ADamagedFileOrEntriesLeftOutAreLogged) {
  struct case_t {
    const char* name;
    bool cut;          // the file cut to half its length
    bool stray;        // two entries that are not an object under an id
    const char* line;  // what the log must say, or null for no line
  };
  const case_t cases[] = {
      {"whole", false, false, nullptr},
      {"cut short", true, false, "data\\btParam: the file"},
      {"strays", false, true,
       "data\\btParam: 2 entries are not an object under an id and are left out (the first: \"x5\")"},
  };
  for (const case_t& c : cases) {
    // The table is loaded at the first lookup and then kept. Without this the later cases would
    // read the table of the first one.
    destroy_param_table();
    vdl::writer_t w;
    // One stray comes before entry 7 and one after it, so the log must count 2 and name "x5" as
    // the first, while entry 7 between them stays readable.
    if (c.stray) {
      auto bad = w.begin_keyed_object("x5");
      bad.put_string("area-ratio");
      bad.put_double(1.0);
    }
    {
      auto a = w.begin_keyed_object("7");
      a.put_string("area-ratio");
      a.put_double(1.5);
    }
    if (c.stray) {
      w.put_string("8");
      w.put_int(5);
    }
    auto bytes = w.close();
    if (c.cut) bytes.resize(bytes.size() / 2);
    put("btParam", std::move(bytes));
    // The mark is taken after the file is stored and before the lookup that loads it, so the text
    // beyond it includes whatever the load logs.
    const std::size_t from = log().size();
    const double ratio = param_double(find_param(7), "area-ratio", 0.0);
    const std::string said = log().substr(from);
    EXPECT_EQ(ratio, c.cut ? 0.0 : 1.5) << c.name;
    if (c.line) {
      EXPECT_NE(said.find(c.line), std::string::npos) << c.name << ": " << said;
    } else {
      EXPECT_EQ(said.find("btParam"), std::string::npos) << c.name << ": " << said;
    }
  }
  destroy_param_table();
}

// In a step the key is the weight and the value an id, or an array of ids that share the weight
// equally: "30" over 101, 102 and 103 gives 10 each, and 104 with its own 10 brings the total to
// 40.
TEST_F(ParamTable, DeliverableStepsAndWeights) {
  put_params([](vdl::writer_t& w) {
    auto entry = w.begin_keyed_object("100");
    auto steps = entry.begin_keyed_array("deliverable");
    steps.put_int(0);  // not an object
    {
      auto step = steps.begin_object();
      auto ids = step.begin_keyed_array("30");
      ids.put_int(101);
      ids.put_int(102);
      ids.put_int(103);
      // step takes more members in this same scope, so the inner array has to be ended first.
      ids.close();
      step.put_string("10");
      step.put_int(104);
      step.put_string("0");
      step.put_int(105);  // weight 0: skipped
      step.put_string("12.5");
      step.put_int(0);  // id 0: skipped
    }
    {
      auto step = steps.begin_object();
      step.put_string("5");
      step.put_int(200);
      step.put_string("+2.5");  // a decimal real with its sign
      step.put_int(201);
    }
  });
  const vdl::node_t& entry = find_param(100);
  // The count of 3 includes the plain 0, which holds no ids, so an index below the count does not
  // promise a step of its own: 0 gives the object at 1.
  EXPECT_EQ(param_deliverable_count(entry), 3u);
  const weighted_list_t list = param_deliverable(entry, 0);  // the first object at or after 0
  ASSERT_EQ(list.entries.size(), 4u);
  EXPECT_EQ(list.total, 40.0);
  EXPECT_EQ(list.entries[0].id, 101);
  EXPECT_EQ(list.entries[0].weight, 10.0);
  EXPECT_EQ(list.entries[3].id, 104);
  EXPECT_EQ(list.entries[3].weight, 10.0);
  const weighted_list_t past = param_deliverable(entry, 5);  // past the end: the last object
  ASSERT_EQ(past.entries.size(), 2u);
  EXPECT_EQ(past.entries[0].id, 200);
  EXPECT_EQ(past.entries[1].id, 201);
  EXPECT_EQ(past.total, 7.5);
  EXPECT_TRUE(param_deliverable(find_param(101), 0).entries.empty());
  EXPECT_EQ(param_deliverable_count(find_param(101)), 0u);
}

}  // namespace
