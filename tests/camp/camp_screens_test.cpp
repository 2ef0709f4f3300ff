// The camp's own screens over headless menus: the command menu of each facility with its help, its
// refusals and its save and load exits; the floor-object menu; the list screens with the organize
// row and the number keys; and the shop's goods and belongings lists with their quantity sub-menus,
// which buy and sell and tell the script what happened in "Result".
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "adv/process/system_flags.h"
#include "adv/variables/script_variables.h"
#include "app/settings/main_settings.h"
#include "camp/camp_sounds.h"
#include "camp/command_menu.h"
#include "camp/facilities.h"
#include "camp/item_list.h"
#include "camp/money_viewer.h"
#include "camp/shop_menus.h"
#include "camp/status_viewer.h"
#include "camp/text_writers.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"
#include "screens_fixture.h"

namespace {

using namespace camp_test;
using sorvane::camp::camp_t;
using sorvane::camp::command_menu_t;
using sorvane::camp::itemlike_menu_t;
using sorvane::camp::lower_menu_t;
using sorvane::camp::shop_t;
using sorvane::data::item_t;
using sorvane::inputter::state_t;

// The game data of a battle with what lies under the player and floor commands that answer a given
// result.
class underfoot_io_t final : public test_io_t {
 public:
  sorvane::data::floor_objects_t floor_objects() override { return underfoot; }
  bool can_pick_up_and_equip(const item_t*) override { return true; }
  bool is_usable_item(const item_t*) override { return true; }
  result_id pick_up_and_equip(const item_t*, std::int32_t, input_t*) override { return answer; }
  sorvane::data::floor_objects_t underfoot;
  result_id answer = not_possible;
};

// The game data that counts the takes of items and the pieces each take hands it.
class counting_io_t final : public test_io_t {
 public:
  result_id take_item(const item_t* item) override {
    takes.push_back(item->count());
    return test_io_t::take_item(item);
  }
  std::vector<std::int32_t> takes;
};

// The game data whose status panel names the weapon the player wears, read from the belongings.
class wearing_io_t final : public test_io_t {
 public:
  status_view_t& status(status_view_t& out, const item_t*, bool, std::int32_t) override {
    out = plain;
    for (const item_t& item : sorvane::data::belongings().peek().items)
      if (item.is_equipment() && item.wearer() == player) out.names[0] = sorvane::camp::text_of("Blade worn");
    return out;
  }
};

// A row that may be registered as a shortcut.
class registrable_row_t final : public sorvane::camp::item_data_t {
 public:
  using item_data_t::item_data_t;
  bool shortcut_usable() const override { return true; }
  std::shared_ptr<itemlike_data_t> clone() const override { return std::make_shared<registrable_row_t>(*this); }
};

// The belongings, each row one that may be registered.
class registrable_source_t final : public sorvane::camp::belongings_plugin_t {
 public:
  text_t title() override { return sorvane::camp::text_of("Items"); }
  bool shortcut_keys() override { return true; }
  std::shared_ptr<sorvane::camp::itemlike_data_t> make_row(const item_t& item, std::size_t) override {
    return std::make_shared<registrable_row_t>(*system, item);
  }
};

TEST_F(CampScreensOwn, TheShopsCommandMenuShowsItsCommandsAndTheHelpOfTheOneUnderTheCursor) {
  open_facility(std::make_shared<shop_t>(0, std::vector<std::int32_t>{kShopHerb}));
  auto menu = newest<command_menu_t>();
  ASSERT_TRUE(menu);
  EXPECT_EQ(rows(*menu), (std::vector<std::string>{"59", "60", "48", "57"}));
  EXPECT_EQ(trimmed(menu->menu->item_at(0)->caption), "Buy");
  step();
  step();
  EXPECT_EQ(balloon_texts(), (std::vector<std::string>{"Buy", "Buy goods."}));
  // The bag opens the belongings, closed by its last row.
  decide(*menu, 2);
  EXPECT_EQ(cues.back(), "se001");
  auto bag = newest<itemlike_menu_t>();
  ASSERT_TRUE(bag);
  EXPECT_EQ(rows(*bag).back(), "57");
}

TEST_F(CampScreensOwn, LoadAndSaveEndACampOpenedByTheScriptAndAskForTheirScreensOverABattle) {
  SetSystemFlag(kFlagLoadingEnabled, true);
  SetSystemFlag(kFlagSavingEnabled, true);
  // {command, by script, exit request, cue}: the null system screens open nothing.
  struct case_t {
    int row;
    bool by_script;
    int request;
    const char* cue;
  };
  for (const case_t& c : {case_t{4, true, 2, "se001"}, case_t{3, true, 1, "se001"}, case_t{4, false, 0, "se003"}}) {
    SCOPED_TRACE(c.row);
    auto camp = std::make_shared<camp_t>(c.by_script);
    open_facility(camp);
    auto menu = newest<command_menu_t>();
    ASSERT_TRUE(menu);
    EXPECT_EQ(rows(*menu), (std::vector<std::string>{"47", "71", "86", "55", "54"}));
    decide(*menu, c.row);
    EXPECT_EQ(camp->result, c.request);
    EXPECT_EQ(cues.back(), c.cue);
    EXPECT_EQ(menu->owned(), !c.by_script);
    camp->result = 0;
    system_.reset();
  }
  system_.reset();
}

TEST_F(CampScreensOwn, ADisabledCommandIsRefused) {
  SetSystemFlag(kFlagSavingEnabled, false);
  auto camp = std::make_shared<camp_t>(true);
  open_facility(camp);
  auto menu = newest<command_menu_t>();
  ASSERT_TRUE(menu);
  EXPECT_EQ(rows(*menu)[3], "-55");
  EXPECT_EQ(menu->menu->item_at(3)->colour, 0xff808080u);
  decide(*menu, 3);
  EXPECT_EQ(cues.back(), "se003");
  EXPECT_EQ(camp->result, 0);
  EXPECT_TRUE(menu->owned());
  SetSystemFlag(kFlagSavingEnabled, true);
}

TEST_F(CampScreensOwn, TheFloorMenuOfASingleEquipmentOffersEquipAndARefusedCommandSoundsSe003) {
  auto floor = std::make_shared<underfoot_io_t>();
  floor->battle = true;
  floor->underfoot.items.emplace_back(sorvane::data::find_unit_record(kShopBlade), 2);
  io_ = floor;
  auto camp = std::make_shared<camp_t>(false);
  open_facility(camp);
  auto menu = newest<command_menu_t>();
  ASSERT_TRUE(menu);
  ASSERT_EQ(rows(*menu)[1], "49");
  decide(*menu, 1);
  auto lower = newest<lower_menu_t>();
  ASSERT_TRUE(lower);
  EXPECT_EQ(cues.back(), "se001");
  const std::vector<std::string> offered = rows(*lower);
  ASSERT_GE(offered.size(), 2u);
  EXPECT_EQ(offered[1], "97");
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "96"), 0);
  EXPECT_FALSE(lower->poll_on_switch);
  // Picking it up and wearing it is refused: "se003", the screen stays.
  decide(*lower, 1);
  EXPECT_EQ(cues.back(), "se003");
  EXPECT_TRUE(lower->owned());
  // Done: the floor menu closes.
  floor->answer = sorvane::camp::io_t::done_close;
  decide(*lower, 1);
  EXPECT_EQ(cues.back(), "se001");
  EXPECT_FALSE(lower->owned());
}

