// The standing enemy's fireball in the headless sample battle: a trial script sets up the standing
// enemy's floor (0x24000014, the small fixed floor's plan whose only race column is the standing enemy,
// race 0x01000106, the mushroom), with the player and one initial enemy. The player steps up to it;
// the mushroom strikes with its own variant of the basic attack, whose hit sets off
// btEffect entry 120: the fireball of effect 654 thrown from it onto the player, leaving its smoke
// trail. The screenshot with the ball in flight matches its golden.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "e2e/battle_trial.h"
#include "support/golden.h"

namespace {

// The standing enemy's floor, whose only race is the mushroom.
constexpr std::uint32_t kMushroomFloor = 0x24000014;

// After the opening the player steps diagonally toward the mushroom (Down 0xD0 and Left 0xCB
// together), which brings it beside it; the mushroom strikes in its turn.
constexpr const char* kFireballKeys = "100 key down 0xD0\n100 key down 0xCB\n104 key up 0xCB\n104 key up 0xD0\n";

// The mushroom's hit comes about frame 125; five frames later its white ball is half-way to the
// player, its smoke trail behind it.
constexpr int kFireballFrame = 130;

TEST(BattleFireballRun, TheStandingEnemysHitThrowsAFireballOntoThePlayer) {
  const e2e::trial_run_t trial =
      e2e::play_trial("battle_fireball_run", e2e::battle_trial(kMushroomFloor, true), kFireballFrame, kFireballKeys);
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("trial: no enemy"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Mushroom attacks."), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("effect 654"), std::string::npos) << run.log;
  ASSERT_TRUE(trial.picture) << run.output << run.log;
  EXPECT_TRUE(
      golden::matches_golden(*trial.picture, "e2e/goldens/battle_fireball_654.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
