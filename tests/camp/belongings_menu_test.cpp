// The belongings list and an item's action sub-menu: the commands an item offers in and out of a
// battle, the sub-menu rising for rows low in the list, refused uses, and the appraisal list, whose
// target stays unidentified when the game data refuses to use the lens up; the dimmed captions of
// the transfer list.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "camp/appraise_menu.h"
#include "camp/belongings_menu.h"
#include "camp/command_menu.h"
#include "camp/facilities.h"
#include "camp/text_writers.h"
#include "camp/transfer_menu.h"
#include "screens_fixture.h"

namespace {

using namespace camp_test;
using sorvane::camp::belongings_menu_t;
using sorvane::camp::camp_t;
using sorvane::camp::command_menu_t;
using sorvane::camp::itemlike_menu_t;
using commands_t = std::vector<std::pair<int, bool>>;

// The game data whose item uses answer as the test says.
class item_use_io_t final : public test_io_t {
 public:
  bool can_use_item(std::size_t) override { return usable; }
  result_id use_item(std::size_t, input_t*, const item_t*, const item_t* after) override {
    targets.push_back(after != nullptr ? after->id() : 0);
    return answer;
  }
  bool item_check_43(std::size_t, bool) override { return true; }
  bool can_drop_item(std::size_t) override { return false; }
  bool can_equip(std::size_t, bool) override { return true; }
  bool can_unequip(std::size_t, bool) override { return true; }
  bool usable = true;
  result_id answer = not_possible;
  std::vector<std::int32_t> targets;
};

class Belongings : public CampScreensOwn {
 protected:
  void SetUp() override {
    CampScreensOwn::SetUp();
    sorvane::settings::MainSettingValues().Set("BtlSortMode", 0);
    io_ = use_io_;
  }

  static item_t blade(std::int32_t wearer = 0) {
    item_t item(sorvane::data::find_unit_record(kShopBlade), 2);
    item.set_owner(wearer);
    return item;
  }
  static void hold(const item_t& item) { sorvane::data::belongings().get_mutable().items.push_back(item); }

  // The belongings list of the full camp (its first command).
  std::shared_ptr<itemlike_menu_t> open_list() {
    open_facility(std::make_shared<camp_t>(!use_io_->battle));
    auto menu = newest<command_menu_t>();
    EXPECT_EQ(rows(*menu).front(), "47");
    decide(*menu, 0);
    auto list = newest<itemlike_menu_t>();
    if (list) {
      sorvane::draw::context_t context;
      list->menu->prepare(context);
    }
    return list;
  }
  // The action sub-menu of a row, with the cursor put on the row first.
  std::shared_ptr<belongings_menu_t> open_actions(itemlike_menu_t& list, int row) {
    settle_widgets();
    sorvane::draw::context_t context;
    list.menu->prepare(context);  // a rebuild's pending cursor is taken first
    list.menu->grid().SetCursorXY(0, row, true);
    list.menu->prepare(context);
    decide(list, row);
    return newest<belongings_menu_t>();
  }

  std::shared_ptr<item_use_io_t> use_io_ = std::make_shared<item_use_io_t>();
};

TEST_F(Belongings, EachItemOffersTheCommandsOfItsKindInAndOutOfABattle) {
  hold(item_t(sorvane::data::find_unit_record(kShopHerb), 2));
  hold(blade(0x01000001));  // worn by the active player
  hold(blade());
  struct case_t {
    bool battle;
    int row;
    commands_t commands;
    int default_command;
  };
  const case_t cases[] = {
      {false, 0, {{96, true}}, 3},
      {false, 1, {{98, true}}, 2},
      {false, 2, {{97, true}}, 1},
      // In a battle a plain item of kind 6 is not used from here; the item actions join.
      {true, 0, {{99, true}, {101, true}, {100, true}, {102, false}}, 0},
      {true, 2, {{97, true}, {99, true}, {101, true}, {100, true}, {102, false}}, 1},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(std::to_string(c.battle) + " " + std::to_string(c.row));
    use_io_->battle = c.battle;
    auto list = open_list();
    ASSERT_TRUE(list);
    auto actions = open_actions(*list, c.row);
    ASSERT_TRUE(actions);
    EXPECT_EQ(cues.back(), "se001");
    EXPECT_EQ(actions->commands(), c.commands);
    EXPECT_EQ(actions->default_command, c.default_command);
    EXPECT_EQ(actions->poll_on_switch, c.row == 0);
    // The first row names the item.
    EXPECT_EQ(rows(*actions).front().rfind("text:", 0), 0u);
    system_.reset();
  }
}

TEST_F(Belongings, TheSubMenuRisesWithItsRowTheLastOfFifteenByItsHeightLessOneRow) {
  use_io_->battle = true;
  for (int i = 0; i < 15; ++i) hold(blade());
  auto list = open_list();
  ASSERT_TRUE(list);
  ASSERT_EQ(rows(*list).size(), 15u);
  auto first = open_actions(*list, 0);
  ASSERT_TRUE(first);
  ASSERT_NE(first->anchor.y, INT_MIN);
  EXPECT_EQ(first->position.y, first->anchor.y);
  first->suicide();
  // A middle row rises in proportion: row 7 of 14 by half of (24 × 5 − 24).
  auto middle = open_actions(*list, 7);
  ASSERT_TRUE(middle);
  ASSERT_EQ(middle->screen_row, 7);
  EXPECT_EQ(middle->position.y, middle->anchor.y - 48);
  middle->suicide();
  auto last = open_actions(*list, 14);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->screen_row, 14);
  ASSERT_EQ(last->commands().size(), 5u);
  EXPECT_EQ(last->position.y, last->anchor.y - (24 * 5 - 24));
}

