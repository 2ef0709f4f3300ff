// The btRange table: loading with references, lookup with its fallbacks, turning and mirroring,
// line subsets, and resolution on the floor; and a golden file of every sample shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "battle/logic/range_cells.h"
#include "battle/logic/range_table.h"
#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"
#include "data/state/containers.h"
#include "floor_fixture.h"
#include "text_golden.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using cell = sorvane::horizontal_t<int>;
using cells_t = std::vector<cell>;

using battle_test::race;

class RangeTable : public battle_test::battle_test_t {
 protected:
  RangeTable() {
    sorvane::data::reset_range_table();
    add_unit(data_test::unit(race, 0));
  }
  ~RangeTable() override { sorvane::data::reset_range_table(); }
  void ranges(std::string_view source) {
    put("btRange", vdlc::compile(source));
    sorvane::data::reset_range_table();
  }
  static const rangeinf_t* entry(std::int32_t group, std::int32_t size) { return find_range({group, {}, false}, size); }
  std::shared_ptr<system_t> battle = make();
};

std::string text(const cells_t& cells) {
  std::string out;
  for (const cell& p : cells) out += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return out;
}

TEST_F(RangeTable, LookupFallsBackToSmallerSizes) {
  ranges(R"(document { "7": { "1": [0, [0,-1]], "2": [0, [0,-2]] }, "8": { "2": [0, [0,-1]] } })");
  struct case_t {
    std::int32_t group, size, found_size;
  };
  const case_t cases[] = {{7, 1, 1}, {7, 2, 2}, {7, 3, 2}, {7, 9, 2}, {8, 1, 0}, {8, 3, 2}, {7, 0, 0}, {9, 1, 0}};
  for (const case_t& c : cases) {
    const rangeinf_t* found = entry(c.group, c.size);
    EXPECT_EQ(found ? found->size : 0, c.found_size) << c.group << " size " << c.size;
  }
  EXPECT_TRUE(range_offsets(entry(8, 1), false, 0).empty());
}

TEST_F(RangeTable, MissingOrBrokenTableFindsNothing) {
  EXPECT_EQ(entry(7, 1), nullptr);
  EXPECT_NE(log().find("btRange load error."), std::string::npos) << log();
  ranges(R"(document [ 1, 2 ])");
  EXPECT_EQ(entry(1, 1), nullptr);
  EXPECT_NE(log().find("btRange unknown root type."), std::string::npos) << log();
}

TEST_F(RangeTable, ShapesTurnToTheFacing) {
  ranges(R"(document {
    "1": { "1": [0, [0,-1], [1,-1]], "2": [0, [0,-1], [2,-1]] }
    "2": { "1": [131072, [0,-1], [1,-1]] }
    "3": { "1": [0, [0,-1, 0,-2]] }
  })");
  struct case_t {
    std::int32_t group, size;
    int dir;
    const char* cells;
  };
  const case_t cases[] = {
      {1, 1, 0, "(0,-1)"},
      {1, 1, 1, "(1,-1)"},
      {1, 1, 2, "(1,0)"},
      {1, 1, 3, "(1,1)"},
      {1, 1, 4, "(0,1)"},
      {1, 1, 5, "(-1,1)"},
      {1, 1, 6, "(-1,0)"},
      {1, 1, 7, "(-1,-1)"},
      // A 2x2 footprint: one row below it when facing south, one column right of it facing east.
      {1, 2, 4, "(1,2)"},
      {1, 2, 2, "(2,0)"},
      {1, 2, 6, "(-1,1)"},
      {1, 2, 3, "(2,2)"},
      // Mirrored diagonals reflect the stored north-east list.
      {2, 1, 3, "(1,1)"},
      {2, 1, 5, "(-1,1)"},
      {2, 1, 7, "(-1,-1)"},
      {2, 1, 2, "(1,0)"},
      // A shape without directions is the same in every facing.
      {3, 1, 2, "(0,-2)(0,-1)"},
      {3, 1, 5, "(0,-2)(0,-1)"},
  };
  for (const case_t& c : cases)
    EXPECT_EQ(text(range_offsets(entry(c.group, c.size), false, c.dir)), c.cells)
        << c.group << " size " << c.size << " facing " << c.dir;
  EXPECT_TRUE(range_offsets(entry(1, 1), false, 8).empty());
  EXPECT_TRUE(range_offsets(nullptr, false, 0).empty());
  EXPECT_EQ(text(range_offsets_all(entry(1, 1), false)), "(-1,-1)(0,-1)(1,-1)(-1,0)(1,0)(-1,1)(0,1)(1,1)");
}

