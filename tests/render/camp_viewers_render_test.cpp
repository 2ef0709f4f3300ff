// The camp's panels drawn on the gl backend over the sample title's picture, at half the virtual
// screen's size: the status panel, the money panel with a price held and the help balloon with an
// item's help in a camp; the status panel with its extra row, the youkon panel and the balloon with
// the light edge of a battle. And the camp's screens over them: the full camp's commands, a shop's
// goods with the help and the price of the row under the cursor, and the quantities of one of
// them. Each is compared with a stored picture within a tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/files/path_table.h"
#include "app/shell/screen_geometry.h"
#include "battle/text/bt_text.h"
#include "camp/balloon_viewer.h"
#include "camp/belongings_menu.h"
#include "camp/command_menu.h"
#include "camp/facilitator.h"
#include "camp/facilities.h"
#include "camp/item_list.h"
#include "camp/makers.h"
#include "camp/money_viewer.h"
#include "camp/refine_menu.h"
#include "camp/shop_menus.h"
#include "camp/shortcuts_menu.h"
#include "camp/status_viewer.h"
#include "camp/storage_menus.h"
#include "camp/system.h"
#include "data/query/data_io.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/game_state.h"
#include "data/state/game_variables.h"
#include "device/d3d/d3d_application.h"
#include "device/font/user_icon.h"
#include "device/texture/d3d_texture.h"
#include "device/texture/user_icon_textures.h"
#include "menu2/appearance/frame_images.h"
#include "menu2/widget/widgets.h"
#include "render/gl_window.h"
#include "render/sample_files.h"
#include "support/golden.h"
#include "widget/box/frame_box.h"

namespace {

using sorvane::camp::system_t;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr std::int32_t kPlayer = 0x01000001;
constexpr std::int32_t kKobold = 0x01000010;
constexpr std::int32_t kShortSword = 0x21000101;
constexpr std::int32_t kHerbs = 0x21000401;
constexpr std::int32_t kStones = 0x21000501;

// The sample's saved state answers; a battle is asked for only by the second picture.
class sample_io_t : public sorvane::data::io_t {
 public:
  explicit sample_io_t(bool battle) : battle_(battle) {}
  bool in_battle() override { return battle_; }

