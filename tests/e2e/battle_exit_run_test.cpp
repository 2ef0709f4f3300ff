// A battle of the sample with an exit, played headless with the keyboard: a trial script sets up the
// sample's small fixed floor with the player alone and a plain exit one cell to its left, and runs
// the battle. The input file types the console word "out" with the Applications key held, then steps
// onto the exit and answers the battle's question whether to leave with Y. With the developer
// setting "BtlDevConsole" off (the default) the typed word does nothing and the step ends the battle
// through the exit: the script reads result 4 and the exit's type. With it on, the same word ends
// the battle first with result 2 and writes its floor line. Two runs write the same log. Before the
// step the way out glows with its flower light; the step raises its crown of ring columns.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/battle_trial.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

// The trial's lines: where the player stands, and the sample's plain exit (btUnit 0x01000303) of
// type 0x80000003 at (1, 2) beside the player's start cell (2, 2) on the sample's small fixed floor;
// once the battle has ended, its result and the value it left.
constexpr const char* kShowPlayerAndAddExit =
    "print((\"trial: the player stands at %d, %d\"):format(BTL_GetPlayerX(), BTL_GetPlayerZ()))\n"
    "if not _BTL_AddAnyUnit(0x01000303, 1, 2, 4, 0x80000003, 0, 0, 0) then print(\"trial: no exit\") return end\n";
constexpr const char* kPrintResult =
    "print((\"trial: result %d value 0x%08X\"):format(BTL_GetLatestResult(), BTL_GetLatestValue() % 4294967296))\n";

std::string ExitTrial() {
  return e2e::battle_trial(e2e::kSmallFloor, false, {.on_floor = kShowPlayerAndAddExit, .after_battle = kPrintResult});
}

// After the opening: "out" typed with the Applications key (0xDD) held, then one step left onto the
// exit (the arrow held a few frames: a tap shorter than the direction's repeat time moves nothing),
// then Y (0x15) to the question.
constexpr const char* kExitKeys =
    "100 key down 0xDD\n102 char o\n104 char u\n106 char t\n108 key up 0xDD\n"
    "130 key down 0xCB\n135 key up 0xCB\n170 key down 0x15\n171 key up 0x15\n";

e2e::game_run_t LeaveBattle(const fs::path& home, bool console) {
  e2e::play_options_t options = {.screenshot = ""};
  if (console) options.settings = "[main]\nBtlDevConsole=dword:1\n";
  return e2e::play_trial_in(home, ExitTrial(), 240, kExitKeys, options).run;
}

TEST(BattleExitRun, WithTheDeveloperSettingOffTheStepOntoTheExitEndsTheBattleTheSameWayTwice) {
  const e2e::game_run_t first = LeaveBattle(e2e::fresh_home("battle_exit_run"), false);
  ASSERT_EQ(first.exit_code, 0) << first.output << first.log;
  // The script reads the exit's result and type once the battle gives the screen back; the
  // battle's log, written when the script releases the battle, holds the exit's line.
  EXPECT_TRUE(e2e::logged_in_order(first.log, {"trial: the player stands at 2, 2", "trial: result 4 value 0x80000003",
                                               "9: Way out leads outside.", "Frames: 240"}))
      << first.log;
  EXPECT_EQ(first.log.find("trial: no exit"), std::string::npos) << first.log;
  EXPECT_EQ(first.log.find("@OUT"), std::string::npos) << "the console word did nothing";
  EXPECT_EQ(first.log.find("error"), std::string::npos) << first.log;

  const e2e::game_run_t second = LeaveBattle(e2e::fresh_home("battle_exit_run_again"), false);
  ASSERT_EQ(second.exit_code, 0) << second.output << second.log;
  ASSERT_FALSE(e2e::log_from_trial(first).empty()) << first.log;
  EXPECT_EQ(e2e::log_from_trial(first), e2e::log_from_trial(second));
}

TEST(BattleExitRun, BeforeTheStepTheWayOutGlowsWithItsFlowerLight) {
  const e2e::trial_run_t trial = e2e::play_trial("battle_exit_way_out", ExitTrial(), 125, kExitKeys);
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("effect 402"), std::string::npos) << run.log;
  ASSERT_TRUE(trial.picture) << run.output << run.log;
  EXPECT_TRUE(
      golden::matches_golden(*trial.picture, "e2e/goldens/battle_exit_way_out.png", golden::tolerance_t{8, 0.01}));
}

TEST(BattleExitRun, TheStepOntoTheWayOutRaisesItsCrownOfRingColumnsAtThePlayersCell) {
  // Its btUnit record names btEffect row 60 (effect 236); the screenshot is taken after the step,
  // while the question whether to leave is still open.
  const e2e::trial_run_t trial = e2e::play_trial("battle_exit_ring_columns", ExitTrial(), 160, kExitKeys);
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("effect 236"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("trial: result"), std::string::npos) << "the question is still open";
  ASSERT_TRUE(trial.picture) << run.output << run.log;
  EXPECT_TRUE(
      golden::matches_golden(*trial.picture, "e2e/goldens/battle_exit_ring_columns.png", golden::tolerance_t{8, 0.01}));
}

TEST(BattleExitRun, WithTheDeveloperSettingOnTheTypedWordEndsTheBattle) {
  const e2e::game_run_t run = LeaveBattle(e2e::fresh_home("battle_exit_run_console"), true);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"trial: the player stands at 2, 2", "@OUT\tserial:", "trial: result 2 value 0x00000000"}))
      << run.log;
}

}  // namespace
