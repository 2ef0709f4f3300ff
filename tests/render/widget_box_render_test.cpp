// A widget box with a gauge, a picture-font number and a text line, drawn from the sample game's
// btImage and btChCode tables and art on the gl backend, and a small two-column widget menu, each
// compared with a stored picture within a tolerance (see support/golden.h).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/files/file_roots.h"
#include "app/shell/screen_geometry.h"
#include "core/scene/draw.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/image_cache.h"
#include "device/texture/texture_settings.h"
#include "menu2/appearance/frame_images.h"
#include "menu2/scope/draw_state_scope.h"
#include "render/gl_window.h"
#include "support/golden.h"
#include "vlib/file_source.h"
#include "widget/box/frame_box.h"
#include "widget/box/gradation_box.h"
#include "widget/image/image_box.h"
#include "widget/image/image_table.h"
#include "widget/menu/menu.h"
#include "widget/text/font_text.h"
#include "widget/text/image_text.h"

namespace {

// Size of the window's back buffer and of the stored pictures. The width is also the row stride
// when a pixel is looked up in the bytes read back.
constexpr int kBoxWidth = 320;
constexpr int kBoxHeight = 160;

using namespace sorvane::widget;

// The window is opened once for the suite, while each test gets its own application and device.
// File roots, the data loader, image tables, caches and the screen scale live outside the fixture,
// so SetUp puts them in a known state and TearDown undoes its hooks, or one test's settings would
// reach the next.
class WidgetBoxRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kBoxWidth, kBoxHeight); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    game_ = std::filesystem::path(SORVANE_BINARY_DIR) / "game";
    ASSERT_TRUE(std::filesystem::exists(game_ / "data" / "btChCode.dat")) << "the sample game is not built";
    // The test's own folder: a test of this fixture running beside it deletes its own.
    char pattern[] = "/tmp/sorvane_widget_render_XXXXXX";
    // mkdtemp fills in the X's in place, so the pattern has to be a writable array and is copied
    // to user_ only afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    user_ = pattern;
    sorvane::files::SetFileRoots({game_, user_, user_});
    // A table name becomes a file of the sample game: "btChCode" reads game/data/btChCode.dat, and
    // a file that does not open gives nullopt. The lambda holds `this`, so TearDown has to take it
    // out before the fixture goes.
    vdl::set_data_file_loader([this](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
      std::ifstream in(game_ / "data" / (std::string(name) + ".dat"), std::ios::binary);
      if (!in) return std::nullopt;
      return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    });
    unload_image_tables();
    ClearImageCache();
    TextureLoadDivisor = 1;
    TextureMipLevels = 1;
    saved_scale_ = ScreenScale;
    ScreenScale = 1.0;
    menu2::ForgetMainFrameData();
    app_ = std::make_unique<D3DApplication>();
    IDirect3DDevice9* device = nullptr;
    ASSERT_TRUE(gl_.attach_device(*app_, true, &device));
    dev_ = device;
  }
  // Runs even when an assertion stops SetUp halfway, so each step must cope with members that were
  // never filled.
  void TearDown() override {
    app_.reset();
    unload_image_tables();
    vdl::set_data_file_loader(nullptr);
    menu2::ForgetMainFrameData();
    ClearImageCache();
    ScreenScale = saved_scale_;
    sorvane::files::SetFileRoots({});
    std::filesystem::remove_all(user_);
  }

  static inline render_test::gl_window_t gl_;
  std::filesystem::path game_, user_;
  std::unique_ptr<D3DApplication> app_;
  IDirect3DDevice9* dev_ = nullptr;
  // Starts at 1.0 because TearDown writes it back even if SetUp stopped before saving the real
  // scale.
  double saved_scale_ = 1.0;
};

