// Target collection: the range of a use, its aim rules and the entries of its area actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "battle/logic/targets.h"
#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"
#include "data/state/dungeon.h"
#include "floor_fixture.h"
#include "stratum/grid.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using namespace sorvane::battle::unit;
using cell = sorvane::horizontal_t<int>;
using record_t = data_test::record_t;

using battle_test::flagged_race;
using battle_test::race;

// Ranges of the tests: 0x22000001 a single target three cells ahead, 0x22000002 five cells ahead to
// the far end, 0x22000003 three cells ahead to the farthest cell, 0x22000004 the cells around; the
// basic area (0x220000f1) is the aimed cell, 0x22000009 a cross.
constexpr const char* kRanges = R"(document {
  "570425345": { "1": [256, [0,-1, 0,-2, 0,-3], [1,-1, 2,-2, 3,-3]] }
  "570425346": { "1": [16384, [0,-1, 0,-2, 0,-3, 0,-4, 0,-5], [1,-1, 2,-2]] }
  "570425347": { "1": [8192, [0,-1, 0,-2, 0,-3], [1,-1]] }
  "570425348": { "1": [0, [-1,-1, 0,-1, 1,-1, -1,0, 1,0, -1,1, 0,1, 1,1]] }
  "570425353": { "1": [0, [0,0, 0,-1, 1,0, 0,1, -1,0]] }
  "570425585": { "1": [0, [0,0]] }
})";

record_t ranged_skill(std::int32_t range, std::int32_t area, std::uint8_t byte80 = 0x20) {
  return record_t(84, 0x22000100)
      .set<std::int32_t>(12, range)
      .set<std::int32_t>(16, area)
      .set<std::uint8_t>(80, byte80);
}

class Targets : public battle_test::battle_test_t {
 protected:
  Targets() {
    add_unit(data_test::unit(race, 0));
    add_unit(data_test::unit(flagged_race, 0).set<std::uint8_t>(70, 0x02));
    put("btRange", vdlc::compile(kRanges));
    sorvane::data::reset_range_table();
    // Room 1 (1..7, 1..6) with rock at (3, 2).
    // clang-format off
    battle_test::put_floor(*battle, {{"#########",
                                      "#1111111#",
                                      "#11#1111#",
                                      "#1111111#",
                                      "#1111111#",
                                      "#1111111#",
                                      "#1111111#",
                                      "#########"},
                                     {}});
    // clang-format on
    user = unit(0x1, {3, 5});
  }
  ~Targets() override { sorvane::data::reset_range_table(); }
  std::shared_ptr<enemy_unit_t> unit(std::uint32_t type, cell at, std::int32_t of = race) {
    unit_make_t m = battle_test::make_of(*battle, of, type);
    m.x = at.x;
    m.z = at.y;
    auto u = std::make_shared<enemy_unit_t>(m);
    battle->insert_unit(u);
    return u;
  }
  targets_t collect(const record_t& record, bool use = true, bool commit = false, area_action_t area = {}) {
    if (area.id == 0) area.id = sorvane::data::skill_record_t(record.bytes().data()).at<std::int32_t>(16);
    targets_t out;
    const sorvane::data::skill_record_t view(record.bytes().data());
    collect_targets(out, view, {}, false, *user, 0, use, commit, false, area);
    return out;
  }
  std::shared_ptr<system_t> battle = make();
  std::shared_ptr<enemy_unit_t> user;
};

cell top_left(const sorvane::stratum::cell_rect_t& r) { return {r.x0, r.y0}; }

TEST_F(Targets, SingleTargetWithoutUnitsAimsAtTheFarthestCell) {
  const targets_t t = collect(ranged_skill(0x22000001, 0));
  EXPECT_TRUE(t.single);
  EXPECT_FALSE(t.undirected);
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_EQ(top_left(t.entries[0].area), (cell{3, 2}));
  EXPECT_TRUE(t.entries[0].units.empty());
  // Without the use flag nothing is hit and nothing is aimed.
  EXPECT_TRUE(collect(ranged_skill(0x22000001, 0), false).entries.empty());
}

