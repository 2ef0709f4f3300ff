// The floor implementation and the floor handle: making floors, the room graph derived from the
// cells, routes and corridor ranges, the saved image cache and restore.
#include "stratum/stratum.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "floor_view_support.h"
#include "stratum/radar_textures.h"
#include "stratum_test_support.h"

namespace sorvane::stratum {
namespace {

using ROGUE::CRogueMap;

// Every test starts from the 11 x 5 two-room picture. The digits 1 and 2 in it become rooms 0 and
// 1 in the handle's numbering.
class PictureFloorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(floor.make_layout(nullptr, nullptr, stratum_test::build_two_rooms)); }
  // Cell numbers run row by row, so (4, 1) is 4 + 1 * 11 = 15. The 11 must match the width of the
  // picture.
  static grid_no at(int x, int y) { return x + y * 11; }
  stratum_t floor;
};

TEST_F(PictureFloorTest, RoomsExitsAndLinks) {
  const implement_t& impl = *floor.implementation();
  EXPECT_EQ(floor_size().width, 11);
  EXPECT_EQ(floor_size().cell_count, 55);
  // The map holds rooms as corner and size, while room_rect gives exclusive far edges: {1, 1, 3,
  // 3} becomes {1, 1, 4, 4}.
  EXPECT_EQ(floor.room_rect(0), (cell_rect_t{1, 1, 4, 4}));
  EXPECT_EQ(floor.room_rect(1), (cell_rect_t{9, 1, 10, 3}));
  EXPECT_EQ(floor.room_rect(2), (cell_rect_t{0, 0, 0, 0}));
  // These are the room's exits, the first corridor cells outside its rectangle, and not the cells
  // of the room itself.
  EXPECT_EQ(floor.room_cells(0), (std::vector<grid_no>{at(4, 1), at(4, 3)}));
  EXPECT_EQ(floor.room_cells(1), (std::vector<grid_no>{at(8, 1)}));
  EXPECT_TRUE(floor.room_cells(5).empty());

  // Three exits give two links, because the corridor between the rooms is reached from two of
  // them.
  ASSERT_EQ(impl.links.size(), 2u);
  const link_t& corridor = impl.links.begin()->second;  // traced from both ends, kept once
  EXPECT_EQ(corridor.room_a, 0);
  EXPECT_EQ(corridor.room_b, 1);
  EXPECT_EQ(corridor.cell_a, at(4, 1));
  EXPECT_EQ(corridor.cell_b, at(8, 1));
  EXPECT_EQ(corridor.cells, (std::vector<grid_no>{at(4, 1), at(5, 1), at(6, 1), at(7, 1), at(8, 1)}));
  const link_t& blind = std::next(impl.links.begin())->second;  // dead ends sort last
  EXPECT_EQ(blind.room_b, -1);
  EXPECT_EQ(blind.cells, (std::vector<grid_no>{at(4, 3), at(5, 3)}));

  // Corridor edge both ways, the walk across room 1 between its exits, nothing toward the dead end
  // beyond that.
  const auto& graph = impl.exit_graph;
  // Only exits are nodes: (4, 1), (4, 3) and (8, 1). The blind end at (5, 3) is not one.
  ASSERT_EQ(graph.size(), 3u);
  // A corridor edge counts cells with both ends included, so x = 4 to 8 gives 5 and not 4.
  EXPECT_EQ(graph.at(at(4, 1)).at(at(8, 1)).length, 5);
  // The edge points at the link's own cell set instead of holding a copy, so the links must stay
  // in place for as long as the graph is used.
  EXPECT_EQ(graph.at(at(8, 1)).at(at(4, 1)).cells, &corridor.cell_set);
  EXPECT_EQ(graph.at(at(4, 1)).at(at(4, 3)).length, 2);
  // An edge across a room has no corridor cells behind it, so code that reads the cells of an edge
  // must allow for null.
  EXPECT_EQ(graph.at(at(4, 3)).at(at(4, 1)).cells, nullptr);
}

