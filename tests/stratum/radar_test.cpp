// The explored-area map and the radar: the radar picture, the mask painted from the explored flags
// (reveal, clear, forget, explore clipping, touched cells), rooms explored once, radar placement
// and the rebuild after a device reset.
#include <gtest/gtest.h>

#include "floor_view_support.h"
#include "stratum/stratum.h"

namespace sorvane::stratum {
namespace {

using ROGUE::CRogueMap;
using stratum_test::memory_radar_t;

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// A floor of one 4 x 3 room: 8 x 8 cells, the room at (2..5, 2..4).
class RadarTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(floor.make_single_room_floor({4, 3}, nullptr, nullptr, &radar)); }
  CRogueMap& map() { return *floor.implementation()->map; }
  std::uint32_t flags(int x, int y) { return floor.cell(x + y * 8).flags; }
  // The cells whose centre pixel is uncovered, as rows of '#' (open) and '.'.
  std::vector<std::string> open_rows() {
    std::vector<std::string> rows;
    for (int y = 0; y < 8; ++y) {
      std::string row;
      for (int x = 0; x < 8; ++x) row += radar.cell_open(x, y) ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }
  memory_radar_t radar;
  stratum_t floor;
};

TEST_F(RadarTest, PictureFillsFloorAndOutlinesRockTowardIt) {
  ASSERT_EQ(radar.width, 32);
  ASSERT_EQ(radar.height, 32);
  const auto px = [&](int x, int y) {
    return radar.radar[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * 32];
  };
  EXPECT_EQ(px(2 * 4 + 1, 2 * 4 + 2), 0xFF0000FFu);  // inside the room
  // The rock cell (1, 3) west of the room: its right column is an edge, the rest transparent.
  EXPECT_EQ(px(1 * 4 + 3, 3 * 4 + 1), 0xFFC0C0C0u);
  EXPECT_EQ(px(1 * 4 + 0, 3 * 4 + 1), 0u);
  // The rock cell (1, 1) north-west of the room: only its bottom-right corner pixel.
  EXPECT_EQ(px(1 * 4 + 3, 1 * 4 + 3), 0xFFC0C0C0u);
  EXPECT_EQ(px(1 * 4 + 2, 1 * 4 + 3), 0u);
  EXPECT_EQ(px(0, 0), 0u);
  EXPECT_EQ(radar.mask, std::vector<std::uint32_t>(radar.mask.size(), 0u));
}

TEST_F(RadarTest, RevealAllThenClearShowsOnlyWhatWasExploredOrTouched) {
  map().Explore(2, 2, 2, 2);
  floor.touch(7 + 7 * 8, 0);
  const std::vector<std::string> before = open_rows();
  map().RevealAll();
  EXPECT_EQ(open_rows(), std::vector<std::string>(8, "########"));
  map().ClearRevealed();
  EXPECT_EQ(open_rows(), before);
  EXPECT_EQ(before[2], "..#.....");
  EXPECT_EQ(before[7], ".......#");
  map().ForgetAll();
  EXPECT_EQ(open_rows(), std::vector<std::string>(8, "........"));
  EXPECT_EQ(flags(2, 2), 0u);
}

TEST_F(RadarTest, ExploreClipsTheCellsButPaintsFromTheUnclippedRectangle) {
  map().Explore(-3, -3, 1, 1);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(flags(x, y), x <= 1 && y <= 1 ? CRogueMap::kExplored : 0u) << x << "," << y;
  }
  // The square runs from (-13, -13) to (8 + 1, 8 + 1): pixel 8 is open, 9 is not.
  EXPECT_EQ(radar.mask_at(8, 8), kWhite);
  EXPECT_EQ(radar.mask_at(9, 0), 0u);
  // Far beyond the grid nothing is marked and nothing fails.
  map().Explore(20, 20, 30, 30);
  EXPECT_EQ(flags(7, 7), 0u);
}

TEST_F(RadarTest, ATouchedCellBesideAnExploredRectangleShows) {
  map().floor_cells[5 + 2 * 8].flags = CRogueMap::kTouched;  // touched earlier, not drawn yet
  EXPECT_FALSE(radar.cell_open(5, 2));
  map().Explore(3, 2, 4, 2);
  EXPECT_TRUE(radar.cell_open(5, 2));
  EXPECT_FALSE(radar.cell_open(6, 2));
}

