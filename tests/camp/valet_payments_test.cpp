// The barn's payments for a valet: the youriki list and its ranks (steps up to the first rank that
// cannot be paid, the line that says why there is none), buying a rank (the money, the flash, the
// sound, the summary) and the build-up's level limit.
#include <gtest/gtest.h>

#include <algorithm>

#include "camp/buildup_menu.h"
#include "camp/solid_flash.h"
#include "camp/youriki_menu.h"
#include "data/items/item_prices.h"
#include "data/state/game_variables.h"
#include "data/valets/youkon.h"
#include "valets_fixture.h"

namespace camp_test {
namespace {

using sorvane::camp::buildup_menu_t;
using sorvane::camp::itemlike_menu_t;
using sorvane::camp::youriki_menu_t;
using strings = std::vector<std::string>;

class PaymentScreens : public BarnScreens {
 protected:
  void SetUp() override {
    BarnScreens::SetUp();
    std::string texts = kValetTexts;
    texts.replace(texts.find("\"0\": {") + 6, 0,
                  R"( "67": "Train" "79": "Youriki" "154": "Short of money." "162": "+%d lv" "164": "+%d rank"
    "220": "Rank" "222": "At the top rank." "223": "Short of youriki." "224": "Nobody." "225": "At the top level.")");
    files_["btText"] = vdlc::compile(texts);
    sorvane::battle::bt_text_reset();
    // Three ranks: youriki needed 10, 20, 30 and money 100, 300, 500 more for each.
    std::string config = "document [";
    for (int i = 0; i < 172; ++i) config += " 0";
    config += " 3 10 100 20 300 30 500 ]";
    files_["btConfig"] = vdlc::compile(config);
    sorvane::battle::bt_config_t::instance().reset();
    // The kobold learns a skill at each of the three ranks.
    data_test::record_t master(128, kKobold);
    for (int i = 0; i < 3; ++i)
      master.set(8 + 12 * i, std::int32_t{0x22000001 + i})
          .set(12 + 12 * i, std::int16_t{32767})
          .set(14 + 12 * i, static_cast<std::int16_t>(i + 1));
    put_table("btMaster", 128, {master});
  }

