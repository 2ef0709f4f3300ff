// The full camp played headless with the keyboard: the peddler sells the short sword (named by the
// battle's texts also between battles), the trial's script opens the full camp (camp kind 1), the
// keys open the belongings, choose the sword and equip it, then leave; the script reads the sword's
// wearer back: the active player. And the same in the sample's story, where the full camp follows
// the peddler: the status panel shows the sword's attack once it is worn, and a game saved after
// the camp and loaded again still has it worn. And the story's camp's configuration: the sort mode
// chosen and a key rebound are kept in the settings file and the key table's file. And the shop's
// quantity lists: the counts shown are the counts traded after their windows moved, and the shop
// goes on trading after them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "e2e/battle_trial.h"
#include "e2e/game_run.h"
#include "e2e/sample_story_keys.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

// The keys the runs press (keyboard scan codes).
constexpr int kKeyEscape = 0x01, kKeyQ = 0x10, kKeyY = 0x15, kKeyEnter = 0x1C, kKeyF6 = 0x40, kKeyF7 = 0x41,
              kKeyF8 = 0x42, kKeyUp = 0xC8, kKeyPageUp = 0xC9, kKeyDown = 0xD0;

// Presses of a key: `count` of them from `frame` on, `every` frames apart.
struct key_press_t {
  int frame;
  int key;
  int count = 1;
  int every = 0;
};

// The input file's lines of the key_presses, in the order given.
std::string key_presses(std::initializer_list<key_press_t> steps) {
  std::string lines;
  char line[48];
  for (const key_press_t& step : steps)
    for (int i = 0; i < step.count; ++i) {
      std::snprintf(line, sizeof line, "%d key press 0x%02X\n", step.frame + i * step.every, step.key);
      lines += line;
    }
  return lines;
}

// Whether the run ended well and its scripts met no error; a failure shows what it wrote.
::testing::AssertionResult ran_cleanly(const e2e::game_run_t& run) {
  if (run.exit_code != 0)
    return ::testing::AssertionFailure() << "exit " << run.exit_code << "\n" << run.output << run.log;
  if (run.log.find("SCRIPT ") != std::string::npos)
    return ::testing::AssertionFailure() << "a script error\n" << run.log;
  return ::testing::AssertionSuccess();
}

// Where the story's click mark would stand over the help panel at the bottom (left, top, width,
// height): the camp and the shop show no mark of the page below them.
constexpr int kClickMarkArea[4] = {1025, 675, 40, 31};

// A trial script whose top makes the sample's player the active one, gives it `money` and opens
// the peddler's shop; once the shop is left it runs `after` (Lua lines).
std::string shop_trial(int money, const std::string& after) {
  return "scenario(\"trial\", {\n  top = function()\n    DAT_SetSigned(0, 0x01000001)\n    DAT_SetSigned(3, " +
         std::to_string(money) + ")\n    call(\"shop\", \"top\")" + after + "  end,\n})\n";
}

const std::string kEquipTrial = shop_trial(5000, R"(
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
)");

// The shop: Enter ends the peddler's page and decides "Buy"; Enter opens the sword's one row and
// buys it; Escape leaves the goods and the shop, Enter ends the peddler's last page. The camp:
// Enter opens the belongings, Down passes the organize row, Enter opens the sword's actions, Enter
// equips it; Escape leaves the list and the camp.
const std::string kBuyAndEquip =
    key_presses(
        {{40, kKeyEnter, 4, 20}, {130, kKeyEscape, 2, 30}, {190, kKeyEnter}, {240, kKeyEnter}, {270, kKeyDown}}) +
    key_presses({{300, kKeyEnter, 2, 30}, {370, kKeyEscape, 2, 30}});

TEST(CampRun, TheSwordBoughtIsEquippedFromTheBelongings) {
  const e2e::game_run_t run = e2e::play_trial("camp_equip", kEquipTrial, 480, kBuyAndEquip, {.screenshot = ""}).run;
  ASSERT_TRUE(ran_cleanly(run));
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"shop: result 1", "Short sword", "camp: item 21000101 worn by 1000001", "camp: player 1000001"}))
      << run.log;
}

