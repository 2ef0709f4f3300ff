// Area distances and touch tests, the cell and unit filters, the remembered hit answers, the
// usage-rate readers, and the orderings with their tie-breaks.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>

#include "battle/logic/area_distances.h"
#include "battle/logic/orderings.h"
#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using namespace sorvane::battle::unit;
using rect = sorvane::stratum::cell_rect_t;

using battle_test::race;
// Turns degrees into the radians that ring_bucket takes: 90 * degree is about 1.5708.
constexpr float degree = 3.14159265358979f / 180.0f;

// A rectangle's last two numbers lie one past its last cell, so {3, 3, 4, 4} is the single cell
// (3, 3). Distances run between the nearest corner cells on each axis. From {3, 3, 4, 4} to {6, 1,
// 7, 2} the axes differ by 3 and 2, giving 3 and 5. For {0, 0, 4, 2} and {1, 2, 3, 4}, the x
// corners 0, 3 and 1, 2 differ by 1 although the spans overlap, so Manhattan gives 2 where the
// nearest cells are 1 apart.
TEST(AreaDistances, ChebyshevAndManhattan) {
  struct case_t {
    rect a, b;
    int chebyshev, manhattan;
  };
  const case_t cases[] = {
      {{3, 3, 4, 4}, {3, 3, 4, 4}, 0, 0},  // the same cell
      {{3, 3, 4, 4}, {4, 4, 5, 5}, 1, 2},  // diagonal neighbours
      {{3, 3, 4, 4}, {6, 1, 7, 2}, 3, 5},
      {{4, 4, 5, 5}, {3, 3, 6, 6}, 1, 2},  // the centre of a 3x3: its nearest corner
      {{3, 3, 6, 6}, {4, 4, 5, 5}, 1, 2},
      {{0, 0, 2, 2}, {3, 0, 5, 2}, 2, 2},  // side by side: between corner cells
      {{0, 0, 3, 3}, {1, 3, 2, 4}, 1, 2},
      {{0, 0, 4, 2}, {1, 2, 3, 4}, 1, 2},  // overlapping spans: farther than the nearest cells
      // An unset area (a split with no action focus) is farther than any cell, without overflowing.
      {{}, {3, 3, 4, 4}, INT_MAX, INT_MAX},
      {{3, 3, 6, 6}, {}, INT_MAX, INT_MAX},
  };
  for (const case_t& c : cases) {
    EXPECT_EQ(area_distance(c.a, c.b), c.chebyshev) << c.a.x0 << "," << c.a.y0 << " " << c.b.x0 << "," << c.b.y0;
    EXPECT_EQ(area_distance_manhattan(c.a, c.b), c.manhattan) << c.a.x0 << "," << c.a.y0 << " " << c.b.x0;
  }
}

// Areas meet at margin 0 when they share a cell. Columns 0 to 1 and 2 to 3 share none, but a
// margin of 1 joins them. A cell counts as adjacent to itself and to its diagonal neighbours. The
// area {2, 2, 4, 4} ends at cell (3, 3), so (4, 4) touches it diagonally while (5, 3) is two
// columns away.
TEST(AreaDistances, TouchTests) {
  EXPECT_FALSE(areas_meet_within({0, 0, 2, 2}, {2, 0, 4, 2}, 0));  // sharing an edge line only
  EXPECT_TRUE(areas_meet_within({0, 0, 2, 2}, {2, 0, 4, 2}, 1));
  EXPECT_TRUE(areas_meet_within({0, 0, 2, 2}, {1, 1, 3, 3}, 0));
  EXPECT_TRUE(cells_adjacent({2, 2}, {2, 2}));
  EXPECT_TRUE(cells_adjacent({2, 2}, {3, 1}));
  EXPECT_FALSE(cells_adjacent({2, 2}, {4, 2}));
  EXPECT_TRUE(cell_touches_area({2, 2, 4, 4}, {1, 1}));
  EXPECT_TRUE(cell_touches_area({2, 2, 4, 4}, {4, 4}));
  EXPECT_FALSE(cell_touches_area({2, 2, 4, 4}, {5, 3}));
}