// A command's help is offered when its text is an array of two elements or more, even when the
// second is empty; a single text offers none.
TEST_F(CampScreensOwn, TheFloorMenuOffersACommandsHelpWhenItsTextIsAnArray) {
  auto floor = std::make_shared<underfoot_io_t>();
  floor->battle = true;
  floor->underfoot.items.emplace_back(sorvane::data::find_unit_record(kShopBlade), 2);
  io_ = floor;
  open_facility(std::make_shared<camp_t>(false));
  auto menu = newest<command_menu_t>();
  ASSERT_TRUE(menu);
  decide(*menu, 1);
  auto lower = newest<lower_menu_t>();
  ASSERT_TRUE(lower);
  auto focused = [&](std::int64_t command) {
    sorvane::camp::menu_node_t::focus_list_t focus;
    const any::CAny entry(command);
    lower->on_focus(&entry, focus);
    return focus.size();
  };
  const std::size_t helped = focused(96);  // ["Use", "Use it."]
  ASSERT_GT(helped, 0u);
  EXPECT_EQ(focused(103), helped);      // ["Mark", ""]
  EXPECT_EQ(focused(102), helped - 1);  // "Drop"
}

TEST_F(CampScreensOwn, TheSortSettingDecidesTheOrganizeRowAndMode3SortsEveryRebuild) {
  carry(kShopStone, 1);
  carry(kShopHerb, 1);
  open_facility(std::make_shared<shop_t>(0, std::vector<std::int32_t>{}));
  auto menu = newest<command_menu_t>();
  auto open_list = [&] {
    state_t input;
    input.fresh = 1;
    menu->open_item_screen(std::make_unique<registrable_source_t>(), input);
    return newest<itemlike_menu_t>();
  };
  // {BtlSortMode, organize row shown}.
  for (const auto& [mode, shown] : {std::pair{0, false}, std::pair{1, true}, std::pair{2, true}, std::pair{3, false}}) {
    SCOPED_TRACE(mode);
    sorvane::settings::MainSettingValues().Set("BtlSortMode", mode);
    auto list = open_list();
    ASSERT_TRUE(list);
    EXPECT_EQ(rows(*list).front() == "65", shown);
    list->suicide();
  }
  // Mode 3 put the items in the order of their rows in the table: the herb first.
  EXPECT_EQ(sorvane::data::belongings().peek().items.front().id(), kShopHerb);
  // The organize row sorts as well.
  std::swap(sorvane::data::belongings().get_mutable().items[0], sorvane::data::belongings().get_mutable().items[1]);
  sorvane::settings::MainSettingValues().Set("BtlSortMode", 2);
  auto list = open_list();
  EXPECT_EQ(list->menu->item_at(0)->colour, 0xFFFFFFFFu);
  decide(*list, 0);
  EXPECT_EQ(cues.back(), "se001");
  EXPECT_EQ(sorvane::data::belongings().peek().items.front().id(), kShopHerb);
  // The rebuilt list shows that its organize row sorted it.
  EXPECT_EQ(rows(*list).front(), "65");
  EXPECT_EQ(list->menu->item_at(0)->colour, 0xFF40FF80u);
}