TEST_F(RangeTable, LineSubsetsAndTheirSentinel) {
  ranges(R"(document {
    "1": { "1": [0, [1,-2, 2,-1]] }
    "2": { "1": [0, [0,-1, 1,-2, 2,-2]] }
    "3": { "1": [0, [0,-1, 1,-3], [1,-1, 2,-1]] }
  })");
  EXPECT_EQ(text(range_offsets(entry(1, 1), true, 0)), "(-32768,-32768)");
  EXPECT_EQ(text(range_offsets_all(entry(1, 1), true)), "(1,-2)(2,-1)");
  EXPECT_EQ(text(range_offsets_all(entry(1, 1), false)), "(1,-2)(2,-1)");
  EXPECT_EQ(text(range_offsets(entry(2, 1), true, 0)), "(2,-2)(0,-1)");
  EXPECT_EQ(text(range_offsets(entry(3, 1), true, 4)), "(0,1)");
  EXPECT_EQ(text(range_offsets(entry(3, 1), true, 1)), "(1,-1)");
  EXPECT_EQ(text(range_offsets_all(entry(3, 1), true)), "(-1,-1)(0,-1)(1,-1)(-1,0)(1,0)(-1,1)(0,1)(1,1)");
  // The sentinel reaches no cell of the floor.
  battle_test::put_floor(*battle, {{"#####", "#111#", "#111#", "#111#", "#####"}, {}});
  for (const cell& p : range_cells(entry(1, 1), *battle, {2, 2, 3, 3}, true, 0))
    EXPECT_EQ(sorvane::stratum::to_grid_no(p), -1);
}

TEST_F(RangeTable, ReferencesResolveInPasses) {
  ranges(R"(document {
    "5": { "1": [2, [0,0, 0,-1, 1,0]], "2": [0, [0,0, 1,1, 2,0]] }
    "6": { "1": { id: 5, volume: 1, option: 1 } }
    "7": { "1": { id: 5, volume: 1, option: 1 } }
    "8": { "1": { id: 6, volume: 1 }, "2": { id: 5, volume: 2, option: 1 } }
    "9": { "1": { id: 42, volume: 1 } }
    "10": { "2": { id: 5, volume: 1 } }
  })");
  EXPECT_EQ(text(range_offsets(entry(6, 1), false, 0)), "(0,-1)(1,0)");
  EXPECT_EQ(entry(6, 1)->offsets, entry(7, 1)->offsets);
  EXPECT_EQ(entry(6, 1)->option, 2u);
  EXPECT_EQ(text(range_offsets(entry(8, 1), false, 0)), "(0,-1)(1,0)");  // a reference to a reference
  EXPECT_EQ(text(range_offsets(entry(8, 2), false, 0)), "(2,0)");        // the 2x2 footprint left out
  EXPECT_EQ(entry(9, 1), nullptr);
  EXPECT_EQ(text(range_offsets(entry(5, 1), false, 0)), "(0,-1)(0,0)(1,0)");
}

