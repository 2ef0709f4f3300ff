// A generated floor drawn through the gl backend: its radar (masked to the explored part) in the
// screen's corner, and over the floor seen from above a pulsing box set on its first room and the
// outlines of a few touched cells, compared with a golden picture; then a device reset, after which
// the mask holds the same pixels.
#include <gtest/gtest.h>

#include "app/shell/screen_geometry.h"
#include "core/scene/draw.h"
#include "core/shared_view.h"
#include "device/d3d/d3d_application.h"
#include "render/gl_window.h"
#include "stratum/floor_dump.h"
#include "stratum/floor_markers.h"
#include "stratum/floor_tables.h"
#include "stratum/stratum.h"
#include "stratum_draw/device_floor.h"
#include "stratum_draw/device_radar.h"
#include "support/golden.h"

namespace sorvane::stratum {
namespace {

constexpr int kFloorWidth = 480;
constexpr int kFloorHeight = 270;

class FloorRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kFloorWidth, kFloorHeight); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    ASSERT_TRUE(gl_.attach_device(app_, true, &device_));
    SetClientSize(kFloorWidth, kFloorHeight);  // the design area at 0.375
    data::reset_floor_tables();                // the built-in generator parameters
  }
  void TearDown() override {
    SetClientSize(kVirtualWidth, kVirtualHeight);
    app_.ReleaseDevice();  // the application owns the attached device
    device_ = nullptr;
  }

  static inline render_test::gl_window_t gl_;
  D3DApplication app_;
  IDirect3DDevice9* device_ = nullptr;
};

TEST_F(FloorRenderTest, RadarAndBoxesOfAGoldenFloor) {
  device_radar_t radar;
  device_floor_t aids;
  draw::container_t draws;
  stratum_t floor;
  ASSERT_TRUE(floor.make_rogue_floor(seed_from_number(2026), &draws, nullptr, 0, 1, nullptr, &radar, {}, &aids));
  const implement_t& impl = *floor.implementation();
  ASSERT_EQ(impl.width, 67);
  ASSERT_EQ(impl.height, 60);
  ASSERT_NE(radar.open_map(), nullptr);

  // The first three rooms explored, a corridor cell and its neighbour touched.
  for (int r = 2; r >= 0; --r) floor.explore_room(r);
  const cell_rect_t room = floor.room_rect(0);
  std::vector<horizontal_t<int>> touched;
  for (int y = 0; y < impl.height && touched.empty(); ++y) {
    for (int x = room.x1; x < impl.width; ++x) {
      const auto& c = impl.cell(x + y * impl.width);
      if (c.floor && c.room <= 0) {
        touched = {{x, y}, {x + 1, y}};
        break;
      }
    }
  }
  ASSERT_FALSE(touched.empty());
  const std::vector<grid_no> touched_cells{touched[0].x + touched[0].y * impl.width,
                                           touched[1].x + touched[1].y * impl.width};
  floor.touch_cells(touched_cells);

  std::vector<horizontal_t<int>> room_cells;
  for (int y = room.y0; y < room.y1; ++y) {
    for (int x = room.x0; x < room.x1; ++x) room_cells.push_back({x, y});
  }
  const auto boxes = floor.boxes_drawer(room_cells);
  std::vector<horizontal_t<int>> outlined = touched;
  const auto outlines = floor.cells_drawer(outlined, 0xFF40FF40u);

  // Seen from above: the floor's 335 x 300 world units over the left of the screen.
  const D3DXMATRIX top_down(0.004f, 0, 0, 0, 0, 0, 0, 0, 0, 0.00642f, 0, 0, -0.33f, 0, 0.5f, 1);
  const D3DVIEWPORT9 viewport{0, 0, kFloorWidth, kFloorHeight, 0.0f, 1.0f};
  graphic::shared_view().set(viewport, top_down);

  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020u, 1.0f, 0);
  device_->BeginScene();
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  device_->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device_->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  {
    // The radar is a 2D quad: no depth test.
    device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    floor.draw_radar(6.0, false);
    device_->SetRenderState(D3DRS_ZENABLE, TRUE);
  }
  draw::context_t context;
  draws.prepare_all(context);
  draws.draw_all(context);
  device_->EndScene();

  EXPECT_GT(boxes->screen_vertices.size(), 0u);
  EXPECT_EQ(outlines->visible.size(), 10u);
  const auto placement = floor.radar_placement();
  EXPECT_DOUBLE_EQ(placement.cell_size, 2.25);
  EXPECT_DOUBLE_EQ(placement.x, kFloorWidth - 67 * 2.25);

  const std::vector<std::uint8_t> screen = render_test::read_back_buffer(device_);
  ASSERT_EQ(screen.size(), static_cast<std::size_t>(kFloorWidth * kFloorHeight * 4));
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kFloorWidth, kFloorHeight, screen},
                                     "render/golden/floor_radar_boxes.png", golden::tolerance_t{12, 0.002}));

  // A device reset drops both textures and builds them again from the explored flags.
  const auto mask_pixels = [&] {
    std::vector<std::uint8_t> rgba;
    EXPECT_EQ(device_->ReadPixelsRGBA(radar.open_map()->texture->Level(0), &rgba), D3D_OK);
    return rgba;
  };
  const std::vector<std::uint8_t> before = mask_pixels();
  ASSERT_EQ(app_.Reset(), D3D_OK);
  ASSERT_NE(radar.open_map(), nullptr);
  EXPECT_EQ(radar.open_map()->name, "OpenMap");
  EXPECT_EQ(mask_pixels(), before);
}

}  // namespace
}  // namespace sorvane::stratum
