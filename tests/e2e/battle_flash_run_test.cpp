// The white flash of a bomb's removal in the headless sample battle: a trial script sets up the
// sample's small fixed floor with the player alone and runs the battle; the input file presses the
// first fixed-skill key (Insert), whose skill's motion sets off the effect entry that names the
// removal flash (65536) rather than an effect. A screenshot taken while the strong flash holds is
// white all over; one taken just before the key is not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_run.h"
#include "e2e/picture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFlashTrial = R"(scenario("trial", {
  top = function()
    BTL_EnterPlayer(0x01000001)
    _BTL_InitFloor(0x24000005, 0, 0, false)
    _BTL_Initialize(false)
    if not _BTL_LoadStratum(false) then print("trial: no floor") return end
    if not _BTL_SetPlayer(0x80000000, 0x80000000, 4) then print("trial: no player") return end
    BTL_Initialized()
    _BTL_SetActive(true, false)
    BTL_SetVisible(true)
    if not _BTL_Run() then print("trial: the opening failed") return end
    coroutine.yield(nil)
    _BTL_Release()
  end,
})
)";

// The key is pressed at frame 90, once the opening is over.
constexpr int kPressFrame = 90;
// A frame in the strong flash's hold (0.1 s in, 0.3 s held, 0.8 s out), counted from the start.
constexpr int kHoldFrame = 100;

e2e::game_run_t PlayFlash(const std::string& name, int frames) {
  const fs::path home = e2e::fresh_home(name);
  const fs::path events = home / "events.txt";
  std::ofstream(events) << kPressFrame << " key down 0xD2\n" << kPressFrame + 1 << " key up 0xD2\n";
  return e2e::run_game(
      {"--headless", "--game", e2e::sample_game_with_trial(home, kFlashTrial).string(), "--fixed-step", "0.0333333",
       "--frames", std::to_string(frames), "--input", events.string(), "--screenshot", (home / "shot.bmp").string()},
      home);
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