TEST_F(RangeTable, SharedShapesTurnForEachSize) {
  // Group 2's size-2 entry shares the size-1 shape of group 1; each turns with its own shift,
  // whichever asks first.
  ranges(R"(document { "1": { "1": [0, [0,-1], [1,-1]] }, "2": { "2": { id: 1, volume: 1 } } })");
  EXPECT_EQ(entry(1, 1)->offsets, entry(2, 2)->offsets);
  EXPECT_EQ(text(range_offsets(entry(2, 2), false, 4)), "(1,2)");
  EXPECT_EQ(text(range_offsets(entry(1, 1), false, 4)), "(0,1)");
  EXPECT_EQ(text(range_offsets(entry(2, 2), true, 2)), "(2,0)");
  EXPECT_EQ(text(range_offsets(entry(1, 1), true, 2)), "(1,0)");
}

// The farthest cell of every shape in every facing (the lines too, the sentinel aside) lies within
// the table's largest reach: a chase asks only the units that near whether they threaten a cell.
TEST_F(RangeTable, TheLargestReachBoundsEveryShapeInEveryFacing) {
  const auto farthest = [](const cells_t& cells) {
    int far = 0;
    for (const cell& p : cells)
      if (p != no_line_offset) far = std::max({far, std::abs(p.x), std::abs(p.y)});
    return far;
  };
  const auto farthest_of_table = [&farthest] {
    int far = 0;
    for (const auto& [key, found] : sorvane::data::load_range_table()) {
      for (const bool lines : {false, true}) {
        far = std::max(far, farthest(range_offsets_all(found.get(), lines)));
        for (int dir = 0; dir < 8; ++dir) far = std::max(far, farthest(range_offsets(found.get(), lines, dir)));
      }
    }
    return far;
  };
  struct case_t {
    const char* table;
    std::int32_t reach, farthest;
  };
  const case_t cases[] = {
      {R"(document { "1": { "1": [0, [0,-1], [1,-1]] } })", 1, 1},
      // Turned to the south, the size-3 shape's north cell lies two cells farther.
      {R"(document { "1": { "3": [0, [0,-2], [1,-1]] } })", 4, 4},
      // Mirrored into the other corners of a size-2 footprint (the bound allows for a turn it never makes).
      {R"(document { "1": { "2": [131072, [0,-1], [3,-1]] } })", 4, 3},
      // A shared shape turns with the shift of the size that refers to it.
      {R"(document { "1": { "1": [0, [0,-3], [1,-1]] }, "2": { "4": { id: 1, volume: 1 } } })", 6, 6},
      // A line subset left empty holds the sentinel, which reaches no floor and is not counted.
      {R"(document { "1": { "1": [0, [1,-2, 2,-1]] } })", 2, 2},
  };
  for (const case_t& c : cases) {
    ranges(c.table);
    EXPECT_EQ(largest_range_reach(), c.reach) << c.table;
    EXPECT_EQ(farthest_of_table(), c.farthest) << c.table;
  }
  // The sample's table, loaded anew after the last: its line of five.
  std::ifstream sample(std::string(SORVANE_BINARY_DIR) + "/game/data/btRange.dat", std::ios::binary);
  ASSERT_TRUE(sample);
  put("btRange", data_test::bytes_t(std::istreambuf_iterator<char>(sample), {}));
  sorvane::data::reset_range_table();
  EXPECT_EQ(largest_range_reach(), 5);
  EXPECT_LE(farthest_of_table(), largest_range_reach());
}

TEST_F(RangeTable, CellsThatAreNotIntegersAreDropped) {
  ranges(R"(document { "1": { "1": [0, [0,-1, "x",2, 1,1, 3]] }, "2": { "1": [0, [0,-1, null,2], [1,-1]] } })");
  EXPECT_EQ(text(range_offsets(entry(1, 1), false, 0)), "(0,-1)(1,1)");
  EXPECT_EQ(text(range_offsets(entry(2, 1), false, 4)), "(0,1)");
}

