// The barn's screens drawn on the gl backend over the sample title's picture at half the virtual
// screen's size, with the sample's kobold and jelly: the youkon list with the kobold's take-back row
// under the cursor (the youkon panel with the change, the youkon view and the stage table), the
// party check dialog with the party table and the figures, and the summary after the take-back.
// Each is compared with a stored picture within a tolerance.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/files/path_table.h"
#include "app/shell/screen_geometry.h"
#include "battle/text/bt_text.h"
#include "camp/command_menu.h"
#include "camp/distribute_menu.h"
#include "camp/facilities.h"
#include "camp/item_list.h"
#include "camp/makers.h"
#include "camp/party_menu.h"
#include "camp/system.h"
#include "camp/youkon_menu.h"
#include "data/query/data_io.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/game_state.h"
#include "data/state/game_variables.h"
#include "data/valets/valets.h"
#include "data/valets/youkon.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "device/texture/user_icon_textures.h"
#include "menu2/appearance/frame_images.h"
#include "menu2/balloon/balloon.h"
#include "menu2/widget/widgets.h"
#include "render/gl_window.h"
#include "render/sample_files.h"
#include "support/golden.h"

// A namespace of its own: the render tests are built as one unit.
namespace camp_barn_render {

using sorvane::camp::system_t;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr std::int32_t kKobold = 0x01000010;
constexpr std::int32_t kJelly = 0x01000011;

class CampBarnRender : public ::testing::Test {
 protected:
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
    saved_ = {ScreenScale, GameRect, ScreenWidth, ScreenHeight};
    ScreenScale = 0.5;
    GameRect = RECT{0, 0, kWidth, kHeight};
    ScreenWidth = kWidth;
    ScreenHeight = kHeight;
    menu2::ForgetMainFrameData();
    sorvane::data::set_int_var(sorvane::data::var::youkon, 12);
    for (const std::int32_t valet : {kKobold, kJelly}) {
      sorvane::data::add_valet(valet);
      sorvane::data::party_in_valet(valet);
    }
    sorvane::data::set_valet_youkon(kKobold, 1, 2);
    sorvane::data::set_valet_youkon(kKobold, 2, 1);
    system_ = sorvane::camp::make_system(
        {std::make_shared<sorvane::data::io_t>(), std::make_shared<sorvane::camp::barn_t>()});
    step();
  }
  void TearDown() override {
    system_.reset();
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

  void step(int count = 2) {
    for (int i = 0; i < count; ++i) {
      sorvane::advancer::step_t step;
      step.dt = 1.0 / 60;
      step.running_dt = step.dt;
      step.running = true;
      system_->advancers().advance_all(step);
    }
  }

  template <class T>
  std::shared_ptr<T> newest() {
    for (auto it = system_->switch_observers.rbegin(); it != system_->switch_observers.rend(); ++it)
      if (auto screen = std::dynamic_pointer_cast<T>(it->lock())) return screen;
    return nullptr;
  }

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
    ASSERT_NE(entry, nullptr);
    screen.on_decide(screen.menu->item_at(row), *entry, input, false);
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
  // The latest message box's window, answered at its cursor (a decide).
  void answer_box() {
    const auto front_box = [&] {
      sorvane::widget::menu::menu_t* box = nullptr;
      system_->draws().for_each([&](sorvane::draw::node_t& node) {
        if (auto* menu = dynamic_cast<sorvane::widget::menu::menu_t*>(&node); menu && menu->is_front()) box = menu;
      });
      return box;
    };
    sorvane::widget::menu::menu_t* box = front_box();
    ASSERT_NE(box, nullptr);
    sorvane::draw::context_t context = half_scale();
    box->post_decide(sorvane::widget::menu::kNoRow);
    // The decide closes the box: it is fed only while it is still on the screen.
    for (int i = 0; i < 3 && front_box() == box; ++i) {
      box->prepare(context);
      sorvane::inputter::state_t state;
      state.fresh = 1;
      box->input(state);
    }
    step();
  }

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

// The barn's commands are 67, 72, 79, 68 and 57.
TEST_F(CampBarnRender, TheKobold_sTakeBackRowWithTheYoukonPanelAndStagesMatchesTheStoredPicture) {
  choose(*newest<sorvane::camp::command_menu_t>(), 1);
  auto list = newest<sorvane::camp::itemlike_menu_t>();
  ASSERT_TRUE(list);
  choose(*list, 0);
  auto actions = newest<sorvane::camp::youkon_sub_menu_t>();
  ASSERT_TRUE(actions);
  point(*actions, 1);
  EXPECT_TRUE(matches("render/golden/camp_barn_youkon.png"));
}

TEST_F(CampBarnRender, ThePartyCheckWithThePartyTableAndFiguresMatchesTheStoredPicture) {
  choose(*newest<sorvane::camp::command_menu_t>(), 3);
  auto list = newest<sorvane::camp::itemlike_menu_t>();
  ASSERT_TRUE(list);
  choose(*list, 0);
  choose(*newest<sorvane::camp::itemlike_menu_t>(), 1);  // the jelly to the first slot
  choose(*list, 3);                                      // OK
  auto check = newest<sorvane::camp::party_check_menu_t>();
  ASSERT_TRUE(check);
  point(*check, 1);
  EXPECT_TRUE(matches("render/golden/camp_barn_party_check.png"));
}

TEST_F(CampBarnRender, TheSummaryOfATakeBackMatchesTheStoredPicture) {
  choose(*newest<sorvane::camp::command_menu_t>(), 1);
  choose(*newest<sorvane::camp::itemlike_menu_t>(), 0);
  auto actions = newest<sorvane::camp::youkon_sub_menu_t>();
  ASSERT_TRUE(actions);
  choose(*actions, 1);
  answer_box();  // yes
  EXPECT_EQ(sorvane::data::valet_record(kKobold)[1], 0);
  EXPECT_TRUE(matches("render/golden/camp_barn_summary.png"));
}

// The distribution of the kobold's youkon after one step of 5 on its attack: the grid with the
// values, the total against the limit, the wide cursor on the add cells, the price on the money
// panel, the youkon view in the balloon and the attack's stages.
TEST_F(CampBarnRender, TheDistributionAfterOneStepMatchesTheStoredPicture) {
  sorvane::data::set_int_var(sorvane::data::var::money, 400);
  choose(*newest<sorvane::camp::command_menu_t>(), 1);
  choose(*newest<sorvane::camp::itemlike_menu_t>(), 0);
  auto actions = newest<sorvane::camp::youkon_sub_menu_t>();
  ASSERT_TRUE(actions);
  choose(*actions, 0);
  auto screen = newest<sorvane::camp::distribute_menu_t>();
  ASSERT_TRUE(screen);
  sorvane::draw::context_t context = half_scale();
  system_->draws().prepare_all(context);
  screen->filter_input(menu2::kInputDecide, false, false);
  sorvane::inputter::state_t input;
  input.fresh = 1;
  screen->input(input);
  EXPECT_EQ(screen->pending[1], 5);
  step(30);
  EXPECT_TRUE(matches("render/golden/camp_barn_distribute.png"));
}

}  // namespace camp_barn_render
