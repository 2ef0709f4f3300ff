// The AI's candidate building blocks: the exact draw below n and the shuffle over it, the target
// choice by its three keys, the cells of a unit's area, the skill filters and the list operations.
#include "battle/ai/ai_candidates.h"

#include <gtest/gtest.h>

#include "battle/unit/enemy_unit.h"
#include "data/record_tables.h"
#include "log_fixture.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;

TEST(AiUniformBelow, OneDrawsNothingAndTwoTakesTheLowBitOfOneStep) {
  stream64_t stream{std::uint64_t{0x1234'5678'9ABC'DEF0ULL}};
  const std::uint64_t before = stream.state();
  EXPECT_EQ(ai_uniform_below(stream, 1), 0u);
  EXPECT_EQ(stream.state(), before) << "n = 1 takes no step";

  for (std::uint64_t seed : {1ULL, 2ULL, 0xDEADBEEFULL, 0x8000'0000'0000'0001ULL}) {
    stream64_t s{seed};
    stream64_t copy = s;
    const std::uint32_t step = copy.next32();
    EXPECT_EQ(ai_uniform_below(s, 2), step & 1u) << seed;
    EXPECT_EQ(s.state(), copy.state()) << "exactly one step";
  }
}

TEST(AiUniformBelow, RejectsTheIncompleteTopRange) {
  // n = 3: 4294967295 / 3 = 1431655765 and 4294967295 mod 3 = 0, so a value v with v / 3 equal to
  // 1431655765 (v = 4294967295) is drawn again. Find a state whose first step gives it: search the
  // reverse way is impractical, so check the rule on many draws instead: every result is below 3
  // and matches the first accepted step.
  stream64_t s{std::uint64_t{42}};
  for (int i = 0; i < 1000; ++i) {
    stream64_t copy = s;
    std::uint32_t v = copy.next32();
    while (v / 3u >= 4294967295u / 3u) v = copy.next32();
    EXPECT_EQ(ai_uniform_below(s, 3), v % 3u);
    EXPECT_EQ(s.state(), copy.state());
  }
}

TEST(AiShuffle, OneElementTakesNoStepAndMoreFollowTheStandardShuffle) {
  stream64_t s{std::uint64_t{99}};
  std::vector<int> one{7};
  ai_shuffle(one, s);
  EXPECT_EQ(s.state(), 99u);
  EXPECT_EQ(one, std::vector<int>{7});

  std::vector<int> five{0, 1, 2, 3, 4};
  stream64_t copy = s;
  std::vector<int> expected = five;
  for (std::size_t i = 1; i < expected.size(); ++i)
    std::swap(expected[i], expected[ai_uniform_below(copy, static_cast<std::uint32_t>(i + 1))]);
  ai_shuffle(five, s);
  EXPECT_EQ(five, expected);
  EXPECT_EQ(s.state(), copy.state());
}

class AiCandidates : public battle_test::log_test_t {
 protected:
  std::shared_ptr<unit::enemy_unit_t> at(int x, int z, int size = 1) {
    auto e = add_enemy();
    e->x = x;
    e->z = z;
    e->size = size;
    return e;
  }
};

TEST_F(AiCandidates, ChooseTargetByPreferenceThenDirectionThenDistance) {
  auto far_in_line = at(5, 0);   // east of (0, 0), distance 5
  auto near_off = at(0, 2);      // south, distance 2
  auto nearer_off = at(-1, -1);  // north-west, distance 1
  auto tie_off = at(1, 1);       // south-east, distance 1
  const sorvane::stratum::cell_rect_t origin{0, 0, 1, 1};
  const sorvane::horizontal_t<float> point{0.5f, 0.5f};
  const std::vector<unit::unit_t*> units{far_in_line.get(), near_off.get(), nearer_off.get(), tie_off.get()};
  const unit_test_t nobody = [](const unit::unit_t&) { return false; };
  // All fail the preference and none lies north: the nearest, the first of equal ones.
  EXPECT_EQ(choose_target(units, nobody, point, 0, origin), nearer_off.get());
  // East: the unit in that direction wins over nearer ones.
  EXPECT_EQ(choose_target(units, nobody, point, 2, origin), far_in_line.get());
  // The preference comes first.
  const unit_test_t south = [&](const unit::unit_t& u) { return &u == near_off.get(); };
  EXPECT_EQ(choose_target(units, south, point, 2, origin), near_off.get());
  EXPECT_EQ(choose_target({}, nobody, point, 2, origin), nullptr);
}

TEST_F(AiCandidates, TheCellsOfATwoByTwoUnitRowByRow) {
  auto small = at(1, 1);
  auto big = at(4, 6, 2);
  cell_set_t cells = make_cell_set();
  cells.insert({9, 5});
  const unit_test_t is_big = [&](const unit::unit_t& u) { return &u == big.get(); };
  EXPECT_EQ(collect_cells_of_first_matching_unit({nullptr, small.get(), big.get()}, is_big, cells), big.get());
  const std::vector<sorvane::horizontal_t<int>> in_rows(cells.begin(), cells.end());
  EXPECT_EQ(in_rows, (std::vector<sorvane::horizontal_t<int>>{{9, 5}, {4, 6}, {5, 6}, {4, 7}, {5, 7}}))
      << "inserted into the set, which keeps row order";
}

// The first unit an entry of the asking unit's passive 116 accepts for the id: key0 absent from its
// conditions, or present when key2 is not 0 (unset counts as not 0). Its cells are appended row by
// row after those already listed.
TEST_F(AiCandidates, ThePassive116CellsAreThoseOfTheFirstUnitAnEntryAccepts) {
  constexpr std::int32_t skill = 0x10000031, condition = 0x24000031;
  struct case_t {
    const char* name;
    std::int32_t id;
    std::int32_t key2;
    int found;  // index into the units, -1 for none
  };
  const case_t cases[] = {
      {"key2 0: the first without the condition", skill, 0, 0},
      {"key2 1: the first with it", skill, 1, 1},
      {"key2 unset: the first with it", skill, unset_param, 1},
      {"an entry for another id: none", skill + 1, 0, -1},
  };
  for (const case_t& c : cases) {
    put_passives({data_test::passive(battle_test::slime, 1, 116)
                      .set<std::int32_t>(16, condition)
                      .set<std::int32_t>(20, c.id)
                      .set<std::int32_t>(24, c.key2)});
    battle->units.clear();
    auto asking = at(0, 0);
    const std::vector<unit::unit_t*> units{nullptr, at(3, 3).get(), at(4, 6, 2).get()};
    sorvane::data::condition_entry_t entry;
    entry.passive_id = condition;
    dynamic_cast<unit::enemy_unit_t*>(units[2])->mutable_level_record().conditions.emplace(0, entry);
    std::vector<sorvane::horizontal_t<int>> cells{{9, 9}};
    unit::unit_t* found = collect_cells_of_first_passive116_unit(units, *asking, skill, cells);
    const std::vector<sorvane::horizontal_t<int>> expected[] = {
        {{9, 9}, {3, 3}}, {{9, 9}, {4, 6}, {5, 6}, {4, 7}, {5, 7}}, {{9, 9}}};
    EXPECT_EQ(found, c.found < 0 ? nullptr : units[static_cast<std::size_t>(c.found) + 1]) << c.name;
    EXPECT_EQ(cells, expected[c.found < 0 ? 2 : c.found]) << c.name;
  }
}

TEST_F(AiCandidates, TheSkillFiltersReadTheSkillsRows) {
  constexpr std::int32_t usable = 0x10000011, barred = 0x10000012, unmarked = 0x10000013, attacking = 0x10000014;
  put_table("btSkill", 84,
            {data_test::record_t(84, usable).set<std::int32_t>(28, 30).set<std::uint8_t>(80, 0x20),
             data_test::record_t(84, barred)
                 .set<std::int32_t>(28, 30)
                 .set<std::uint8_t>(80, 0x20)
                 .set<std::uint8_t>(77, 0x02),
             data_test::record_t(84, unmarked).set<std::int32_t>(28, 30),
             data_test::record_t(84, attacking).set<std::int32_t>(28, 30).set<std::uint8_t>(80, 0x20),
             data_test::record_t(84, attacking).set<std::int32_t>(28, 2)});
  sorvane::data::reset_record_tables();
  const auto item = [](std::int32_t id) { return unit::skill_item_t{{id, 1, 99, 100.0f}, true}; };
  skill_items_t items{item(usable), item(barred), item(unmarked), item(attacking), item(0), item(0x10000099)};
  EXPECT_EQ(find_skill_not_ai_usable(items) - items.begin(), 1);
  EXPECT_EQ(find_unknown_skill(items) - items.begin(), 4);
  EXPECT_EQ(find_attack_skill(items) - items.begin(), 3) << "a later row of the id has type 2";
  drop_attack_skills(items);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[3].entry.skill, 0) << "an entry without a skill stays";
}

TEST(AiCandidateLists, DropsUnscoredEntriesAndFindsTheLatestInTheQueue) {
  std::vector<direction_entry_t> entries{{0, 0, {}}, {1, 2, {{nullptr}}}, {2, -1, {}}, {3, 1, {}}};
  EXPECT_EQ(find_candidate_with_cells(entries) - entries.begin(), 1);
  drop_unscored_candidates(entries);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].direction, 1);
  EXPECT_EQ(entries[1].direction, 3);

  const std::deque<std::int32_t> queue{5, 7, 9};
  EXPECT_EQ(latest_in_queue({7, 5}, queue), 7);
  EXPECT_EQ(latest_in_queue({7, 11, 12}, queue), 11) << "absent ids lie past the end; ties keep the earlier";
  EXPECT_TRUE(is_listed({1, 4, 9}, 4));
  EXPECT_FALSE(is_listed({1, 4, 9}, 5));
}

}  // namespace
