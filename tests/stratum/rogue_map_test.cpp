// The floor generator: the plan, its expansion into cells, the single-room grid and the floor image.
#include "stratum/rogue_map.h"

#include <algorithm>
#include <deque>
#include <string>

#include <gtest/gtest.h>

#include "stratum_test_support.h"

namespace ROGUE {
namespace {

using sorvane::Xorshift::xorshift_t;

// The three tables are indexed by side and share the order west, north, east, south; changing the
// order in one breaks the walks that combine them.
constexpr int kOpposite[4] = {CRogueMap::E, CRogueMap::S, CRogueMap::W, CRogueMap::N};
constexpr int kDx[4] = {-1, 0, 1, 0};
constexpr int kDy[4] = {0, -1, 0, 1};

// A failure is recorded with its seed but does not stop the caller, which then goes on with
// whatever map came back.
CRogueMap generate(std::uint32_t n, const CRogueMap::SCreateParam& param = CRogueMap::kDefaultParam) {
  CRogueMap map;
  const auto seed = stratum_test::seed_for(n);
  EXPECT_TRUE(map.CreateRogueMap(param, &seed)) << "seed " << n;
  return map;
}

// The number of cells walkable (floor set) from the first one, through the four neighbours.
std::size_t reachable_floor_cells(const CRogueMap& map, std::size_t& floor_total) {
  // The total goes out through the parameter and the reached count is returned; the floor is
  // connected when they are equal. A map with no floor at all gives 0 for both and passes that
  // comparison.
  floor_total = static_cast<std::size_t>(std::count_if(map.floor_cells.begin(), map.floor_cells.end(),
                                                       [](const CRogueMap::SCell& c) { return c.floor != 0; }));
  std::vector<bool> seen(map.floor_cells.size());
  std::deque<int> queue;
  for (std::size_t i = 0; i < map.floor_cells.size(); ++i) {
    if (map.floor_cells[i].floor) {
      queue.push_back(static_cast<int>(i));
      // Cells are marked when queued, not when taken out, so a cell with several reached
      // neighbours is counted once.
      seen[i] = true;
      break;
    }
  }
  std::size_t count = 0;
  while (!queue.empty()) {
    const int i = queue.front();
    queue.pop_front();
    ++count;
    for (int side = 0; side < 4; ++side) {
      const int x = i % map.floor_width + kDx[side];
      const int y = i / map.floor_width + kDy[side];
      // Has to come before the index is formed: one step west from column 0 would otherwise land
      // on the last cell of the row above.
      if (x < 0 || y < 0 || x >= map.floor_width || y >= map.floor_height) continue;
      const auto n = static_cast<std::size_t>(x + y * map.floor_width);
      if (seen[n] || !map.floor_cells[n].floor) continue;
      seen[n] = true;
      queue.push_back(static_cast<int>(n));
    }
  }
  return count;
}

TEST(RogueMapTest, SameSeedSamePlanAndTheCallersSeedIsUnchanged) {
  const auto seed = stratum_test::seed_for(42);
  const auto copy = seed;
  CRogueMap a;
  CRogueMap b;
  ASSERT_TRUE(a.CreateRogueMap(CRogueMap::kDefaultParam, &seed));
  // A copy, to be compared after the second run. The extra draw that follows moves the shared
  // generator on, so equal states at the end show that the seed was loaded afresh.
  const auto after_first = sorvane::Xorshift::shared_state();
  sorvane::Xorshift::shared_next();  // whatever the shared generator holds, the seed decides
  ASSERT_TRUE(b.CreateRogueMap(CRogueMap::kDefaultParam, &seed));
  EXPECT_EQ(seed, copy);
  EXPECT_EQ(sorvane::Xorshift::shared_state(), after_first);  // generation leaves the generator advanced
  EXPECT_EQ(a.cells, b.cells);
  EXPECT_EQ(a.rooms, b.rooms);
  EXPECT_EQ(a.floor_cells, b.floor_cells);
  EXPECT_EQ(a.floor_rooms, b.floor_rooms);
  // Guards against a generator that ignores its seed, which would pass every comparison above.
  CRogueMap c = generate(43);
  EXPECT_NE(a.floor_cells, c.floor_cells);
}

TEST(RogueMapTest, ThousandSeedsMakeConnectedSymmetricFloors) {
  for (std::uint32_t n = 0; n < 1000; ++n) {
    CRogueMap map = generate(n);
    SCOPED_TRACE("seed " + std::to_string(n));
    ASSERT_EQ(map.rooms.size(), 9u);
    EXPECT_EQ(map.count_regions(), 1);
    for (const auto& r : map.rooms) {
      EXPECT_TRUE(r.w >= 1 && r.w <= 2 && r.h >= 1 && r.h <= 2);
    }
    for (int i = 0; i < map.width * map.height; ++i) {
      const auto& block = map.cells[static_cast<std::size_t>(i)];
      for (int side = 0; side < 4; ++side) {
        // Zero is a side that was never decided; each side must end up as a wall or an opening.
        ASSERT_NE(block.side[side], 0) << "block " << i;
        const int x = i % map.width + kDx[side];
        const int y = i / map.width + kDy[side];
        if (x < 0 || y < 0 || x >= map.width || y >= map.height) {
          // A side on the edge of the plan has no neighbour to open to, and the continue keeps the
          // lookup below inside the plan.
          EXPECT_EQ(block.side[side], CRogueMap::kWall);
          continue;
        }
        const auto& other = map.cells[static_cast<std::size_t>(x + y * map.width)];
        const int back = other.side[kOpposite[side]];
        // The two sides of a shared edge must agree. A wall is a wall from both blocks. An opening
        // holds the kind of the block it leads to, except that one of the pair may hold kForced
        // instead, and then the opposite side must name the kind of the block with the forced
        // side.
        if (block.side[side] == CRogueMap::kWall) {
          EXPECT_EQ(back, CRogueMap::kWall) << "block " << i << " side " << side;
        } else if (block.side[side] == CRogueMap::kForced) {
          EXPECT_EQ(back, block.kind);
        } else {
          EXPECT_EQ(block.side[side], other.kind) << "block " << i << " side " << side;
          EXPECT_TRUE(back == block.kind || back == CRogueMap::kForced) << "block " << i << " side " << side;
        }
      }
    }
    EXPECT_TRUE(map.floor_width >= 55 && map.floor_width <= 70);
    EXPECT_TRUE(map.floor_height >= 55 && map.floor_height <= 70);
    std::size_t total = 0;
    // The plan was checked block by block above; this checks the expanded cells, where a corridor
    // could still fail to meet its room.
    EXPECT_EQ(reachable_floor_cells(map, total), total);
    for (std::size_t r = 0; r < map.floor_rooms.size(); ++r) {
      const auto& room = map.floor_rooms[r];
      EXPECT_GE(room.w, 6);
      EXPECT_GE(room.h, 6);
      // No corridor runs through a room, and the room's cells are exactly its rectangle.
      int x0, y0, x1, y1;
      // Cells number their rooms from 1, so floor_rooms[r] is room r + 1.
      ASSERT_TRUE(map.FindRoomBounds(static_cast<int>(r) + 1, x0, y0, x1, y1));
      // The bounds are inclusive, hence the + 1 in width and height: columns 4 to 9 are 6 wide.
      EXPECT_EQ((CRogueMap::SRoom{x0, y0, x1 - x0 + 1, y1 - y0 + 1}), room);
      for (int y = room.y; y < room.y + room.h; ++y) {
        for (int x = room.x; x < room.x + room.w; ++x) {
          // The bounds give just the outermost cells of the room. This catches a cell inside them
          // that a corridor or another room has taken over.
          EXPECT_EQ(map.floor_cells[static_cast<std::size_t>(x + y * map.floor_width)].room, static_cast<int>(r) + 1);
        }
      }
    }
  }
}

TEST(RogueMapTest, RoomsOfTwoByTwoBlocksHaveInteriorSides) {
  // Not every seed yields such a room, so the search runs over up to 50 seeds, and the final check
  // keeps the test from passing without having examined one.
  bool seen = false;
  for (std::uint32_t n = 0; n < 50 && !seen; ++n) {
    CRogueMap map = generate(n);
    for (const auto& r : map.rooms) {
      if (r.w != 2 || r.h != 2) continue;
      seen = true;
      // The top-left and bottom-right blocks have, between them, one side on each of the four
      // edges inside the room.
      const auto& tl = map.cells[static_cast<std::size_t>(r.x + r.y * map.width)];
      const auto& br = map.cells[static_cast<std::size_t>(r.x + 1 + (r.y + 1) * map.width)];
      EXPECT_EQ(tl.side[CRogueMap::E], 3);
      EXPECT_EQ(tl.side[CRogueMap::S], 3);
      EXPECT_EQ(br.side[CRogueMap::W], 3);
      EXPECT_EQ(br.side[CRogueMap::N], 3);
    }
  }
  EXPECT_TRUE(seen);
}

TEST(RogueMapTest, ImpossibleParametersFailWithTheSplitRectError) {
  struct bad_case {
    const char* what;
    CRogueMap::SCreateParam param;
  };
  // The first eight numbers are the plan's width and height in blocks, the smallest room width and
  // height, the largest width and height, and the smallest and largest room count. The first case
  // asks for 30 rooms on 25 blocks.
  const bad_case cases[] = {
      {"too many rooms", {5, 5, 1, 1, 1, 1, 30, 30, 10, 10, 13, 13, 6, 6}},
      {"zero room size", {5, 5, 0, 1, 2, 2, 9, 9, 10, 10, 13, 13, 6, 6}},
      {"empty plan", {0, 5, 1, 1, 2, 2, 1, 1, 10, 10, 13, 13, 6, 6}},
      {"count minimum above maximum", {5, 5, 1, 1, 2, 2, 4, 2, 10, 10, 13, 13, 6, 6}},
      {"a room size maximum below 1", {5, 5, 1, 1, 0, 2, 1, 1, 10, 10, 13, 13, 6, 6}},
      // A minimum above its maximum is checked as given: four rooms of 3 x 3 do not fit on 5 x 5 blocks.
      {"minima above the maxima and the plan", {5, 5, 3, 3, 1, 1, 4, 4, 10, 10, 13, 13, 6, 6}},
      // Passes the first check, but every one of 64 blocks would have to draw a room start: the
      // retries are capped instead of running for ever.
      {"never enough rooms", {8, 8, 1, 1, 1, 1, 64, 64, 10, 10, 13, 13, 6, 6}},
  };
  for (const bad_case& c : cases) {
    // A new capture for each case, so the message of an earlier case cannot satisfy the check.
    stratum_test::log_capture_t log;
    CRogueMap map;
    const auto seed = stratum_test::seed_for(1);
    EXPECT_FALSE(map.CreateRogueMap(c.param, &seed)) << c.what;
    // Parameters refused at once and plans given up after too many retries end in the same
    // message.
    EXPECT_NE(log.text().find("CreateRogueMap: SplitRect error."), std::string::npos) << c.what;
  }
}

// A room size range given in the wrong order is drawn with its ends swapped, and a count minimum
// below 1 needs no room: the plan is made, not refused.
TEST(RogueMapTest, ARoomSizeRangeInTheWrongOrderIsSwapped) {
  struct case_t {
    const char* what;
    CRogueMap::SCreateParam param;
  };
  const case_t cases[] = {
      {"width minimum above maximum", {5, 5, 3, 1, 2, 2, 1, 1, 10, 10, 13, 13, 6, 6}},
      {"height minimum above maximum", {5, 5, 1, 2, 2, 1, 2, 2, 10, 10, 13, 13, 6, 6}},
      {"a negative count minimum", {5, 5, 1, 1, 2, 2, -1, 3, 10, 10, 13, 13, 6, 6}},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const auto& p = c.param;
    for (std::uint32_t n = 0; n < 20; ++n) {
      CRogueMap map = generate(n, p);
      EXPECT_EQ(map.count_regions(), 1);
      // Compared as int, because a minimum of -1 turned into an unsigned size would become a huge
      // number. For that case the check holds for any count.
      EXPECT_GE(static_cast<int>(map.rooms.size()), p.room_min);
      for (const CRogueMap::SRoom& room : map.rooms) {
        // The expected range is put in order the same way: a width given as 3 to 2 must lie within
        // 2 to 3.
        EXPECT_GE(room.w, std::min(p.room_min_w, p.room_max_w));
        EXPECT_LE(room.w, std::max(p.room_min_w, p.room_max_w));
        EXPECT_GE(room.h, std::min(p.room_min_h, p.room_max_h));
        EXPECT_LE(room.h, std::max(p.room_min_h, p.room_max_h));
      }
    }
  }
}

TEST(RogueMapTest, OtherParameterSetsStillMakeConnectedFloors) {
  const CRogueMap::SCreateParam sets[] = {
      {3, 3, 1, 1, 3, 3, 1, 4, 7, 7, 7, 7, 3, 3},      // small plan, narrow blocks
      {6, 4, 2, 1, 3, 2, 2, 5, 8, 9, 12, 14, 12, 20},  // room minimum beyond the blocks
      {1, 1, 1, 1, 1, 1, 1, 1, 10, 10, 10, 10, 6, 6},  // one room
  };
  for (const auto& param : sets) {
    for (std::uint32_t n = 0; n < 50; ++n) {
      CRogueMap map = generate(n, param);
      std::size_t total = 0;
      // Cells and blocks are both checked, since a connected plan can still be expanded into cells
      // that do not meet, above all with narrow blocks or oversized rooms.
      EXPECT_EQ(reachable_floor_cells(map, total), total) << n;
      EXPECT_EQ(map.count_regions(), 1);
    }
  }
}

TEST(RogueMapTest, AnOpenCorridorBlockBecomesACross) {
  // A plus of corridor blocks in a 3 x 3 plan, corners rock, every side toward the centre open.
  CRogueMap map;
  map.width = 3;
  map.height = 3;
  map.cells.assign(9, CRogueMap::SGenCell{});
  for (int i = 0; i < 9; ++i) {
    auto& block = map.cells[static_cast<std::size_t>(i)];
    // The odd indices 1, 3, 5 and 7 are the arms and 4 is the centre; 0, 2, 6 and 8 are the
    // corners.
    block.kind = i % 2 == 1 || i == 4 ? CRogueMap::kCorridor : CRogueMap::kRock;
    block.room = -1;
    for (int& side : block.side) side = CRogueMap::kWall;
  }
  // Opens both faces of each shared edge, as the sides must agree. The neighbour's index is 4 + dx
  // + 3 * dy: 3 to the west, 1 to the north, 5 to the east and 7 to the south.
  for (int side = 0; side < 4; ++side) {
    map.cells[4].side[side] = CRogueMap::kCorridor;
    const int n = 4 + kDx[side] + 3 * kDy[side];
    map.cells[static_cast<std::size_t>(n)].side[kOpposite[side]] = CRogueMap::kCorridor;
  }
  // SetTip is called directly here and no seed is passed to it, so the shared generator is set by
  // hand to make the result repeatable.
  sorvane::Xorshift::shared_state() = stratum_test::seed_for(4);
  ASSERT_TRUE(map.SetTip(7, 7, 7, 7, 3, 3));
  // Three blocks of 7 cells take 21, and 3 more cells bring the width to 24.
  EXPECT_EQ(map.floor_width, 24);
  // All four ports of an open corridor block are one point, the junction, so any side can supply
  // it.
  const auto junction = map.cells[4].port[CRogueMap::N];
  for (int side = 0; side < 4; ++side) EXPECT_EQ(map.cells[4].port[side], junction);
  const auto kind_at = [&](int x, int y) {
    return map.floor_cells[static_cast<std::size_t>(x + y * map.floor_width)].kind;
  };
  EXPECT_EQ(kind_at(junction.x, junction.y), CRogueMap::kCorridor);
  for (int side = 0; side < 4; ++side) {
    // Two steps out along each arm show that the corridors really leave the junction in all four
    // directions.
    for (int step = 1; step <= 2; ++step) {
      EXPECT_EQ(kind_at(junction.x + kDx[side] * step, junction.y + kDy[side] * step), CRogueMap::kCorridor) << side;
    }
  }
  std::size_t total = 0;
  EXPECT_EQ(reachable_floor_cells(map, total), total);
  // Each cell remembers the plan block it was made from; the junction belongs to block 4.
  EXPECT_EQ(map.floor_cells[static_cast<std::size_t>(junction.x + junction.y * map.floor_width)].source, 4);
}

TEST(RogueMapTest, AssignMakesOneRoomOverTheGrid) {
  CRogueMap map;
  // Twelve cells match 4 x 3 but not 4 x 4, which would need 16.
  const std::vector<CRogueMap::SCell> grid(12, CRogueMap::SCell{1, 3, 1, 1, 0, 0, 0});
  EXPECT_FALSE(map.Assign(4, 4, grid));
  // A refused grid leaves the map empty instead of half filled.
  EXPECT_TRUE(map.floor_cells.empty());
  ASSERT_TRUE(map.Assign(4, 3, grid));
  // The plan is a single block holding one room, while the floor room is measured in cells and
  // spans the whole grid.
  EXPECT_EQ(map.rooms, (std::vector<CRogueMap::SRoom>{{0, 0, 1, 1}}));
  EXPECT_EQ(map.floor_rooms, (std::vector<CRogueMap::SRoom>{{0, 0, 4, 3}}));
  std::vector<sorvane::horizontal_t<int>> border;
  // With the room filling the grid there are no border cells to collect, and the call reports that
  // by returning false.
  EXPECT_FALSE(map.CollectRoomBorder(1, border));
  EXPECT_TRUE(border.empty());
  int x0, y0, x1, y1;
  EXPECT_TRUE(map.FindRoomBounds(1, x0, y0, x1, y1));
  EXPECT_EQ(x1, 3);
  // Only room 1 was assigned, so looking for room 2 fails.
  EXPECT_FALSE(map.FindRoomBounds(2, x0, y0, x1, y1));
}

TEST(RogueMapTest, ImageRoundTrip) {
  CRogueMap map = generate(7);
  // One field that must survive the round trip, and on the next cell one that is not kept.
  map.floor_cells[5].flags = 3;
  map.floor_cells[6].spare0 = 99;
  std::vector<std::uint8_t> image{0xAB};  // Save appends
  ASSERT_TRUE(map.Save(image));
  // One byte was there before. The fixed 1824 are a 16-byte header, 25 blocks of 60 bytes, a room
  // count with 9 rooms of 16, 12 bytes of floor size and cell count, and another count with 9
  // floor rooms of 16. Each cell adds 25.
  EXPECT_EQ(image.size(), 1 + 1824 + 25 * map.floor_cells.size());
  CRogueMap back;
  // Restore returns the number of bytes it used, here everything after the prefix.
  EXPECT_EQ(back.Restore(std::span(image).subspan(1)), image.size() - 1);
  // The spare value comes back as 0, so the original is cleared before the cells are compared.
  map.floor_cells[6].spare0 = 0;
  EXPECT_EQ(back.cells, map.cells);
  EXPECT_EQ(back.rooms, map.rooms);
  EXPECT_EQ(back.floor_cells, map.floor_cells);
  EXPECT_EQ(back.floor_rooms, map.floor_rooms);
  EXPECT_EQ(back.floor_width, map.floor_width);

  // A 60 x 60 floor from a 5 x 5 plan of 9 rooms is 91,824 bytes.
  CRogueMap sixty = map;
  sixty.floor_width = sixty.floor_height = 60;
  // The rooms copied from the map stay, so the fixed part is still 1824 and 3600 cells add 90,000.
  sixty.floor_cells.assign(3600, CRogueMap::SCell{});
  std::vector<std::uint8_t> sixty_image;
  sixty.Save(sixty_image);
  EXPECT_EQ(sixty_image.size(), 91824u);
}

TEST(RogueMapTest, DamagedImagesAreRefused) {
  CRogueMap map = generate(8);
  std::vector<std::uint8_t> image;
  map.Save(image);
  // The plan ends after the 16-byte header, made of version, width, height and block count, and 25
  // blocks of 60 bytes.
  const std::size_t plan_end = 16 + 25 * 60;
  // Returns a copy with one 4-byte value overwritten, lowest byte first, so each case has a single
  // fault and the rest of the image stays valid.
  const auto damaged = [&](std::size_t at, std::uint32_t value) {
    auto copy = image;
    for (int i = 0; i < 4; ++i) copy[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    return copy;
  };
  // Past the room count and 16 bytes for each room comes the floor's width, then its height at + 4
  // and its cell count at + 8.
  const std::size_t floor_at = plan_end + 4 + map.rooms.size() * 16;
  std::vector<std::vector<std::uint8_t>> cases = {
      damaged(0, 2),                      // version
      damaged(12, 24),                    // block count not width * height
      damaged(4, 0x7FFFFFFF),             // width with a count that cannot fit
      damaged(plan_end, 0x10000000),      // room count beyond the bytes
      damaged(plan_end, 0xFFFFFFFF),      // negative room count
      damaged(plan_end + 4, 7),           // room outside the plan
      damaged(floor_at, 1000),            // floor width with a cell count that disagrees
      damaged(floor_at + 8, 0xFFFFFF00),  // negative cell count
  };
  // An empty floor 0 wide and two billion high: no cells, yet every walk would run down its height.
  std::vector<std::uint8_t> thin;
  // The nine values are the version, plan width, height and block count, the room count, floor
  // width, height and cell count, and the floor room count. As 0 times any height is 0, the cell
  // count agrees and comparing the product alone would let this through.
  for (std::uint32_t v : {1u, 0u, 0u, 0u, 0u, 0u, 2046820607u, 0u, 0u})
    for (int i = 0; i < 4; ++i) thin.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  cases.push_back(thin);
  // The cuts leave nothing, part of the version, part of the blocks, half of the room count, and
  // all but the last byte.
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{100}, plan_end + 2, image.size() - 1}) {
    cases.emplace_back(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut));
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The target comes from another seed than the image, so a partly applied restore would show as
    // changed cells.
    CRogueMap target = generate(9);
    const auto before = target.floor_cells;
    stratum_test::log_capture_t log;
    EXPECT_EQ(target.Restore(cases[i]), 0u) << "case " << i;
    EXPECT_EQ(target.floor_cells, before) << "case " << i;
    EXPECT_NE(log.text().find("damaged floor image"), std::string::npos) << "case " << i;
  }
}

TEST(RogueMapTest, DumpDrawsThePlan) {
  CRogueMap map = generate(11);
  const auto lines = map.dump_lines();
  // Four lines before the plan, two for each of the 5 block rows, and two after it: 16.
  ASSERT_EQ(lines.size(), 4u + 2u * 5u + 2u);
  EXPECT_EQ(lines[0], std::string(33, '-'));
  EXPECT_EQ(lines[1], "room: 9");
  EXPECT_EQ(lines[2], "rink: 1");
  for (int y = 0; y < 5; ++y) EXPECT_EQ(lines[static_cast<std::size_t>(4 + 2 * y)].size(), 30u);
  EXPECT_NE(lines[4].find("00"), std::string::npos);  // room digits
  // A map without a plan gives no lines at all, not even the frame.
  EXPECT_TRUE(CRogueMap{}.dump_lines().empty());
}

}  // namespace
}  // namespace ROGUE
