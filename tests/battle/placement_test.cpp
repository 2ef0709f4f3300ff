// Where units may stand and step, which way a blocked step slides, the search order around a cell
// and the choice of a free cell for something new.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "battle/logic/placement.h"
#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"
#include "floor_fixture.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using namespace sorvane::battle::unit;
using cell = sorvane::horizontal_t<int>;

using battle_test::race;
constexpr std::int32_t big_race = 0x01000201;
constexpr float kDegree = 3.14159265358979f / 180.0f;

class Placement : public battle_test::battle_test_t {
 protected:
  Placement() {
    add_unit(data_test::unit(race, 0));
    add_unit(data_test::unit(big_race, 0).set<std::int32_t>(16, 2));
  }
  std::shared_ptr<enemy_unit_t> enemy(int x, int z, std::int32_t of = race, std::uint32_t type = 0x100) {
    unit_make_t m = battle_test::make_of(*battle, of, type);
    m.x = x;
    m.z = z;
    auto e = std::make_shared<enemy_unit_t>(m);
    battle->insert_unit(e);
    return e;
  }
  void floor(std::vector<std::string> rows, std::vector<std::vector<cell>> exits = {}) {
    battle_test::put_floor(*battle, {std::move(rows), std::move(exits)});
  }
  placement_t object_rule(bool restrict = false) { return {restrict, 1, 1, race, battle.get()}; }
  std::shared_ptr<system_t> battle = make();
};

TEST(PlacementOffset, SearchOrderAroundACell) {
  struct case_t {
    int i, dir;
    cell offset;
  };
  const case_t cases[] = {
      {0, 0, {0, 0}},  {0, 5, {0, 0}},   {1, 0, {0, -1}}, {1, 4, {0, 1}},   {9, 4, {0, 2}},
      {9, 0, {0, -2}}, {2, 0, {1, 0}},   {3, 0, {-1, 0}}, {4, 0, {0, 1}},   {5, 0, {1, -1}},
      {6, 0, {-1, 1}}, {7, 0, {-1, -1}}, {8, 0, {1, 1}},  {2, 4, {-1, 0}},  {5, 4, {-1, 1}},
      {1, 1, {1, -1}}, {9, 1, {2, -2}},  {1, 8, {0, -1}}, {10, 0, {1, -2}}, {24, 4, {1, 2}},
  };
  for (const case_t& c : cases) {
    const cell got = placement_offset(c.i, c.dir);
    EXPECT_EQ(got.x, c.offset.x) << c.i << " facing " << c.dir;
    EXPECT_EQ(got.y, c.offset.y) << c.i << " facing " << c.dir;
  }
  EXPECT_EQ(placement_offset(3, 9).x, INT32_MIN);
  EXPECT_EQ(placement_offset(3, -1).y, INT32_MIN);
}

TEST(PlacementOffset, RingsHoldEveryCellOfTheirRadiusOnce) {
  for (int dir = 0; dir <= 8; ++dir) {
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 49; ++i) {
      const cell p = placement_offset(i, dir);
      const int ring = std::max(std::abs(p.x), std::abs(p.y));
      const int expected = i == 0 ? 0 : i < 9 ? 1 : i < 25 ? 2 : 3;
      EXPECT_EQ(ring, expected) << i << " facing " << dir;
      EXPECT_TRUE(seen.insert({p.x, p.y}).second) << i << " facing " << dir;
    }
  }
}

TEST_F(Placement, DiagonalStepsNeverCutAWallCorner) {
  // A 2x2 unit at (2, 2) stepping north-east lands on (3..4, 1..2) and passes (2, 1) at the corner.
  // clang-format off
  floor({"#######",
         "##1111#",
         "#11111#",
         "#11111#",
         "#11111#",
         "#######"});
  // clang-format on
  const auto big = enemy(2, 2, big_race);
  EXPECT_TRUE(step_ok(*big, 1, 0));
  // clang-format off
  floor({"#######",
         "#1#111#",
         "#11111#",
         "#11111#",
         "#11111#",
         "#######"});
  // clang-format on
  EXPECT_TRUE(area_is_floor(battle->grid(), {3, 1, 5, 3}));
  EXPECT_FALSE(step_ok(*big, 1, 0));
  EXPECT_FALSE(step_ok(*big, 1, 3));
  EXPECT_TRUE(step_ok(*big, 2, 0));
  EXPECT_FALSE(step_ok(*big, 0, 0));
}

