// The weaker enemy's stab in the headless sample battle: a trial script sets up the sample's small
// fixed floor with the player and one initial enemy, which at the run's seed is the slime (race
// 0x01000100). The player stays two turns (Ctrl held, Enter twice) and the slime strikes with its
// own variant of the basic attack, whose hit sets off btEffect entry 5: the stab of effect 573 through
// the player along the line of the attack. The screenshot at the hit matches its golden.
#include <gtest/gtest.h>

#include <string>

#include "e2e/battle_trial.h"
#include "support/golden.h"

namespace {

// After the opening the player stays two turns: Ctrl (0x1D) held while Enter (0x1C) is pressed twice
// (the slime turns to the player in the first and strikes in the second).
constexpr const char* kStayKeys =
    "100 key down 0x1D\n102 key down 0x1C\n104 key up 0x1C\n110 key down 0x1C\n112 key up 0x1C\n114 key up 0x1D\n";

// A tenth of a second after the slime's hit: the stab's cones and tubes stand through the player.
constexpr int kHitFrame = 132;

TEST(BattleStabRun, TheSlimesHitStabsThroughThePlayerAlongItsAttack) {
  const e2e::trial_run_t trial =
      e2e::play_trial("battle_stab_run", e2e::battle_trial(e2e::kSmallFloor, true), kHitFrame, kStayKeys);
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("trial: no enemy"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("effect 573"), std::string::npos) << run.log;
  ASSERT_TRUE(trial.picture) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(*trial.picture, "e2e/goldens/battle_stab_573.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