TEST_F(Targets, SingleTargetAimsAtTheNearestUnit) {
  const auto near = unit(0x100, {3, 3});
  const auto far = unit(0x100, {3, 2});
  // Previewed, every range cell with a unit on it is an entry, in range order.
  targets_t t = collect(ranged_skill(0x22000001, 0));
  ASSERT_EQ(t.entries.size(), 2u);
  EXPECT_EQ(t.entries[0].units, (std::vector<unit_ptr>{far}));
  EXPECT_EQ(t.entries[1].units, (std::vector<unit_ptr>{near}));
  // Committed, the aim is fixed on the nearest unit.
  t = collect(ranged_skill(0x22000001, 0), true, true);
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_EQ(top_left(t.entries[0].area), (cell{3, 3}));
  EXPECT_EQ(t.entries[0].units, (std::vector<unit_ptr>{near}));
  // The unit at the aim: the aim is the nearest unit's cell and fixed there.
  t = collect(ranged_skill(0x22000001, 0x220000f2));
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_EQ(top_left(t.entries[0].area), (cell{3, 3}));
  EXPECT_EQ(t.entries[0].units, (std::vector<unit_ptr>{near}));
}

TEST_F(Targets, AlliesAreNoTargetsOfEnemySkills) {
  unit(0x2, {3, 4});
  const targets_t t = collect(ranged_skill(0x22000001, 0));
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_TRUE(t.entries[0].units.empty());
  EXPECT_EQ(top_left(t.entries[0].area), (cell{3, 2}));
}

TEST_F(Targets, WholeFloorButTheUser) {
  unit(0x100, {6, 1});
  const targets_t t = collect(ranged_skill(0x220000f5, 0x220000f0));
  EXPECT_TRUE(t.undirected);
  EXPECT_EQ(t.cells.size(), 7u * 6u - 1u - 1u);  // every walkable cell but the rock and the user's
  for (const cell& p : t.cells) EXPECT_FALSE(p.x == 3 && p.y == 5);
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_EQ(t.entries[0].units.size(), 1u);
  const targets_t all = collect(ranged_skill(0x220000f0, 0x220000f0));
  EXPECT_EQ(all.cells.size(), 7u * 6u - 1u);
}

// The floor-set range reaches the cells the saved formation keeps per valet (a cell beyond the grid
// gives the unset cell), sorted by row; the cells come back with the dungeon record after a save
// and a load.
TEST_F(Targets, TheFloorSetRangeReachesTheSavedFormationsCellsAlsoAfterALoad) {
  auto& run = sorvane::data::dungeon().get_mutable();
  run.valet_map = {{data_test::valet_a, {static_cast<std::uint32_t>(sorvane::stratum::to_grid_no({2, 3})), 4}},
                   {data_test::valet_b, {static_cast<std::uint32_t>(sorvane::stratum::to_grid_no({5, 1})), 0}}};
  const data_test::bytes_t saved = save();
  sorvane::data::dungeon().get_mutable().valet_map.clear();
  ASSERT_TRUE(load(saved));
  // The load reloads the tables: the user is made anew to read its row from them.
  battle->units.clear();
  user = unit(0x1, {3, 5});
  const targets_t t = collect(ranged_skill(0x220000fb, 0x220000f0));
  EXPECT_TRUE(t.undirected);
  EXPECT_EQ(t.cells, (cell_list_t{{5, 1}, {2, 3}}));
}

TEST_F(Targets, FarEndAndFarthestCell) {
  // Five cells ahead of (3, 6): cut at the rock (3, 2), so (3, 3) is the far end.
  user->x = 3;
  user->z = 6;
  targets_t t = collect(ranged_skill(0x22000002, 0));
  EXPECT_TRUE(t.to_far_end);
  EXPECT_EQ(t.cells, (std::vector<cell>{{3, 3}}));
  user->x = 4;
  t = collect(ranged_skill(0x22000002, 0));
  EXPECT_EQ(t.cells, (std::vector<cell>{{4, 1}}));
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_EQ(top_left(t.entries[0].area), (cell{4, 1}));
  t = collect(ranged_skill(0x22000003, 0));
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_EQ(top_left(t.entries[0].area), (cell{4, 3}));
}

