// The sample's shop played headless with the keyboard: the peddler's script opens the shop (camp kind
// 2) over the goods of its btShop row; the keys decide "Buy", the first goods row and two of it, then
// leave the list and the shop; the script goes on and reads "Result" 1, with the money paid and the
// herbs in the belongings. And the story offers the peddler before the tunnel, where the same keys
// buy, and where the help of the command under the cursor stays shown across the system menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/game_run.h"
#include "e2e/picture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kShopTrial = R"(scenario("trial", {
  top = function()
    call("shop", "top")
    print("trial: shop left")
  end,
})
)";

// Enter ends the peddler's page and decides "Buy"; Down moves from the sword to the herbs and Enter
// opens their quantities 4 to 1 with the cursor on 1; Up moves to 2 and Enter buys them; Escape
// leaves the goods, then the shop.
constexpr const char* kBuyTwo =
    "40 key press 0x1C\n60 key press 0x1C\n80 key press 0xD0\n100 key press 0x1C\n"
    "120 key press 0xC8\n140 key press 0x1C\n"
    "170 key press 0x01\n200 key press 0x01\n";

e2e::game_run_t Play(const std::string& name, const std::string& trial, const std::string& keys, int frames,
                     bool shot) {
  const fs::path home = e2e::fresh_home(name);
  const fs::path events = home / "events.txt";
  std::ofstream(events) << keys;
  std::vector<std::string> args = {
      "--headless",           "--game",    e2e::sample_game_with_trial(home, trial).string(),
      "--fixed-step",         "0.0333333", "--frames",
      std::to_string(frames), "--input",   events.string()};
  if (shot) {
    args.push_back("--screenshot");
    args.push_back((home / "shot.bmp").string());
  }
  return e2e::run_game(args, home);
}

TEST(ShopRun, TwoHerbsBoughtWithTheKeysGiveTheScriptResult1) {
  const e2e::game_run_t run = Play("shop_buy_two", kShopTrial, kBuyTwo, 280, false);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  // 400 at the start, two herbs at 50.
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"page 30", "shop: result 1, money 300"}));
}

TEST(ShopRun, LeavingWithoutTradingGivesResult0) {
  const e2e::game_run_t run = Play("shop_leave", kShopTrial, "40 key press 0x1C\n70 key press 0x01\n", 150, false);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"page 30", "shop: result 0, money 400"}));
}

// The story from the title to the peddler: Control runs the pages and Enter takes the crossroads'
// first option, Escape leaves the 3D scene, and the tunnel's question takes its third option, the
// peddler on the stairs (Enter shows the question whole while it types, and Enter again takes it).
// The keys of kBuyTwo buy two herbs, each a little later (the story's own frames before the shop);
// Enter ends the peddler's last page, Escape leaves the full camp that follows him, and the tunnel
// asks again.
TEST(ShopRun, TheStoryOffersThePeddlerBeforeTheTunnelAndTwoHerbsAreBoughtThere) {
  constexpr int kShopOpen = 70;
  std::string keys =
      "10 key down 0x1D\n20 key press 0x1C\n28 key press 0x1C\n36 key press 0x1C\n40 key up 0x1D\n"
      "42 key press 0x01\n60 key press 0xD0\n63 key press 0xD0\n64 key press 0x1C\n66 key press 0x1C\n";
  std::istringstream shop(kBuyTwo);
  for (int frame = 0; shop >> frame;) {
    std::string event;
    std::getline(shop, event);
    keys += std::to_string(kShopOpen + frame) + event + "\n";
  }
  keys += std::to_string(kShopOpen + 240) + " key press 0x1C\n";
  keys += std::to_string(kShopOpen + 290) + " key press 0x01\n";
  const e2e::game_run_t run = e2e::play_sample("shop_from_the_story", kShopOpen + 340, keys, {.screenshot = ""});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"title: top", "trial: story", "branch: board", "choose 2", "trial: peddler", "page 30",
                "shop: result 1, money 300", "page 31", "scenario: shop at camp", "shop: camp left"}));
  // Back at the tunnel: its question once more.
  EXPECT_GT(run.log.rfind("choose 2"), run.log.find("page 31")) << run.log;
  EXPECT_EQ(run.log.find("trial: battle"), std::string::npos) << run.log;
}

// The story to the peddler's shop (as the story's shop run plays it), F6 there and Escape, and the
// save screen from F6 with a save made and Escape: the help box below the shop's commands shows the
// help of "Buy", under the cursor, as it did before the system menu opened.
TEST(ShopRun, TheHelpOfTheRowUnderTheCursorComesBackAfterTheSystemMenu) {
  const std::string to_the_shop =
      "10 key down 0x1D\n20 key press 0x1C\n28 key press 0x1C\n36 key press 0x1C\n40 key up 0x1D\n"
      "42 key press 0x01\n60 key press 0xD0\n63 key press 0xD0\n64 key press 0x1C\n66 key press 0x1C\n"
      "110 key press 0x1C\n";
  // The help box's text: the pixels of the box that are not lit.
  auto help_text = [](const e2e::game_run_t& run) {
    e2e::Picture shot;
    if (!shot.Read(run.home / "shot.bmp")) return -1;
    constexpr int kLeft = 200, kTop = 568, kRight = 1080, kBottom = 700;
    return (kRight - kLeft) * (kBottom - kTop) - shot.LitIn(kLeft, kTop, kRight, kBottom);
  };
  const e2e::game_run_t before = e2e::play_sample("shop_help_before", 135, to_the_shop);
  ASSERT_EQ(before.exit_code, 0) << before.output << before.log;
  const int shown = help_text(before);
  ASSERT_GT(shown, 0);
  const struct {
    const char* name;
    const char* keys;
    int frames;
    bool saves;
  } cases[] = {
      {"shop_help_menu", "140 key press 0x40\n170 key press 0x01\n", 230, false},
      {"shop_help_save", "140 key press 0x40\n160 key press 0x1C\n200 key press 0x1C\n230 key press 0x01\n", 290, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const e2e::game_run_t after = e2e::play_sample(c.name, c.frames, to_the_shop + c.keys);
    ASSERT_EQ(after.exit_code, 0) << after.output << after.log;
    EXPECT_TRUE(e2e::logged_in_order(after.log, {"page 30", "System menu: opened", "System menu: closed"}))
        << after.log;
    EXPECT_EQ(after.log.find("Save screen: saved") != std::string::npos, c.saves) << after.log;
    EXPECT_EQ(help_text(after), shown);
  }
}

// The purse of 400 is the first visit's: the second visit (Enter ends the peddler's page, Escape
// leaves the shop) finds what the first left of it.
constexpr const char* kTwoVisitsTrial = R"(scenario("trial", {
  top = function()
    call("shop", "top")
    call("shop", "top")
    print("trial: shop left")
  end,
})
)";

TEST(ShopRun, ASecondVisitFindsThePurseAsTheFirstLeftIt) {
  const e2e::game_run_t run = Play("shop_purse", kTwoVisitsTrial,
                                   std::string(kBuyTwo) + "240 key press 0x1C\n270 key press 0x01\n", 330, false);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_TRUE(
      e2e::logged_in_order(run.log, {"shop: result 1, money 300", "shop: result 0, money 300", "trial: shop left"}))
      << run.log;
}

}  // namespace
