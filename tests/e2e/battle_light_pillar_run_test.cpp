// The second fixed skill's pillar of light in the headless sample battle: a trial script sets up the
// sample's small fixed floor with the player alone and runs the battle; the input file presses the
// second fixed-skill key (Delete), whose skill 0x10000051 plays the motion 0x23000007: at its start
// btEffect entry 70 raises sword skill 04's pillar of light (197) with its ground flashes at the
// player's cell. The screenshot 0.4 s into the pillar matches its golden.
#include <gtest/gtest.h>

#include <string>

#include "e2e/battle_trial.h"
#include "support/golden.h"

namespace {

// The key is pressed at frame 90, once the opening is over (as the heavy slash's run presses it).
constexpr int kLightPillarPress = 90;
// The motion begins a few frames after the press (the key is read, then the turn starts it), and the
// pillar with it: the screenshot is taken once the pillar has stood about 0.4 s, its rings rising.
constexpr int kLightPillarFrame = kLightPillarPress + 15;

TEST(BattleLightPillarRun, TheSecondFixedSkillRaisesThePillarOfLightAtThePlayer) {
  const e2e::trial_run_t trial = e2e::play_trial("battle_light_pillar_run", e2e::battle_trial(e2e::kSmallFloor, false),
                                                 kLightPillarFrame, e2e::key_tap(kLightPillarPress, "0xD3"));
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("effect 197"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("error"), std::string::npos) << run.log;
  ASSERT_TRUE(trial.picture) << run.output << run.log;
  EXPECT_TRUE(
      golden::matches_golden(*trial.picture, "e2e/goldens/battle_light_pillar_197.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
