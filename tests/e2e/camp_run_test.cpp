// The full camp played headless with the keyboard: the peddler sells the short sword (named by the
// battle's texts also between battles), the trial's script opens the full camp (camp kind 1), the
// keys open the belongings, choose the sword and equip it, then leave; the script reads the sword's
// wearer back: the active player. And the same in the sample's story, where the full camp follows
// the peddler: the status panel shows the sword's attack once it is worn, and a game saved after
// the camp and loaded again still has it worn. And the story's camp's configuration: the sort mode
// chosen and a key rebound are kept in the settings file and the key table's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_run.h"
#include "e2e/sample_story_keys.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kEquipTrial = R"(scenario("trial", {
  top = function()
    DAT_SetSigned(0, 0x01000001)  -- the sample's player is the active one
    DAT_SetSigned(3, 5000)
    call("shop", "top")
    call("shop", "farewell")
    DAT_SelectItem(1)
    print(("camp: bought %s"):format(tostring(_DAT_GetSelectItemLongName())))
    _DAT_Camp(1)
    coroutine.yield(nil)
    for i = 1, DAT_GetItemCount() do
      DAT_SelectItem(i)
      print(("camp: item %x worn by %x"):format(DAT_GetSelectItemID(), DAT_GetSelectItemOwner()))
    end
    print(("camp: player %x"):format(DAT_GetSigned(0)))
  end,
})
)";

// The shop: Enter ends the peddler's page and decides "Buy"; Enter opens the sword's one row and
// buys it; Escape leaves the goods and the shop, Enter ends the peddler's last page. The camp:
// Enter opens the belongings, Down passes the organize row, Enter opens the sword's actions, Enter
// equips it; Escape leaves the list and the camp.
constexpr const char* kBuyAndEquip =
    "40 key press 0x1C\n60 key press 0x1C\n80 key press 0x1C\n100 key press 0x1C\n"
    "130 key press 0x01\n160 key press 0x01\n190 key press 0x1C\n"
    "240 key press 0x1C\n270 key press 0xD0\n300 key press 0x1C\n330 key press 0x1C\n"
    "370 key press 0x01\n400 key press 0x01\n";

TEST(CampRun, TheSwordBoughtIsEquippedFromTheBelongings) {
  const fs::path home = e2e::fresh_home("camp_equip");
  const fs::path events = home / "events.txt";
  std::ofstream(events) << kBuyAndEquip;
  const e2e::game_run_t run =
      e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, kEquipTrial).string(), "--fixed-step",
                     "0.0333333", "--frames", "480", "--input", events.string()},
                    home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"shop: result 2", "Short sword", "camp: item 21000101 worn by 1000001", "camp: player 1000001"}))
      << run.log;
}

constexpr const char* kRefineTrial = R"(scenario("trial", {
  top = function()
    DAT_SetSigned(0, 0x01000001)  -- the sample's player is the active one
    DAT_SetSigned(3, 5000)
    call("shop", "top")
    call("shop", "farewell")
    _DAT_Camp(1)
    coroutine.yield(nil)
    for i = 1, DAT_GetItemCount() do
      DAT_SelectItem(i)
      print(("camp: item %x level %d"):format(DAT_GetSelectItemID(), DAT_GetSelectItemLevel()))
    end
    print("camp: left")
  end,
})
)";

// The shop: Enter ends the peddler's page and decides "Buy"; Enter opens the sword's quantities and
// buys one; Down three times reach the whetstone, Enter opens its quantities and buys one; Escape
// leaves the goods and the shop, Enter ends the peddler's last page. The camp: Enter opens the
// belongings, Down twice passes the organize row and the sword, Enter opens the whetstone's actions
// and Enter uses it; in the list of what it may hone, Down passes the organize row and Enter hones
// the sword. Escape leaves the list and the camp.
constexpr const char* kBuyAndRefine =
    "40 key press 0x1C\n60 key press 0x1C\n80 key press 0x1C\n100 key press 0x1C\n"
    "120 key press 0xD0\n123 key press 0xD0\n126 key press 0xD0\n140 key press 0x1C\n160 key press 0x1C\n"
    "190 key press 0x01\n220 key press 0x01\n250 key press 0x1C\n"
    "300 key press 0x1C\n320 key press 0xD0\n330 key press 0xD0\n350 key press 0x1C\n370 key press 0x1C\n"
    "390 key press 0xD0\n410 key press 0x1C\n440 key press 0x01\n470 key press 0x01\n";

TEST(CampRun, TheWhetstoneBoughtIsUsedFromTheBelongingsAndHonesTheSword) {
  const fs::path home = e2e::fresh_home("camp_refine");
  const fs::path events = home / "events.txt";
  std::ofstream(events) << kBuyAndRefine;
  const e2e::game_run_t run =
      e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, kRefineTrial).string(), "--fixed-step",
                     "0.0333333", "--frames", "520", "--input", events.string()},
                    home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  // 300 for the sword and 100 for the whetstone, which is used up on the sword.
  EXPECT_TRUE(
      e2e::logged_in_order(run.log, {"shop: result 2, money 4600", "camp: item 21000101 level 1", "camp: left"}))
      << run.log;
  EXPECT_EQ(run.log.find("camp: item 21000402"), std::string::npos) << run.log;
}

