// The screens and questions over the battle: the radar mode stepped from game variable 5 (a missing
// variable counting as the small radar), the question whose "no" goes on at once and whose "yes"
// goes on only after the battle log viewer has closed, and the camp that is not there: nothing
// opens and the battle goes on.
#include <gtest/gtest.h>

#include "adv/process/system_flags.h"
#include "battle/commands/battle_process.h"
#include "battle/interface/msgbox.h"
#include "battle/interface/stable_log.h"
#include "battle/io/battle_io.h"
#include "data/state/game_variables.h"
#include "scene_fixture.h"

namespace {

using namespace sorvane::battle;

class BattleScreens : public battle_test::scene_test_t {
 protected:
  BattleScreens() {
    put_player({2, 2});
    make_node();
  }
  ~BattleScreens() override { save_point_hook() = nullptr; }

  // Answers the question as the player's choice in its box would.
  static void answer(const std::weak_ptr<void>& box, bool yes) {
    const auto query = std::static_pointer_cast<sorvane::Interface::query_msgbox_t>(box.lock());
    ASSERT_NE(query, nullptr);
    query->on_answer(yes);
  }
};

TEST_F(BattleScreens, TheRadarStepsThroughItsThreeModesAndAMissingVariableCountsAsTheSmallOne) {
  struct case_t {
    std::int32_t stored;  // game variable 5; 0 missing
    std::int32_t step;
    std::int32_t expected;
    bool changed;  // a sound, the press consumed and the snapshot
  };
  const case_t cases[] = {
      {0, 1, 3, true}, {0, -1, 1, true}, {1, 1, 2, true}, {1, -1, 3, true}, {2, 1, 3, true},
      {3, 1, 1, true}, {3, -1, 2, true}, {2, 0, 1, true}, {7, 1, 7, false},
  };
  SetSystemFlag(1, true);
  int snapshots = 0;
  save_point_hook() = [&snapshots] { ++snapshots; };
  for (const case_t& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " step " << c.step);
    sorvane::data::set_int_var(5, c.stored);
    maker.calls->clear();
    snapshots = 0;
    input.fresh = 1;
    node->step_radar_mode(input, c.step);
    EXPECT_EQ(sorvane::data::get_variable(5), c.expected);
    EXPECT_EQ(count_calls("set_radar_mode " + std::to_string(c.expected)), 1u);
    EXPECT_EQ(count_calls("play_se se001"), c.changed ? 1u : 0u);
    EXPECT_EQ(input.fresh, c.changed ? 0 : 1);
    EXPECT_EQ(snapshots, c.changed ? 1 : 0);
  }
}

TEST_F(BattleScreens, ANoGoesOnAtOnceAndAYesOnlyAfterTheLogViewerCloses) {
  struct case_t {
    bool yes;
    bool viewer;  // a battle log viewer can be opened
    bool at_once;
  };
  for (const case_t c : {case_t{false, true, true}, case_t{true, true, false}, case_t{true, false, true}}) {
    SCOPED_TRACE(testing::Message() << "yes " << c.yes << " viewer " << c.viewer);
    ui().log_window = c.viewer ? sorvane::pre_shared::make_shared<sorvane::Interface::stable_log_t>(
                                     *battle, 0, nullptr, std::vector<sorvane::Interface::log_entry_t>{})
                               : nullptr;
    int went_on = 0;
    int opened = 0;
    std::weak_ptr<void> box = node->ask(
        nullptr, "Leave?", "", [&went_on](const auto&) { ++went_on; },
        [&opened](const auto&, const std::weak_ptr<void>&) { ++opened; });
    ASSERT_FALSE(box.expired());
    EXPECT_EQ(opened, 1) << "the hook runs when the box opens";
    answer(box, c.yes);
    EXPECT_EQ(went_on, c.at_once ? 1 : 0);
    if (!c.at_once) {
      EXPECT_EQ(opened, 2) << "and again when the log viewer opens";
      EXPECT_EQ(node->modal_nodes.back().lock(), ui().log_window) << "the viewer holds the battle";
      ui().log_close();
      EXPECT_EQ(went_on, 1);
    }
    ui().log_window.reset();
    node->modal_nodes.clear();
    battle->suicides().clear();
  }
}

TEST_F(BattleScreens, WithoutACampNothingOpensAndTheBattleGoesOn) {
  EXPECT_EQ(make_battle_io(), nullptr) << "no battle process: the camp would answer from the saved data";
  node->open_camp(input);
  node->open_shortcut_screen(input, 3);
  EXPECT_TRUE(node->modal_nodes.empty());
  EXPECT_EQ(count_calls("play_se se001"), 0u);
  EXPECT_EQ(input.fresh, 1) << "the press is left for the other commands";
}

TEST_F(BattleScreens, TheLogViewerAndTheGuideAreModalWhileTheyAreOpen) {
  ui().log_window = sorvane::pre_shared::make_shared<sorvane::Interface::stable_log_t>(
      *battle, 0, nullptr, std::vector<sorvane::Interface::log_entry_t>{});
  node->reopen_log = true;
  node->open_log_viewer(input, -1);
  EXPECT_FALSE(node->reopen_log);
  EXPECT_EQ(count_calls("open_stable_log -1"), 1u);
  ASSERT_EQ(node->modal_nodes.size(), 1u);
  EXPECT_EQ(count_calls("play_se se001"), 1u);
  EXPECT_EQ(input.fresh, 0);
  EXPECT_TRUE(node->busy());
  ui().log_window->suicide();
  ui().log_window.reset();
  EXPECT_FALSE(node->busy()) << "closing the viewer lets the battle go on";

  input.fresh = 1;
  node->open_manual(input);  // the recording interface shows no guide
  EXPECT_TRUE(node->modal_nodes.empty());
  EXPECT_EQ(input.fresh, 1);
}

}  // namespace
