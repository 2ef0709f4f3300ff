// The boss's fatal hit in the headless sample battle: a trial script sets up the boss's own fixed
// floor (0x24000010, whose only race is the boss 0x01000180) with the player and one initial enemy,
// the ogre. The player stays a turn (Ctrl held, Enter) and the ogre strikes with its own variant of
// the basic attack, whose hit sets off btEffect entry 80: the fatal hit of effect 330, a flash and an
// X of red light streaks stretching across the player. The screenshot just after the hit matches its
// golden.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFatalHitTrial = R"(scenario("trial", {
  top = function()
    BTL_EnterPlayer(0x01000001)
    _BTL_InitFloor(0x24000010, 0, 0, false)
    _BTL_Initialize(false)
    if not _BTL_LoadStratum(false) then print("trial: no floor") return end
    if not _BTL_SetPlayer(0x80000000, 0x80000000, 4) then print("trial: no player") return end
    if not _BTL_AddInitialEnemy(0, 1) then print("trial: no enemy") return end
    BTL_Initialized()
    _BTL_SetActive(true, false)
    BTL_SetVisible(true)
    if not _BTL_Run() then print("trial: the opening failed") return end
    coroutine.yield(nil)
    _BTL_Release()
  end,
})
)";

// After the opening the player stays a turn: Ctrl (0x1D) held while Enter (0x1C) is pressed.
constexpr const char* kFatalHitStayKeys = "100 key down 0x1D\n102 key down 0x1C\n104 key up 0x1C\n106 key up 0x1D\n";

// Just after the ogre's hit: the streaks of the fatal hit cross over the player.
constexpr int kFatalHitFrame = 132;

TEST(BattleFatalHitRun, TheOgresHitFlashesTheFatalHitOverThePlayer) {
  const fs::path home = e2e::fresh_home("battle_fatal_hit_run");
  const fs::path events = home / "events.txt";
  std::ofstream(events) << kFatalHitStayKeys;
  const e2e::game_run_t run =
      e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, kFatalHitTrial).string(), "--fixed-step",
                     "0.0333333", "--frames", std::to_string(kFatalHitFrame), "--input", events.string(),
                     "--screenshot", (home / "shot.png").string()},
                    home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("trial: no enemy"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Ogre attacks."), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("effect 330"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(home / "shot.png", &picture)) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/battle_fatal_hit_330.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