TEST_F(PictureFloorTest, CellsAndRooms) {
  // With 55 cells the valid numbers are 0 to 54. The first number past either end reads as rock
  // without a room.
  for (grid_no n : {-1, 55}) {
    EXPECT_EQ(floor.cell(n).kind, CRogueMap::kRock);
    EXPECT_EQ(floor.cell(n).room, -1);
  }
  EXPECT_EQ(floor.room_of_cell(at(6, 1)), -1);
  EXPECT_EQ(floor.room_of_cell(at(2, 2)), 0);
  EXPECT_EQ(floor.room_of_cell(at(0, 0)), -1);
}

TEST_F(PictureFloorTest, Routes) {
  const grid_no a = at(1, 1);
  const grid_no b = at(9, 2);
  const route_t route = floor.find_route(a, b);
  // A route lists waypoints, not each step: the start, the exits passed and the goal.
  EXPECT_EQ(route.cells, (std::vector<grid_no>{a, at(4, 1), at(8, 1), b}));
  // 3 steps from (1, 1) to the exit, 5 cells of corridor, then one step across and one down from
  // (8, 1) to (9, 2).
  EXPECT_EQ(route.length, 3 + 5 + 2);  // the walk
  const route_t back = floor.find_route(b, a);
  EXPECT_EQ(back.cells, (std::vector<grid_no>{b, at(8, 1), at(4, 1), a}));

  // This cell lies on the only corridor between the rooms, so blocking it leaves no way round. A
  // failed search gives no cells and length 0.
  const grid_no blocked[] = {at(6, 1)};
  const route_t none = floor.find_route(a, b, blocked);
  EXPECT_TRUE(none.cells.empty());
  EXPECT_EQ(none.length, 0);

  const route_t same_room = floor.find_route(at(1, 1), at(3, 3), blocked);  // crowded or not
  EXPECT_EQ(same_room.cells, (std::vector<grid_no>{at(1, 1), at(3, 3)}));
  // The length within one room is 2 here, not the 4 that the offsets of 2 and 2 would add up to.
  EXPECT_EQ(same_room.length, 2);

  // Length 0 alone does not mean failure: a route to the start cell itself also has length 0, but
  // holds that one cell.
  const route_t stay = floor.find_route(at(6, 1), at(6, 1));
  EXPECT_EQ(stay.cells, (std::vector<grid_no>{at(6, 1)}));
  EXPECT_EQ(stay.length, 0);

  // From inside a corridor the route goes straight to the exit on the goal's side. That part
  // counts steps, 2 from x = 6 to x = 8, and (8, 1) to the goal adds 2.
  const route_t from_corridor = floor.find_route(at(6, 1), b);
  EXPECT_EQ(from_corridor.cells, (std::vector<grid_no>{at(6, 1), at(8, 1), b}));
  EXPECT_EQ(from_corridor.length, 2 + 2);
}

TEST_F(PictureFloorTest, CorridorBetween) {
  // The result holds the cells strictly between the two given ones, so x = 4 to 7 yields 5 and 6.
  const corridor_span_t ahead = floor.corridor_between(at(4, 1), at(7, 1));
  EXPECT_TRUE(ahead.found);
  EXPECT_FALSE(ahead.reversed);
  EXPECT_EQ(std::vector<grid_no>(ahead.cells.begin(), ahead.cells.end()), (std::vector<grid_no>{at(5, 1), at(6, 1)}));
  const corridor_span_t behind = floor.corridor_between(at(7, 1), at(4, 1));
  EXPECT_TRUE(behind.found);
  // Reversed means that the request runs against the order in which the link stores its cells. The
  // cells stay in stored order, so a walker starting at x = 7 reads them from the back.
  EXPECT_TRUE(behind.reversed);
  EXPECT_EQ(behind.cells.back(), at(6, 1));  // the next step from a toward b
  const corridor_span_t one_between = floor.corridor_between(at(5, 1), at(7, 1));
  EXPECT_EQ(std::vector<grid_no>(one_between.cells.begin(), one_between.cells.end()), (std::vector<grid_no>{at(6, 1)}));
  const corridor_span_t touching = floor.corridor_between(at(5, 1), at(6, 1));
  // Neighbouring cells are found with nothing between them, so callers must test found and not
  // whether the cells are empty.
  EXPECT_TRUE(touching.found);
  EXPECT_TRUE(touching.cells.empty());
  const grid_no excluded[] = {at(6, 1)};
  EXPECT_FALSE(floor.corridor_between(at(4, 1), at(7, 1), excluded).found);
  // The same cell twice, or a cell inside a room, gives no corridor.
  EXPECT_FALSE(floor.corridor_between(at(4, 1), at(4, 1)).found);
  EXPECT_FALSE(floor.corridor_between(at(2, 2), at(6, 1)).found);
  EXPECT_FALSE(floor.corridor_between(at(4, 1), at(5, 3)).found);  // two corridors
}