 private:
  bool battle_;
};

// The sample's answers with stat values far past what a column of the status panel holds, each
// with a preview: the largest attack, the smallest defence, and a preview that passes the 32 bits.
class huge_stats_io_t : public sorvane::data::io_t {
 public:
  status_view_t& status(status_view_t& out, const sorvane::data::item_t* trial, bool in_hand,
                        std::int32_t colour) override {
    sorvane::data::io_t::status(out, trial, in_hand, colour);
    out.current = {2000000000, INT32_MAX, INT32_MIN, -123456};
    out.difference = {2000000000, -1, 1, -5};
    return out;
  }
};

// A shop's panels: the status panel, the money panel and the balloon.
class shop_facility_t : public sorvane::camp::dynamic_money_facilitator_t {
 public:
  void start(system_t&) override {}
  void fill_commands(sorvane::camp::io_t&, bool, const sink_t&) override {}
};

// The full camp's panels: the status panel, the youkon panel and the balloon.
class camp_facility_t : public sorvane::camp::static_youkon_facilitator_t {
 public:
  void start(system_t&) override {}
  void fill_commands(sorvane::camp::io_t&, bool, const sink_t&) override {}
};

class CampViewersRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kWidth, kHeight); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    ASSERT_TRUE(files_.open("sorvane_camp_viewers_render", "data/btText.dat")) << "the sample game is not built";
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
    sorvane::data::set_int_var(0, kPlayer);
    sorvane::data::set_int_var(sorvane::data::var::money, 1200);
    sorvane::data::set_int_var(sorvane::data::var::youkon, 35);
  }
  void TearDown() override {
    held_.clear();
    system_.reset();
    sorvane::widget::frame_blur_switch() = false;  // the full camp turns the frames' backdrop on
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

  // One step of every advancer of the camp.
  void step() {
    sorvane::advancer::step_t step;
    step.dt = 1.0 / 60;
    step.running_dt = step.dt;
    step.running = true;
    system_->advancers().advance_all(step);
  }

  // A camp with its own first screen, stepped until its panels show what the screen holds.
  void open_camp(std::shared_ptr<sorvane::camp::facilitator_t> facility) {
    system_ = sorvane::camp::make_system({std::make_shared<sample_io_t>(false), std::move(facility)});
    for (int i = 0; i < 2; ++i) step();
  }

  // The newest screen of the camp of the class.
  template <class T>
  std::shared_ptr<T> newest() {
    for (auto it = system_->switch_observers.rbegin(); it != system_->switch_observers.rend(); ++it)
      if (auto screen = std::dynamic_pointer_cast<T>(it->lock())) return screen;
    return nullptr;
  }

  // Decides a row of the screen, then steps the camp twice.
  void decide(sorvane::camp::menu_node_t& screen, int row) {
    sorvane::inputter::state_t input;
    input.fresh = 1;
    const any::CAny* entry = screen.menu->entry_of(row);
    ASSERT_NE(entry, nullptr);
    screen.on_decide(screen.menu->item_at(row), *entry, input, false);
    for (int i = 0; i < 2; ++i) step();
  }

  void make_camp(bool battle, std::shared_ptr<sorvane::camp::facilitator_t> facility) {
    system_ = sorvane::camp::make_system({std::make_shared<sample_io_t>(battle), std::move(facility)});
    ASSERT_TRUE(system_->status_viewer && system_->money_viewer && system_->balloon_viewer);
    sorvane::camp::balloon_viewer_t& balloon = *system_->balloon_viewer;
    held_.push_back(balloon.show());
    held_.push_back(balloon.item(sorvane::data::item_t(sorvane::data::find_unit_record(kShortSword), 2), 0));
    // The show token is seen on the first step, the entry drawn on the second.
    for (int i = 0; i < 2; ++i) step();
  }

  // Lays the list out, puts the cursor on the row and decides it: its sub-menu stands beside it.
  void choose(sorvane::camp::menu_node_t& list, int row) {
    sorvane::draw::context_t context = half_scale();
    system_->draws().prepare_all(context);
    list.menu->grid().SetCursorXY(0, row, true);
    decide(list, row);
    // The sub-menu laid out with its cursor; the panels show what its row holds.
    system_->draws().prepare_all(context);
    for (int i = 0; i < 2; ++i) step();
  }

  // The drawing context of half the virtual screen.
  static sorvane::draw::context_t half_scale() {
    auto scale = std::make_shared<D3DXMATRIX>();
    D3DXMatrixScaling(scale.get(), 0.5f, 0.5f, 1.0f);
    sorvane::draw::context_t context;
    context.transform = scale;
    return context;
  }

  // The title's picture, then the camp's draw list under a transform from the virtual screen.
  std::vector<std::uint8_t> draw(bool with_menus = false) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    D3DTexture* title = nullptr;
    EXPECT_EQ(LoadTexture(MakeFilePath(18, "title\\%s", "bg").c_str(), &title), D3D_OK);
    const QuadRect whole{0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)};
    EXPECT_EQ(D3DTexture::DrawQuad(title, &whole, nullptr, 0xFFFFFFFFu), D3D_OK);
    if (title) title->Release();
    // The frame's blending, as the game's scene leaves it for the camp drawn over it.
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    sorvane::draw::context_t context = half_scale();
    system_->draws().prepare_all(context);
    system_->draws().draw_all(context);
    if (with_menus) menu2::CWidgets::Root().Draw();
    std::vector<std::uint8_t> pixels = render_test::read_back_buffer(device_);
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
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
  std::vector<std::shared_ptr<void>> held_;
};