TEST_F(Belongings, ARefusedUseSoundsSe003AndKeepsTheSubMenuADoneOneCloses) {
  hold(item_t(sorvane::data::find_unit_record(kShopHerb), 2));
  auto list = open_list();
  auto actions = open_actions(*list, 0);
  ASSERT_TRUE(actions);
  decide(*actions, 1);
  EXPECT_EQ(cues.back(), "se003");
  EXPECT_TRUE(actions->owned());
  use_io_->answer = sorvane::camp::io_t::done_close;
  decide(*actions, 1);
  EXPECT_EQ(cues.back(), "se001");
  EXPECT_FALSE(actions->owned());
}

TEST_F(Belongings, AnAppraisalTheGameDataRefusesLeavesItsTargetUnidentified) {
  hold(item_t(sorvane::data::find_unit_record(kShopLens), 2));
  hold(item_t(sorvane::data::find_unit_record(kShopBlade), 1));  // unidentified
  ASSERT_TRUE(sorvane::data::belongings().peek().items[1].is_unidentified());
  auto list = open_list();
  auto actions = open_actions(*list, 0);
  ASSERT_TRUE(actions);
  decide(*actions, 1);  // use: the lens asks for a target
  EXPECT_EQ(cues.back(), "se001");
  auto targets = newest<itemlike_menu_t>();
  ASSERT_TRUE(targets);
  ASSERT_NE(targets, list);
  ASSERT_EQ(rows(*targets).size(), 2u);
  // Only the unidentified blade may be chosen.
  EXPECT_EQ(targets->menu->item_at(0)->colour, 0xff808080u);
  decide(*targets, 1);
  EXPECT_EQ(use_io_->targets, (std::vector<std::int32_t>{kShopBlade}));
  EXPECT_EQ(cues.back(), "se003");
  EXPECT_TRUE(sorvane::data::belongings().peek().items[1].is_unidentified());
  use_io_->answer = sorvane::camp::io_t::done;
  decide(*targets, 1);
  EXPECT_EQ(cues.back(), "se001");
  EXPECT_TRUE(sorvane::data::belongings().peek().items[1].is_identified());
}

TEST_F(Belongings, ARefinementTheGameDataRefusesToPayForIsTakenBack) {
  // A whetstone: use kind 4 asks for the extra list outside a battle; its effect row raises a
  // weapon (kind 7) by 3.
  constexpr std::int32_t kWhetstone = 0x2100000A;
  put_table("btUnit", 76,
            {data_test::record_t(76, kShopBlade).set<std::int32_t>(12, 7).set<std::int32_t>(20, 30),
             data_test::record_t(76, kWhetstone).set<std::int32_t>(12, 6).set<std::int32_t>(32, 4)});
  put_table("btSkill", 84,
            {data_test::record_t(84, kWhetstone)
                 .set<std::int32_t>(28, 14)
                 .set<std::int32_t>(32, 3)
                 .set<std::int32_t>(36, 7)});
  hold(item_t(sorvane::data::find_unit_record(kWhetstone), 2));
  hold(blade());
  auto list = open_list();
  auto actions = open_actions(*list, 0);
  ASSERT_TRUE(actions);
  decide(*actions, 1);
  auto targets = newest<itemlike_menu_t>();
  ASSERT_TRUE(targets);
  ASSERT_NE(targets, list);
  EXPECT_EQ(targets->menu->item_at(0)->colour, 0xff808080u);  // the whetstone itself
  decide(*targets, 1);
  EXPECT_EQ(cues.back(), "se003");
  EXPECT_EQ(sorvane::data::belongings().peek().items[1].refinement(), 0);
  use_io_->answer = sorvane::camp::io_t::done;
  decide(*targets, 1);
  EXPECT_EQ(cues.back(), "se001");
  EXPECT_EQ(sorvane::data::belongings().peek().items[1].refinement(), 3);
}

TEST(TransferCaptions, ColourTagsOfAnUnsendableItemAreDimmed) {
  const std::pair<const char*, const char*> cases[] = {
      {"[ff0000]Sword[]", "[880000]Sword[]"},
      {"{01}[A9]x[]y[3]", "{01}[55]x[]y[2]"},
      {"no tags [zz]", "no tags [zz]"},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(sorvane::camp::dim_colour_tags(sorvane::camp::text_of(in)).str(), out);
  }
}

}  // namespace
