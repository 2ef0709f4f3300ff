// The configuration of the full camp drawn on the gl backend over the sample title's picture at
// half the virtual screen's size: the battle settings with a sort mode's help in the balloon, and
// the key reception screen over the keyboard's target list. Each is compared with a stored picture
// within a tolerance. And the faces of the settings list's scroll arrows.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"
#include "battle/keys/key_table.h"
#include "battle/text/bt_text.h"
#include "camp/command_menu.h"
#include "camp/config_menu.h"
#include "camp/facilities.h"
#include "camp/key_config_menu.h"
#include "camp/makers.h"
#include "camp/system.h"
#include "data/query/data_io.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "device/texture/user_icon_textures.h"
#include "menu2/appearance/button_appearance.h"
#include "menu2/appearance/frame_images.h"
#include "menu2/balloon/balloon.h"
#include "menu2/widget/widgets.h"
#include "render/gl_window.h"
#include "render/sample_files.h"
#include "support/golden.h"

// A namespace of its own: the render tests are built as one unit.
namespace camp_config_render {

using sorvane::camp::system_t;

// At a scale of 0.5 these stand for a virtual screen of 1280 by 720. The window, GameRect, the
// title quad and the compared image share them, so a change here also needs new stored pictures.
constexpr int kWidth = 640;
constexpr int kHeight = 360;

// Each test gets a fresh full camp, walks its menus with choose and point, then draws one picture.
// SetUp overwrites process-wide state (screen geometry, record tables, battle text, settings), so
// whatever is added there needs its counterpart in TearDown.
class CampConfigRender : public ::testing::Test {
 protected:
  // The window is static and opened once for the suite; each test attaches its own device to it in
  // SetUp.
  static void SetUpTestSuite() { gl_.open(kWidth, kHeight); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    ASSERT_TRUE(files_.open("sorvane_camp_barn_render", "data/btText.dat")) << "the sample game is not built";
    sorvane::data::reset_record_tables();
    sorvane::data::full_reset_record_tables();
    sorvane::battle::bt_text_reset();
    sorvane::battle::install_bt_text_lookup();
    sorvane::data::reset_lazy_items();
    ASSERT_TRUE(gl_.attach_device(app_, true, &device_));
    InstallUserIconTextureLoader();
    // Must run before the four assignments below. The braces fill geometry_t by position, so this
    // order has to follow its fields.
    saved_ = {ScreenScale, GameRect, ScreenWidth, ScreenHeight};
    ScreenScale = 0.5;
    GameRect = RECT{0, 0, kWidth, kHeight};
    ScreenWidth = kWidth;
    ScreenHeight = kHeight;
    menu2::ForgetMainFrameData();
    // The reception test shows key settings, so the picture must not depend on bindings left by an
    // earlier test.
    sorvane::data::KEYCFG::instance().set_defaults();
    sorvane::settings::MainSettingValues().Set("BtlTextVisible", 0);
    system_ = sorvane::camp::make_system(
        {std::make_shared<sorvane::data::io_t>(), std::make_shared<sorvane::camp::camp_t>(true)});
    step();
  }
  void TearDown() override {
    // The camp goes first, while the tables, the device and the files it was built over are still
    // there; the device and the files go last.
    system_.reset();
    sorvane::settings::MainSettingValues().Set("BtlTextVisible", 1);
    CBalloon::ClearList();
    menu2::ForgetMainFrameData();
    ScreenScale = saved_.scale;
    GameRect = saved_.rect;
    ScreenWidth = saved_.width;
    ScreenHeight = saved_.height;
    sorvane::data::reset_lazy_items();
    sorvane::battle::bt_text_reset();
    sorvane::data::reset_record_tables();
    sorvane::data::full_reset_record_tables();
    SetUserIconTextureLoader(nullptr);
    app_.ReleaseDevice();
    device_ = nullptr;
    files_.close();
  }

