// The storage and the delivery box: a decided row moves one piece of a stack (the whole stack with
// Ctrl held, as much of it as fits) and the title counts follow; a full storage refuses every row.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "camp/command_menu.h"
#include "camp/facilities.h"
#include "camp/status_viewer.h"
#include "camp/storage_menus.h"
#include "device/input/di_application.h"
#include "screens_fixture.h"

namespace {

using namespace camp_test;
using sorvane::camp::command_menu_t;
using sorvane::camp::itemlike_menu_t;
using sorvane::camp::storage_t;

class Storage : public CampScreensOwn {
 protected:
  void SetUp() override {
    CampScreensOwn::SetUp();
    sorvane::settings::MainSettingValues().Set("BtlSortMode", 0);
  }
  void TearDown() override {
    DIApplication::Instance().keyState[29] = 0;
    CampScreensOwn::TearDown();
  }
  // The list of the storage facility's command row.
  std::shared_ptr<itemlike_menu_t> open_list(int row) {
    open_facility(std::make_shared<storage_t>());
    auto menu = newest<command_menu_t>();
    EXPECT_EQ(rows(*menu), (std::vector<std::string>{"61", "62", "48", "57"}));
    decide(*menu, row);
    return newest<itemlike_menu_t>();
  }
  static std::string title(itemlike_menu_t& list) { return list.source->title().str(); }
  static std::vector<int> counts(sorvane::data::lazy_items_t& items) {
    std::vector<int> out;
    for (const item_t& item : items.peek().items) out.push_back(item.count());
    return out;
  }
};

TEST_F(Storage, AStackOfFiveMovesOnePieceAndWithCtrlTheWholeStackAndTheTitlesCount) {
  carry(kShopHerb, 5);
  auto entrust = open_list(0);
  ASSERT_TRUE(entrust);
  EXPECT_EQ(title(*entrust), "Keep (kept 0/50)");
  decide(*entrust, 0);
  EXPECT_EQ(cues.back(), "se001");
  EXPECT_EQ(counts(sorvane::data::belongings()), (std::vector<int>{4}));
  EXPECT_EQ(counts(sorvane::data::storage()), (std::vector<int>{1}));
  EXPECT_EQ(entrust->menu->grid().highestRepeat, 19);  // the rebuilt list keeps the marked cursor
  EXPECT_EQ(title(*entrust), "Keep (kept 1/50)");
  DIApplication::Instance().keyState[29] = DIApplication::kDown;
  decide(*entrust, 0);
  EXPECT_TRUE(sorvane::data::belongings().peek().items.empty());
  EXPECT_EQ(counts(sorvane::data::storage()), (std::vector<int>{5}));
  DIApplication::Instance().keyState[29] = 0;
  entrust->suicide();
  // Withdrawing counts the belongings.
  auto menu = newest<command_menu_t>();
  decide(*menu, 1);
  auto withdraw = newest<itemlike_menu_t>();
  ASSERT_TRUE(withdraw);
  EXPECT_EQ(title(*withdraw), "Take (bag 0/15)");
  decide(*withdraw, 0);
  EXPECT_EQ(counts(sorvane::data::belongings()), (std::vector<int>{1}));
  EXPECT_EQ(title(*withdraw), "Take (bag 1/15)");
}

TEST_F(Storage, AFullStorageRefusesEveryRowAndMovesNothing) {
  sorvane::data::storage().get_mutable().limit = 1;
  sorvane::data::storage().get_mutable().items.emplace_back(sorvane::data::find_unit_record(kShopBlade), 2);
  carry(kShopStone, 3);
  carry(kShopBlade, 1);
  auto entrust = open_list(0);
  ASSERT_TRUE(entrust);
  for (int row : {0, 1}) {
    decide(*entrust, row);
    EXPECT_EQ(cues.back(), "se003");
  }
  EXPECT_EQ(sorvane::data::belongings().peek().items.size(), 2u);
  EXPECT_EQ(sorvane::data::storage().peek().items.size(), 1u);
}

// Worn cursed equipment cannot be entrusted: the move check refuses it, with Ctrl held too.
TEST_F(Storage, WornCursedEquipmentStaysInTheBelongings) {
  item_t blade(sorvane::data::find_unit_record(kShopBlade), 2);
  blade.set_owner(io_->player);
  blade.set_flags(blade.flags() | item_t::cursed_bit);
  sorvane::data::belongings().get_mutable().items = {blade};
  auto entrust = open_list(0);
  ASSERT_TRUE(entrust);
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole);
    DIApplication::Instance().keyState[29] = whole ? DIApplication::kDown : 0;
    decide(*entrust, rows(*entrust).front() == "65" ? 1 : 0);
    EXPECT_EQ(cues.back(), "se003");
    EXPECT_EQ(sorvane::data::belongings().peek().items.size(), 1u);
    EXPECT_TRUE(sorvane::data::storage().peek().items.empty());
  }
}

