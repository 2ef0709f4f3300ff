// The cells offered to new arrivals (away from the player and from exits, never fewer than ten) and
// the choice among them (room balancing, the placement rule, facings).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "battle/system/cell_choice.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "floor_fixture.h"
#include "stratum/implement.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::unit;
using cell = sorvane::horizontal_t<int>;
using sorvane::unset_int;

using battle_test::race;
constexpr std::int32_t sideways_race = 0x01000201;  // byte 73 bit 0: faces 3 or 5 only

class CellChoice : public battle_test::battle_test_t {
 protected:
  CellChoice() {
    add_unit(data_test::unit(race, 1));
    add_unit(data_test::unit(sideways_race, 1).set<std::uint8_t>(73, 1));
  }
  void floor(std::vector<std::string> rows, std::vector<std::vector<cell>> exits = {}) {
    battle_test::put_floor(*battle, {std::move(rows), std::move(exits)});
  }
  void add(std::int32_t of, std::uint32_t type, cell at) {
    unit_make_t m = battle_test::make_of(*battle, of, type);
    m.x = at.x;
    m.z = at.y;
    if (type == 1)
      battle->insert_unit(std::make_shared<player_unit_t>(m));
    else
      battle->insert_unit(std::make_shared<enemy_unit_t>(m));
  }
  std::vector<cell> cells_of(const std::vector<int>& numbers) {
    std::vector<cell> out;
    for (const int n : numbers) out.push_back(sorvane::stratum::from_grid_no(n));
    std::sort(out.begin(), out.end(), [](cell a, cell b) { return std::pair(a.y, a.x) < std::pair(b.y, b.x); });
    return out;
  }
  sorvane::data::unit_record_t record(std::int32_t id) { return sorvane::data::find_unit_record(id); }
  std::shared_ptr<system_t> battle = make();
};

TEST_F(CellChoice, FewerThanTenCellsGiveNoneAndTheListIsAShuffledSet) {
  struct case_t {
    std::vector<std::string> rows;
    std::size_t expected;
  };
  const case_t cases[] = {
      {{"###########", "#111111111#", "###########"}, 0},      // 9 room cells
      {{"############", "#1111111111#", "############"}, 10},  // 10 room cells
  };
  for (const case_t& c : cases) {
    floor(c.rows);
    const auto before = battle->rlocate;
    const auto got = candidate_cells(*battle, 0, false, false, true, nullptr);
    EXPECT_EQ(got.size(), c.expected);
    EXPECT_EQ(std::set<int>(got.begin(), got.end()).size(), got.size());
    auto stepped = before;
    stepped.next();
    EXPECT_EQ(battle->rlocate.state(), stepped.state()) << "one step whatever the result";
  }
}

TEST_F(CellChoice, ExitsAndTheRectangleAreExcluded) {
  // Room 1 is 6 x 3 with an exit at (7, 2); its 3 x 3 block removes the right column.
  floor({"########", "#111111#", "#111111.", "#111111#", "########"}, {{{7, 2}}});
  const sorvane::stratum::cell_rect_t rect{1, 1, 2, 4};
  const auto got = cells_of(candidate_cells(*battle, 0, false, false, true, &rect));
  std::vector<cell> expected;
  for (int y = 1; y <= 3; ++y)
    for (int x = 2; x <= 5; ++x) expected.push_back({x, y});
  EXPECT_EQ(got, expected);
}

TEST_F(CellChoice, TheRadiusShrinksUntilTenCellsRemain) {
  // A 6 x 4 room with the player at its top-left corner: grown by 3 it leaves 8 cells, by 2 it
  // leaves 15 (the bottom row and the three right columns).
  floor({"########", "#111111#", "#111111#", "#111111#", "#111111#", "########"});
  add(data_test::player_id, 1, {1, 1});
  const auto got = cells_of(candidate_cells(*battle, 3, false, false, true, nullptr));
  std::vector<cell> expected;
  for (int y = 1; y <= 4; ++y)
    for (int x = 1; x <= 6; ++x)
      if (x >= 4 || y == 4) expected.push_back({x, y});
  EXPECT_EQ(got, expected);
  // Ten room cells with the player on one: even radius 0 leaves nine, so nothing; without a radius
  // the player's cell stays in.
  floor({"############", "#1111111111#", "############"});
  EXPECT_TRUE(candidate_cells(*battle, 4, false, false, true, nullptr).empty());
  EXPECT_EQ(candidate_cells(*battle, 0, true, false, true, nullptr).size(), 10u) << "one room: never left out";
}