TEST_F(WidgetBoxRender, BoxWithGaugeAndTextMatchesTheStoredPicture) {
  auto frame = std::make_shared<frame_box_t>(readable_rect_t{40, 30, 280, 130}, 1.0);
  auto shade = std::make_shared<gradation_box_t>(readable_rect_t{40, 30, 280, 130}, dir_down, 0x00000000, 0xA0000000,
                                                 1.0, 40.0f);
  auto gauge = make_image_gauge(sorvane::data::find_image_record(0x30000001), dir_right, D3DXVECTOR2(60, 90));
  // At 0.6 the 192-pixel bar is cut after about 115 pixels, near x = 175.
  gauge->set_scale(D3DXVECTOR2(3, 3)).set_value(0.6);
  auto number = std::make_shared<image_text_t>(1, D3DXVECTOR2(260, 80), 2.0f, 1.0);
  number->set_number(1200).set_prefix_10().set_align(1, 1).set_round(true);
  auto line = make_font_text(20, D3DXVECTOR2(60, 60));
  line->set_text("Gauge").set_align(-1, -1);
  line->outline_kind = 2;
  ASSERT_TRUE(gauge->texture());
  // The glyph list is empty until prepare; 1200 then gives five glyphs, its four digits and one
  // for the prefix.
  ASSERT_EQ(number->glyphs().size(), 0u);

  sorvane::draw::context_t context;
  context.filter = 1;
  context.round_to_pixels = true;
  // The order is the drawing order: frame and shade come first so that the gauge and the texts lie
  // over them.
  std::shared_ptr<sorvane::draw::node_t> nodes[] = {frame, shade, gauge, number, line};
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF406080, 1.0f, 0);
  {
    menu2::draw_state_scope_t scope(false);
    // Every node is prepared before the first is drawn.
    for (auto& node : nodes) node->prepare(context);
    for (auto& node : nodes) node->draw(context);
  }
  ASSERT_EQ(number->glyphs().size(), 5u);

  std::vector<std::uint8_t> screen = render_test::read_back_buffer(dev_);
  // Four bytes a pixel; a short read stops here, before the lookups below index into it.
  ASSERT_EQ(screen.size(), static_cast<std::size_t>(kBoxWidth) * kBoxHeight * 4);
  // Sets each alpha byte to opaque, so that only colour counts in the comparison.
  for (std::size_t i = 3; i < screen.size(); i += 4) screen[i] = 255;
  // Glyph edges of the text line move a little between font renderer versions.
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kBoxWidth, kBoxHeight, screen}, "render/golden/widget_box.png",
                                     golden::tolerance_t{40, 0.01}));
  // Channel c is 0 for red, 1 for green, 2 for blue: at(110, 102, 1) reads byte (102 * 320 + 110)
  // * 4 + 1 = 131001.
  auto at = [&](int x, int y, int c) { return int(screen[(y * kBoxWidth + x) * 4 + c]); };
  // The gauge shows 60% of its 192-pixel bar: green inside, the background just past the cut.
  EXPECT_GT(at(60 + 50, 90 + 12, 1), 150);
  // High green alone would also fit a white or yellow pixel; low red rules those out.
  EXPECT_LT(at(60 + 50, 90 + 12, 0), 100);
  // x = 180 lies past the cut at 175, where the cleared background's green is only 0x60, or 96.
  EXPECT_LT(at(60 + 120, 90 + 12, 1), 150);
}

TEST_F(WidgetBoxRender, TwoColumnMenuMatchesTheStoredPicture) {
  auto menu = std::make_shared<menu::menu_t>(0, 20, true, D3DXVECTOR2(30, 20), 260.0f, -1, 3, 3);
  menu->set_header_pair("Name", "Level");
  menu->add_pair("Sword", "12", any::CAny(std::int64_t{1}), 0xFFFFFFFF)
      .add_pair("Shield", "7", any::CAny(std::int64_t{2}), 0xFFFFC040)
      .add_pair("Potion`x", "3", any::CAny(std::int64_t{3}), 0xFF80FF80);
  // Asks for the row before the menu is laid out; the cursor is checked only after prepare and
  // draw.
  menu->pending_row() = 1;

  sorvane::draw::context_t context;
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF406080, 1.0f, 0);
  menu->prepare(context);
  menu->draw(context);
  EXPECT_EQ(menu->grid().GetCursor(), (menu2::Cell{1, 1}));
  EXPECT_EQ(menu->grid().size[1], 4 * 24.0f);  // the header row and three rows

  std::vector<std::uint8_t> screen = render_test::read_back_buffer(dev_);
  ASSERT_EQ(screen.size(), static_cast<std::size_t>(kBoxWidth) * kBoxHeight * 4);
  for (std::size_t i = 3; i < screen.size(); i += 4) screen[i] = 255;
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kBoxWidth, kBoxHeight, screen}, "render/golden/widget_menu.png",
                                     golden::tolerance_t{40, 0.01}));
}

}  // namespace
