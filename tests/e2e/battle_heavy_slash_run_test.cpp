// The first fixed skill's heavy slash in the headless sample battle: a trial script sets up the
// sample's small fixed floor with the player alone and runs the battle; the input file presses the
// first fixed-skill key (Insert), whose motion whitens the screen (the removal flash) and, once the
// flash is over at 1.2 s, sets off btEffect entry 30: the heavy hit impact 323 with its bolts at the
// player. The screenshot at 1.35 s matches its golden.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kHeavySlashTrial = R"(scenario("trial", {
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

// The key is pressed at frame 90, once the opening is over (as the flash's run presses it).
constexpr int kHeavySlashPress = 90;
// 1.35 s into the skill's motion, which begins a few frames after the press (the key is read, then the
// turn starts it): the slash, first shown at frame 129, has played its first 0.15 s.
constexpr int kHeavySlashFrame = kHeavySlashPress + 43;

TEST(BattleHeavySlashRun, TheFirstFixedSkillSlashesTheHeavyHitImpactAtThePlayerOnceItsFlashIsOver) {
  const fs::path home = e2e::fresh_home("battle_heavy_slash_run");
  const fs::path events = home / "events.txt";
  std::ofstream(events) << kHeavySlashPress << " key down 0xD2\n" << kHeavySlashPress + 1 << " key up 0xD2\n";
  const e2e::game_run_t run =
      e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, kHeavySlashTrial).string(),
                     "--fixed-step", "0.0333333", "--frames", std::to_string(kHeavySlashFrame), "--input",
                     events.string(), "--screenshot", (home / "shot.png").string()},
                    home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("effect 323"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("error"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(home / "shot.png", &picture)) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/battle_heavy_slash_323.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