TEST_F(CellChoice, ThePlayersRoomIsLeftOutWhenAsked) {
  floor({"##############", "#11111#222222#", "#11111#222222#", "##############"});
  add(data_test::player_id, 1, {2, 1});
  const auto got = cells_of(candidate_cells(*battle, 0, true, false, true, nullptr));
  ASSERT_EQ(got.size(), 12u);
  for (const cell c : got) EXPECT_GE(c.x, 7);
}

TEST_F(CellChoice, RoomBalancingPrefersTheLeastPopulatedRoom) {
  // Rooms 1, 2, 3 side by side; two enemies stand in room 1.
  const std::vector<std::string> three = {"#############", "#111#222#333#", "#111#222#333#", "#############"};
  const std::vector<std::string> two = {"#########", "#111#222#", "#111#222#", "#########"};
  struct case_t {
    const std::vector<std::string>* rows;
    double balance;
    cell expected;
  };
  // Candidates are consumed from the back: (1, 2) in room 1, then (5, 2) in room 2, then (9, 1).
  const case_t cases[] = {
      {&three, 1.0, {5, 2}}, {&three, 0.0, {1, 2}}, {&two, 1.0, {1, 2}},  // two rooms: never balanced
  };
  for (const case_t& c : cases) {
    battle = make();
    floor(*c.rows);
    add(race, 0x100, {1, 1});
    add(race, 0x100, {2, 1});
    const int width = battle->stratum->implementation()->width;
    const std::vector<int> candidates = {9 + width, 5 + 2 * width, 1 + 2 * width};
    cell at{unset_int, unset_int};
    int facing = 2;
    ASSERT_TRUE(choose_cell(*battle, record(race), at, facing, candidates, c.balance));
    EXPECT_EQ(at, c.expected) << c.balance;
    EXPECT_EQ(facing, 2);
  }
}

TEST_F(CellChoice, OccupiedCandidatesAreSkippedAndNoFitLeavesTheCellUnset) {
  floor({"#############", "#111#222#333#", "#############"});
  add(race, 0x100, {1, 1});
  const int width = battle->stratum->implementation()->width;
  cell at{unset_int, unset_int};
  int facing = 9;
  ASSERT_TRUE(choose_cell(*battle, record(race), at, facing, {2 + width, 1 + width}, 0.0));
  EXPECT_EQ(at, (cell{2, 1}));
  EXPECT_TRUE(facing >= 0 && facing < 8);
  cell none{unset_int, unset_int};
  EXPECT_FALSE(choose_cell(*battle, record(race), none, facing, {1 + width}, 0.0));
  EXPECT_EQ(none.x, unset_int);
}

TEST_F(CellChoice, AGivenCellIsKeptAndOnlyAMissingFacingIsFilled) {
  floor({"############", "#1111111111#", "############"});
  add(race, 0x100, {3, 1});
  std::set<int> facings;
  for (int i = 0; i < 40; ++i) {
    cell at{3, 1};
    int facing = -1;
    ASSERT_TRUE(place_new_unit(*battle, record(sideways_race), at, facing, 0, false, 0.0));
    EXPECT_EQ(at, (cell{3, 1})) << "occupied, yet returned unchanged";
    facings.insert(facing);
  }
  EXPECT_EQ(facings, (std::set<int>{3, 5}));
  cell at{unset_int, unset_int};
  int facing = 6;
  ASSERT_TRUE(place_new_unit(*battle, record(race), at, facing, 0, false, 0.0));
  EXPECT_EQ(facing, 6);
  EXPECT_EQ(at.y, 1);
  EXPECT_NE(at.x, 3);
}

}  // namespace