// Each search gives an iterator to the first match in list order, so the tests subtract begin() to
// compare positions.
TEST(CellSearches, FirstCellOfEachCondition) {
  const cell_list_t cells{{1, 1}, {3, 1}, {5, 5}, {2, 2}};
  EXPECT_EQ(find_cell_in_area(cells, {2, 0, 4, 3}) - cells.begin(), 1);
  EXPECT_EQ(find_cell_outside_area(cells, {0, 0, 4, 4}) - cells.begin(), 2);
  // Direction 0 points towards smaller y. (1, 1) lies straight that way from the point (1, 3) and
  // is passed over; (3, 1) is the first cell off that line.
  EXPECT_EQ(find_cell_off_direction(cells, {1.0f, 3.0f}, 0) - cells.begin(), 1);
  // The comparator type is a function pointer, so row_less has to be handed to the constructor: a
  // default-built map would hold a null comparator and call it on the first insert.
  std::map<cell_t, int, bool (*)(const cell_t&, const cell_t&)> map(row_less);
  map[{3, 1}] = 1;
  map[{2, 2}] = 2;
  EXPECT_EQ(find_cell_not_in_map(cells, map) - cells.begin(), 0);
  cell_list_t kept = cells;
  // Works like std::remove_if: the kept cells move to the front in their old order and the new end
  // comes back, so the caller must erase the rest.
  kept.erase(keep_cells_with_entry(kept, map), kept.end());
  EXPECT_EQ(kept, (cell_list_t{{3, 1}, {2, 2}}));
}

// A plain number answers for every index asked here, as life does for 9. In a list, entries that
// are not numbers are passed over before counting: distance counts as 1.0, 0.5, 0.25, so index 2
// gives 0.25. An index past the end gives the last number. A text, an empty list or a missing name
// gives the caller's fallback, -1.0.
TEST(UsageRate, MembersByIndex) {
  const std::vector<std::uint8_t> bytes =
      vdlc::compile(R"(document { life: 0.5, distance: [1.0, 0.5, "x", 0.25], trap: "x", friendly-unit: [] })");
  vdl::node_t usage;
  ASSERT_TRUE(vdl::parse(usage, bytes.data(), bytes.size()));
  struct case_t {
    const char* name;
    std::size_t index;
    double value;
  };
  const case_t cases[] = {
      {"life", 9, 0.5},      {"distance", 0, 1.0}, {"distance", 1, 0.5},       {"distance", 2, 0.25},
      {"distance", 9, 0.25}, {"trap", 0, -1.0},    {"friendly-unit", 0, -1.0}, {"missing", 0, -1.0},
  };
  for (const case_t& c : cases) EXPECT_DOUBLE_EQ(usage_by_count(usage, c.name, c.index, -1.0), c.value) << c.name;
}

// The bucket is the size of the angle between cell and heading in steps of 15 degrees, whichever
// side it lies on. The expected halves go to the even bucket: 7.5 / 15 = 0.5 gives 0, 22.5 / 15 =
// 1.5 gives 2 and 37.5 / 15 = 2.5 gives 2. The largest bucket is 180 / 15 = 12.
TEST(RingOrdering, BucketsOfFifteenDegrees) {
  const cell_t centre{5, 5};
  // Cell (5, 4) lies straight north (angle 0) of the centre.
  struct case_t {
    float heading_degrees;
    std::int32_t bucket;
  };
  const case_t cases[] = {{0.0f, 0},   {7.5f, 0},  {-7.5f, 0}, {22.5f, 2},
                          {-22.5f, 2}, {15.0f, 1}, {37.5f, 2}, {180.0f, 12}};
  for (const case_t& c : cases)
    EXPECT_EQ(ring_bucket({5, 4}, centre, c.heading_degrees * degree), c.bucket) << c.heading_degrees;
  // The cell opposite the heading.
  EXPECT_EQ(ring_bucket({5, 6}, centre, 0.0f), 12);
  // A heading of 90 degrees points towards larger x, so the cell on the smaller x side is the one
  // directly behind.
  EXPECT_EQ(ring_bucket({4, 5}, centre, 90.0f * degree), 12);
}

