// A save made after a battle or a shop loads back to the page it was made on, with what the battle or
// the shop left and without playing it again. The sample's story leaves each of them for a label
// with a save point of its own: the battle won, the page after it saved with the quick save key, and
// a load after a restart brings that page back and no battle; the same after buying in the
// peddler's shop, the money spent and the herbs kept. A game whose script sets no save point after
// its battle still saves no battle that is over: the released battle took the save point's game data
// again without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/game_run.h"

namespace {

namespace fs = std::filesystem;

// The quick load key, then the answer Y to its question, shortly after a fresh start.
constexpr const char* kQuickLoad = "30 key press 0x42\n50 key press 0x15\n";

// The log of the last run in a home that several runs wrote.
std::string LastRun(const e2e::game_run_t& run) {
  const std::size_t at = run.log.rfind("Product:");
  return at == std::string::npos ? run.log : run.log.substr(at);
}

// The story to the tunnel's battle (Control runs the pages, Escape leaves the 3D scene, the
// tunnel's second option taken with a second Enter: the first shows the question whole while it
// types), the battle won at once with the developer console's "win", and F7 on the page after it.
constexpr const char* kWonThenSaved = R"(10 key down 0x1d
20 key press 0x1c
28 key press 0x1c
36 key press 0x1c
40 key up 0x1d
42 key press 0x1
60 key press 0xd0
64 key press 0x1c
66 key press 0x1c
80 key press 0x1c
82 key press 0x1c
270 key down 0xdd
271 char w
272 char i
273 char n
275 key up 0xdd
376 key press 0x41
)";

TEST(SaveAfterScenesRun, APageSavedAfterTheWonBattleLoadsBackWithoutTheBattle) {
  const fs::path home = e2e::fresh_home("save_after_the_battle");
  const e2e::game_run_t won =
      e2e::play_sample_in(home, 400, kWonThenSaved, {.settings = "[main]\nBtlDevConsole=dword:1\n"});
  ASSERT_EQ(won.exit_code, 0) << won.output << won.log;
  ASSERT_TRUE(e2e::logged_in_order(won.log, {"battle: result 1", "trial: the battle is won", "page 11"}));
  ASSERT_TRUE(fs::exists(won.user_folder / "save" / "save001.dat")) << won.log;

  const e2e::game_run_t loaded = e2e::play_sample_in(home, 200, kQuickLoad, {.screenshot = ""});
  ASSERT_EQ(loaded.exit_code, 0) << loaded.output << loaded.log;
  const std::string log = LastRun(loaded);
  EXPECT_TRUE(e2e::logged_in_order(log, {"Message box: answer 6", "scenario: trial at won", "page 11"}));
  EXPECT_EQ(log.find("scenario: battle at top"), std::string::npos) << log;
  EXPECT_EQ(log.find("SCRIPT "), std::string::npos) << log;
}

// The story to the peddler (the tunnel's third option, taken once the question is shown whole), two
// herbs bought, and F7 on the peddler's farewell page after the shop.
constexpr const char* kBoughtThenSaved = R"(10 key down 0x1D
20 key press 0x1C
28 key press 0x1C
36 key press 0x1C
40 key up 0x1D
42 key press 0x01
60 key press 0xD0
63 key press 0xD0
64 key press 0x1C
66 key press 0x1C
110 key press 0x1C
130 key press 0x1C
150 key press 0xD0
170 key press 0x1C
190 key press 0xC8
210 key press 0x1C
240 key press 0x01
270 key press 0x01
300 key press 0x41
)";

TEST(SaveAfterScenesRun, APageSavedAfterTheShopLoadsBackWithThePurchaseKept) {
  const fs::path home = e2e::fresh_home("save_after_the_shop");
  const e2e::game_run_t bought = e2e::play_sample_in(home, 330, kBoughtThenSaved, {.screenshot = ""});
  ASSERT_EQ(bought.exit_code, 0) << bought.output << bought.log;
  ASSERT_TRUE(e2e::logged_in_order(bought.log, {"shop: result 1, money 300", "scenario: trial at peddler_left",
                                                "shop: farewell after result 1, money 300", "page 31"}));
  // The purchase's sound ("se087") is in the sample game folder.
  EXPECT_EQ(bought.log.find("File not found"), std::string::npos) << bought.log;

  const e2e::game_run_t loaded = e2e::play_sample_in(home, 200, kQuickLoad, {.screenshot = ""});
  ASSERT_EQ(loaded.exit_code, 0) << loaded.output << loaded.log;
  const std::string log = LastRun(loaded);
  EXPECT_TRUE(e2e::logged_in_order(log, {"Message box: answer 6", "scenario: trial at peddler_left",
                                         "shop: farewell after result 1, money 300", "page 31"}));
  EXPECT_EQ(log.find("scenario: shop at top"), std::string::npos) << log;
}

// A game of one battle and a page after it, with no save point after the battle: the load replays
// from the save point before the battle, and there the script asks whether the loaded game holds a
// battle to restore.
constexpr const char* kBattleThenPage = R"(scenario("trial", {
  top = function()
    _save("top", "", false)
    if BTL_HasRestore() then
      print("trial: the loaded game holds a battle")
      return
    end
    if DAT_GetSigned(60) == 1 then
      print("trial: the loaded game is after the battle")
      say("Narrator", "After the battle.")
      page(2)
      return
    end
    BTL_EnterPlayer(0x01000001)
    _BTL_InitFloor(0x24000005, 0, 0, false)
    _BTL_Initialize(false)
    if not _BTL_LoadStratum(false) then print("trial: no floor") return end
    _BTL_SetPlayer(0x80000000, 0x80000000, 4)
    _BTL_AddInitialEnemy(0, 1)
    _BTL_ReserveWinEvent()
    BTL_Initialized()
    _BTL_SetActive(true, false)
    BTL_SetVisible(true)
    if not _BTL_Run() then print("trial: the opening failed") return end
    coroutine.yield(nil)
    DAT_SetSigned(60, 1)
    print("trial: result " .. tostring(BTL_GetLatestResult()))
    _BTL_Release()
    say("Narrator", "After the battle.")
    page(2)
  end,
  win_event = function() BTL_SetLatestResult(1) end,
})
)";

TEST(SaveAfterScenesRun, ABattleReleasedLeavesTheSavePointWithoutIt) {
  const fs::path home = e2e::fresh_home("save_after_a_released_battle");
  const fs::path game = e2e::sample_game_with_trial(home, kBattleThenPage);
  const std::string won_keys =
      "150 key down 0xdd\n151 char w\n152 char i\n153 char n\n155 key up 0xdd\n260 key press 0x41\n";
  const e2e::game_run_t won = e2e::play_sample_in(
      home, 290, won_keys, {.screenshot = "", .settings = "[main]\nBtlDevConsole=dword:1\n", .game = game});
  ASSERT_EQ(won.exit_code, 0) << won.output << won.log;
  ASSERT_TRUE(e2e::logged_in_order(won.log, {"trial: result 1", "page 2"}));
  ASSERT_TRUE(fs::exists(won.user_folder / "save" / "save001.dat")) << won.log;

  const e2e::game_run_t loaded = e2e::play_sample_in(home, 120, kQuickLoad, {.screenshot = "", .game = game});
  ASSERT_EQ(loaded.exit_code, 0) << loaded.output << loaded.log;
  const std::string log = LastRun(loaded);
  EXPECT_TRUE(e2e::logged_in_order(log, {"Message box: answer 6", "trial: the loaded game is after the battle"}));
  EXPECT_EQ(log.find("holds a battle"), std::string::npos) << log;
}

}  // namespace
