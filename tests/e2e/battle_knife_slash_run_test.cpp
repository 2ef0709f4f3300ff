// The player's knife slash in the headless sample battle: a trial script sets up the sample's small
// fixed floor with the player and one initial enemy (the slime at the run's seed). The player stays
// two turns, so that the slime turns to it and strikes; then the player faces it (Tab) and attacks
// (Enter).
// The basic attack's generic variant sets off, at the hit, btEffect entry 100: the knife slash of
// effect 157 across the slime. The screenshot at the hit matches its golden.
#include <gtest/gtest.h>

#include <string>

#include "e2e/battle_trial.h"
#include "support/golden.h"

namespace {

// The player stays two turns (Ctrl, 0x1D, held while Enter, 0x1C, is pressed twice), the slime answers
// with its blow; then Tab (0x0F) faces the slime and Enter strikes it.
constexpr const char* kKnifeSlashKeys =
    "100 key down 0x1D\n102 key down 0x1C\n104 key up 0x1C\n110 key down 0x1C\n112 key up 0x1C\n114 key up 0x1D\n"
    "150 key down 0x0F\n152 key up 0x0F\n156 key down 0x1C\n158 key up 0x1C\n";

// Just after the player's hit (its hit mark shows at frame 171): the knife's streaks stretch across
// the slime under the damage number.
constexpr int kKnifeSlashFrame = 176;

TEST(BattleKnifeSlashRun, ThePlayersBlowSlashesTheKnifeAcrossTheSlime) {
  const e2e::trial_run_t trial = e2e::play_trial("battle_knife_slash_run", e2e::battle_trial(e2e::kSmallFloor, true),
                                                 kKnifeSlashFrame, kKnifeSlashKeys);
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("trial: no enemy"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("effect 157"), std::string::npos) << run.log;
  ASSERT_TRUE(trial.picture) << run.output << run.log;
  EXPECT_TRUE(
      golden::matches_golden(*trial.picture, "e2e/goldens/battle_knife_slash_157.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
