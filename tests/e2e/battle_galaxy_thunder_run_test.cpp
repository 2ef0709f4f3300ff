// The floating enemy's galaxy thunder in the headless sample battle: a trial script sets up the
// sample's large fixed floor, whose one race column is the floating enemy (race 0x01000104, the
// wisp), with the player and one initial enemy. The player stays four turns (Ctrl held, Enter): the
// wisp comes up and strikes with its own variant of the basic attack, whose hit sets off btEffect
// entry 90: the galaxy thunder of effect 424 over the player, its ball gathering twelve units up and
// its bolts falling round the player. The screenshot as the bolts strike matches its golden.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "e2e/battle_trial.h"
#include "support/golden.h"

namespace {

// The sample's large fixed floor, whose one race is the wisp.
constexpr std::uint32_t kWispFloor = 0x24000006;

// After the opening the player stays four turns, two at a time: Ctrl (0x1D) held while Enter (0x1C) is
// pressed twice.
std::string StayKeys() {
  std::string keys;
  for (int at = 100; at < 200; at += 60)
    keys += std::to_string(at) + " key down 0x1D\n" + std::to_string(at + 2) + " key down 0x1C\n" +
            std::to_string(at + 4) + " key up 0x1C\n" + std::to_string(at + 10) + " key down 0x1C\n" +
            std::to_string(at + 12) + " key up 0x1C\n" + std::to_string(at + 14) + " key up 0x1D\n";
  return keys;
}

// The stays bring the wisp beside the player and let it strike; 2.9 s after its hit the galaxy
// ball's shock rings and the strikes' bolts and thunder balls stand round the player.
constexpr int kStrikeFrame = 274;

TEST(BattleGalaxyThunderRun, TheFloatingEnemysHitCallsTheGalaxyThunderDownOnThePlayer) {
  const e2e::trial_run_t trial =
      e2e::play_trial("battle_galaxy_thunder_run", e2e::battle_trial(kWispFloor, true), kStrikeFrame, StayKeys());
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("trial: no enemy"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Wisp attacks."), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("effect 424"), std::string::npos) << run.log;
  ASSERT_TRUE(trial.picture) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(*trial.picture, "e2e/goldens/battle_galaxy_thunder_424.png",
                                     golden::tolerance_t{8, 0.01}));
}

}  // namespace
