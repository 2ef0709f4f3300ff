// The stronger enemy's blow in the headless sample battle: a trial script sets up the stronger enemy's
// floor (0x24000012, the large fixed floor's plan whose only race column is the stronger enemy's, race
// 0x01000108), with the player and one initial enemy. The player stays ten turns (Ctrl held, Enter each time) while
// the enemy walks up and strikes with its own variant of the basic attack, whose hit sets off btEffect entry 4: the
// upper hit 587, a chain of sparkling bombs climbing from the struck player. The screenshot during the chain matches
// its golden.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "e2e/battle_trial.h"
#include "support/golden.h"

namespace {

// The stronger enemy's floor, whose only race is the stronger enemy.
constexpr std::uint32_t kStrongerFloor = 0x24000012;

// After the opening the player stays ten turns, two at a time: Ctrl (0x1D) held while Enter (0x1C) is
// pressed twice every second.
constexpr const char* kStayForTheBlowKeys =
    "100 key down 0x1D\n102 key down 0x1C\n104 key up 0x1C\n110 key down 0x1C\n112 key up 0x1C\n132 key down 0x1C\n"
    "134 key up 0x1C\n140 key down 0x1C\n142 key up 0x1C\n162 key down 0x1C\n164 key up 0x1C\n170 key down 0x1C\n"
    "172 key up 0x1C\n192 key down 0x1C\n194 key up 0x1C\n200 key down 0x1C\n202 key up 0x1C\n222 key down 0x1C\n"
    "224 key up 0x1C\n230 key down 0x1C\n232 key up 0x1C\n240 key up 0x1D\n";

// During a later blow's chain: its bombs climb over the struck player in their smoke.
constexpr int kChainFrame = 262;
// The chain over the player in the picture, compared on its own (the whole picture's tolerance
// would let it go missing).
constexpr int kChainLeft = 592, kChainTop = 248, kChainWidth = 96, kChainHeight = 128;

TEST(BattleUpperHitRun, TheStrongerEnemysHitSetsOffAChainOfBombsClimbingFromThePlayer) {
  const e2e::trial_run_t trial = e2e::play_trial("battle_upper_hit_run", e2e::battle_trial(kStrongerFloor, true),
                                                 kChainFrame, kStayForTheBlowKeys);
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("trial: no enemy"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("effect 587"), std::string::npos) << run.log;
  ASSERT_TRUE(trial.picture) << run.output << run.log;
  const golden::image_t& picture = *trial.picture;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/battle_upper_hit_587.png", golden::tolerance_t{8, 0.01}));
  ASSERT_GE(picture.width, kChainLeft + kChainWidth);
  ASSERT_GE(picture.height, kChainTop + kChainHeight);
  EXPECT_TRUE(golden::matches_golden(golden::crop(picture, kChainLeft, kChainTop, kChainWidth, kChainHeight),
                                     "e2e/goldens/battle_upper_hit_587_chain.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