  // Time advances by a fixed 1/60 second a step, never by the clock, so the pictures repeat. The
  // default of two steps moves the camp on by 1/30 second.
  void step(int count = 2) {
    for (int i = 0; i < count; ++i) {
      sorvane::advancer::step_t step;
      step.dt = 1.0 / 60;
      step.running_dt = step.dt;
      step.running = true;
      system_->advancers().advance_all(step);
    }
  }

  // Searches from the back of the list. An expired observer locks to null, and the cast of null or
  // of another class is null too, so both are passed over. The result is null when no live screen
  // has the class.
  template <class T>
  std::shared_ptr<T> newest() {
    for (auto it = system_->switch_observers.rbegin(); it != system_->switch_observers.rend(); ++it)
      if (auto screen = std::dynamic_pointer_cast<T>(it->lock())) return screen;
    return nullptr;
  }

  // Maps virtual coordinates to window pixels: a point at (120, 160) lands on (60, 80). The
  // context holds the matrix by shared pointer, so it outlives this function.
  static sorvane::draw::context_t half_scale() {
    auto scale = std::make_shared<D3DXMATRIX>();
    D3DXMatrixScaling(scale.get(), 0.5f, 0.5f, 1.0f);
    sorvane::draw::context_t context;
    context.transform = scale;
    return context;
  }

  // Lays the screen out, puts the cursor on the row and decides it; the panels follow.
  void choose(sorvane::camp::menu_node_t& screen, int row) {
    sorvane::draw::context_t context = half_scale();
    system_->draws().prepare_all(context);
    screen.menu->grid().SetCursorXY(0, row, true);
    sorvane::inputter::state_t input;
    input.fresh = 1;
    const any::CAny* entry = screen.menu->entry_of(row);
    // A fatal assertion returns from this helper only; the calling test goes on with its next
    // statement.
    ASSERT_NE(entry, nullptr);
    screen.on_decide(screen.menu->item_at(row), *entry, input, false);
    // The decide may have opened another screen, which has to be laid out before the steps run.
    system_->draws().prepare_all(context);
    step();
  }
  // Puts the cursor on a row without deciding it.
  void point(sorvane::camp::menu_node_t& screen, int row) {
    sorvane::draw::context_t context = half_scale();
    system_->draws().prepare_all(context);
    screen.menu->grid().SetCursorXY(0, row, true);
    system_->draws().prepare_all(context);
    step();
  }
  // Later layers cover earlier ones: title, camp, widgets, then balloons. No time passes here. The
  // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
  std::vector<std::uint8_t> draw() {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    D3DTexture* title = nullptr;
    EXPECT_EQ(LoadTexture(MakeFilePath(18, "title\\%s", "bg").c_str(), &title), D3D_OK);
    const QuadRect whole{0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)};
    EXPECT_EQ(D3DTexture::DrawQuad(title, &whole, nullptr, 0xFFFFFFFFu), D3D_OK);
    if (title) title->Release();
    sorvane::draw::context_t context = half_scale();
    system_->draws().prepare_all(context);
    system_->draws().draw_all(context);
    menu2::CWidgets::Root().Draw();
    CBalloon::DrawAll();
    std::vector<std::uint8_t> pixels = render_test::read_back_buffer(device_);
    // Every fourth byte from index 3 is alpha; making it opaque leaves only colour to differ from
    // the stored picture.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
  }

  bool matches(const char* name) {
    return golden::matches_golden(golden::image_t{kWidth, kHeight, draw()}, name, golden::kSmallIcons);
  }

  static inline render_test::gl_window_t gl_;
  render_test::sample_files_t files_;
  D3DApplication app_;
  IDirect3DDevice9* device_ = nullptr;
  struct geometry_t {
    double scale;
    RECT rect;
    int width, height;
  } saved_{};
  std::shared_ptr<system_t> system_;
};

