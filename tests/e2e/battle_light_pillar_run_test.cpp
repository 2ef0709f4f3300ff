// The second fixed skill's pillar of light in the headless sample battle: a trial script sets up the
// sample's small fixed floor with the player alone and runs the battle; the input file presses the
// second fixed-skill key (Delete), whose skill 0x10000051 plays the motion 0x23000007: at its start
// btEffect entry 70 raises sword skill 04's pillar of light (197) with its ground flashes at the
// player's cell. The screenshot 0.4 s into the pillar matches its golden.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLightPillarTrial = R"(scenario("trial", {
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

// The key is pressed at frame 90, once the opening is over (as the heavy slash's run presses it).
constexpr int kLightPillarPress = 90;
// The motion begins a few frames after the press (the key is read, then the turn starts it), and the
// pillar with it: the screenshot is taken once the pillar has stood about 0.4 s, its rings rising.
constexpr int kLightPillarFrame = kLightPillarPress + 15;

TEST(BattleLightPillarRun, TheSecondFixedSkillRaisesThePillarOfLightAtThePlayer) {
  const fs::path home = e2e::fresh_home("battle_light_pillar_run");
  const fs::path events = home / "events.txt";
  std::ofstream(events) << kLightPillarPress << " key down 0xD3\n" << kLightPillarPress + 1 << " key up 0xD3\n";
  const e2e::game_run_t run =
      e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, kLightPillarTrial).string(),
                     "--fixed-step", "0.0333333", "--frames", std::to_string(kLightPillarFrame), "--input",
                     events.string(), "--screenshot", (home / "shot.png").string()},
                    home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("effect 197"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("error"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(home / "shot.png", &picture)) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/battle_light_pillar_197.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