TEST_F(CampScreensOwn, ANumberKeyRegistersTheRowMovesItBetweenSlotsAndItsOwnSlotClearsIt) {
  carry(kShopHerb, 2);
  open_facility(std::make_shared<shop_t>(0, std::vector<std::int32_t>{}));
  auto menu = newest<command_menu_t>();
  state_t input;
  input.fresh = 1;
  menu->open_item_screen(std::make_unique<registrable_source_t>(), input);
  auto list = newest<itemlike_menu_t>();
  ASSERT_TRUE(list);
  list->menu->grid().SetCursorXY(0, rows(*list).front() == "65" ? 1 : 0, true);
  const auto& table = sorvane::data::shortcuts();
  const std::uint64_t key = static_cast<std::uint32_t>(kShopHerb);
  list->register_shortcut(3);
  EXPECT_EQ(table[3], key);
  EXPECT_EQ(cues.back(), "se001");
  list->register_shortcut(5);
  EXPECT_EQ(table[3], 0u);
  EXPECT_EQ(table[5], key);
  list->register_shortcut(5);
  EXPECT_EQ(table[5], 0u);
  EXPECT_EQ(cues.back(), "se002");
}

TEST_F(CampScreensOwn, BuyingOffersWhatMoneyAndRoomAllowAndTellsTheScriptResult1) {
  sorvane::data::belongings().get_mutable().limit = 1;  // room for one stack of five herbs
  sorvane::data::set_int_var(3, 300);                   // three herbs at 100
  auto counting = std::make_shared<counting_io_t>();
  io_ = counting;
  open_facility(std::make_shared<shop_t>(0, std::vector<std::int32_t>{kShopHerb, kShopCharm}));
  auto menu = newest<command_menu_t>();
  decide(*menu, 0);
  auto goods = newest<itemlike_menu_t>();
  ASSERT_TRUE(goods);
  EXPECT_EQ(cues.back(), "se001");
  ASSERT_EQ(rows(*goods).size(), 3u);                 // two goods and the close row
  EXPECT_EQ(rows(*goods)[0], "{00}{00}Bitter herb");  // nobody wears it; no family icon
  EXPECT_EQ(rows(*goods)[2], "57");
  decide(*goods, 0);
  auto quantities = newest<sorvane::camp::sell_menu_t>();
  ASSERT_TRUE(quantities);
  EXPECT_EQ(cues.back(), "se001");
  EXPECT_EQ(rows(*quantities), (std::vector<std::string>{"3", "2", "1", "close"}));
  decide(*quantities, 1);  // two
  EXPECT_EQ(cues.back(), "se087");
  EXPECT_FALSE(quantities->owned());
  EXPECT_EQ(sorvane::data::get_variable(3), 100);
  ASSERT_EQ(sorvane::data::belongings().peek().items.size(), 1u);
  EXPECT_EQ(sorvane::data::belongings().peek().items[0].count(), 2);
  EXPECT_EQ(counting->takes, (std::vector<std::int32_t>{2}));  // both pieces into the one stack they fill
  // A flag item already owned: one row that explains and cancels.
  sorvane::data::set_int_var(17, 4);
  decide(*goods, 1);
  auto owned = newest<sorvane::camp::sell_menu_t>();
  ASSERT_TRUE(owned);
  EXPECT_EQ(cues.back(), "se003");
  EXPECT_EQ(rows(*owned), (std::vector<std::string>{"text:No room"}));
  owned->suicide();
  system_.reset();
  EXPECT_EQ(GetVar("Result"), 1);  // the shop sold
}