TEST_F(Targets, RandomCellsFollowTheSeed) {
  const record_t random = ranged_skill(0x22000004, 0x220000f6);
  std::set<std::pair<int, int>> picked;
  for (const std::uint64_t seed : std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6, standard_area_seed}) {
    const targets_t a = collect(random, true, false, {0x220000f6, 0, seed});
    const targets_t b = collect(random, true, false, {0x220000f6, 0, seed});
    ASSERT_EQ(a.entries.size(), 1u);
    ASSERT_EQ(a.entries[0].cells.size(), 1u);
    EXPECT_EQ(a.entries[0].cells, b.entries[0].cells) << seed;
    const cell p = a.entries[0].cells[0];
    EXPECT_LE(std::max(std::abs(p.x - 3), std::abs(p.y - 5)), 1) << seed;
    picked.insert({p.x, p.y});
  }
  EXPECT_GT(picked.size(), 1u);
  // The seeded form takes the random area as the whole range and draws nothing.
  targets_t seeded;
  collect_targets_seeded(seeded, sorvane::data::skill_record_t(random.bytes().data()), *user, 0);
  ASSERT_EQ(seeded.entries.size(), 1u);
  EXPECT_EQ(seeded.entries[0].cells.size(), 8u);
}

TEST_F(Targets, RandomUnitCellPrefersUnflaggedUnits) {
  const auto plain = unit(0x100, {2, 4});
  unit(0x100, {4, 4}, flagged_race);
  const record_t random = ranged_skill(0x22000004, 0x220000f7, 0x30);
  for (std::uint64_t seed : {1ull, 2ull, 3ull, 4ull, 5ull}) {
    const targets_t t = collect(random, true, false, {0x220000f7, 0, seed});
    ASSERT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.entries[0].cells, (std::vector<cell>{{2, 4}})) << seed;
    ASSERT_EQ(t.entries[0].units.size(), 1u);
    EXPECT_EQ(t.entries[0].units[0], plain);
  }
}

TEST_F(Targets, AreaEntriesPerCellWithUnits) {
  const auto a = unit(0x100, {2, 4});
  const auto b = unit(0x100, {4, 6});
  // The cross area around each cell of the ring: entries only where a unit stands on the cell.
  targets_t t = collect(ranged_skill(0x22000004, 0x22000009), false);
  ASSERT_EQ(t.entries.size(), 2u);
  EXPECT_EQ(top_left(t.entries[0].area), (cell{2, 4}));
  EXPECT_EQ(top_left(t.entries[1].area), (cell{4, 6}));
  EXPECT_EQ(t.entries[0].cells.size(), 5u);
  // With the use flag every cell whose cross holds a unit counts.
  t = collect(ranged_skill(0x22000004, 0x22000009), true);
  EXPECT_GT(t.entries.size(), 2u);
  // The unit at the aim: the aim is one of the four nearest cells, where nobody stands, so the
  // use goes into that empty cell.
  t = collect(ranged_skill(0x22000004, 0x220000f2), true);
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_TRUE(t.entries[0].units.empty());
  const cell aim = top_left(t.entries[0].area);
  EXPECT_EQ(std::abs(aim.x - 3) + std::abs(aim.y - 5), 1);
  EXPECT_NE(a, b);
}

TEST_F(Targets, BlocksAroundTheParty) {
  const auto valet = unit(0x2, {2, 4});
  const auto foe = unit(0x100, {1, 3});
  unit(0x100, {6, 1});
  battle->party[0] = valet;
  // Skill of allies (filter 1) widened to anyone around the valets; byte 72 bit 0x2 spares the player.
  record_t blocks = ranged_skill(0x220000f8, 0x220000f9, 0x10);
  targets_t t = collect(blocks);
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_EQ(t.entries[0].cells.size(), 9u);
  EXPECT_EQ(t.entries[0].units, (std::vector<unit_ptr>{user, valet, foe}));
  blocks.set<std::uint8_t>(72, 0x02);
  t = collect(blocks);
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_EQ(t.entries[0].units, (std::vector<unit_ptr>{valet, foe}));
}

TEST_F(Targets, ConfusedUseGoesWhereTheUserFaces) {
  // New tables: units made before them would read dropped records.
  put_passives({data_test::passive(race, 1, 26)});
  battle->units.clear();
  user = unit(0x1, {3, 5});
  unit(0x100, {2, 4});
  // Facing north, only the cell straight ahead lies in the facing: nobody stands there.
  targets_t t = collect(ranged_skill(0x22000004, 0), true, true);
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_EQ(top_left(t.entries[0].area), (cell{3, 4}));
  EXPECT_TRUE(t.entries[0].units.empty());
  // Not confused without the commit: the unit at (2, 4) is the one entry.
  t = collect(ranged_skill(0x22000004, 0), true, false);
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_EQ(top_left(t.entries[0].area), (cell{2, 4}));
}