TEST_F(RadarTest, ARoomIsExploredOnceAndChangesAreNoted) {
  implement_t& impl = *floor.implementation();
  impl.explored_changed = false;
  floor.explore_room(0);
  EXPECT_TRUE(impl.explored_changed);
  EXPECT_EQ(impl.explored_room, 0);
  EXPECT_EQ(flags(3, 3), CRogueMap::kExplored);
  impl.explored_changed = false;
  map().ForgetAll();
  floor.explore_room(0);  // the same room again: nothing
  EXPECT_EQ(flags(3, 3), 0u);
  EXPECT_FALSE(impl.explored_changed);
  floor.explore_room(-1);
  EXPECT_EQ(impl.explored_room, -1);
  EXPECT_EQ(flags(3, 3), 0u);
  floor.explore_room(0);
  EXPECT_EQ(flags(3, 3), CRogueMap::kExplored);
  EXPECT_TRUE(impl.explored_changed);
}

TEST_F(RadarTest, TouchesMarkCellsAndSkipCellsOffTheGrid) {
  implement_t& impl = *floor.implementation();
  impl.explored_changed = false;
  floor.touch(-1, 1);
  floor.touch(8 * 9, 0);
  EXPECT_FALSE(impl.explored_changed);
  floor.touch(3 + 3 * 8, 1);
  EXPECT_TRUE(impl.explored_changed);
  EXPECT_EQ(flags(3, 3), CRogueMap::kTouched | CRogueMap::kExplored);
  EXPECT_EQ(flags(2, 2), CRogueMap::kExplored);
  EXPECT_EQ(flags(5, 3), 0u);

  impl.explored_changed = false;
  const int fills = radar.whole_fills;
  const std::vector<grid_no> cells{6 + 6 * 8, -1, 1000, 1 + 1 * 8};
  floor.touch_cells(cells);
  EXPECT_EQ(radar.whole_fills, fills + 1);
  EXPECT_TRUE(impl.explored_changed);
  EXPECT_EQ(flags(6, 6), CRogueMap::kTouched | CRogueMap::kExplored);
  EXPECT_EQ(flags(1, 1), CRogueMap::kTouched | CRogueMap::kExplored);
  EXPECT_TRUE(radar.cell_open(6, 6));
  floor.touch_cells({});
  EXPECT_EQ(radar.whole_fills, fills + 1);
}

TEST_F(RadarTest, PlacementCentredOrInTheCornerAtTheDisplayScale) {
  radar.rect = RECT{40, 0, 1320, 720};
  radar.scale = 1.5;
  floor.draw_radar(2.0, true);
  // 8 x 8 cells, each 2 * 1.5 pixels on screen: 24 x 24.
  EXPECT_FLOAT_EQ(radar.drawn.left, 40 + (1280 - 24) / 2.0f);
  EXPECT_FLOAT_EQ(radar.drawn.top, (720 - 24) / 2.0f);
  EXPECT_FLOAT_EQ(radar.drawn.right - radar.drawn.left, 24.0f);
  EXPECT_EQ(radar.tint, 0x60FFFFFFu);
  auto placement = floor.radar_placement();
  EXPECT_DOUBLE_EQ(placement.x, 40 + (1280 - 24) / 2.0);
  EXPECT_DOUBLE_EQ(placement.cell_size, 3.0);
  floor.draw_radar(1.0, false);
  placement = floor.radar_placement();
  // Not centred, the whole free width and height lie before it: the bottom-right corner.
  EXPECT_DOUBLE_EQ(placement.x, 40 + 1280 - 12.0);
  EXPECT_DOUBLE_EQ(placement.y, 720 - 12.0);
  EXPECT_DOUBLE_EQ(placement.cell_size, 1.5);
}

TEST_F(RadarTest, DeviceResetRebuildsTheTexturesFromTheFlags) {
  floor.explore_room(0);
  const std::vector<std::string> before = open_rows();
  map().DeviceCallback(false);
  EXPECT_FALSE(radar.has_radar());
  floor.draw_radar(1.0, true);  // nothing to draw while lost
  EXPECT_EQ(radar.draws, 0);
  map().DeviceCallback(true);
  EXPECT_EQ(open_rows(), before);
  EXPECT_EQ(radar.created, 2);
}

TEST(RadarFailureTest, ARefusedTextureLeavesTheFloorWithoutRadar) {
  memory_radar_t radar;
  radar.refuse_radar = true;
  stratum_t floor;
  ASSERT_TRUE(floor.make_single_room_floor({3, 3}, nullptr, nullptr, &radar));
  EXPECT_FALSE(radar.has_open_map());
  floor.touch(3 + 3 * 7, 0);
  floor.draw_radar(1.0, true);
  EXPECT_EQ(radar.draws, 0);
  EXPECT_EQ(floor.cell(3 + 3 * 7).flags, CRogueMap::kTouched | CRogueMap::kExplored);
}

}  // namespace
}  // namespace sorvane::stratum
