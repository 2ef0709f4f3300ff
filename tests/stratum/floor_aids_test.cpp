// The floor's drawing aids: projection and culling of lines and boxes, the camera-stamp skip, the
// two passes with their colours and depth states (and the states put back), the box pulse, the
// index list growing and shrinking, and the markers with their caches.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "floor_view_support.h"
#include "stratum/floor_markers.h"
#include "stratum/stratum.h"

namespace sorvane::stratum {
namespace {

using stratum_test::recording_device_t;
using cells_t = std::vector<horizontal_t<int>>;

// A single-room floor of 4 x 3 cells (8 x 8 in all) seen from above, with a recording device.
class FloorAidsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stratum_test::set_top_down_view();
    ASSERT_TRUE(floor.make_single_room_floor({4, 3}, &draws, &advancers, nullptr, &device));
    device.states[D3DRS_ZENABLE] = TRUE;
    device.states[D3DRS_ZWRITEENABLE] = TRUE;
    device.states[D3DRS_ALPHATESTENABLE] = TRUE;
    device.states[D3DRS_CULLMODE] = D3DCULL_CCW;
    device.states[D3DRS_ALPHAREF] = 8;
    device.states[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    device.fvf_value = D3DFVF_XYZ;
  }
  void frame() {
    draw::context_t context;
    draws.prepare_all(context);
    draws.draw_all(context);
  }
  implement_t& impl() { return *floor.implementation(); }

