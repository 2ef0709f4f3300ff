// The refinery: the cost list of a weapon's levels from the build-up cost table, and the sub-menu
// that offers the steps the money buys, explains why there are none, and pays only for the levels
// the weapon gained.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/scene/scene_state.h"
#include "camp/command_menu.h"
#include "camp/facilities.h"
#include "camp/refine_menu.h"
#include "data/state/game_variables.h"
#include "screens_fixture.h"

namespace {

using namespace camp_test;
using sorvane::camp::command_menu_t;
using sorvane::camp::itemlike_menu_t;
using sorvane::camp::refine_cost_list_t;
using sorvane::camp::refine_menu_t;
using sorvane::camp::refinery_t;

// The game data whose refinement gains a chosen number of levels (all asked for when below 0).
class gaining_io_t final : public test_io_t {
 public:
  change_t& refine(change_t& out, sorvane::data::lazy_items_t* list, std::size_t index, std::int32_t delta) override {
    if (gained < 0) return test_io_t::refine(out, list, index, delta);
    return out = {done_close, gained};
  }
  std::int32_t gained = -1;
};

class Refinery : public CampScreensOwn {
 protected:
  static item_t blade(std::int32_t level) {
    item_t item(sorvane::data::find_unit_record(kShopBlade), 2);
    item.set_refinement(level);
    return item;
  }
  static std::int64_t t(std::size_t i) { return sorvane::data::build_up_cost_table().at(i); }

  // The refinery's list of the belongings, opened from its command menu.
  std::shared_ptr<itemlike_menu_t> open_list() {
    refinery_ = std::make_shared<refinery_t>();
    open_facility(refinery_);
    auto menu = newest<command_menu_t>();
    EXPECT_EQ(rows(*menu).front(), "58");
    decide(*menu, 0);
    return newest<itemlike_menu_t>();
  }
  // The sub-menu of the belongings row.
  std::shared_ptr<refine_menu_t> open_steps(itemlike_menu_t& list, int element) {
    decide(list, element + (rows(list).front() == "65" ? 1 : 0));
    return newest<refine_menu_t>();
  }

  std::shared_ptr<refinery_t> refinery_;
};

TEST_F(Refinery, TheCostListFollowsTheTableFromTheItemsLevel) {
  struct case_t {
    const char* name;
    item_t item;
    std::int64_t money;
    bool force_first;
    bool answer;
    std::vector<std::int64_t> totals;  // of steps 1, 2, ...
  };
  const std::int64_t rich = 4000000000;
  const case_t cases[] = {
      {"level 98 under the default cap of 99", blade(98), rich, false, true, {t(99)}},
      {"at the top", blade(99), rich, false, false, {}},
      {"money below the next level", blade(3), t(4) - 1, false, true, {}},
      {"two levels bought exactly", blade(3), t(4) + t(5), false, true, {t(4), t(4) + t(5)}},
      {"below 0 the steps cost t[1] (t[0] is 0), then the table",
       blade(-2),
       3 * t(1) + t(2),
       false,
       true,
       {t(1), 2 * t(1), 3 * t(1), 3 * t(1) + t(2)}},
      {"the first step forced with no money", blade(0), 0, true, true, {t(1)}},
      {"no record", item_t{}, rich, true, false, {}},
  };
  ASSERT_EQ(t(0), 0);
  ASSERT_EQ(sorvane::data::build_up_cost_table().size(), 100u);
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    refine_cost_list_t costs;
    EXPECT_EQ(sorvane::camp::refine_costs(costs, c.item, c.money, c.force_first), c.answer);
    std::vector<std::int64_t> totals;
    int step = 0;
    for (const auto& [k, total] : costs) {
      EXPECT_EQ(k, ++step);
      totals.push_back(-total);
    }
    EXPECT_EQ(totals, c.totals);
  }
}

TEST_F(Refinery, AStepRaisesTheWeaponPaysForItFlashesAndTellsTheScript) {
  sorvane::data::belongings().get_mutable().items.push_back(blade(0));
  const std::int64_t money = t(1) + t(2) + 5;  // two levels
  sorvane::data::set_int_var(3, static_cast<std::int32_t>(money));
  auto list = open_list();
  ASSERT_TRUE(list);
  EXPECT_EQ(cues.back(), "se001");
  auto steps = open_steps(*list, 0);
  ASSERT_TRUE(steps);
  EXPECT_EQ(cues.back(), "se001");
  EXPECT_EQ(rows(*steps), (std::vector<std::string>{"1", "2", "close"}));
  EXPECT_EQ(trimmed(steps->menu->item_at(1)->caption), "+2");
  // A refinement is a trade like the shop's: the save point and its pending flag are left to the
  // next idle wait.
  sorvane::battle::state_dirty() = 1;
  decide(*steps, 1);
  EXPECT_EQ(sorvane::battle::state_dirty(), 1);
  sorvane::battle::state_dirty() = 0;
  EXPECT_EQ(cues.back(), "se087");
  EXPECT_FALSE(steps->owned());
  EXPECT_EQ(sorvane::data::belongings().peek().items[0].refinement(), 2);
  EXPECT_EQ(sorvane::data::get_variable(3), 5);
  system_.reset();
  refinery_.reset();
  EXPECT_EQ(GetVar("Result"), 1);
}

TEST_F(Refinery, MoneyIsTakenOnlyForTheLevelsGained) {
  auto io = std::make_shared<gaining_io_t>();
  io->gained = 0;
  io_ = io;
  sorvane::data::belongings().get_mutable().items.push_back(blade(0));
  sorvane::data::set_int_var(3, static_cast<std::int32_t>(t(1)));
  auto list = open_list();
  auto steps = open_steps(*list, 0);
  ASSERT_TRUE(steps);
  decide(*steps, 0);
  EXPECT_EQ(sorvane::data::get_variable(3), t(1));
  system_.reset();
  refinery_.reset();
  EXPECT_EQ(GetVar("Result"), 0);
}

TEST_F(Refinery, WithoutAStepToBuyTheSubMenuExplainsWhyAndCancels) {
  // {element, message}: a weapon beyond the money, a weapon at the top, a herb, an empty element.
  auto& items = sorvane::data::belongings().get_mutable().items;
  items.push_back(blade(5));
  items.push_back(blade(99));
  items.push_back(item_t(sorvane::data::find_unit_record(kShopHerb), 2));
  items.push_back(item_t{});
  sorvane::data::set_int_var(3, static_cast<std::int32_t>(t(6) - 1));
  auto list = open_list();
  ASSERT_TRUE(list);
  const std::pair<int, const char*> cases[] = {
      {0, "text:Too dear"}, {1, "text:At the top"}, {2, "text:Not a weapon"}, {3, "text:None left"}};
  for (const auto& [element, message] : cases) {
    SCOPED_TRACE(element);
    auto steps = open_steps(*list, element);
    ASSERT_TRUE(steps);
    EXPECT_EQ(cues.back(), "se003");
    EXPECT_EQ(rows(*steps), (std::vector<std::string>{message}));
    state_t input;
    input.fresh = 1;
    steps->on_decide(steps->menu->item_at(0), any::CAny(), input, false);
    EXPECT_EQ(cues.back(), "se002");
    EXPECT_FALSE(steps->owned());
  }
  EXPECT_EQ(sorvane::data::get_variable(3), t(6) - 1);
}

}  // namespace