TEST(StratumTest, SingleRoomFloor) {
  stratum_t floor;
  // The starting values are ones no room can have, so the check below proves that the call wrote
  // the size.
  horizontal_t<int> size{-1, -1};
  ASSERT_TRUE(floor.make_rogue_floor(stratum_test::seed_for(0), nullptr, nullptr, 1, 3, &size));
  EXPECT_EQ(size, (horizontal_t<int>{21, 15}));  // no btRoom rows
  const implement_t& impl = *floor.implementation();
  // The floor is the room plus a margin of rock: 2 + 21 + 2 = 25 wide and 2 + 15 + 3 = 20 high.
  EXPECT_EQ(impl.width, 25);
  EXPECT_EQ(impl.height, 20);
  EXPECT_EQ(floor_size().cell_count, 500);
  EXPECT_EQ(floor.room_rect(0), (cell_rect_t{2, 2, 23, 17}));
  EXPECT_TRUE(floor.room_cells(0).empty());
  EXPECT_TRUE(impl.links.empty());
  EXPECT_TRUE(impl.exit_graph.empty());
  // (2, 2) is the room's first cell, and its left neighbour still belongs to the margin.
  EXPECT_EQ(floor.cell(2 + 2 * 25).source, 1);
  EXPECT_EQ(floor.cell(1 + 2 * 25).kind, CRogueMap::kRock);
  // A floor exists: a second one is refused and the first kept.
  EXPECT_FALSE(floor.make_single_room_floor({5, 5}, nullptr, nullptr));
  EXPECT_EQ(floor.implementation(), &impl);
}

TEST(StratumTest, FailedBuildsLeaveNoFloorAndTheSizeUnpublished) {
  // The floor size is shared state outside the handle. Known values are set first, 10 x 8 = 80
  // cells, so that a failed build which published its own size would show.
  set_floor_size(10, 8);
  stratum_t floor;
  // The builder fills a 3 x 3 map before it throws, so the half-made map has to be dropped and the
  // exception turned into a false return.
  EXPECT_FALSE(floor.make_layout(nullptr, nullptr, [](CRogueMap& map) {
    map.Assign(3, 3, std::vector<CRogueMap::SCell>(9));
    throw std::domain_error("rouge map error.");
  }));
  EXPECT_FALSE(floor.make_layout(nullptr, nullptr, build_callback_t{}));
  EXPECT_FALSE(floor.make_single_room_floor({0, 4}, nullptr, nullptr));
  EXPECT_FALSE(floor.make_single_room_floor({5000, 4}, nullptr, nullptr));
  EXPECT_FALSE(floor.has_floor());
  EXPECT_EQ(floor_size().width, 10);
  EXPECT_EQ(floor_size().cell_count, 80);
  const CRogueMap::SCreateParam impossible{5, 5, 1, 1, 1, 1, 30, 30, 10, 10, 13, 13, 6, 6};
  // The callback returns nothing, so it reports a refused plan by throwing.
  EXPECT_FALSE(floor.make_layout(nullptr, nullptr, [&](CRogueMap& map) {
    if (!map.CreateRogueMap(impossible, nullptr)) throw std::domain_error("rouge map error.");
  }));
  EXPECT_TRUE(floor.make_single_room_floor({4, 4}, nullptr, nullptr));  // a later attempt may work
}