  recording_device_t device;
  draw::container_t draws;
  advancer::container_t advancers;
  stratum_t floor;
};

TEST_F(FloorAidsTest, LinesCullWholePolylinesAndSkipAnUnchangedView) {
  // Cell 24 lies at world x 100: its square (98..102) has a corner on screen; cell 25 none.
  cells_t cells{{24, 3}, {25, 3}, {2, 2}};
  const auto marker = floor.cells_drawer(cells, 0xFFFFFFFFu);
  EXPECT_TRUE(marker->visible.empty());  // nothing before the first prepare
  frame();
  ASSERT_EQ(marker->visible.size(), 10u);
  EXPECT_FLOAT_EQ(marker->visible[0].x, 98.0f);
  EXPECT_FLOAT_EQ(marker->visible[1].x, 102.0f);  // the off-screen corners come along
  EXPECT_FLOAT_EQ(marker->visible[5].x, -12.0f);

  marker->visible.clear();
  frame();
  EXPECT_TRUE(marker->visible.empty());   // same view: not projected again
  stratum_test::set_top_down_view(0.5f);  // everything 320 pixels to the right
  frame();
  EXPECT_EQ(marker->visible.size(), 5u);
}

TEST_F(FloorAidsTest, LinePassesDrawNearDepthTestedAndFarOverEverythingThenRestore) {
  const auto grid = floor.grid_lines_drawer();
  frame();
  ASSERT_EQ(device.lines.size(), 1u);
  const auto& line = *device.lines[0];
  const std::size_t segments = grid->visible.size() / 2;
  ASSERT_EQ(line.strips.size(), 2 * segments);
  EXPECT_EQ(line.colours.front(), 0xBFFFFFFFu);
  EXPECT_EQ(line.colours.back(), 0x40FFFFFFu);
  EXPECT_EQ(line.z_enable.front(), static_cast<DWORD>(TRUE));
  EXPECT_EQ(line.z_enable.back(), static_cast<DWORD>(FALSE));
  EXPECT_EQ(line.z_write.front(), static_cast<DWORD>(FALSE));
  EXPECT_EQ(line.z_write.back(), static_cast<DWORD>(FALSE));
  EXPECT_EQ(line.begins, 2);
  EXPECT_EQ(line.ends, 2);
  EXPECT_FLOAT_EQ(line.width, 1.0f);
  EXPECT_EQ(device.states[D3DRS_ZENABLE], static_cast<DWORD>(TRUE));
  EXPECT_EQ(device.states[D3DRS_ZWRITEENABLE], static_cast<DWORD>(TRUE));

  // A device reset reaches the line, which draws again without being rebuilt.
  device.reset_device();
  EXPECT_EQ(line.lost, 1);
  EXPECT_EQ(line.resets, 1);
  frame();
  EXPECT_EQ(line.strips.size(), 4 * segments);
  EXPECT_EQ(device.lines.size(), 1u);
}

TEST_F(FloorAidsTest, WithoutALineObjectAPrimitiveProjectsButDrawsNothing) {
  device.refuse_lines = true;
  cells_t cells{{2, 2}};
  const auto marker = floor.cells_drawer(cells, 0xFF00FF00u);
  frame();
  EXPECT_EQ(marker->visible.size(), 5u);
  EXPECT_EQ(marker->line, nullptr);
}

TEST_F(FloorAidsTest, OutlinesAreWiderAndRemovedWithTheirLastHandle) {
  device.scale = 1.5;
  cells_t cells{{2, 2}};
  auto marker = floor.cells_drawer(cells, 0xFF00FF00u);
  EXPECT_FLOAT_EQ(device.lines.back()->width, 4.5f);
  EXPECT_EQ(device.listeners.size(), 1u);
  marker.reset();
  EXPECT_TRUE(device.listeners.empty());
  frame();
  EXPECT_TRUE(device.lines.back()->strips.empty());
}

TEST_F(FloorAidsTest, BoxesDrawWithTheirStatesAndPutThemBack) {
  cells_t cells{{2, 2}, {3, 2}};
  const auto boxes = floor.boxes_drawer(cells);
  const stratum_test::recording_device_t::draw_t* near = nullptr;
  frame();
  ASSERT_EQ(device.draws.size(), 2u);
  near = &device.draws[0];
  EXPECT_EQ(near->triangles, 4u);
  EXPECT_EQ(near->vertex_count, 8u);
  EXPECT_EQ(near->fvf, D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  EXPECT_EQ(near->texture, nullptr);
  EXPECT_EQ(near->states.at(D3DRS_ZENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(near->states.at(D3DRS_ZWRITEENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(near->states.at(D3DRS_ALPHATESTENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(near->states.at(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
  EXPECT_EQ(near->first_colour, 0x5FFF4000u);
  EXPECT_EQ(device.draws[1].states.at(D3DRS_ZENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(device.draws[1].first_colour, 0x20FF4000u);
  EXPECT_EQ(device.last_indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));

  EXPECT_EQ(device.fvf_value, D3DFVF_XYZ);
  EXPECT_TRUE(device.texture_stack.empty());
  EXPECT_EQ(device.states[D3DRS_ZENABLE], static_cast<DWORD>(TRUE));
  EXPECT_EQ(device.states[D3DRS_ZWRITEENABLE], static_cast<DWORD>(TRUE));
  EXPECT_EQ(device.states[D3DRS_ALPHATESTENABLE], static_cast<DWORD>(TRUE));
  EXPECT_EQ(device.states[D3DRS_CULLMODE], static_cast<DWORD>(D3DCULL_CCW));
}

TEST_F(FloorAidsTest, BoxAlphaPulsesWithTheRunningClock) {
  cells_t cells{{2, 2}};
  const auto boxes = floor.boxes_drawer(cells);
  const auto step = [&](double dt, bool running) {
    advancer::step_t s;
    s.dt = dt;
    s.running = running;
    advancers.advance_all(s);
  };
  step(std::numbers::pi / 4, false);
  EXPECT_DOUBLE_EQ(boxes->near_drawer->pulse, 1.0);
  step(std::numbers::pi / 4, true);  // phase pi / 2: faded out
  frame();
  EXPECT_EQ(device.draws[0].first_colour, 0x00FF4000u);
  step(std::numbers::pi / 8, true);  // phase 3 pi / 4: |cos| = 0.7071
  frame();
  EXPECT_EQ(device.draws[2].first_colour,
            (static_cast<D3DCOLOR>(std::nearbyint(0x5F * std::sqrt(0.5))) << 24) | 0xFF4000u);
  EXPECT_EQ(pulsed_colour(0x80FF4000u, 0.5), 0x40FF4000u);
  EXPECT_EQ(pulsed_colour(0x05000000u, 0.5), 0x02000000u);  // 2.5 rounds to even
  EXPECT_EQ(pulsed_colour(0xFF000000u, 2.0), 0xFF000000u);
}

TEST_F(FloorAidsTest, BoxIndicesGrowWhenNeededAndAreCutWhenFewerBoxesShow) {
  cells_t cells;
  for (int x = 0; x < 8; ++x) cells.push_back({x, 2});
  const auto boxes = floor.boxes_drawer(cells);
  frame();
  EXPECT_EQ(boxes->indices.size(), 48u);
  // Shifted right by 640 pixels only the boxes reaching left of world x 0 stay: cells 0 to 4.
  stratum_test::set_top_down_view(1.0f);
  frame();
  const std::size_t kept = boxes->screen_vertices.size() / 4;
  EXPECT_EQ(kept, 5u);
  EXPECT_EQ(boxes->indices.size(), 6 * kept);
  stratum_test::set_top_down_view();
  frame();
  EXPECT_EQ(boxes->indices.size(), 48u);
  EXPECT_EQ(boxes->indices[47], 28u);
}

TEST_F(FloorAidsTest, MoreThanSixteenThousandBoxesDrawInOneCall) {
  cells_t cells;
  for (int i = 0; i < 20000; ++i) cells.push_back({2 + i % 4, 2 + (i / 4) % 3});
  const auto boxes = floor.boxes_drawer(cells);
  frame();
  ASSERT_FALSE(device.draws.empty());
  EXPECT_EQ(device.draws[0].index_format, D3DFMT_INDEX32);
  EXPECT_EQ(device.draws[0].triangles, 40000u);
  EXPECT_EQ(device.draws[0].vertex_count, 80000u);
  EXPECT_EQ(device.last_indices.back(), 4u * 19999u);
}

TEST_F(FloorAidsTest, GridHasOneSegmentPerEdgeAndKeepsItsGeometry) {
  for (const auto& [w, h] : {std::pair{4, 3}, std::pair{1, 1}, std::pair{7, 2}}) {
    stratum_t single;
    ASSERT_TRUE(single.make_single_room_floor({w, h}, nullptr, nullptr));
    const auto grid = single.grid_lines_drawer();
    EXPECT_EQ(grid->vertex_count / 2, (w + 1) * h + w * (h + 1)) << w << " x " << h;
  }
  auto grid = floor.grid_lines_drawer();
  EXPECT_EQ(floor.grid_lines_drawer(), grid);
  const auto geometry = impl().grid_geometry;
  grid.reset();
  const auto again = floor.grid_lines_drawer();
  EXPECT_EQ(again->shared_geometry(), geometry);
  EXPECT_EQ(again->source, geometry->data());
}

TEST_F(FloorAidsTest, CellMarkersAreReusedForEqualRequestsOnly) {
  cells_t a{{2, 2}, {3, 2}};
  const auto first = floor.cells_drawer(a, 0xFF00FF00u);
  EXPECT_TRUE(a.empty());  // taken over
  EXPECT_EQ(first->cells, (cells_t{{2, 2}, {3, 2}}));
  cells_t same{{2, 2}, {3, 2}};
  EXPECT_EQ(floor.cells_drawer(same, 0xFF00FF00u), first);
  EXPECT_EQ(same.size(), 2u);  // a reused marker leaves the request alone
  cells_t other_colour = same;
  EXPECT_NE(floor.cells_drawer(other_colour, 0xFFFF0000u), first);
  cells_t reversed{{3, 2}, {2, 2}};
  EXPECT_NE(floor.cells_drawer(reversed, 0xFF00FF00u), first);

  cells_t boxes_cells{{2, 2}};
  auto box = floor.boxes_drawer(boxes_cells);
  cells_t boxes_again{{2, 2}};
  EXPECT_EQ(floor.boxes_drawer(boxes_again), box);
  // Expired entries are dropped from the cache at the next search.
  box.reset();
  cells_t boxes_other{{4, 4}};
  const auto kept = floor.boxes_drawer(boxes_other);
  EXPECT_EQ(impl().box_drawers.size(), 1u);

  cells_t none;
  const auto empty = floor.cells_drawer(none, 0xFFFFFFFFu);
  EXPECT_EQ(empty->vertex_count, 5);
  EXPECT_EQ(empty->source[4].x, 0.0f);
}

TEST_F(FloorAidsTest, RaysFollowTheFloorFromAnArea) {
  // The room spans x 2..5, y 2..4.
  const auto north = floor.direction_drawer(cell_rect_t{2, 4, 4, 5}, 0);
  ASSERT_EQ(north->rays.size(), 2u);
  EXPECT_EQ(north->rays[0]->vertex_count, 2 * 5);  // (2, 3) and (2, 2)
  EXPECT_EQ(north->rays[0]->colour, 0xFFFF8000u);
  EXPECT_EQ(floor.direction_drawer(cell_rect_t{2, 4, 4, 5}, 0), north);
  EXPECT_EQ(floor.direction_drawer(cell_rect_t{2, 4, 4, 5}, 1)->rays.size(), 1u);
  EXPECT_TRUE(floor.direction_drawer(cell_rect_t{2, 4, 4, 5}, 9)->rays.empty());
  // Into the rock: one degenerate square at the origin.
  const auto west = floor.direction_drawer(cell_rect_t{2, 2, 3, 3}, 6);
  ASSERT_EQ(west->rays.size(), 1u);
  EXPECT_EQ(west->rays[0]->vertex_count, 5);
  EXPECT_EQ(west->rays[0]->source[0].x, 0.0f);
  EXPECT_EQ(west->rays[0]->order().priority(), static_cast<draw::priority_id>(0x80000004u));

  const auto corners = floor.oblique_drawer(cell_rect_t{3, 3, 4, 4});
  EXPECT_EQ(corners->north_east->dir, 1);
  EXPECT_EQ(corners->north_east->vertex_count, 5);  // (4, 2); (5, 1) is rock
  EXPECT_EQ(corners->south_west->vertex_count, 5);  // (2, 4)
  EXPECT_EQ(corners->north_west->colour, 0xFFFFFF00u);
  EXPECT_EQ(floor.oblique_drawer(cell_rect_t{3, 3, 4, 4}), corners);
}

TEST_F(FloorAidsTest, FrameQuadsDrawTwiceEarlyAndOnceLateRestoringEveryState) {
  const cell_rect_t area{3, 4, 4, 5};
  auto frame_marker = floor.enclosed_drawer(area);
  EXPECT_EQ(device.bitmap_names, std::vector<std::string>{"battle\\waku02b"});
  const auto& v = frame_marker->vertices;
  EXPECT_FLOAT_EQ(v[2].x - v[0].x, 5.75f);
  EXPECT_FLOAT_EQ(v[1].z - v[0].z, 5.75f);  // from the south edge to the north one
  EXPECT_FLOAT_EQ(v[4].y, 2.0f);
  EXPECT_EQ(v[8].colour, 0x40FFFFFFu);
  EXPECT_FLOAT_EQ(v[3].u, 1.0f);
  EXPECT_EQ(floor.enclosed_drawer(area), frame_marker);

  frame();
  ASSERT_EQ(device.draws.size(), 3u);
  const auto& first = device.draws[0];
  EXPECT_EQ(first.texture, frame_marker->texture.get());
  EXPECT_EQ(first.fvf, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  EXPECT_EQ(first.filter, static_cast<DWORD>(D3DTEXF_LINEAR));
  EXPECT_EQ(first.triangles, 4u);
  EXPECT_EQ(first.states.at(D3DRS_ALPHAFUNC), static_cast<DWORD>(D3DCMP_GREATER));
  EXPECT_EQ(first.states.at(D3DRS_ALPHAREF), 96u);
  EXPECT_EQ(first.states.at(D3DRS_ZWRITEENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(device.draws[1].states.at(D3DRS_ALPHAFUNC), static_cast<DWORD>(D3DCMP_LESSEQUAL));
  EXPECT_EQ(device.draws[1].states.at(D3DRS_ZWRITEENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(device.draws[2].triangles, 2u);
  EXPECT_EQ(device.draws[2].states.at(D3DRS_ZENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(device.last_indices, (std::vector<std::uint32_t>{8, 9, 10, 8, 10, 11}));
  // Everything as before, the alpha function included.
  EXPECT_EQ(device.states[D3DRS_ALPHAFUNC], static_cast<DWORD>(D3DCMP_ALWAYS));
  EXPECT_EQ(device.states[D3DRS_ALPHAREF], 8u);
  EXPECT_EQ(device.states[D3DRS_ZWRITEENABLE], static_cast<DWORD>(TRUE));
  EXPECT_EQ(device.fvf_value, D3DFVF_XYZ);
  EXPECT_EQ(device.filter, 1u);
  EXPECT_TRUE(device.texture_stack.empty());

  // An expired frame is made anew and the map keeps no expired entries.
  const auto other = floor.enclosed_drawer(cell_rect_t{2, 2, 3, 3});
  frame_marker.reset();
  const auto third = floor.enclosed_drawer(cell_rect_t{4, 2, 5, 3});
  EXPECT_EQ(impl().enclosed_drawers.size(), 2u);
}

}  // namespace
}  // namespace sorvane::stratum
