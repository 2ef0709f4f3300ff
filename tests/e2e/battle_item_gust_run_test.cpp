// An item used in the headless sample battle: a trial script gives the player five throwing stones
// and sets up the sample's small fixed floor with the player alone. The keys open the camp over the
// battle (Space), the belongings (Enter), pass the organize row (Down), open the stones' actions
// (Enter) and use them (Enter). The item-use motion 0x23000005 plays, and at its kind 3 btEffect entry
// 50 bursts a gust of wind (effect 695) at the player's feet. The screenshot as its ring bands hop up
// matches its golden.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kGustTrial = R"(scenario("trial", {
  top = function()
    BTL_EnterPlayer(0x01000001)
    if _DAT_MakeItem(0x21000501, 5, 0, 0x10) and DAT_CanAddItem() == 0 then DAT_AddItem() end
    DAT_UnselectItem()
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

// Once the opening is over: Space (0x39) opens the camp, then Enter, Down, Enter, Enter.
constexpr const char* kUseKeys =
    "90 key down 0x39\n91 key up 0x39\n115 key press 0x1C\n135 key press 0xD0\n155 key press 0x1C\n"
    "175 key press 0x1C\n";

// Nine frames after the use: the gust's ring bands stand high over the player.
constexpr int kGustFrame = 184;

TEST(BattleItemGustRun, UsingTheStonesBurstsAGustOfWindAtThePlayersFeet) {
  const fs::path home = e2e::fresh_home("battle_item_gust_run");
  const fs::path events = home / "events.txt";
  std::ofstream(events) << kUseKeys;
  const e2e::game_run_t run =
      e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, kGustTrial).string(), "--fixed-step",
                     "0.0333333", "--frames", std::to_string(kGustFrame), "--input", events.string(), "--screenshot",
                     (home / "shot.png").string()},
                    home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("trial: no"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("effect 695"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(home / "shot.png", &picture)) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/battle_item_gust_695.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