  std::shared_ptr<itemlike_menu_t> youriki_list() {
    auto menu = open_barn();
    decide(*menu, 2);  // 79
    return newest<itemlike_menu_t>();
  }
  // The kobold's sub-menu with the youriki value, the money and the rank given.
  std::shared_ptr<youriki_menu_t> kobold_ranks(int youriki, int money, int rank) {
    sorvane::data::set_valet_youriki(kKobold, youriki);
    sorvane::data::set_valet_youriki_rank(kKobold, rank);
    sorvane::data::set_int_var(sorvane::data::var::money, money);
    auto list = youriki_list();
    if (!list) return nullptr;
    decide(*list, 0);
    return newest<youriki_menu_t>();
  }
  static int money() { return sorvane::data::get_variable(sorvane::data::var::money); }
  // The rows of a sub-menu; its one message line (value 0) by its text.
  static strings shown(sorvane::camp::menu_node_t& sub) {
    strings out = rows(sub);
    if (out == strings{"0"}) out = {"text:" + trimmed(sub.menu->item_at(0)->caption)};
    return out;
  }
  // Enter on the menu's cursor row, through the menu's own input (not the screen's decide).
  static void enter(std::shared_ptr<sorvane::widget::menu::menu_t> menu) {
    sorvane::draw::context_t context;
    menu->prepare(context);
    menu->post_decide(sorvane::widget::menu::kNoRow);
    for (int i = 0; i < 4 && menu->owner() != nullptr; ++i) {
      menu->prepare(context);
      state_t state;
      state.fresh = 1;
      menu->input(state);
    }
  }
};

TEST_F(PaymentScreens, TheRanksOnOfferStopAtTheFirstThatCannotBePaidOrTellWhyThereIsNone) {
  const struct {
    int youriki, money, rank;
    strings rows;
    const char* cue;
  } cases[] = {
      {30, 1000, 0, {"3", "2", "1", "close"}, "se001"},
      {30, 450, 0, {"2", "1", "close"}, "se001"},         // the third rank costs 900 in all
      {15, 1000, 0, {"1", "close"}, "se001"},             // the second needs youriki 20
      {30, 1000, 2, {"1", "close"}, "se001"},             // from rank 2 only one is left
      {30, 50, 0, {"text:Short of money."}, "se003"},     //
      {5, 50, 0, {"text:Short of youriki."}, "se003"},    // both short: the youriki says so
      {5, 1000, 0, {"text:Short of youriki."}, "se003"},  //
      {30, 1000, 3, {"text:At the top rank."}, "se003"},  // at the rank limit
  };
  for (const auto& c : cases) {
    auto sub = kobold_ranks(c.youriki, c.money, c.rank);
    ASSERT_TRUE(sub);
    EXPECT_EQ(shown(*sub), c.rows) << c.youriki << " " << c.money << " " << c.rank;
    EXPECT_EQ(cues.back(), c.cue);
    if (c.rows.size() > 1) {
      EXPECT_EQ(sub->menu->pending_row(), static_cast<int>(c.rows.size()) - 2);  // on +1
      EXPECT_EQ(sub->menu->item_at(0)->caption.find("+" + c.rows[0] + " rank") != std::string::npos, true);
    } else {
      // The line shows no cursor, and Enter on it closes the sub-menu without a sound.
      EXPECT_FALSE(sub->menu->grid().showCursor);
      const std::size_t before = cues.size();
      enter(sub->menu);
      EXPECT_FALSE(sub->owned());
      EXPECT_EQ(cues.size(), before);
    }
    system_.reset();
    cues.clear();
  }
}

TEST_F(PaymentScreens, BuyingTwoRanksPaysFlashesSoundsAndSumsUpWhatTheValetLearned) {
  auto sub = kobold_ranks(30, 1000, 0);
  ASSERT_TRUE(sub);
  auto list = newest<itemlike_menu_t>();
  decide(*sub, 1);  // +2
  EXPECT_EQ(sorvane::data::valet_youriki_rank(kKobold), 2);
  EXPECT_EQ(money(), 600);
  EXPECT_FALSE(sub->owned());
  EXPECT_EQ(cues.back(), "se087");
  bool flashing = false;
  system_->advancers().for_each([&](sorvane::advancer::node_t& node) {
    flashing = flashing || dynamic_cast<sorvane::camp::solid_flash_t*>(&node) != nullptr;
  });
  EXPECT_TRUE(flashing);
  EXPECT_NE(box_text().find("Kobold rose in rank."), std::string::npos) << box_text();
  answer_box(sorvane::widget::menu::kNoRow);
  // Back at the list: the rank shows the new value.
  ASSERT_TRUE(list);
  EXPECT_EQ(right(*list, 0), "2");
}

// Under the cursor, a rank row puts the valet's youriki view in the balloon: the rank skills the raise
// would bring carry the blue tag, the others stay unknown; the close row shows its help.
TEST_F(PaymentScreens, ARankRowShowsInTheBalloonWhichRankSkillsTheRaiseBrings) {
  auto sub = kobold_ranks(30, 1000, 0);
  ASSERT_TRUE(sub);
  const auto focused = [&](int row) {
    std::vector<std::shared_ptr<void>> focus;
    sub->on_focus(sub->menu->entry_of(row), focus);
    for (int i = 0; i < 30; ++i) step();
    const strings texts = balloon_texts();
    return texts.size() < 3 ? texts : strings(texts.end() - 3, texts.end());
  };
  const std::string blue = "[3f7fff]";
  EXPECT_EQ(focused(0), (strings{blue, blue, blue}));    // +3
  EXPECT_EQ(focused(2), (strings{blue, "???", "???"}));  // +1
  const strings close = focused(3);
  EXPECT_EQ(close, (strings{"Leave", "Close."}));
}

TEST_F(PaymentScreens, TheCloseRowLeavesWithoutPayingAndARankBeyondTheStepsIsRefused) {
  auto sub = kobold_ranks(30, 450, 0);
  ASSERT_TRUE(sub);
  const any::CAny beyond(std::int64_t{3});
  state_t input;
  input.fresh = 1;
  sub->on_decide(nullptr, beyond, input, false);
  EXPECT_EQ(cues.back(), "se003");
  EXPECT_EQ(money(), 450);
  decide(*sub, 2);  // close
  EXPECT_EQ(cues.back(), "se002");
  EXPECT_FALSE(sub->owned());
  EXPECT_EQ(sorvane::data::valet_youriki_rank(kKobold), 0);
}

// Only the close row of the kind-1 rows closes the sub-menu and shows its help: another row of that
// kind shows the price 0 and nothing else, and deciding it does nothing.
TEST_F(PaymentScreens, OnlyTheCloseRowOfItsKindClosesTheSubMenuAndShowsItsHelp) {
  // Level prices up to level 30 (values 9 to 12) beside the three youriki ranks (172 on).
  std::string config = "document [ 0 0 0 0 0 0 0 0 0 30 1000 1.0 100";
  for (int i = 13; i < 172; ++i) config += " 0";
  config += " 3 10 100 20 300 30 500 ]";
  files_["btConfig"] = vdlc::compile(config);
  sorvane::battle::bt_config_t::instance().reset();
  sorvane::data::clear_build_up_cost_table();
  sorvane::data::valets_mutable()[kKobold].level.level = 5;
  const auto open = [&](bool youriki) -> std::shared_ptr<sorvane::camp::menu_node_t> {
    if (youriki) return kobold_ranks(30, 1000, 0);
    sorvane::data::set_int_var(sorvane::data::var::money, 100000);
    auto menu = open_barn();
    decide(*menu, 0);  // 67
    decide(*newest<itemlike_menu_t>(), 0);
    return newest<buildup_menu_t>();
  };
  for (const bool youriki : {true, false}) {
    for (const bool close : {false, true}) {
      auto sub = open(youriki);
      ASSERT_TRUE(sub);
      ASSERT_GE(rows(*sub).size(), 2u);  // steps and the close row
      const any::CAny value(close);
      std::vector<std::shared_ptr<void>> focus;
      sub->on_focus(&value, focus);
      for (int i = 0; i < 30; ++i) step();
      const strings texts = balloon_texts();
      EXPECT_EQ(std::count(texts.begin(), texts.end(), "Close."), close ? 1 : 0)
          << youriki << " " << ::testing::PrintToString(texts);
      cues.clear();
      state_t input;
      input.fresh = 1;
      sub->on_decide(nullptr, value, input, false);
      EXPECT_EQ(sub->owned(), !close) << youriki;
      EXPECT_EQ(cues, close ? strings{"se002"} : strings{}) << youriki;
      focus.clear();
      system_.reset();
      cues.clear();
    }
  }
  sorvane::data::clear_build_up_cost_table();
}

TEST_F(PaymentScreens, ALevelLimitAndAnEmptyPurseAreToldAndALevelBoughtIsPaidFor) {
  const struct {
    int level, money;
    const char* line;
  } cases[] = {{20, 100000, "text:At the top level."}, {5, 0, "text:Short of money."}};
  // Level prices up to level 30.
  files_["btConfig"] = vdlc::compile("document [ 0 0 0 0 0 0 0 0 0 30 1000 1.0 100 ]");
  sorvane::battle::bt_config_t::instance().reset();
  sorvane::data::clear_build_up_cost_table();
  for (const auto& c : cases) {
    sorvane::data::valets_mutable()[kKobold].level.level = c.level;
    sorvane::data::set_int_var(sorvane::data::var::money, c.money);
    auto menu = open_barn();
    decide(*menu, 0);  // 67
    auto list = newest<itemlike_menu_t>();
    ASSERT_TRUE(list);
    decide(*list, 0);
    auto sub = newest<buildup_menu_t>();
    ASSERT_TRUE(sub);
    EXPECT_EQ(shown(*sub), strings{c.line});
    EXPECT_EQ(cues.back(), "se003");
    system_.reset();
  }
  // With money: the levels it pays for, +1 under the cursor; buying one pays its price.
  sorvane::data::valets_mutable()[kKobold].level.level = 5;
  sorvane::data::set_int_var(sorvane::data::var::money, 100000);
  auto menu = open_barn();
  decide(*menu, 0);
  decide(*newest<itemlike_menu_t>(), 0);
  auto sub = newest<buildup_menu_t>();
  ASSERT_TRUE(sub);
  const strings shown = rows(*sub);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2], "1");
  EXPECT_EQ(sub->menu->pending_row(), static_cast<int>(shown.size()) - 2);
  const std::int64_t price = sub->steps.at(1);
  decide(*sub, static_cast<int>(shown.size()) - 2);
  EXPECT_EQ(sorvane::data::valets().at(kKobold).level.level, 6);
  EXPECT_EQ(money(), 100000 - price);
  EXPECT_EQ(cues.back(), "se087");
  EXPECT_NE(box_text().find("Kobold rose in level."), std::string::npos) << box_text();
  sorvane::data::clear_build_up_cost_table();
}

}  // namespace
}  // namespace camp_test