// Rings count diagonal steps as one, which puts (4, 4) in ring 1 beside (5, 6). Bucket 3 is 45 /
// 15. In ring 2, (3, 5) and (7, 5) are both 90 degrees off and share bucket 6, so the sign of the
// angle decides and the smaller x goes first, as with (4, 4) and (6, 4).
TEST(RingOrdering, NearerRingsThenBucketsThenAngle) {
  std::vector<cell_t> cells{{7, 5}, {5, 3}, {4, 4}, {6, 4}, {5, 6}, {3, 5}};
  sort_in_rings(cells, {5, 5}, 0.0f);
  // Ring 1 first: (4, 4) and (6, 4) share bucket 3, ordered by the sign of their angle difference;
  // the cell south is opposite. Then ring 2: north (5, 3), then east and west by bucket and angle.
  EXPECT_EQ(cells, (std::vector<cell_t>{{4, 4}, {6, 4}, {5, 6}, {5, 3}, {3, 5}, {7, 5}}));
}

// These cells come out by x, rising for directions 1 and 7 and falling for 3 and 5. (3, 3) and (3,
// 4) share a column and show the second key: the smaller y leads for 1 and 3, the larger for 5 and
// 7.
TEST(FollowerPlacement, AcrossTheFacing) {
  const std::vector<cell_t> cells{{5, 2}, {3, 4}, {4, 3}, {3, 3}, {6, 1}};
  struct case_t {
    int dir;
    std::vector<cell_t> order;
  };
  const case_t cases[] = {
      {1, {{3, 3}, {3, 4}, {4, 3}, {5, 2}, {6, 1}}},
      {3, {{6, 1}, {5, 2}, {4, 3}, {3, 3}, {3, 4}}},
      {5, {{6, 1}, {5, 2}, {4, 3}, {3, 4}, {3, 3}}},
      {7, {{3, 4}, {3, 3}, {4, 3}, {5, 2}, {6, 1}}},
  };
  for (const case_t& c : cases) {
    std::vector<cell_t> sorted = cells;
    sort_across_facing(sorted, c.dir);
    EXPECT_EQ(sorted, c.order) << c.dir;
  }
  std::vector<cell_t> north = cells;
  // Two cells have x 3, so for direction 0 the test checks the x of the front cell and leaves
  // their mutual order open.
  sort_across_facing(north, 0);
  EXPECT_EQ(north.front().x, 3);  // the westmost first
  EXPECT_EQ(north.back(), (cell_t{6, 1}));
}

TEST(CandidateOrderings, StableWithTheirKeys) {
  // The second number is the rank and the higher one wins: directions 1 and 3 with rank 5 come
  // before 0 and 2 with rank 3. Equal ranks keep their input order.
  std::vector<direction_rank_t> ranks{{0, 3}, {1, 5}, {2, 3}, {3, 5}};
  sort_direction_ranks(ranks);
  EXPECT_EQ(ranks[0].dir, 1);
  EXPECT_EQ(ranks[1].dir, 3);
  EXPECT_EQ(ranks[2].dir, 0);
  EXPECT_EQ(ranks[3].dir, 2);
  std::vector<approach_candidate_t> approach{
      {2.0f, 1, 1, 1, 0}, {1.0f, 2, 1, 0, 1}, {0.5f, 2, 1, 0, 2}, {3.0f, 1, 2, 0, 3}};
  // The last number of each entry marks its input position. The two entries whose second number is
  // 2 lead, the smaller distance of 0.5 before 1.0. Entry 3 then precedes entry 0 although 3.0 is
  // above 2.0, so the float is not the first key.
  sort_approach_candidates(approach);
  EXPECT_EQ(approach[0].f4, 2);
  EXPECT_EQ(approach[1].f4, 1);
  EXPECT_EQ(approach[2].f4, 3);
  EXPECT_EQ(approach[3].f4, 0);
  std::vector<path_candidate_t> paths{{0, 4, 2, 0, 0, 0}, {0, 3, 2, 0, 0, 1}, {0, 9, 1, 0, 0, 2}};
  sort_path_candidates(paths);
  EXPECT_EQ(paths[0].dir, 2);
  EXPECT_EQ(paths[1].dir, 1);
  std::vector<summon_cell_t> summons{{2, 1, 0}, {1, 1, 5}, {1, 1, 2}, {0, 2, 0}};
  // Value alone does not set this order: the entry of value 5 comes first, but the one of value 2
  // ends up last, behind both entries of value 0.
  sort_summon_cells(summons, 1);
  EXPECT_EQ(summons[0].value, 5);
  EXPECT_EQ(summons[3].value, 2);
}