// The peddler's goods over his page (Enter ends it, Enter decides "Buy"): the help panel shows the
// first row's help and no click mark of the page below.
TEST(CampRun, TheShopShowsNoClickMarkOfThePageBelow) {
  const e2e::trial_run_t trial =
      e2e::play_trial("camp_shop_no_mark", kEquipTrial, 80, key_presses({{40, kKeyEnter, 2, 20}}));
  ASSERT_TRUE(ran_cleanly(trial.run));
  ASSERT_TRUE(trial.picture) << trial.run.output;
  EXPECT_TRUE(golden::one_colour(
      golden::crop(*trial.picture, kClickMarkArea[0], kClickMarkArea[1], kClickMarkArea[2], kClickMarkArea[3])));
}

const std::string kRefineTrial = shop_trial(5000, R"(
    call("shop", "farewell")
    _DAT_Camp(1)
    coroutine.yield(nil)
    for i = 1, DAT_GetItemCount() do
      DAT_SelectItem(i)
      print(("camp: item %x level %d"):format(DAT_GetSelectItemID(), DAT_GetSelectItemLevel()))
    end
    print("camp: left")
)");

// The shop: Enter ends the peddler's page and decides "Buy"; Enter opens the sword's quantities and
// buys one; Down three times reach the whetstone, Enter opens its quantities and buys one; Escape
// leaves the goods and the shop, Enter ends the peddler's last page. The camp: Enter opens the
// belongings, Down twice passes the organize row and the sword, Enter opens the whetstone's actions
// and Enter uses it; in the list of what it may hone, Down passes the organize row and Enter hones
// the sword. Escape leaves the list and the camp.
const std::string kBuyAndRefine =
    key_presses({{40, kKeyEnter, 4, 20}, {120, kKeyDown, 3, 3}, {140, kKeyEnter, 2, 20}, {190, kKeyEscape, 2, 30}}) +
    key_presses(
        {{250, kKeyEnter}, {300, kKeyEnter}, {320, kKeyDown, 2, 10}, {350, kKeyEnter, 2, 20}, {390, kKeyDown}}) +
    key_presses({{410, kKeyEnter}, {440, kKeyEscape, 2, 30}});

TEST(CampRun, TheWhetstoneBoughtIsUsedFromTheBelongingsAndHonesTheSword) {
  const e2e::game_run_t run = e2e::play_trial("camp_refine", kRefineTrial, 520, kBuyAndRefine, {.screenshot = ""}).run;
  ASSERT_TRUE(ran_cleanly(run));
  // 300 for the sword and 100 for the whetstone, which is used up on the sword.
  EXPECT_TRUE(
      e2e::logged_in_order(run.log, {"shop: result 1, money 4600", "camp: item 21000101 level 1", "camp: left"}))
      << run.log;
  EXPECT_EQ(run.log.find("camp: item 21000402"), std::string::npos) << run.log;
}

const std::string kTradeTrial = shop_trial(100000, R"(
    local stones, herbs = 0, 0
    for i = 1, DAT_GetItemCount() do
      DAT_SelectItem(i)
      if DAT_GetSelectItemID() == 0x21000501 then stones = stones + DAT_GetSelectItemStack() end
      if DAT_GetSelectItemID() == 0x21000401 then herbs = herbs + DAT_GetSelectItemStack() end
    end
    DAT_UnselectItem()
    print(("trade: stones %d, herbs %d, money %d"):format(stones, herbs, DAT_GetSigned(3)))
)");

// The shop: Enter ends the peddler's page and decides "Buy"; Down twice reach the stones (20 each)
// and Enter opens their quantities, the cursor on "Buy 1" of 5000 rows (more than the list holds at
// once). Page Up twenty times and Up three times move the list's window to "Buy 204"; the pointer
// rests in the window's top margin and Enter buys. Escape leaves the goods, Down and Enter open the
// sale list, Down and Enter open the first stack's quantities (30); Page Up and Up twice reach
// "Sell 13" (the view scrolled), the pointer rests in the window's bottom margin and Enter sells.
// Then the shop goes on: Escape, Up and Enter open the goods again, Down and Enter buy one bundle of
// herbs (50), and Escape twice leave the shop.
std::string trade_keys() {
  return key_presses({{40, kKeyEnter, 2, 20}, {70, kKeyDown, 2, 3}, {90, kKeyEnter}, {100, kKeyPageUp, 20, 2}}) +
         key_presses({{140, kKeyUp, 3, 2}}) + "147 mouse move 863 203\n" +
         key_presses({{150, kKeyEnter},
                      {170, kKeyEscape},
                      {185, kKeyDown},
                      {200, kKeyEnter},
                      {220, kKeyDown},
                      {235, kKeyEnter}}) +
         key_presses({{255, kKeyPageUp}, {258, kKeyUp, 2, 3}}) + "265 mouse move 845 483\n" +
         key_presses({{280, kKeyEnter}, {300, kKeyEscape}, {315, kKeyUp}, {330, kKeyEnter}, {345, kKeyDown}}) +
         key_presses({{360, kKeyEnter, 2, 15}, {395, kKeyEscape, 2, 20}});
}

