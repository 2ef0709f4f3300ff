// The white flash of a bomb's removal in the headless sample battle: a trial script sets up the
// sample's small fixed floor with the player alone and runs the battle; the input file presses the
// first fixed-skill key (Insert), whose skill's motion sets off the effect entry that names the
// removal flash (65536) rather than an effect. A screenshot taken while the strong flash holds is
// white all over; one taken just before the key is not.
#include <gtest/gtest.h>

#include <string>

#include "e2e/battle_trial.h"
#include "e2e/picture.h"

namespace {

// The key is pressed at frame 90, once the opening is over.
constexpr int kPressFrame = 90;
// A frame in the strong flash's hold (0.1 s in, 0.3 s held, 0.8 s out), counted from the start.
constexpr int kHoldFrame = 100;

e2e::game_run_t PlayFlash(const std::string& name, int frames) {
  const e2e::trial_run_t trial = e2e::play_trial(name, e2e::battle_trial(e2e::kSmallFloor, false), frames,
                                                 e2e::key_tap(kPressFrame, "0xD2"), {.screenshot = "shot.bmp"});
  return trial.run;
}

// Pixels whose three channels are all at least 240.
int WhitePixels(const e2e::Picture& picture) {
  int n = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = picture.At(x, y);
      if (p[0] >= 240 && p[1] >= 240 && p[2] >= 240) ++n;
    }
  return n;
}

TEST(BattleFlashRun, TheRemovalFlashWhitensTheScreenWhileItHolds) {
  const e2e::game_run_t before = PlayFlash("battle_flash_before", kPressFrame);
  ASSERT_EQ(before.exit_code, 0) << before.output << before.log;
  e2e::Picture plain;
  ASSERT_TRUE(plain.Read(before.home / "shot.bmp")) << before.log;

  const e2e::game_run_t held = PlayFlash("battle_flash_hold", kHoldFrame);
  ASSERT_EQ(held.exit_code, 0) << held.output << held.log;
  e2e::Picture white;
  ASSERT_TRUE(white.Read(held.home / "shot.bmp")) << held.log;
  ASSERT_EQ(white.width, plain.width);
  ASSERT_EQ(white.height, plain.height);
  const int all = white.width * white.height;
  EXPECT_LT(WhitePixels(plain), all / 2) << "the battle before the flash";
  EXPECT_GE(WhitePixels(white), all * 99 / 100) << "the flash's hold";
  EXPECT_EQ(held.log.find("error"), std::string::npos) << held.log;
}

}  // namespace
