// The player's knife slash in the headless sample battle: a trial script sets up the sample's small
// fixed floor with the player and one initial enemy (the slime at the run's seed). The player stays a
// turn, so that the slime steps up and strikes; then the player faces it (Tab) and attacks (Enter).
// The basic attack's generic variant sets off, at the hit, btEffect entry 100: the knife slash of
// effect 157 across the slime. The screenshot at the hit matches its golden.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kKnifeSlashTrial = R"(scenario("trial", {
  top = function()
    BTL_EnterPlayer(0x01000001)
    _BTL_InitFloor(0x24000005, 0, 0, false)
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

// The player stays a turn (Ctrl, 0x1D, held while Enter, 0x1C, is pressed), the slime answers with its
// blow; then Tab (0x0F) faces the slime and Enter strikes it.
constexpr const char* kKnifeSlashKeys =
    "100 key down 0x1D\n102 key down 0x1C\n104 key up 0x1C\n106 key up 0x1D\n"
    "150 key down 0x0F\n152 key up 0x0F\n156 key down 0x1C\n158 key up 0x1C\n";

// Just after the player's hit (its hit mark shows at frame 171): the knife's streaks stretch across
// the slime under the damage number.
constexpr int kKnifeSlashFrame = 176;

TEST(BattleKnifeSlashRun, ThePlayersBlowSlashesTheKnifeAcrossTheSlime) {
  const fs::path home = e2e::fresh_home("battle_knife_slash_run");
  const fs::path events = home / "events.txt";
  std::ofstream(events) << kKnifeSlashKeys;
  const e2e::game_run_t run =
      e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, kKnifeSlashTrial).string(),
                     "--fixed-step", "0.0333333", "--frames", std::to_string(kKnifeSlashFrame), "--input",
                     events.string(), "--screenshot", (home / "shot.png").string()},
                    home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("trial: no enemy"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("effect 157"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(home / "shot.png", &picture)) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/battle_knife_slash_157.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