// Units of no battle: the distance orderings need only their areas.
class LooseUnits : public data_test::items_test_t {
 protected:
  LooseUnits() { add_unit(data_test::unit(race, 0)); }
  // All units get the same id, which does no harm because they enter no battle and the test tells
  // them apart by pointer. The race record is added in the constructor, before the lookup here.
  static unit_ptr unit(int x, int z) {
    unit_make_t m;
    m.id = 0x20000001;
    m.record = sorvane::data::find_unit_record(race);
    m.type = 0x100;
    m.x = x;
    m.z = z;
    m.seeds = 1;
    return std::make_shared<enemy_unit_t>(m);
  }
};

// A centre of NaN makes every less-than comparison false, so unplaced units need a rule of their
// own for the sort to have a consistent order. Of the 40 units, i = 0, 3, ... 39 gives 14 without
// an area and leaves 26 placed.
TEST_F(LooseUnits, UnitsWithoutAnAreaSortLast) {
  std::vector<unit_ptr> units;
  std::vector<unit_ptr> unplaced;
  for (int i = 0; i < 40; ++i) {
    if (i % 3 == 0) {
      units.push_back(unit(INT32_MIN, INT32_MIN));
      unplaced.push_back(units.back());
    } else {
      units.push_back(unit((i * 7) % 13, (i * 5) % 11));
    }
  }
  sort_units_by_distance(units, {6.0f, 5.0f});
  const std::size_t placed = units.size() - unplaced.size();
  // The loop stops before the last placed unit, since a comparison with the NaN distance of the
  // next one would fail. Equal distances may stand in either order.
  for (std::size_t i = 0; i + 1 < placed; ++i) {
    const auto d = [](const unit_ptr& u) { return squared_distance(area_centre(u->area()), {6.0f, 5.0f}); };
    EXPECT_LE(d(units[i]), d(units[i + 1]));
  }
  // Compares pointers, so the unplaced units must also have kept their input order.
  EXPECT_EQ(std::vector<unit_ptr>(units.begin() + static_cast<std::ptrdiff_t>(placed), units.end()), unplaced);
  EXPECT_TRUE(std::isnan(area_centre(unplaced.front()->area()).x));
}

class UnitOrderings : public battle_test::battle_test_t {
 protected:
  UnitOrderings() { add_unit(data_test::unit(race, 0)); }
  std::shared_ptr<enemy_unit_t> unit(int x, int z, std::uint32_t type = 0x100) {
    unit_make_t m = battle_test::make_of(*battle, race, type);
    m.x = x;
    m.z = z;
    auto u = std::make_shared<enemy_unit_t>(m);
    battle->insert_unit(u);
    return u;
  }
  // Member initialisers run before the constructor body, so the battle exists before the race
  // record is added; units are built later, in the test.
  std::shared_ptr<system_t> battle = make();
};

// Bit 0x2 in the type marks a valet. Both sorts are stable: valets b and d move ahead of a and c,
// then the ranks put c (1) before a (2), and the unranked b and d follow in the order they had.
TEST_F(UnitOrderings, ValetsFirstAndRanks) {
  const auto a = unit(1, 1, 0x100);
  const auto b = unit(2, 1, 0x2);
  const auto c = unit(3, 1, 0x100);
  const auto d = unit(4, 1, 0x2);
  std::vector<unit_ptr> list{a, b, c, d};
  sort_valets_first(list, [](const unit_ptr& u) { return u.get(); });
  EXPECT_EQ(list, (std::vector<unit_ptr>{b, d, a, c}));
  const std::map<std::int32_t, std::int32_t> ranks{{a->id(), 2}, {c->id(), 1}};
  sort_by_rank(list, ranks, [](const unit_ptr& u) { return u->id(); });
  EXPECT_EQ(list, (std::vector<unit_ptr>{c, a, b, d}));
  // The second a is not next to the first, so dropping only neighbouring duplicates would leave
  // five entries.
  list.push_back(a);
  unique_units(list);
  EXPECT_EQ(list.size(), 4u);
  drop_flagged_units(list);
  // The finders search the battle's units, not the sorted list. Both b and d match the 0x2 filter
  // below, and b was inserted first.
  EXPECT_EQ(find_unit_at_cell(*battle, {3, 1}), c);
  EXPECT_EQ(find_unit_overlapping(*battle, {0, 0, 9, 9}, [](const unit_t& u) { return (u.type & 0x2u) != 0; }), b);
  EXPECT_EQ(find_unit_at_cell(*battle, {8, 8}), nullptr);
}

}  // namespace