TEST_F(CampScreensOwn, SellingStopsAtTheMoneyCapAndTellsTheScriptResult2) {
  carry(kShopStone, 12);                    // sold at 40 a piece
  sorvane::data::set_int_var(3, 99999900);  // room for two under the cap
  open_facility(std::make_shared<shop_t>(0, std::vector<std::int32_t>{}));
  auto menu = newest<command_menu_t>();
  decide(*menu, 1);
  auto belongings = newest<itemlike_menu_t>();
  ASSERT_TRUE(belongings);
  const int first = rows(*belongings).front() == "65" ? 1 : 0;
  decide(*belongings, first);
  auto quantities = newest<sorvane::camp::buy_menu_t>();
  ASSERT_TRUE(quantities);
  EXPECT_EQ(rows(*quantities), (std::vector<std::string>{"2", "1", "close"}));
  decide(*quantities, 0);
  EXPECT_EQ(cues.back(), "se087");
  EXPECT_EQ(sorvane::data::get_variable(3), 99999980);
  EXPECT_EQ(sorvane::data::belongings().peek().items[0].count(), 10);
  system_.reset();
  EXPECT_EQ(GetVar("Result"), 2);  // the shop bought
}

TEST_F(CampScreensOwn, WornCursedEquipmentIsRefusedOnTheSaleListAndStaysWorn) {
  const struct {
    bool cursed;
    bool sold;
  } cases[] = {{false, true}, {true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cursed);
    item_t blade(sorvane::data::find_unit_record(kShopBlade), 2);
    blade.set_owner(io_->player);
    if (c.cursed) blade.set_flags(blade.flags() | item_t::cursed_bit);
    sorvane::data::belongings().get_mutable().items = {blade};
    sorvane::data::set_int_var(3, 100);
    open_facility(std::make_shared<shop_t>(0, std::vector<std::int32_t>{}));
    decide(*newest<command_menu_t>(), 1);
    auto belongings = newest<itemlike_menu_t>();
    ASSERT_TRUE(belongings);
    decide(*belongings, rows(*belongings).front() == "65" ? 1 : 0);
    if (auto confirm = newest<sorvane::camp::buy_menu_t>()) decide(*confirm, 0);
    EXPECT_EQ(cues.back(), c.sold ? "se087" : "se003");
    EXPECT_EQ(sorvane::data::get_variable(3) > 100, c.sold);
    EXPECT_EQ(sorvane::data::belongings().peek().items.empty(), c.sold);
    system_.reset();
  }
}

