// The stronger enemy's blow in the headless sample battle: a trial script sets up the stronger enemy's
// floor (0x24000012, the large fixed floor's plan whose only race column is the stronger enemy's, race
// 0x01000108), with the player and one initial enemy. The player stays five turns (Ctrl held, Enter each time) while
// the enemy walks up and strikes with its own variant of the basic attack, whose hit sets off btEffect entry 4: the
// upper hit 587, a chain of sparkling bombs climbing from the struck player. The screenshot during the chain matches
// its golden.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUpperHitTrial = R"(scenario("trial", {
  top = function()
    BTL_EnterPlayer(0x01000001)
    _BTL_InitFloor(0x24000012, 0, 0, false)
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

// After the opening the player stays five turns: Ctrl (0x1D) held while Enter (0x1C) is pressed.
constexpr const char* kStayForTheBlowKeys =
    "100 key down 0x1D\n102 key down 0x1C\n104 key up 0x1C\n130 key down 0x1C\n132 key up 0x1C\n160 key down 0x1C\n162 "
    "key up 0x1C\n190 key down 0x1C\n192 key up 0x1C\n220 key down 0x1C\n222 key up 0x1C\n224 key up 0x1D\n";

// During a later blow's chain: its bombs climb over the struck player in their smoke.
constexpr int kChainFrame = 260;
// The chain over the player in the picture, compared on its own (the whole picture's tolerance
// would let it go missing).
constexpr int kChainLeft = 592, kChainTop = 248, kChainWidth = 96, kChainHeight = 128;

// A rectangle of the picture.
golden::image_t CutChain(const golden::image_t& picture) {
  golden::image_t out{kChainWidth, kChainHeight, {}};
  for (int y = kChainTop; y < kChainTop + kChainHeight; ++y) {
    const auto row = picture.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * picture.width + kChainLeft) * 4;
    out.rgba.insert(out.rgba.end(), row, row + static_cast<std::ptrdiff_t>(kChainWidth) * 4);
  }
  return out;
}

TEST(BattleUpperHitRun, TheStrongerEnemysHitSetsOffAChainOfBombsClimbingFromThePlayer) {
  const fs::path home = e2e::fresh_home("battle_upper_hit_run");
  const fs::path events = home / "events.txt";
  std::ofstream(events) << kStayForTheBlowKeys;
  const e2e::game_run_t run =
      e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, kUpperHitTrial).string(), "--fixed-step",
                     "0.0333333", "--frames", std::to_string(kChainFrame), "--input", events.string(), "--screenshot",
                     (home / "shot.png").string()},
                    home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("trial: no enemy"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("effect 587"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(home / "shot.png", &picture)) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/battle_upper_hit_587.png", golden::tolerance_t{8, 0.01}));
  ASSERT_GE(picture.width, kChainLeft + kChainWidth);
  ASSERT_GE(picture.height, kChainTop + kChainHeight);
  EXPECT_TRUE(golden::matches_golden(CutChain(picture), "e2e/goldens/battle_upper_hit_587_chain.png",
                                     golden::tolerance_t{8, 0.01}));
}

}  // namespace