// The player's passive-59 offsets around itself join the entries of a confused use as they join
// those of a clear one: the cross at the cell ahead and the ring around the user.
TEST_F(Targets, AConfusedUseKeepsThePassive59OffsetsAroundTheUser) {
  put_passives({data_test::passive(race, 1, 26), data_test::passive(race, 2, 59).set<std::int32_t>(28, 0x22000004)});
  battle->units.clear();
  user = unit(0x1, {3, 5});
  for (const bool confused : {false, true}) {
    SCOPED_TRACE(confused ? "confused" : "clear");
    const auto foe = unit(0x100, {3, 4});
    const targets_t t = collect(ranged_skill(0x22000004, 0x22000009, 0xA0), true, confused);
    ASSERT_FALSE(t.entries.empty());
    const std::vector<cell>& cells = t.entries[0].cells;
    for (const cell ring : {cell{2, 6}, cell{4, 6}, cell{2, 5}, cell{4, 5}})
      EXPECT_NE(std::find(cells.begin(), cells.end(), ring), cells.end()) << ring.x << "," << ring.y;
    battle->units.erase(foe->id());
  }
}

TEST_F(Targets, RangeKeyOfPassive106) {
  put_passives({data_test::passive(race, 1, 106)
                    .set<std::int32_t>(16, 0x22000100)
                    .set<std::int32_t>(20, 0x22000003)
                    .set<std::int32_t>(24, 1)});
  const auto other = unit(0x1, {1, 1});
  const record_t s = ranged_skill(0x22000001, 0);
  const range_key_t key = range_key_of({}, sorvane::data::skill_record_t(s.bytes().data()), *other);
  EXPECT_EQ(key.id, 0x22000003);
  EXPECT_TRUE(key.fixed);
  const range_key_t given =
      range_key_of({0x22000004, {}, false}, sorvane::data::skill_record_t(s.bytes().data()), *other);
  EXPECT_EQ(given.id, 0x22000004);
}

TEST_F(Targets, MovedResultsKeepTheirUnits) {
  unit(0x100, {3, 4});
  targets_t t = collect(ranged_skill(0x22000001, 0));
  targets_t moved(std::move(t));
  ASSERT_EQ(moved.entries.size(), 1u);
  EXPECT_EQ(moved.entries[0].units.size(), 1u);
  EXPECT_TRUE(moved.single);
}

TEST_F(Targets, TheUnitCollectionsTakeLivingUnitsOfTheFiltersSideInTheCells) {
  const auto foe = unit(0x100, {2, 4});
  const auto ally = unit(0x2, {4, 4});
  const auto neutral = unit(0x100, {4, 5}, flagged_race);
  const auto dead = unit(0x100, {2, 5});
  dead->set_hp(0.5, true);
  const auto away = unit(0x100, {6, 1});  // outside the cells
  const cell_list_t cells{{2, 4}, {3, 4}, {4, 4}, {2, 5}, {3, 5}, {4, 5}};
  use_context_t use;
  use.user = user.get();
  struct case_t {
    int filter;
    std::vector<unit_ptr> all;     // collect_targets
    std::vector<unit_ptr> others;  // collect_other_targets
  };
  const case_t cases[] = {
      {1, {user, ally}, {ally}},            // same side, not neutral
      {2, {foe, neutral}, {foe, neutral}},  // other side or neutral
      {3, {user, foe, ally, neutral}, {foe, ally, neutral}},
      {5, {foe}, {foe}},          // other side, not neutral
      {7, {neutral}, {neutral}},  // neutral only
      {0, {}, {}},
  };
  for (const case_t& c : cases) {
    const target_context_t context{use, c.filter, cells};
    std::vector<unit_ptr> all;
    std::vector<unit_ptr> others;
    collect_targets(context, all, battle->units);
    collect_other_targets(context, others, battle->units);
    EXPECT_EQ(all, c.all) << c.filter;
    EXPECT_EQ(others, c.others) << c.filter;
  }
  const target_context_t any{use, 3, cells};
  EXPECT_TRUE(target_side_test(any, *away));
  EXPECT_FALSE(target_area_test(any, *away));
  EXPECT_TRUE(target_area_test(any, *dead));
  EXPECT_FALSE(accepts_target(any, *dead));
}

}  // namespace