// A corridor as long as a large floor has cells is traced without a frame of the machine's stack
// per cell: one room cell and a blind corridor of 199,999 cells in a row.
TEST(StratumTest, ACorridorOfTwoHundredThousandCellsIsTraced) {
  constexpr int kWidth = 200000;
  stratum_t floor;
  ASSERT_TRUE(floor.make_layout(nullptr, nullptr, [](CRogueMap& map) {
    map.floor_width = kWidth;
    map.floor_height = 1;
    // All cells start as corridor and the first is then overwritten as the room. With a single
    // row, a cell's number equals its x.
    map.floor_cells.assign(kWidth, CRogueMap::SCell{0, CRogueMap::kCorridor, -1, 1, 0, 0, 0});
    map.floor_cells[0] = CRogueMap::SCell{0, CRogueMap::kRoom, 1, 1, 0, 0, 0};
    map.width = map.height = 1;
    map.cells.assign(1, CRogueMap::SGenCell{});
    map.cells[0].kind = CRogueMap::kRoom;
    map.cells[0].room = 1;
    for (int& side : map.cells[0].side) side = CRogueMap::kWall;
    // East is the only open side, and its port is the first corridor cell, (1, 0), where the trace
    // begins.
    map.cells[0].side[CRogueMap::E] = CRogueMap::kCorridor;
    map.cells[0].port[CRogueMap::E] = {1, 0};
    map.rooms = {{0, 0, 1, 1}};
    map.floor_rooms = {{0, 0, 1, 1}};
  }));
  const implement_t& impl = *floor.implementation();
  ASSERT_EQ(impl.links.size(), 1u);
  const link_t& blind = impl.links.begin()->second;
  EXPECT_EQ(blind.room_b, -1);
  // The trace covers cells 1 to 199,999, which is kWidth - 1 of them, and ends on the last cell of
  // the row.
  EXPECT_EQ(blind.cells.size(), std::size_t{kWidth - 1});
  EXPECT_EQ(blind.cell_b, kWidth - 1);
}

// The generator's largest plan (64 x 64 blocks of up to 256 cells) would make a floor of some 16,000
// cells a side: it is refused with a line naming the size, as is a saved floor beyond the bound.
TEST(StratumTest, AFloorBeyondTheLargestSideIsRefused) {
  struct plan_case_t {
    CRogueMap::SCreateParam param;
    const char* said;
  };
  // The second plan is too large on one side only: 5 x 13 = 65 cells wide, but 200 x 13 = 2,600
  // high.
  const plan_case_t cases[] = {
      {{64, 64, 1, 1, 1, 1, 1, 1, 256, 256, 256, 256, 6, 6}, "a plan of 64 x 64 blocks of up to 256 x 256 cells"},
      {{5, 200, 1, 1, 1, 1, 1, 1, 10, 10, 13, 13, 6, 6}, "a plan of 5 x 200 blocks of up to 13 x 13 cells"},
  };
  for (const plan_case_t& c : cases) {
    // A fresh capture per case keeps one plan's log lines from satisfying the checks of the next.
    stratum_test::log_capture_t log;
    stratum_t floor;
    EXPECT_FALSE(floor.make_layout(nullptr, nullptr, [&](CRogueMap& map) {
      if (!map.CreateRogueMap(c.param, nullptr)) throw std::domain_error("rouge map error.");
    }));
    EXPECT_FALSE(floor.has_floor());
    EXPECT_NE(log.text().find(c.said), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("CreateRogueMap: SetTip error."), std::string::npos) << log.text();
  }
  // The default plan stays well within.
  stratum_t floor;
  EXPECT_TRUE(floor.make_layout(nullptr, nullptr, [](CRogueMap& map) {
    if (!map.CreateRogueMap(CRogueMap::kDefaultParam, nullptr)) throw std::domain_error("rouge map error.");
  }));
}

// Whether every cell of the walk is a four-neighbour of the one before.
bool is_walk(const std::vector<grid_no>& cells, int width) {
  for (std::size_t i = 1; i < cells.size(); ++i) {
    // Cell numbers differ by 1 for a step sideways and by the width for a step up or down.
    const int d = std::abs(cells[i] - cells[i - 1]);
    if (d != 1 && d != width) return false;
  }
  return true;
}