// The counts the quantity lists show are the counts traded, after their windows moved and with the
// pointer beside their rows: 204 stones bought (4080), 13 sold back (130), and the shop still
// trades: one bundle of herbs bought after them (50).
TEST(CampRun, TheShopTradesTheCountsItsQuantityListsShowAfterTheyScroll) {
  const e2e::game_run_t run =
      e2e::play_trial("camp_trade_counts", kTradeTrial, 450, trade_keys(), {.screenshot = ""}).run;
  ASSERT_TRUE(ran_cleanly(run));
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"shop: result 3, money 96000", "trade: stones 191, herbs 1, money 96000"}))
      << run.log;
}

// Then Escape leaves the list and the camp; back at the tunnel's question, F7 saves the game.
const std::string kLeaveAndSave = key_presses({{420, kKeyEscape, 2, 30}, {500, kKeyF7}});
// A fresh start loads the quick save (F8, Y); at the tunnel's question again the peddler is chosen,
// his shop left at once (Enter ends his page, Escape leaves, Enter ends his last page), and Escape
// leaves the camp after it: the script names what the player wears.
const std::string kLoadAndLook =
    key_presses(
        {{30, kKeyF8}, {50, kKeyY}, {120, kKeyDown, 2, 3}, {126, kKeyEnter}, {170, kKeyEnter}, {200, kKeyEscape}}) +
    key_presses({{230, kKeyEnter}, {270, kKeyEscape}});

TEST(CampRun, TheStorysCampWearsTheSwordBoughtAndTheSavedGameKeepsItWorn) {
  const fs::path home = e2e::fresh_home("camp_story_equip");
  // Just after the equip, the whole screen: the status panel shows the attack with the sword (8 +
  // 5) and the sword among the worn things, and the sword's action menu is gone from over the list.
  const e2e::game_run_t equipped =
      e2e::play_sample_in(home, 430, e2e::kStoryBuyAndEquip, {.screenshot = "equipped.png"});
  ASSERT_TRUE(ran_cleanly(equipped));
  EXPECT_TRUE(
      e2e::logged_in_order(equipped.log, {"trial: peddler", "shop: result 1, money 100", "scenario: shop at camp"}));
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(home / "equipped.png", &picture)) << equipped.output;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/camp_story_sword_worn.png", golden::kSmallIcons));
  EXPECT_TRUE(golden::one_colour(
      golden::crop(picture, kClickMarkArea[0], kClickMarkArea[1], kClickMarkArea[2], kClickMarkArea[3])))
      << "the story's click mark shows over the camp";

  // Left and saved: the script sees the sword bought (level 0, the bench's is refined once) worn by
  // the player, and the tunnel asks again.
  const e2e::game_run_t saved =
      e2e::play_sample_in(home, 540, std::string(e2e::kStoryBuyAndEquip) + kLeaveAndSave, {.screenshot = ""});
  ASSERT_EQ(saved.exit_code, 0) << saved.output << saved.log;
  EXPECT_TRUE(e2e::logged_in_order(
      saved.log, {"shop: result 1, money 100", "shop: item 21000101 level 0 worn by 1000001", "shop: camp left"}));
  EXPECT_GT(saved.log.rfind("choose 2"), saved.log.find("shop: camp left")) << saved.log;
  ASSERT_TRUE(fs::exists(saved.user_folder / "save" / "save001.dat")) << saved.log;

  // The saved game, loaded in a fresh start, still has it worn.
  const e2e::game_run_t loaded = e2e::play_sample_in(home, 300, kLoadAndLook, {.screenshot = ""});
  ASSERT_TRUE(ran_cleanly(loaded));
  const std::size_t answered = loaded.log.find("Message box: answer 6");
  ASSERT_NE(answered, std::string::npos) << loaded.log;
  const std::string after_load = loaded.log.substr(answered);
  EXPECT_TRUE(e2e::logged_in_order(after_load, {"scenario: trial at tunnel", "shop: result 0",
                                                "shop: item 21000101 level 0 worn by 1000001", "shop: camp left"}));
}

