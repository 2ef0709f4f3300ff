// The pit's trap circle in the headless sample battle: a trial script sets up the sample's small
// fixed floor with the player and a shown pit (btUnit 0x01000302) one cell to its left, and runs the
// battle. The pit is an effect figure that holds the trap circle 692: shadows, turning rune rings, a
// widening halo and rising motes on its cell. The screenshot once the opening is over matches its
// golden.
#include <gtest/gtest.h>

#include <string>

#include "e2e/battle_trial.h"
#include "support/golden.h"

namespace {

// A shown pit (btUnit 0x01000302) one cell to the player's left.
constexpr const char* kAddPit =
    "if not _BTL_AddAnyUnit(0x01000302, 1, 2, 4, 0, 1, 0, 0) then print(\"trial: no pit\") return end\n";

// Four seconds in: the opening is over and the circle has turned for a while.
constexpr int kPitShotFrame = 118;

TEST(BattlePitCircleRun, TheSeenPitsCellGlowsWithTheTrapCircleItsFigureHolds) {
  const e2e::trial_run_t trial = e2e::play_trial(
      "battle_pit_circle", e2e::battle_trial(e2e::kSmallFloor, false, {.on_floor = kAddPit}), kPitShotFrame, "");
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("trial: no pit"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("effect 692"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("error"), std::string::npos) << run.log;
  ASSERT_TRUE(trial.picture) << run.output << run.log;
  EXPECT_TRUE(
      golden::matches_golden(*trial.picture, "e2e/goldens/battle_pit_circle.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
