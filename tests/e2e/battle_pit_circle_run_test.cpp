// The pit's trap circle in the headless sample battle: a trial script sets up the sample's small
// fixed floor with the player and a shown pit (btUnit 0x01000302) one cell to its left, and runs the
// battle. The pit is an effect figure that holds the trap circle 692: shadows, turning rune rings, a
// widening halo and rising motes on its cell. The screenshot once the opening is over matches its
// golden.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPitTrial = R"(scenario("trial", {
  top = function()
    BTL_EnterPlayer(0x01000001)
    _BTL_InitFloor(0x24000005, 0, 0, false)
    _BTL_Initialize(false)
    if not _BTL_LoadStratum(false) then print("trial: no floor") return end
    if not _BTL_SetPlayer(0x80000000, 0x80000000, 4) then print("trial: no player") return end
    if not _BTL_AddAnyUnit(0x01000302, 1, 2, 4, 0, 1, 0, 0) then print("trial: no pit") return end
    BTL_Initialized()
    _BTL_SetActive(true, false)
    BTL_SetVisible(true)
    if not _BTL_Run() then print("trial: the opening failed") return end
    coroutine.yield(nil)
    _BTL_Release()
  end,
})
)";

// Four seconds in: the opening is over and the circle has turned for a while.
constexpr int kPitShotFrame = 118;

TEST(BattlePitCircleRun, TheSeenPitsCellGlowsWithTheTrapCircleItsFigureHolds) {
  const fs::path home = e2e::fresh_home("battle_pit_circle");
  const e2e::game_run_t run = e2e::run_game(
      {"--headless", "--game", e2e::sample_game_with_trial(home, kPitTrial).string(), "--fixed-step", "0.0333333",
       "--frames", std::to_string(kPitShotFrame), "--screenshot", (home / "shot.png").string()},
      home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("trial: no pit"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("effect 692"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("error"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(home / "shot.png", &picture)) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/battle_pit_circle.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