// Offsets and sizes beyond any floor (INT_MIN, whose negation is undefined, among them) are left out
// with a warning naming the entry; what remains turns and mirrors in every facing.
TEST_F(RangeTable, OffsetsAndSizesBeyondAnyFloorAreLeftOut) {
  ranges(R"(document {
    "1": { "1": [0, [0,-1, -2147483648,2, 5,-2147483648, 2147483647,0]] },
    "2": { "-2147483648": [0, [0,-1]], "2147483647": [0, [0,-1]], "0": [0, [0,-1]], "2": [0, [1,1]] },
    "3": { "2": [1, [0,-1, 32768,-32768], [1,-1, -2147483648,-2147483648]] }
  })");
  EXPECT_EQ(text(range_offsets(entry(1, 1), false, 0)), "(0,-1)");
  EXPECT_NE(log().find("range 1 for size 1: 3 offsets beyond 32768 cells are left out"), std::string::npos) << log();
  for (const char* size : {"-2147483648", "2147483647", "0"})
    EXPECT_NE(log().find("range 2 for size " + std::string(size) + ": a size outside 1 to 32768"), std::string::npos)
        << size << "\n"
        << log();
  EXPECT_EQ(text(range_offsets(entry(2, 2), false, 0)), "(1,1)");
  EXPECT_EQ(entry(2, 1), nullptr);
  for (int dir = 0; dir < 8; ++dir) {
    for (const bool lines : {false, true}) {
      EXPECT_FALSE(range_offsets(entry(3, 2), lines, dir).empty()) << dir;
      (void)range_offsets_all(entry(3, 2), lines);
    }
  }
}

TEST_F(RangeTable, PartyAndModifierVariants) {
  ranges(R"(document {
    "10": { "1": [65536, [0,-1]] }, "11": { "1": [0, [0,-2]] }, "12": { "1": [0, [0,-3]] }
    "20": { "1": [4096, [0,-1]] }, "22": { "1": [0, [0,-3]] }
  })");
  auto& valets = sorvane::data::active_valets().get_mutable();
  struct case_t {
    std::vector<std::int32_t> valets;
    std::int32_t group;
  };
  const case_t cases[] = {{{}, 12}, {{0x01000002}, 10}, {{0x01000002, 0x01000003}, 11}, {{1, 2, 3, 4}, 10}};
  for (const case_t& c : cases) {
    valets = {c.valets.begin(), c.valets.end()};
    EXPECT_EQ(entry(10, 1)->group, c.group) << c.valets.size() << " valets";
  }
  // Two modifiers of amount 1 and 2 (counts 1 and 1) reach group 20 + 3, absent, then 20 + 2.
  data_test::record_t one = data_test::passive(0x24000001, 1, 86).set<std::int32_t>(16, 1);
  data_test::record_t two = data_test::passive(0x24000001, 2, 86).set<std::int32_t>(16, 2);
  range_key_t key{20, {{one.bytes().data(), 1}, {two.bytes().data(), 1}}, false};
  EXPECT_EQ(find_range(key, 1)->group, 22);
  key.modifiers = {{one.bytes().data(), 1}};
  EXPECT_EQ(find_range(key, 1)->group, 20);
  EXPECT_EQ(find_range({20, {}, false}, 1)->group, 20);
}

class RangeResolution : public RangeTable {
 protected:
  // Room 1 (1..5, 1..5) with a pillar at (3, 2); its exit (6, 3) opens a corridor running east.
  RangeResolution() {
    // clang-format off
    battle_test::put_floor(*battle, {{"##########",
                                      "#11111####",
                                      "#11#11####",
                                      "#11111....",
                                      "#11111#.##",
                                      "#11111#.##",
                                      "##########"},
                                     {{{6, 3}}}});
    // clang-format on
    ranges(R"(document {
      "1": { "1": [512, [0,-1, 0,-2, 0,-3, 1,0, 2,0]] }
      "2": { "1": [2048, [0,-1, 0,-2, 0,-3]] }
      "3": { "1": [33280, [-1,-1, 0,-1, 1,-1]] }
      "4": { "1": [1536, [-2,-2, -2,0, -1,0, 1,0, 2,0, 3,0, 0,1, 0,2]] }
      "5": { "1": [768, [0,-1, 0,-2, 1,-1, 1,-2, -1,1]] }
      "6": { "1": [0, [0,-1, 0,-2, 0,-3]] }
    })");
  }
  cells_t at(std::int32_t group, cell user) {
    return range_cells(entry(group, 1), *battle, {user.x, user.y, user.x + 1, user.y + 1}, false, 0);
  }
};