// A huge stat keeps its number right of its label, and its preview right of the arrow: on the
// screen as drawn, no text of a row reaches into the one before it.
TEST_F(CampViewersRender, HugeStatsStayRightOfTheirLabels) {
  system_ = sorvane::camp::make_system({std::make_shared<huge_stats_io_t>(), std::make_shared<shop_facility_t>()});
  auto* panel = dynamic_cast<sorvane::camp::status_viewer_t*>(system_->status_viewer.get());
  ASSERT_NE(panel, nullptr);
  for (int i = 0; i < 2; ++i) step();
  sorvane::draw::context_t context = half_scale();
  system_->draws().prepare_all(context);

  // Each row's texts left to right, as {left, right} on the half-size screen.
  std::map<float, std::vector<std::pair<float, float>>> rows;
  for (const sorvane::camp::text_ptr_t& text : panel->body()) {
    ASSERT_TRUE(text->font());
    const float left = text->position.x * 0.5f + text->offset_x();
    rows[text->position.y].emplace_back(left, left + text->font()->MeasureString(text->text().str()).x);
  }
  int stat_rows = 0;
  for (auto& [y, row] : rows) {
    std::sort(row.begin(), row.end());
    if (row.size() > 1) ++stat_rows;
    for (std::size_t i = 1; i < row.size(); ++i)
      EXPECT_LE(row[i - 1].second, row[i].first) << "row at " << y << ", text " << i;
  }
  EXPECT_EQ(stat_rows, 4);
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kWidth, kHeight, draw()},
                                     "render/golden/camp_viewers_huge_stats.png", golden::kSmallIcons));
}

TEST_F(CampViewersRender, AShopsPanelsWithAPriceHeldAndAnItemsHelpMatchTheStoredPicture) {
  make_camp(false, std::make_shared<shop_facility_t>());
  held_.push_back(static_cast<sorvane::camp::money_viewer_t&>(*system_->money_viewer).push_change(-300));
  // Glyph edges move a little between font renderer versions.
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kWidth, kHeight, draw()}, "render/golden/camp_viewers_shop.png",
                                     golden::kSmallIcons));
}

TEST_F(CampViewersRender, TheCampsPanelsWithThePactRowInABattleMatchTheStoredPicture) {
  sorvane::data::set_int_var(15, kKobold);
  sorvane::data::set_int_var(16, kPlayer);
  make_camp(true, std::make_shared<camp_facility_t>());
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kWidth, kHeight, draw()}, "render/golden/camp_viewers_battle.png",
                                     golden::kSmallIcons));
}

TEST_F(CampViewersRender, TheFullCampsCommandsMatchTheStoredPicture) {
  open_camp(std::make_shared<sorvane::camp::camp_t>(true));
  ASSERT_TRUE(newest<sorvane::camp::command_menu_t>());
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kWidth, kHeight, draw(true)},
                                     "render/golden/camp_command_menu.png", golden::kSmallIcons));
}

TEST_F(CampViewersRender, AShopsGoodsWithTheHelpAndPriceOfTheFirstMatchTheStoredPicture) {
  open_camp(std::make_shared<sorvane::camp::shop_t>(0, std::vector<std::int32_t>{kHerbs, kStones, kShortSword}));
  auto commands = newest<sorvane::camp::command_menu_t>();
  ASSERT_TRUE(commands);
  decide(*commands, 0);
  ASSERT_TRUE(newest<sorvane::camp::itemlike_menu_t>());
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kWidth, kHeight, draw(true)}, "render/golden/camp_shop_goods.png",
                                     golden::kSmallIcons));
}

TEST_F(CampViewersRender, TheQuantitiesOfAGoodsRowBesideItMatchTheStoredPicture) {
  open_camp(std::make_shared<sorvane::camp::shop_t>(0, std::vector<std::int32_t>{kHerbs, kStones, kShortSword}));
  auto commands = newest<sorvane::camp::command_menu_t>();
  ASSERT_TRUE(commands);
  decide(*commands, 0);
  auto goods = newest<sorvane::camp::itemlike_menu_t>();
  ASSERT_TRUE(goods);
  sorvane::draw::context_t context = half_scale();
  system_->draws().prepare_all(context);  // the goods laid out: the quantities stand beside them
  decide(*goods, 1);                      // the herbs
  ASSERT_TRUE(newest<sorvane::camp::sell_menu_t>());
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kWidth, kHeight, draw(true)},
                                     "render/golden/camp_shop_quantities.png", golden::kSmallIcons));
}