// The panels follow a sale of the piece the player wears: the status panel no longer names it.
TEST_F(CampScreensOwn, SellingTheWornPieceShowsTheStatusPanelWithoutIt) {
  io_ = std::make_shared<wearing_io_t>();
  item_t blade(sorvane::data::find_unit_record(kShopBlade), 2);
  blade.set_owner(io_->player);
  sorvane::data::belongings().get_mutable().items = {blade};
  sorvane::data::set_int_var(3, 100);
  open_facility(std::make_shared<shop_t>(0, std::vector<std::int32_t>{}));
  auto* status = dynamic_cast<sorvane::camp::status_viewer_t*>(system_->status_viewer.get());
  ASSERT_NE(status, nullptr);
  const auto names_blade = [status] {
    const std::vector<std::string> texts = texts_of(status->body());
    return std::find(texts.begin(), texts.end(), "Blade worn") != texts.end();
  };
  EXPECT_TRUE(names_blade());
  decide(*newest<command_menu_t>(), 1);
  auto belongings = newest<itemlike_menu_t>();
  ASSERT_TRUE(belongings);
  decide(*belongings, rows(*belongings).front() == "65" ? 1 : 0);
  auto confirm = newest<sorvane::camp::buy_menu_t>();
  ASSERT_TRUE(confirm);
  decide(*confirm, 0);
  ASSERT_TRUE(sorvane::data::belongings().peek().items.empty());
  step();
  step();
  EXPECT_FALSE(names_blade());
  system_.reset();
}

// Once a piece more would carry the money past its cap, a sale row previews no gain: the money
// panel never shows a result above the cap.
TEST_F(CampScreensOwn, ASaleRowPreviewsNoMoneyPastTheCap) {
  carry(kShopStone, 12);                    // sold at 40 a piece
  sorvane::data::set_int_var(3, 99999980);  // one more would pass the cap
  open_facility(std::make_shared<shop_t>(0, std::vector<std::int32_t>{}));
  decide(*newest<command_menu_t>(), 1);
  auto belongings = newest<itemlike_menu_t>();
  ASSERT_TRUE(belongings);
  belongings->menu->grid().SetCursorXY(0, rows(*belongings).front() == "65" ? 1 : 0, true);
  auto* money = dynamic_cast<sorvane::camp::dynamic_money_viewer_t*>(system_->money_viewer.get());
  ASSERT_NE(money, nullptr);
  const std::vector<std::string> texts = texts_of(money->amount_texts());
  ASSERT_EQ(texts.size(), 3u);  // the money, the change and the result
  EXPECT_NE(texts[2].find("99999980"), std::string::npos) << texts[2];
  system_.reset();
}

TEST_F(CampScreensOwn, NothingToBuyWithoutMoneyAndAnEmptyListCloses) {
  sorvane::data::set_int_var(3, 50);
  open_facility(std::make_shared<shop_t>(0, std::vector<std::int32_t>{kShopHerb}));
  auto menu = newest<command_menu_t>();
  decide(*menu, 0);
  auto goods = newest<itemlike_menu_t>();
  decide(*goods, 0);
  auto quantities = newest<sorvane::camp::sell_menu_t>();
  ASSERT_TRUE(quantities);
  EXPECT_EQ(cues.back(), "se003");
  EXPECT_EQ(rows(*quantities), (std::vector<std::string>{"text:Too dear"}));
  quantities->suicide();
  // Nothing carried: the sale list shows the empty row, which closes it.
  goods->suicide();
  decide(*menu, 1);
  auto empty = newest<itemlike_menu_t>();
  ASSERT_TRUE(empty);
  EXPECT_EQ(rows(*empty), (std::vector<std::string>{"65", "174", "57"}));
  decide(*empty, 1);
  EXPECT_EQ(cues.back(), "se002");
  EXPECT_FALSE(empty->owned());
  system_.reset();
  EXPECT_EQ(GetVar("Result"), 0);
}

}  // namespace
