// The battle's item actions played headless with the keyboard: a trial script gives the player herbs
// or throwing stones and sets up the sample's small fixed floor with the player and one enemy. The
// player steps toward the slime as the battle's own run does (one step left, the slime comes up in
// front of it) and takes its first blow; then Space opens the camp over the battle, Enter the belongings, Down
// passes the organize row and Enter opens the item's actions.
#include <gtest/gtest.h>

#include <string>

#include "e2e/battle_trial.h"

namespace {

std::string GiveItem(const char* id, int count) {
  return std::string("if _DAT_MakeItem(") + id + ", " + std::to_string(count) +
         ", 0, 0x10) and DAT_CanAddItem() == 0 then DAT_AddItem() end\nDAT_UnselectItem()\n";
}

// The step toward the slime, the camp, the belongings and the first item's actions.
constexpr const char* kToActions =
    "120 key down 0xCB\n124 key up 0xCB\n"
    "210 key press 0x39\n240 key press 0x1C\n260 key press 0xD0\n280 key press 0x1C\n";

e2e::game_run_t PlayItemAction(const std::string& name, const std::string& items, const std::string& keys) {
  return e2e::play_trial(
             name,
             e2e::battle_trial(e2e::kSmallFloor, true,
                               {.before_floor = items, .while_running = "print(\"trial: the battle runs\")"}),
             420, std::string(kToActions) + keys)
      .run;
}

// A herb (kind 6) offers "Use on self" first: eaten, it gives back the 3 HP the slime's blow took
// (it would give 20, but no more than the maximum), and that is the player's turn; the log names the
// use before the HP it gives.
TEST(BattleItemActionsRun, AHerbEatenInTheBattleGivesHPBack) {
  const e2e::game_run_t run = PlayItemAction("battle_item_herb", GiveItem("0x21000401", 2), "300 key press 0x1C\n");
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"trial: the battle runs", "battle log:", "8: Ari takes 3 damage.",
                                             "15: Ari uses an item.", "15: Ari recovers 3.", "16: Slime attacks."}))
      << run.log;
}

// The stones (kind 10) open on "Use"; two rows down is "Throw": a stone flies to the slime, the first
// one on the line ahead, and strikes it, and the slime strikes back in the turn after.
TEST(BattleItemActionsRun, AStoneThrownInTheBattleStrikesTheEnemy) {
  const e2e::game_run_t run = PlayItemAction("battle_item_stones", GiveItem("0x21000501", 3),
                                             "300 key press 0xD0\n310 key press 0xD0\n330 key press 0x1C\n");
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_TRUE(
      e2e::logged_in_order(run.log, {"trial: the battle runs", "battle log:", "8: Ari takes 3 damage.",
                                     "15: Ari throws Stones.", "15: Slime takes 4 damage.", "16: Slime attacks."}))
      << run.log;
}

}  // namespace