// Then Escape leaves the list and the camp; back at the tunnel's question, F7 saves the game.
constexpr const char* kLeaveAndSave = "420 key press 0x01\n450 key press 0x01\n500 key press 0x41\n";
// A fresh start loads the quick save (F8, Y); at the tunnel's question again the peddler is chosen,
// his shop left at once (Enter ends his page, Escape leaves, Enter ends his last page), and Escape
// leaves the camp after it: the script names what the player wears.
constexpr const char* kLoadAndLook =
    "30 key press 0x42\n50 key press 0x15\n120 key press 0xD0\n123 key press 0xD0\n126 key press 0x1C\n"
    "170 key press 0x1C\n200 key press 0x01\n230 key press 0x1C\n270 key press 0x01\n";

TEST(CampRun, TheStorysCampWearsTheSwordBoughtAndTheSavedGameKeepsItWorn) {
  const fs::path home = e2e::fresh_home("camp_story_equip");
  // Just after the equip, the whole screen: the status panel shows the attack with the sword (8 + 5)
  // and the sword among the worn things, and the sword's action menu is gone from over the list.
  const e2e::game_run_t equipped =
      e2e::play_sample_in(home, 430, e2e::kStoryBuyAndEquip, {.screenshot = "equipped.png"});
  ASSERT_EQ(equipped.exit_code, 0) << equipped.output << equipped.log;
  EXPECT_EQ(equipped.log.find("SCRIPT "), std::string::npos) << equipped.log;
  EXPECT_TRUE(
      e2e::logged_in_order(equipped.log, {"trial: peddler", "shop: result 2, money 100", "scenario: shop at camp"}));
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(home / "equipped.png", &picture)) << equipped.output;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/camp_story_sword_worn.png", golden::kSmallIcons));

  // Left and saved: the script sees the sword bought (level 0, the bench's is refined once) worn by
  // the player, and the tunnel asks again.
  const e2e::game_run_t saved =
      e2e::play_sample_in(home, 540, std::string(e2e::kStoryBuyAndEquip) + kLeaveAndSave, {.screenshot = ""});
  ASSERT_EQ(saved.exit_code, 0) << saved.output << saved.log;
  EXPECT_TRUE(e2e::logged_in_order(
      saved.log, {"shop: result 2, money 100", "shop: item 21000101 level 0 worn by 1000001", "shop: camp left"}));
  EXPECT_GT(saved.log.rfind("choose 2"), saved.log.find("shop: camp left")) << saved.log;
  ASSERT_TRUE(fs::exists(saved.user_folder / "save" / "save001.dat")) << saved.log;

  // The saved game, loaded in a fresh start, still has it worn.
  const e2e::game_run_t loaded = e2e::play_sample_in(home, 300, kLoadAndLook, {.screenshot = ""});
  ASSERT_EQ(loaded.exit_code, 0) << loaded.output << loaded.log;
  EXPECT_EQ(loaded.log.find("SCRIPT "), std::string::npos) << loaded.log;
  const std::size_t answered = loaded.log.find("Message box: answer 6");
  ASSERT_NE(answered, std::string::npos) << loaded.log;
  const std::string after_load = loaded.log.substr(answered);
  EXPECT_TRUE(e2e::logged_in_order(after_load, {"scenario: trial at tunnel", "shop: result 0",
                                                "shop: item 21000101 level 0 worn by 1000001", "shop: camp left"}));
}

// The story to the full camp after the peddler: Control runs the pages, Enter takes the crossroads'
// first option, Escape leaves the 3D scene and the tunnel's question takes its third option; Enter
// ends the peddler's page, Escape leaves his shop and Enter ends his last page.
const std::string kStoryToThePeddlersCamp =
    "10 key down 0x1D\n20 key press 0x1C\n28 key press 0x1C\n36 key press 0x1C\n40 key up 0x1D\n"
    "42 key press 0x01\n60 key press 0xD0\n63 key press 0xD0\n66 key press 0x1C\n"
    "110 key press 0x1C\n130 key press 0x01\n160 key press 0x1C\n";

// The story to the full camp after the peddler, then the configuration: Down twice reaches Settings, Enter opens it;
// Down and Enter open the battle settings, Down six times reaches the last sort mode ("sort every time"), Enter chooses
// it, and Escape goes back. Up and Enter open the keys, Enter the keyboard's actions, Down reaches the camp key's row
// (Space) and Enter waits for a key: Q takes it. Escape then leaves the screens and the camp.
const std::string kStoryConfigure =
    kStoryToThePeddlersCamp +
    "220 key press 0xD0\n230 key press 0xD0\n240 key press 0x1C\n"
    "260 key press 0xD0\n270 key press 0x1C\n"
    "290 key press 0xD0\n295 key press 0xD0\n300 key press 0xD0\n305 key press 0xD0\n310 key press 0xD0\n"
    "315 key press 0xD0\n330 key press 0x1C\n350 key press 0x01\n"
    "370 key press 0xC8\n380 key press 0x1C\n400 key press 0x1C\n420 key press 0xD0\n430 key press 0x1C\n"
    "460 key press 0x10\n"
    "490 key press 0x01\n510 key press 0x01\n530 key press 0x01\n550 key press 0x01\n";

