// The standing enemy's fireball in the headless sample battle: a trial script sets up the standing
// enemy's floor (0x24000014, the small fixed floor's plan whose only race column is the standing enemy,
// race 0x01000106, the mushroom), with the player and one initial enemy. The player steps up to it;
// the mushroom strikes with its own variant of the basic attack, whose hit sets off
// btEffect entry 120: the fireball of effect 654 thrown from it onto the player, leaving its smoke
// trail. The screenshot with the ball in flight matches its golden.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFireballTrial = R"(scenario("trial", {
  top = function()
    BTL_EnterPlayer(0x01000001)
    _BTL_InitFloor(0x24000014, 0, 0, false)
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

// After the opening the player steps diagonally toward the mushroom (Down 0xD0 and Left 0xCB
// together), which brings it beside it; the mushroom strikes in its turn.
constexpr const char* kFireballKeys = "100 key down 0xD0\n100 key down 0xCB\n104 key up 0xCB\n104 key up 0xD0\n";

// The mushroom's hit comes about frame 125; five frames later its white ball is half-way to the
// player, its smoke trail behind it.
constexpr int kFireballFrame = 130;

TEST(BattleFireballRun, TheStandingEnemysHitThrowsAFireballOntoThePlayer) {
  const fs::path home = e2e::fresh_home("battle_fireball_run");
  const fs::path events = home / "events.txt";
  std::ofstream(events) << kFireballKeys;
  const e2e::game_run_t run =
      e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, kFireballTrial).string(), "--fixed-step",
                     "0.0333333", "--frames", std::to_string(kFireballFrame), "--input", events.string(),
                     "--screenshot", (home / "shot.png").string()},
                    home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("trial: no enemy"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Mushroom attacks."), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("effect 654"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(home / "shot.png", &picture)) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/battle_fireball_654.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
