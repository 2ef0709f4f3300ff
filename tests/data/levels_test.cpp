/*
 * Checks how a player record moves between experience and level, how the level cap is found, and
 * which skills a btMaster record grants. The fixture writes a small btLevel table before each
 * test, and set_exp and set_level take their thresholds from it. The cap is passed in by the
 * caller, while level_limit reads it from btConfig. The btMaster test writes its own table and
 * asks it in two ways: for the list of granted skills and for a single value.
 */
#include <gtest/gtest.h>

#include <climits>

#include "data/levels.h"
#include "data_fixture.h"

namespace {

using namespace sorvane::data;
using data_test::record_t;

// The row number is the level: rows 0 and 1 start at 0 experience, level 2 at 10, level 3 at 30
// and level 4 at 60. Expected values below follow from these.
class Levels : public data_test::data_test_t {
 protected:
  Levels() {
    std::vector<record_t> rows;
    for (std::int32_t exp : {0, 0, 10, 30, 60}) rows.push_back(record_t(12).set<std::int32_t>(8, exp));
    put_table("btLevel", 12, rows);
  }
};

// 35 lies between 30 and 60, so it gives level 3. With a cap of 2 it is cut to 29, one below the
// start of level 3. Negative experience becomes 0, and a fall to level 2 leaves the best level at
// 3.
TEST_F(Levels, SetExpFindsTheLevelAndClampsToTheCap) {
  const struct {
    player_record_t start;
    int exp, limit;
    player_record_t level_exp_after;  // {level, best, exp}
  } cases[] = {
      {{}, 35, 100, {3, 3, 35}},         {{}, 500, 100, {4, 4, 500}},  // no row 5: the top of level 4 is 2147483646
      {{}, 35, 2, {2, 2, 29}},                                         // capped: the top of level 2
      {{}, -5, 100, {1, 1, 0}},          {{}, 9, 100, {1, 1, 9}},     {{3, 3, 35}, 12, 100, {2, 3, 12}},
      {{2, 2, 10}, 35, 2, {2, 2, 29}},  // already at the cap: the experience still stays in level 2
      {{3, 3, 31}, 33, 100, {3, 3, 33}},
  };
  for (const auto& c : cases) {
    player_record_t r = c.start;
    r.set_exp(c.exp, c.limit);
    EXPECT_EQ(r.level, c.level_exp_after.level) << c.exp << "/" << c.limit;
    EXPECT_EQ(r.best_level, c.level_exp_after.best_level) << c.exp << "/" << c.limit;
    EXPECT_EQ(r.exp, c.level_exp_after.exp) << c.exp << "/" << c.limit;
  }
}

// The result holds the kind of change, then the best level before and after: 2 for a new best, 1
// for a rise below or up to the old best, -1 for a fall, and all zero for no change. A rise puts
// the experience at the low end of the new level, a fall at its top.
TEST_F(Levels, SetLevelReportsAndClamps) {
  player_record_t r;
  EXPECT_EQ(r.set_level(3, 100, 0), (level_change_t{2, 1, 3}));
  EXPECT_EQ(r.exp, 30);
  r.exp = 40;
  EXPECT_EQ(r.set_level(3, 100, 0), level_change_t{});
  EXPECT_EQ(r.exp, 40);
  EXPECT_EQ(r.set_level(3, 100, 1), level_change_t{});  // same level, mode 1: to the low end
  EXPECT_EQ(r.exp, 30);
  EXPECT_EQ(r.set_level(2, 100, 0), (level_change_t{-1, 3, 3}));
  EXPECT_EQ(r.exp, 29);  // the top of level 2
  EXPECT_EQ(r.set_level(3, 100, 0), (level_change_t{1, 3, 3}));
  EXPECT_EQ(r.set_level(150, 100, 0), (level_change_t{2, 3, 100}));
  EXPECT_EQ(r.level, 100);
  EXPECT_EQ(r.exp, INT_MAX);  // past the table the level starts at level_exp = INT_MAX
  // Level 0 is raised to 1, and the experience ends at 0, not at 9, the last value before level 2.
  EXPECT_EQ(r.set_level(0, 100, 0), (level_change_t{-1, 100, 100}));
  EXPECT_EQ(r.level, 1);
  EXPECT_EQ(r.exp, 0);

  player_record_t fresh;
  EXPECT_EQ(fresh.set_level(5, 100, 0), (level_change_t{2, 1, 5}));
  EXPECT_EQ(fresh.set_level(3, 100, 0), (level_change_t{-1, 5, 5}));
  // With level and cap both at INT_MAX, computing level + 1 would overflow.
  EXPECT_EQ(fresh.set_level(INT_MAX, INT_MAX, 0).kind, 2);
  EXPECT_EQ(fresh.level, INT_MAX);
}

// Without btConfig both kinds get 100. With it, kind 0 reads element 5 and kind 1 element 7, while
// kind 2 gets 32767, which is not in the array.
TEST_F(Levels, LimitsByKind) {
  EXPECT_EQ(level_limit(0), 100);
  EXPECT_EQ(level_limit(1), 100);
  vdl::writer_t config(vdl::writer_t::root_t::array);
  for (int v : {0, 0, 0, 0, 0, 40, 0, 60}) config.put_int(v);
  put("btConfig", config.close());
  // The instance is shared and was already asked above, so it has to let go of its old values.
  sorvane::battle::bt_config_t::instance().reset();
  EXPECT_EQ(level_limit(0), 40);
  EXPECT_EQ(level_limit(1), 60);
  EXPECT_EQ(level_limit(2), 32767);
}

TEST_F(Levels, MasterSkillsByLevelAndRank) {
  record_t master(128, 0x05000001);
  const struct {
    std::int32_t skill;
    std::int16_t first, last;
  } entries[] = {{101, 1, 5}, {0, 1, 99}, {102, 5, 10}, {103, 32767, 3}, {104, 3, 7}};
  // An entry takes 12 bytes from offset 8: the skill, then two 16-bit bounds. Entry 1 has its
  // skill at 20 and its bounds at 24 and 26.
  for (int i = 0; i < 5; ++i)
    master.set(8 + 12 * i, entries[i].skill).set(12 + 12 * i, entries[i].first).set(14 + 12 * i, entries[i].last);
  put_table("btMaster", 128, {master, record_t(128, 0x05000002)});

  // The first bound is included and the last is not: at level 5 skill 101 (1 to 5) ends and 102 (5
  // to 10) begins. A first bound of 32767 marks a rank entry, so 103 is granted at rank 3 but not
  // at 2. Skill 0 is skipped.
  const struct {
    int level, rank;
    std::vector<std::int32_t> skills;
  } cases[] = {{4, 0, {101, 104}}, {5, 0, {102, 104}}, {9, 2, {102}}, {9, 3, {102, 103}}, {10, 0, {}}};
  for (const auto& c : cases) {
    std::vector<std::int32_t> granted;
    for (const skill_ref_t& ref : youriki_skills(0x05000001, c.level, c.rank))
      granted.push_back(read_skill_entry(ref.entry).skill);
    EXPECT_EQ(granted, c.skills) << c.level << "/" << c.rank;
  }
  EXPECT_TRUE(youriki_skills_at(0, 4).empty());

  // The first non-empty entry whose level range holds the key; a rank entry's range is never met.
  const struct {
    std::int32_t race;
    int key;
    std::int32_t skill;
  } values[] = {{0x05000001, 4, 101},
                {0x05000001, 5, 102},
                {0x05000001, 2, 101},
                {0x05000001, 10, 0},
                {0x05000001, 32767, 0},
                {0x05000002, 4, 0},
                {0, 4, 0},
                {0x05000009, 4, 0}};
  for (const auto& v : values) EXPECT_EQ(master_value(v.race, v.key), v.skill) << v.race << "/" << v.key;
}

}  // namespace
