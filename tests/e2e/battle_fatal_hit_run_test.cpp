// The boss's fatal hit in the headless sample battle: a trial script sets up the boss's own fixed
// floor (0x24000010, whose only race is the boss 0x01000180) with the player and one initial enemy,
// the ogre. The player stays two turns (Ctrl held, Enter twice) and the ogre strikes with its own variant of
// the basic attack, whose hit sets off btEffect entry 80: the fatal hit of effect 330, a flash and an
// X of red light streaks stretching across the player. The screenshot just after the hit matches its
// golden.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "e2e/battle_trial.h"
#include "support/golden.h"

namespace {

// The boss's own fixed floor, whose only race is the boss.
constexpr std::uint32_t kBossFloor = 0x24000010;

// After the opening the player stays two turns: Ctrl (0x1D) held while Enter (0x1C) is pressed twice
// (the ogre turns to the player in the first and strikes in the second).
constexpr const char* kFatalHitStayKeys =
    "100 key down 0x1D\n102 key down 0x1C\n104 key up 0x1C\n110 key down 0x1C\n112 key up 0x1C\n114 key up 0x1D\n";

// Just after the ogre's hit: the streaks of the fatal hit cross over the player.
constexpr int kFatalHitFrame = 140;

TEST(BattleFatalHitRun, TheOgresHitFlashesTheFatalHitOverThePlayer) {
  const e2e::trial_run_t trial =
      e2e::play_trial("battle_fatal_hit_run", e2e::battle_trial(kBossFloor, true), kFatalHitFrame, kFatalHitStayKeys);
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("trial: no enemy"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Ogre attacks."), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("effect 330"), std::string::npos) << run.log;
  ASSERT_TRUE(trial.picture) << run.output << run.log;
  EXPECT_TRUE(
      golden::matches_golden(*trial.picture, "e2e/goldens/battle_fatal_hit_330.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