// The belongings of the sample's tests: a short sword and three herbs.
void carry_sword_and_herbs() {
  auto& items = sorvane::data::belongings().get_mutable().items;
  items.emplace_back(sorvane::data::find_unit_record(kShortSword), 2);
  sorvane::data::item_t herbs(sorvane::data::find_unit_record(kHerbs), 2);
  herbs.set_owner(3);
  items.push_back(herbs);
}

// The full camp's belongings (47): the list stays behind the sword's actions, and the status panel
// previews the attack the sword would give.
TEST_F(CampViewersRender, TheBelongingsWithASwordsActionsAndItsPreviewMatchTheStoredPicture) {
  carry_sword_and_herbs();
  open_camp(std::make_shared<sorvane::camp::camp_t>(true));
  auto commands = newest<sorvane::camp::command_menu_t>();
  ASSERT_TRUE(commands);
  decide(*commands, 0);  // 47
  auto belongings = newest<sorvane::camp::itemlike_menu_t>();
  ASSERT_TRUE(belongings);
  choose(*belongings, 1);  // the sword (below the organize row)
  ASSERT_TRUE(newest<sorvane::camp::belongings_menu_t>());
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kWidth, kHeight, draw(true)},
                                     "render/golden/camp_belongings_actions.png", golden::kSmallIcons));
}

TEST_F(CampViewersRender, TheRefineStepsOfASwordMatchTheStoredPicture) {
  carry_sword_and_herbs();
  open_camp(std::make_shared<sorvane::camp::refinery_t>());
  auto commands = newest<sorvane::camp::command_menu_t>();
  ASSERT_TRUE(commands);
  decide(*commands, 0);  // 58
  auto list = newest<sorvane::camp::itemlike_menu_t>();
  ASSERT_TRUE(list);
  choose(*list, 1);
  auto steps = newest<sorvane::camp::refine_menu_t>();
  ASSERT_TRUE(steps);
  EXPECT_TRUE(steps->has_steps());
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kWidth, kHeight, draw(true)},
                                     "render/golden/camp_refine_steps.png", golden::kSmallIcons));
}

TEST_F(CampViewersRender, TheShortcutListMatchesTheStoredPicture) {
  carry_sword_and_herbs();
  auto& table = sorvane::data::shortcuts_item().get_mutable();
  table[0] = static_cast<std::uint32_t>(kHerbs);
  table[1] = static_cast<std::uint32_t>(kStones);  // not carried
  open_camp(std::make_shared<sorvane::camp::shortcut_t>(0));
  ASSERT_TRUE(newest<sorvane::camp::itemlike_menu_t>());
  const bool same = golden::matches_golden(golden::image_t{kWidth, kHeight, draw(true)},
                                           "render/golden/camp_shortcut_list.png", golden::kSmallIcons);
  table.fill(0);
  EXPECT_TRUE(same);
}

TEST_F(CampViewersRender, TheStoragesListWithItsRoomMatchesTheStoredPicture) {
  carry_sword_and_herbs();
  auto& stored = sorvane::data::storage().get_mutable().items;
  stored.emplace_back(sorvane::data::find_unit_record(kStones), 2);
  stored.back().set_owner(4);  // four stones
  stored.emplace_back(sorvane::data::find_unit_record(kShortSword), 2);
  stored.back().set_refinement(2);
  open_camp(std::make_shared<sorvane::camp::storage_t>());
  auto commands = newest<sorvane::camp::command_menu_t>();
  ASSERT_TRUE(commands);
  decide(*commands, 1);  // 62: what the storage holds, to be taken back
  ASSERT_TRUE(newest<sorvane::camp::itemlike_menu_t>());
  const bool same = golden::matches_golden(golden::image_t{kWidth, kHeight, draw(true)},
                                           "render/golden/camp_storage_list.png", golden::kSmallIcons);
  stored.clear();
  EXPECT_TRUE(same);
}

}  // namespace