// The full camp's commands outside a battle are 47, 71, 86, 55 and 54.
TEST_F(CampConfigRender, TheBattleSettingsWithASortModesHelpMatchTheStoredPicture) {
  // Rows count from zero, so row 2 is command 86, which leads to the configuration menu.
  choose(*newest<sorvane::camp::command_menu_t>(), 2);
  choose(*newest<sorvane::camp::config_menu_t>(), 2);
  auto settings = newest<sorvane::camp::any_config_menu_t>();
  ASSERT_TRUE(settings);
  point(*settings, 5);  // sort mode 1
  EXPECT_TRUE(matches("render/golden/camp_battle_settings.png"));
}

// Each newest call relies on the choose before it having opened that screen, so the order of these
// lines is fixed.
TEST_F(CampConfigRender, TheKeyReceptionScreenOverTheKeyboardsActionsMatchesTheStoredPicture) {
  choose(*newest<sorvane::camp::command_menu_t>(), 2);
  choose(*newest<sorvane::camp::config_menu_t>(), 1);
  choose(*newest<sorvane::camp::key_config_menu_t>(), 1);
  choose(*newest<sorvane::camp::kc_targets_menu_t>(), 1);  // action 3
  auto reception = newest<sorvane::camp::kc_reception_node_t>();
  ASSERT_TRUE(reception);
  EXPECT_TRUE(matches("render/golden/camp_key_reception.png"));
}

// The battle settings' list scrolls: its arrows show, the one above pointing up and the one below
// pointing down. A face points the way its lit pixels narrow to.
TEST_F(CampConfigRender, TheListsScrollArrowsPointTheWayTheyScroll) {
  choose(*newest<sorvane::camp::command_menu_t>(), 2);
  choose(*newest<sorvane::camp::config_menu_t>(), 2);
  auto settings = newest<sorvane::camp::any_config_menu_t>();
  ASSERT_TRUE(settings);
  point(*settings, 5);
  // Drawn before the arrows are read, since draw also lays the grid out.
  const golden::image_t picture{kWidth, kHeight, draw()};
  menu2::CMenu2& grid = settings->menu->grid();
  // The lit pixels of the face's upper and lower half.
  const auto halves = [&](int arrow) {
    // Rounds outwards to whole pixels: a face from 10.4 to 20.2 is cropped from 10 to 21, 11
    // pixels wide.
    const menu2::SFloatRect r = grid.arrows[arrow]->GetRect(grid.arrowPlace[arrow]);
    const int left = static_cast<int>(std::floor(r.left)), top = static_cast<int>(std::floor(r.top));
    const golden::image_t face = golden::crop(picture, left, top, static_cast<int>(std::ceil(r.right)) - left,
                                              static_cast<int>(std::ceil(r.bottom)) - top);
    std::pair<int, int> lit{0, 0};
    for (int y = 0; y < face.height; ++y)
      for (int x = 0; x < face.width; ++x) {
        const std::uint8_t* p = &face.rgba[4 * (static_cast<std::size_t>(y) * face.width + x)];
        // Lit means strong red and green with weaker blue, so white does not count. With an odd
        // height the middle row goes to the upper half: of 5 rows, 0 to 2 are upper and 3 to 4
        // lower.
        if (p[0] > 150 && p[1] > 120 && p[2] < 150) (2 * y < face.height ? lit.first : lit.second) += 1;
      }
    return lit;
  };
  // Index 0 is the upper arrow and 2 the lower one. Both must be showing before halves measures
  // them.
  ASSERT_TRUE(grid.arrowShown[0] && grid.arrowShown[2]);
  const auto up = halves(0), down = halves(2);
  // Rows 1, 3, 5 and 7 pixels wide would give 4 above and 12 below, an upward point. A face with
  // nothing lit gives 0 and 0 and fails, as the comparison is strict.
  EXPECT_LT(up.first, up.second) << "the up arrow is narrow at its top";
  EXPECT_GT(down.first, down.second) << "the down arrow is narrow at its bottom";
}

}  // namespace camp_config_render