TEST_F(Storage, ACtrlMoveIntoAFullListFillsItsPartialStackAndKeepsTheRest) {
  // The list moved into is full (two elements) but for the room of a stack of three herbs (of five);
  // a Ctrl move of four herbs moves two and leaves two.
  using sorvane::data::lazy_items_t;
  const struct {
    const char* name;
    std::function<std::shared_ptr<sorvane::camp::facilitator_t>()> facility;
    int command_row;
    lazy_items_t& from;
    lazy_items_t& to;
  } cases[] = {
      {"entrust", [] { return std::make_shared<storage_t>(); }, 0, sorvane::data::belongings(),
       sorvane::data::storage()},
      {"withdraw", [] { return std::make_shared<storage_t>(); }, 1, sorvane::data::storage(),
       sorvane::data::belongings()},
      {"delivery", [] { return std::make_shared<sorvane::camp::delivery_t>(); }, 0, sorvane::data::delivery(),
       sorvane::data::belongings()},
  };
  const auto herbs = [](int count) {
    item_t item(sorvane::data::find_unit_record(kShopHerb), 2);
    item.set_owner(count);
    return item;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (lazy_items_t* list : {&sorvane::data::belongings(), &sorvane::data::storage(), &sorvane::data::delivery()})
      list->get_mutable().items.clear();
    c.to.get_mutable().limit = 2;
    c.to.get_mutable().items = {item_t(sorvane::data::find_unit_record(kShopBlade), 2), herbs(3)};
    c.from.get_mutable().items = {herbs(4)};
    open_facility(c.facility());
    decide(*newest<command_menu_t>(), c.command_row);
    auto list = newest<itemlike_menu_t>();
    ASSERT_TRUE(list);
    DIApplication::Instance().keyState[29] = DIApplication::kDown;
    decide(*list, 0);
    DIApplication::Instance().keyState[29] = 0;
    EXPECT_EQ(cues.back(), "se001");
    EXPECT_EQ(counts(c.to), (std::vector<int>{0, 5}));  // the blade counts no pieces
    EXPECT_EQ(counts(c.from), (std::vector<int>{2}));
    // Nothing more fits: a second move is refused and loses nothing.
    decide(*list, 0);
    EXPECT_EQ(cues.back(), "se003");
    EXPECT_EQ(counts(c.to), (std::vector<int>{0, 5}));
    EXPECT_EQ(counts(c.from), (std::vector<int>{2}));
    system_.reset();
  }
}

// A piece of armour in the storage or the delivery box shows on the status panel what wearing it
// would change, whatever the bag holds at the same place in its own list (here a herb).
TEST_F(Storage, AStoredPieceOfArmourPreviewsItsWearingWhateverTheBagHoldsAtItsPlace) {
  constexpr std::int32_t kArmour = 0x2100000A;
  put_table("btUnit", 76,
            {data_test::record_t(76, kShopHerb).set<std::int32_t>(12, 6).set<std::int32_t>(24, 5),
             data_test::record_t(76, kArmour).set<std::int32_t>(12, 8)});
  io_->with_item.difference = {0, 0, 3, 0};
  const struct {
    const char* name;
    std::function<std::shared_ptr<sorvane::camp::facilitator_t>()> facility;
    int command_row;
    sorvane::data::lazy_items_t& list;
  } cases[] = {
      {"storage", [] { return std::make_shared<storage_t>(); }, 1, sorvane::data::storage()},
      {"delivery", [] { return std::make_shared<sorvane::camp::delivery_t>(); }, 0, sorvane::data::delivery()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sorvane::data::belongings().get_mutable().items.clear();
    carry(kShopHerb, 1);
    c.list.get_mutable().items = {item_t(sorvane::data::find_unit_record(kArmour), 2)};
    open_facility(c.facility());
    decide(*newest<command_menu_t>(), c.command_row);
    auto list = newest<itemlike_menu_t>();
    ASSERT_TRUE(list);
    std::vector<std::shared_ptr<void>> focus;
    list->on_focus(list->menu->entry_of(0), focus);
    auto* status = dynamic_cast<sorvane::camp::status_viewer_t*>(system_->status_viewer.get());
    ASSERT_NE(status, nullptr);
    const std::vector<std::string> texts = texts_of(status->body());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "[ff6ab5ff]8"), texts.end());  // defence 5 + 3
    focus.clear();
    system_.reset();
  }
}

TEST_F(Storage, TheDeliveryBoxHandsItsItemsToTheBelongings) {
  sorvane::data::delivery().get_mutable().items.emplace_back(sorvane::data::find_unit_record(kShopBlade), 2);
  open_facility(std::make_shared<sorvane::camp::delivery_t>());
  auto menu = newest<command_menu_t>();
  ASSERT_EQ(rows(*menu).front(), "63");
  decide(*menu, 0);
  auto parcels = newest<itemlike_menu_t>();
  ASSERT_TRUE(parcels);
  EXPECT_EQ(title(*parcels), "Parcels (bag 0/15)");
  decide(*parcels, 0);
  EXPECT_EQ(cues.back(), "se001");
  EXPECT_TRUE(sorvane::data::delivery().peek().items.empty());
  ASSERT_EQ(sorvane::data::belongings().peek().items.size(), 1u);
  EXPECT_EQ(sorvane::data::belongings().peek().items[0].id(), kShopBlade);
}

}  // namespace
