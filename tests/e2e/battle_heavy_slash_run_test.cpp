// The first fixed skill's heavy slash in the headless sample battle: a trial script sets up the
// sample's small fixed floor with the player alone and runs the battle; the input file presses the
// first fixed-skill key (Insert), whose motion whitens the screen (the removal flash) and, once the
// flash is over at 1.2 s, sets off btEffect entry 30: the heavy hit impact 323 with its bolts at the
// player. The screenshot at 1.35 s matches its golden.
#include <gtest/gtest.h>

#include <string>

#include "e2e/battle_trial.h"
#include "support/golden.h"

namespace {

// The key is pressed at frame 90, once the opening is over (as the flash's run presses it).
constexpr int kHeavySlashPress = 90;
// 1.35 s into the skill's motion, which begins a few frames after the press (the key is read, then the
// turn starts it): the slash, first shown at frame 129, has played its first 0.15 s.
constexpr int kHeavySlashFrame = kHeavySlashPress + 43;

TEST(BattleHeavySlashRun, TheFirstFixedSkillSlashesTheHeavyHitImpactAtThePlayerOnceItsFlashIsOver) {
  const e2e::trial_run_t trial = e2e::play_trial("battle_heavy_slash_run", e2e::battle_trial(e2e::kSmallFloor, false),
                                                 kHeavySlashFrame, e2e::key_tap(kHeavySlashPress, "0xD2"));
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("effect 323"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("error"), std::string::npos) << run.log;
  ASSERT_TRUE(trial.picture) << run.output << run.log;
  EXPECT_TRUE(
      golden::matches_golden(*trial.picture, "e2e/goldens/battle_heavy_slash_323.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