TEST_F(Placement, BlockedMovesSlideTowardTheHeading) {
  // clang-format off
  floor({"######",
         "#1#11#",
         "#1111#",
         "#1111#",
         "######"});
  // clang-format on
  const auto walker = enemy(2, 2);
  struct case_t {
    int dir;
    float heading;
    int resolved;
  };
  const case_t cases[] = {
      {0, 30.0f * kDegree, 2},   // north into the wall, heading east of north: east
      {0, 0.5f * kDegree, -1},   // within the dead zone
      {0, -30.0f * kDegree, 6},  // west of north: west
      {0, std::nanf(""), -1},    // no heading
      {2, 0.0f, 2},              // free steps are taken as they are
      {1, 0.0f, 2},              // north-east cuts the wall's corner; only east stands
      {9, 0.0f, -1},
  };
  for (const case_t& c : cases)
    EXPECT_EQ(resolve_move_dir(*walker, c.dir, c.heading), c.resolved) << c.dir << " " << c.heading;
  // A unit in the way is never slid around.
  enemy(3, 2);
  EXPECT_EQ(resolve_move_dir(*walker, 2, 90.0f * kDegree), -1);
}

TEST_F(Placement, AdjacencyOfCellsAndAreas) {
  struct case_t {
    sorvane::stratum::cell_rect_t a, b;
    bool adjacent;
  };
  const case_t cases[] = {
      {{3, 3, 4, 4}, {3, 3, 4, 4}, true},  {{3, 3, 4, 4}, {4, 4, 5, 5}, true}, {{3, 3, 4, 4}, {5, 3, 6, 4}, false},
      {{0, 0, 2, 2}, {3, 3, 5, 5}, false}, {{0, 0, 2, 2}, {2, 2, 4, 4}, true}, {{0, 0, 2, 2}, {4, 0, 6, 2}, false},
      {{5, 5, 6, 6}, {2, 2, 4, 4}, false}, {{4, 4, 5, 5}, {2, 2, 4, 4}, true},
  };
  for (const case_t& c : cases) EXPECT_EQ(is_adjacent(c.a, c.b), c.adjacent) << c.a.x0 << "," << c.b.x0;
}

TEST_F(Placement, FreeCellNearATargetTakesTheClosestNeighbour) {
  // clang-format off
  floor({"###########",
         "#111111111#",
         "#111111111#",
         "#111111111#",
         "#111111111#",
         "#111111111#",
         "#111111111#",
         "#111111111#",
         "###########"});
  // clang-format on
  const cell target{9, 4};
  free_cell_t found = free_cell_near({5, 4}, 0, object_rule(), true, &target);
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.cell.x, 6);
  EXPECT_EQ(found.cell.y, 4);
  // Without a target the search order decides: facing north, the cell north first.
  found = free_cell_near({5, 4}, 0, object_rule(), true, nullptr);
  EXPECT_EQ(found.cell.x, 5);
  EXPECT_EQ(found.cell.y, 3);
  // Every neighbour taken: the radius-2 ring in search order, whatever the target.
  for (int d = 0; d < 8; ++d) {
    const cell s = sorvane::stratum::dir_offset(d);
    enemy(5 + s.x, 4 + s.y);
  }
  found = free_cell_near({5, 4}, 0, object_rule(), true, &target);
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.cell.x, 5);
  EXPECT_EQ(found.cell.y, 2);
}

TEST_F(Placement, NoFreeCellGivesTheCentre) {
  floor({"###", "#1#", "###"});
  enemy(1, 1);
  const free_cell_t found = free_cell_near({1, 1}, 4, object_rule(), false, nullptr);
  EXPECT_FALSE(found.found);
  EXPECT_EQ(found.cell.x, 1);
  EXPECT_EQ(found.cell.y, 1);
}

TEST_F(Placement, RestrictedPlacementKeepsDoorsFree) {
  // Room 1 spans (1..4, 1..3); its exit is (5, 2), the corridor beyond runs east.
  // clang-format off
  floor({"##########",
         "#1111#####",
         "#1111.....",
         "#1111#####",
         "##########"},
        {{{5, 2}}});
  // clang-format on
  struct case_t {
    cell at;
    bool plain, restricted;
  };
  const case_t cases[] = {
      {{6, 2}, true, true},                           // corridor, no room cell around it
      {{5, 2}, true, false},                          // corridor next to the room
      {{4, 2}, true, false},                          // room cell beside the exit
      {{4, 1}, true, true},                           // diagonal to the exit: Manhattan distance 2
      {{2, 2}, true, true},  {{5, 1}, false, false},  // rock
  };
  for (const case_t& c : cases) {
    EXPECT_EQ(can_place_at(object_rule(false), *battle, c.at), c.plain) << c.at.x << "," << c.at.y;
    EXPECT_EQ(can_place_at(object_rule(true), *battle, c.at), c.restricted) << c.at.x << "," << c.at.y;
  }
}

TEST(RandomBetween, StaysWithinEitherOrderOfBounds) {
  EXPECT_EQ(random_between(7, 7), 7u);
  for (int i = 0; i < 50; ++i) {
    const std::uint32_t v = random_between(9, 3);
    EXPECT_GE(v, 3u);
    EXPECT_LE(v, 9u);
  }
}

}  // namespace