TEST(StratumTest, GeneratedFloorsHaveACompleteRoomGraph) {
  for (std::uint32_t n = 0; n < 200; ++n) {
    SCOPED_TRACE("seed " + std::to_string(n));
    stratum_t floor;
    ASSERT_TRUE(floor.make_rogue_floor(stratum_test::seed_for(n), nullptr, nullptr, 0, 1));
    const implement_t& impl = *floor.implementation();
    ASSERT_EQ(impl.room_count, 9);
    for (const auto& [key, link] : impl.links) {
      EXPECT_TRUE(is_walk(link.cells, impl.width));
      EXPECT_EQ(link.cells.front(), link.cell_a);
      // Dead ends have room_b at -1; other links keep the lower room first. Equality is allowed
      // because a corridor may lead back to the room it left.
      EXPECT_TRUE(link.room_b == -1 || link.room_a <= link.room_b);
    }
    for (const auto& [from, edges] : impl.exit_graph) {
      // Each edge must exist in both directions with one length. A missing return edge makes at()
      // throw, which fails the test.
      for (const auto& [to, edge] : edges) EXPECT_EQ(impl.exit_graph.at(to).at(from).length, edge.length);
    }
    for (int r = 0; r < impl.room_count; ++r) {
      EXPECT_FALSE(floor.room_cells(r).empty());
      for (grid_no exit : floor.room_cells(r)) EXPECT_EQ(floor.cell(exit).kind, CRogueMap::kCorridor);
    }
    // Every room reaches every other.
    for (int r = 1; r < impl.room_count; ++r) {
      // Starting from room 0 is enough: the edges run both ways, so rooms that all connect to it
      // also connect to each other.
      const auto from = impl.room_rects[0];
      const auto to = impl.room_rects[static_cast<std::size_t>(r)];
      const route_t route = floor.find_route(from.x0 + from.y0 * impl.width, to.x0 + to.y0 * impl.width);
      ASSERT_GE(route.cells.size(), 2u) << "room " << r;
      EXPECT_GT(route.length, 0);
    }
  }
}

TEST(StratumTest, SaveImageCacheAndRestore) {
  stratum_test::memory_radar_t radar;
  stratum_t floor;
  ASSERT_TRUE(floor.make_rogue_floor(stratum_test::seed_for(5), nullptr, nullptr, 0, 1, nullptr, &radar));
  EXPECT_EQ(radar.created, 1);
  // The radar texture is four texels wide per floor cell.
  EXPECT_EQ(radar.width, 4 * floor.implementation()->width);
  EXPECT_TRUE(radar.named_with_open_map);
  implement_t& impl = *floor.implementation();
  // A new floor counts as changed, so the first save really encodes. That is why the flag written
  // directly into cell 10 below gets into the image.
  EXPECT_TRUE(impl.explored_changed);
  impl.map->floor_cells[10].flags = 2;
  const std::vector<std::uint8_t> first = floor.save_image();
  EXPECT_FALSE(impl.explored_changed);
  // The image has a fixed part of 1824 bytes and 25 bytes per cell; a floor of 500 cells would
  // take 14,324.
  EXPECT_EQ(first.size(), 1824u + 25u * static_cast<std::size_t>(impl.cell_count));
  // Untouched: the same bytes without encoding again (a change the flag does not track stays out).
  impl.map->floor_cells[11].flags = 1;
  EXPECT_EQ(floor.save_image(), first);

  stratum_t again;
  // The same seed and level make the same floor, so the image fits it while its flags are still
  // clear.
  ASSERT_TRUE(again.make_rogue_floor(stratum_test::seed_for(5), nullptr, nullptr, 0, 1, nullptr, &radar));
  EXPECT_EQ(again.cell(10).flags, 0u);
  // The count is taken after the floor is made, so that only the fill done by restore is measured.
  const int fills = radar.whole_fills;
  ASSERT_TRUE(again.restore(first));
  EXPECT_EQ(radar.whole_fills, fills + 1);  // the mask is repainted from the restored flags
  EXPECT_EQ(again.cell(10).flags, 2u);
  EXPECT_EQ(again.cell(11).flags, 0u);
  std::vector<std::uint8_t> damaged = first;
  damaged.resize(damaged.size() - 3);
  // An image cut short by three bytes is refused, and the flags restored before stay as they were.
  EXPECT_FALSE(again.restore(damaged));
  EXPECT_EQ(again.cell(10).flags, 2u);
  // Restore needs a floor to write into; a handle without one refuses even a valid image.
  EXPECT_FALSE(stratum_t{}.restore(first));
}

}  // namespace
}  // namespace sorvane::stratum