TEST(CampRun, TheStorysCampSetsTheSortModeAndRebindsAKeyKeptInTheirFiles) {
  const fs::path home = e2e::fresh_home("camp_story_configure");
  const e2e::game_run_t run = e2e::play_sample_in(home, 600, kStoryConfigure, {.screenshot = ""});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"trial: peddler", "scenario: shop at camp", "shop: camp left"}))
      << run.log;
  std::ifstream settings(e2e::settings_file(home));
  const std::string text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("BtlSortMode=dword:3"), std::string::npos) << text;
  // The key table's file (written only when a binding changed): the camp action's key word holds Q
  // (0x10), which no default binding uses.
  const fs::path keys = run.user_folder / "save" / "save910.dat";
  ASSERT_TRUE(fs::exists(keys)) << run.log;
  std::ifstream in(keys, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find('\x10'), std::string::npos);
}

// The story to the full camp after the peddler, then its Save: Down three
// times reaches it and Enter closes the camp; the story opens the save screen, where Enter saves to
// the slot under the cursor, which closes the screen, and the camp is back. Its Load (Down four
// times, Enter) opens the load screen: Enter on the slot and Y load the game saved in the camp,
// which replays to the peddler's last page; Enter ends it and the camp opens once more, and Escape
// leaves it for the tunnel's question.
const std::string kStorySaveAndLoadInTheCamp =
    kStoryToThePeddlersCamp +
    "220 key press 0xD0\n225 key press 0xD0\n230 key press 0xD0\n240 key press 0x1C\n"
    "270 key press 0x1C\n"
    "300 key press 0xD0\n305 key press 0xD0\n310 key press 0xD0\n315 key press 0xD0\n330 key press 0x1C\n"
    "360 key press 0x1C\n380 key press 0x15\n450 key press 0x1C\n480 key press 0x01\n";

TEST(CampRun, TheStorysCampSavesAndLoadsThroughTheSaveAndLoadScreens) {
  const fs::path home = e2e::fresh_home("camp_story_save");
  const e2e::game_run_t run = e2e::play_sample_in(home, 520, kStorySaveAndLoadInTheCamp, {.screenshot = ""});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"trial: peddler", "scenario: shop at camp", "shop: camp save", "Save screen: saved to slot 0",
                "shop: camp load", "Load screen: loading slot 0"}));
  EXPECT_TRUE(fs::exists(run.user_folder / "save" / "save001.dat")) << run.log;
  // The game loaded is the one saved in the camp: back at the peddler's last page, then the camp.
  const std::size_t loaded = run.log.find("Load screen: loading slot 0");
  ASSERT_NE(loaded, std::string::npos);
  const std::string after = run.log.substr(loaded);
  EXPECT_TRUE(e2e::logged_in_order(after, {"Message box: answer 6", "scenario: shop at farewell", "page 31",
                                           "scenario: shop at camp", "shop: camp left", "scenario: trial at tunnel"}));
  // The camp was left once, after the load.
  EXPECT_EQ(run.log.find("shop: camp left"), run.log.rfind("shop: camp left")) << run.log;
}

// The story to the full camp after the peddler; F6 opens the system menu over the camp and F6 closes
// it. The camp stays on top and the story waits for it: the camp's Save (Down three times, Enter)
// opens the save screen, Enter saves to the slot under the cursor and the camp is back; Escape
// leaves it for the tunnel's question, where Enter takes the first option and the story goes on.
const std::string kStorySystemMenuOverTheCampThenSave =
    kStoryToThePeddlersCamp +
    "200 key press 0x40\n215 key press 0x40\n"
    "240 key press 0xD0\n245 key press 0xD0\n250 key press 0xD0\n260 key press 0x1C\n"
    "290 key press 0x1C\n330 key press 0x01\n370 key press 0x1C\n";

TEST(CampRun, TheSystemMenuOverTheCampLeavesTheStoryWaitingAndTheCampsSaveOpensTheSaveScreen) {
  const fs::path home = e2e::fresh_home("camp_story_system_menu");
  const e2e::game_run_t run = e2e::play_sample_in(home, 420, kStorySystemMenuOverTheCampThenSave, {.screenshot = ""});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"scenario: shop at camp", "System menu: opened", "System menu: closed",
                                             "shop: camp save", "Save screen: saved to slot 0", "shop: camp left"}))
      << run.log;
  // The camp was left once, by Escape after the save.
  EXPECT_EQ(run.log.find("shop: camp left"), run.log.rfind("shop: camp left")) << run.log;
  EXPECT_TRUE(fs::exists(run.user_folder / "save" / "save001.dat")) << run.log;
}

}  // namespace
