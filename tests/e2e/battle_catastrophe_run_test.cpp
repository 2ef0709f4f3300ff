// The third fixed skill's catastrophe in the headless sample battle: the third fixed-skill key is
// unbound by default, so the run's key settings (save\save910.dat in the user folder, compiled from
// its text by the sample's data compiler) bind it to C; a trial script sets up the sample's small
// fixed floor with the player alone and runs the battle; the input file presses C, whose skill
// 0x10000052 plays the motion 0x23000008: at its start btEffect entry 130 calls the catastrophe (426)
// on the player's cell. The screenshot about 1.7 s into the storm, stones rising and the ground
// blasting, matches its golden.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/battle_trial.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

// The key settings: binding 13 (the third fixed skill) takes the key C (DirectInput 0x2E, 46); every
// other binding keeps its default.
constexpr const char* kThirdSkillKeys = "document [13, 46]\n";
constexpr const char* kCatastropheKey = "0x2E";

// The key is pressed at frame 90, once the opening is over (as the pillar's run presses Delete).
constexpr int kCatastrophePress = 90;
// The motion and the storm begin a few frames after the press; the screenshot is taken about 1.7 s in.
constexpr int kCatastropheFrame = kCatastrophePress + 55;

TEST(BattleCatastropheRun, TheThirdFixedSkillBoundInTheKeySettingsCallsTheCatastropheAtThePlayer) {
  const fs::path home = e2e::fresh_home("battle_catastrophe_run");
  const fs::path user_folder = home / "data" / "QuenlowWorks" / "ombrel_11_trial";
  fs::create_directories(user_folder / "save");
  std::ofstream(home / "keys.txt") << kThirdSkillKeys;
  const std::string compile = std::string(SORVANE_BINARY_DIR) + "/tools/vdlc " + (home / "keys.txt").string() + " " +
                              (user_folder / "save" / "save910.dat").string();
  ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
  const e2e::trial_run_t trial = e2e::play_trial_in(home, e2e::battle_trial(e2e::kSmallFloor, false), kCatastropheFrame,
                                                    e2e::key_tap(kCatastrophePress, kCatastropheKey));
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.user_folder, user_folder);
  EXPECT_EQ(run.log.find("effect 426"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("key settings"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("error"), std::string::npos) << run.log;
  ASSERT_TRUE(trial.picture) << run.output << run.log;
  EXPECT_TRUE(
      golden::matches_golden(*trial.picture, "e2e/goldens/battle_catastrophe_426.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
