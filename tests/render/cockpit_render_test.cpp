// The battle's head-up display drawn from the sample game's pictures on the gl backend: the
// player's gauge, MP pips, TP and floor numbers, the deviltry gauge, an active and a resting valet,
// compared with a stored picture within a tolerance (see support/golden.h); the deviltry percentage's
// digits inside the bar's frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/files/file_roots.h"
#include "app/shell/screen_geometry.h"
#include "battle/interface/battle_interface.h"
#include "battle/interface/cockpit.h"
#include "battle/interface/dp_drawer.h"
#include "battle/interface/vl_drawer.h"
#include "core/scene/core.h"
#include "data/record_tables.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/image_cache.h"
#include "device/texture/texture_settings.h"
#include "menu2/scope/draw_state_scope.h"
#include "render/gl_window.h"
#include "render/sample_files.h"
#include "support/golden.h"
#include "vlib/file_source.h"
#include "widget/image/image_box.h"
#include "widget/image/image_table.h"
#include "widget/text/image_text.h"

namespace cockpit_render {

using namespace sorvane;

constexpr int kWidth = 1280;
constexpr int kHeight = 160;
constexpr std::int32_t kPlayer = 0x01000001;
constexpr std::int32_t kValet = 0x01000010;
constexpr std::int32_t kOtherValet = 0x01000011;

class layer_t final : public core::has_3d_t {
 public:
  float camera_time() const override { return 0.5f; }
  float default_light_distance() const override { return 10.0f; }
  bool set_light(int, const D3DLIGHT9&) override { return true; }
  void clear_light(int) override {}
  bool light_in_use(int) const override { return false; }
  void step_field(double) override {}
  void load_model(std::function<void()> request) override {
    if (request) request();
  }
};

class scope_t final : public core::has_adv_t {
 public:
  bool run_next_queued_script() override { return false; }
};

class CockpitRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kWidth, kHeight); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    ASSERT_TRUE(files_.open("sorvane_cockpit_render", "data/btImage.dat")) << "the sample game is not built";
    data::reset_record_tables();
    data::full_reset_record_tables();
    widget::unload_image_tables();
    ClearImageCache();
    TextureLoadDivisor = 1;
    TextureMipLevels = 1;
    app_ = std::make_unique<D3DApplication>();
    IDirect3DDevice9* device = nullptr;
    ASSERT_TRUE(gl_.attach_device(*app_, true, &device));
    dev_ = device;
  }
  void TearDown() override {
    app_.reset();
    widget::unload_image_tables();
    data::full_reset_record_tables();
    ClearImageCache();
    files_.close();
  }

  void step(double dt) {
    advancer::step_t s;
    s.dt = s.running_dt = dt;
    s.running = s.front = true;
    core_.suicides().begin_step();
    core_.advancers().advance_all(s);
    core_.suicides().end_step();
    core_.suicides().release_removed();
  }

  // The cockpit of a battle: the player's gauge, MP, TP and floor, an active and a resting valet, and
  // the deviltry gauge slid in at 45 points.
  void build(Interface::cockpit_t& cockpit) {
    Interface::pc_gauge_t gauge;
    gauge.actor = kPlayer;
    gauge.level = 12;
    gauge.values = {84.0, 3, 45};
    gauge.maxima = {120.0, 5, 100};
    gauge.floor = 3;
    cockpit.add_pc_gauge(gauge);
    cockpit.add_valet({kValet, 7, 0, 20, true, 30.0, 52.0});
    cockpit.add_valet({kOtherValet, 4, 6, 40, true, 0.0, 40.0});
    cockpit.link_valet_unit(900, kValet, true);
    step(1.0 / 60.0);
    cockpit.change_dp(45, true);
    for (int i = 0; i < 30; ++i) step(1.0 / 30.0);
  }

  static inline render_test::gl_window_t gl_;
  render_test::sample_files_t files_;
  std::unique_ptr<D3DApplication> app_;
  IDirect3DDevice9* dev_ = nullptr;
  core::core_t core_;
  layer_t layer_;
  scope_t scope_;
};

TEST_F(CockpitRender, ActiveAndRestingValetsMatchTheStoredPicture) {
  Interface::battle_interface_t ui{core_, layer_, scope_, nullptr};
  Interface::cockpit_t& cockpit = *ui.impl->cockpit;
  build(cockpit);
  ASSERT_NE(cockpit.find_valet(kValet), nullptr);
  EXPECT_FALSE(cockpit.find_valet(kValet)->resting);
  EXPECT_TRUE(cockpit.find_valet(kOtherValet)->resting);

  draw::context_t context;
  context.round_to_pixels = true;
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF405060, 1.0f, 0);
  {
    menu2::draw_state_scope_t scope(false);
    core_.draws().prepare_all(context);
    core_.draws().draw_all(context);
  }
  std::vector<std::uint8_t> screen = render_test::read_back_buffer(dev_);
  ASSERT_EQ(screen.size(), static_cast<std::size_t>(kWidth) * kHeight * 4);
  for (std::size_t i = 3; i < screen.size(); i += 4) screen[i] = 255;
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kWidth, kHeight, screen}, "render/golden/battle_cockpit.png",
                                     golden::tolerance_t{24, 0.002}));
}

// The deviltry percentage stands where the gauge's layout puts it, on the line a pixel above the
// bar's: with the sample's pictures every digit lies inside the bar's frame (not half over its top
// edge), and the bar inside the gauge's frame.
TEST_F(CockpitRender, TheDeviltryPercentageStandsInsideTheBarsFrame) {
  Interface::battle_interface_t ui{core_, layer_, scope_, nullptr};
  Interface::cockpit_t& cockpit = *ui.impl->cockpit;
  build(cockpit);
  const std::shared_ptr<Interface::dp_drawer_t> dp = cockpit.dp.lock();
  ASSERT_NE(dp, nullptr);
  ASSERT_NE(dp->percent, nullptr);
  ASSERT_NE(dp->segment_frame, nullptr);
  draw::context_t context;
  core_.draws().prepare_all(context);
  const auto inside = [](const widget::readable_rect_t& inner, const widget::readable_rect_t& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom && inner.right > inner.left && inner.bottom > inner.top;
  };
  const widget::readable_rect_t& bar = dp->segment_frame->placed();
  const widget::readable_rect_t& frame = dp->frame->placed();
  EXPECT_TRUE(inside(bar, frame)) << bar.left << "," << bar.top << " " << bar.right << "," << bar.bottom;
  ASSERT_GE(dp->percent->glyphs().size(), 2u) << "digits and the percent sign";
  for (const auto& glyph : dp->percent->glyphs()) {
    const widget::readable_rect_t& digit = glyph.box->placed();
    EXPECT_TRUE(inside(digit, bar)) << digit.left << "," << digit.top << " " << digit.right << "," << digit.bottom
                                    << " outside " << bar.left << "," << bar.top << " " << bar.right << ","
                                    << bar.bottom;
  }
}

}  // namespace cockpit_render