// The story to the full camp after the peddler: Control runs the pages, Enter takes the crossroads'
// first option, Escape leaves the 3D scene and the tunnel's question takes its third option (Enter
// shows the question whole while it types, Enter again takes it); Enter ends the peddler's page,
// Escape leaves his shop and Enter ends his last page.
const std::string kStoryToThePeddlersCamp =
    "10 key down 0x1D\n" + key_presses({{20, kKeyEnter, 3, 8}}) + "40 key up 0x1D\n" +
    key_presses({{42, kKeyEscape}, {60, kKeyDown, 2, 3}, {64, kKeyEnter, 2, 2}, {110, kKeyEnter}, {130, kKeyEscape}}) +
    key_presses({{160, kKeyEnter}});

// The story to the full camp after the peddler, then the configuration: Down twice reaches Settings, Enter opens it;
// Down and Enter open the battle settings, Down six times reaches the last sort mode ("sort every time"), Enter chooses
// it, and Escape goes back. Up and Enter open the keys, Enter the keyboard's actions, Down reaches the camp key's row
// (Space) and Enter waits for a key: Q takes it. Escape then leaves the screens and the camp.
const std::string kStoryConfigure =
    kStoryToThePeddlersCamp +
    key_presses({{220, kKeyDown, 2, 10}, {240, kKeyEnter}, {260, kKeyDown}, {270, kKeyEnter}, {290, kKeyDown, 6, 5}}) +
    key_presses({{330, kKeyEnter}, {350, kKeyEscape}, {370, kKeyUp}, {380, kKeyEnter, 2, 20}, {420, kKeyDown}}) +
    key_presses({{430, kKeyEnter}, {460, kKeyQ}, {490, kKeyEscape, 4, 20}});

TEST(CampRun, TheStorysCampSetsTheSortModeAndRebindsAKeyKeptInTheirFiles) {
  const fs::path home = e2e::fresh_home("camp_story_configure");
  const e2e::game_run_t run = e2e::play_sample_in(home, 600, kStoryConfigure, {.screenshot = ""});
  ASSERT_TRUE(ran_cleanly(run));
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
    key_presses({{220, kKeyDown, 3, 5}, {240, kKeyEnter}, {270, kKeyEnter}, {300, kKeyDown, 4, 5}, {330, kKeyEnter}}) +
    key_presses({{360, kKeyEnter}, {380, kKeyY}, {450, kKeyEnter}, {480, kKeyEscape}});

TEST(CampRun, TheStorysCampSavesAndLoadsThroughTheSaveAndLoadScreens) {
  const fs::path home = e2e::fresh_home("camp_story_save");
  const e2e::game_run_t run = e2e::play_sample_in(home, 520, kStorySaveAndLoadInTheCamp, {.screenshot = ""});
  ASSERT_TRUE(ran_cleanly(run));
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
    key_presses({{200, kKeyF6, 2, 15}, {240, kKeyDown, 3, 5}, {260, kKeyEnter}, {290, kKeyEnter}, {330, kKeyEscape}}) +
    key_presses({{370, kKeyEnter}});

TEST(CampRun, TheSystemMenuOverTheCampLeavesTheStoryWaitingAndTheCampsSaveOpensTheSaveScreen) {
  const fs::path home = e2e::fresh_home("camp_story_system_menu");
  const e2e::game_run_t run = e2e::play_sample_in(home, 420, kStorySystemMenuOverTheCampThenSave, {.screenshot = ""});
  ASSERT_TRUE(ran_cleanly(run));
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"scenario: shop at camp", "System menu: opened", "System menu: closed",
                                             "shop: camp save", "Save screen: saved to slot 0", "shop: camp left"}))
      << run.log;
  // The camp was left once, by Escape after the save.
  EXPECT_EQ(run.log.find("shop: camp left"), run.log.rfind("shop: camp left")) << run.log;
  EXPECT_TRUE(fs::exists(run.user_folder / "save" / "save001.dat")) << run.log;
}

}  // namespace