TEST_F(RangeResolution, OptionsOnTheFloor) {
  struct case_t {
    std::int32_t group;
    cell user;
    const char* cells;
  };
  const case_t cases[] = {
      {6, {3, 4}, "(3,1)(3,2)(3,3)"},                 // no resolution: walls stay
      {1, {3, 4}, "(3,1)(3,3)(4,4)(5,4)"},            // walls removed, row order
      {1, {4, 4}, "(4,1)(4,2)(4,3)(5,4)"},            // (6, 4) is rock
      {2, {3, 4}, "(3,3)(3,2)(3,1)"},                 // a wall with floor around it is passed, not removed
      {2, {4, 4}, "(4,3)(4,2)(4,1)"},                 // distance order
      {2, {7, 4}, "(7,3)(7,2)"},                      // (7, 1) has no walkable neighbour: cut there
      {3, {3, 3}, "(3,2)(2,2)(4,2)"},                 // the pillar next to the user stays
      {4, {5, 3}, "(3,1)(3,3)(4,3)(5,4)(5,5)"},       // the room only
      {4, {7, 3}, "(5,3)(6,3)(8,3)(9,3)(7,4)(7,5)"},  // outside rooms: (5, 1) is not joined
      {5, {4, 3}, "(4,1)(5,1)(4,2)(5,2)(3,4)"},
  };
  for (const case_t& c : cases) EXPECT_EQ(text(at(c.group, c.user)), c.cells) << c.group;
}

TEST_F(RangeResolution, GridNumbersAreSorted) {
  const auto numbers = cells_to_grid_numbers({{3, 2}, {1, 1}, {-1, 0}});
  ASSERT_EQ(numbers.size(), 3u);
  EXPECT_EQ(numbers[0], -1);
  EXPECT_EQ(numbers[1], 11);
  EXPECT_EQ(numbers[2], 23);
}

// Every sample shape in every facing, for 1x1 and 2x2 users, on one floor. After a deliberate
// change, run with SORVANE_UPDATE_GOLDENS=1 to rewrite the file.
TEST_F(RangeTable, SampleShapesMatchTheirGolden) {
  std::ifstream sample(std::string(SORVANE_BINARY_DIR) + "/game/data/btRange.dat", std::ios::binary);
  ASSERT_TRUE(sample);
  put("btRange", data_test::bytes_t(std::istreambuf_iterator<char>(sample), {}));
  sorvane::data::reset_range_table();
  // clang-format off
  battle_test::put_floor(*battle, {{"##############",
                                    "#1111111######",
                                    "#1111111######",
                                    "#111#111......",
                                    "#1111111####.#",
                                    "#1111111####.#",
                                    "#1111111######",
                                    "##############"},
                                   {{{8, 3}}}});
  // clang-format on
  std::ostringstream out;
  for (const auto& [key, shape] : sorvane::data::load_range_table()) {
    for (const int size : {1, 2}) {
      for (const bool lines : {false, true}) {
        for (int dir = 0; dir < 8; ++dir) {
          for (const cell user : {cell{4, 4}, cell{6, 2}, cell{10, 3}}) {
            const sorvane::stratum::cell_rect_t area{user.x, user.y, user.x + size, user.y + size};
            out << std::hex << key.first << std::dec << " " << key.second << " as " << size
                << (lines ? " lines" : " full") << " dir " << dir << " at " << user.x << "," << user.y << ": "
                << text(range_cells_for_area({key.first, {}, false}, *battle, area, lines, dir)) << "\n";
          }
        }
      }
    }
  }
  battle_test::expect_text_golden("range_cells.txt", out.str());
}

}  // namespace
