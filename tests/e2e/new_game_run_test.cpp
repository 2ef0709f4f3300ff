// A new game after a game that went on for a while starts as the first one did. The sample's story
// played headless: the peddler's purse spent on the short sword, which the full camp puts on, then
// the tunnel's battle given up; the game restarts to the title, and its "new game" plays the story
// to the peddler again: the bench's finds are those of a first visit, the purse is given again and
// nothing is worn. And the first game's battle already holds the game's values a restart sets: the
// MP limit of the game's tuning table.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "e2e/game_run.h"
#include "e2e/sample_story_keys.h"

namespace {

// After the camp (e2e::kStoryBuyAndEquip): Escape leaves the list and the camp; at the tunnel's
// question Down and Enter go down into the tunnel and Enter passes the page before the battle. In
// the battle the developer console dumps the state ("dmp"), then gives the battle up ("gvup").
constexpr int kBattleReady = 720;
std::string IntoTheBattleAndGiveUp() {
  std::ostringstream keys;
  keys << "420 key press 0x01\n450 key press 0x01\n500 key press 0xD0\n506 key press 0x1C\n530 key press 0x1C\n";
  const auto console = [&keys](int frame, const std::string& word) {
    keys << frame << " key down 0xDD\n";
    for (std::size_t i = 0; i < word.size(); ++i)
      keys << frame + 1 + static_cast<int>(i) << " char " << word[i] << '\n';
    keys << frame + 2 + static_cast<int>(word.size()) << " key up 0xDD\n";
  };
  console(kBattleReady, "dmp");
  console(kBattleReady + 20, "gvup");
  return keys.str();
}

// Back at the title: a click on "new game", the pointer back to the corner; Control runs the pages,
// Enter takes the crossroads' first option, Escape leaves the 3D scene, the tunnel's question takes
// its third option (Enter shows the question whole while it types, Enter again takes it); Enter
// ends the peddler's page, Escape leaves his shop, Enter ends his last page, and Escape leaves the
// camp.
constexpr int kNewGame = 800;
std::string NewGameToThePeddler() {
  std::ostringstream keys;
  keys << kNewGame << " click 640 360\n" << kNewGame + 2 << " mouse move 0 0\n";
  for (const auto& [frame, event] : std::initializer_list<std::pair<int, const char*>>{{12, "key down 0x1D"},
                                                                                       {22, "key press 0x1C"},
                                                                                       {30, "key press 0x1C"},
                                                                                       {38, "key press 0x1C"},
                                                                                       {42, "key up 0x1D"},
                                                                                       {44, "key press 0x01"},
                                                                                       {62, "key press 0xD0"},
                                                                                       {65, "key press 0xD0"},
                                                                                       {66, "key press 0x1C"},
                                                                                       {68, "key press 0x1C"},
                                                                                       {112, "key press 0x1C"},
                                                                                       {132, "key press 0x01"},
                                                                                       {162, "key press 0x1C"},
                                                                                       {202, "key press 0x01"}})
    keys << kNewGame + frame << ' ' << event << '\n';
  return keys.str();
}

const e2e::play_options_t kDeveloper = {.screenshot = "", .settings = "[main]\nBtlDevConsole=dword:1\n"};

TEST(NewGameRun, AfterALostBattleTheTitlesNewGameStartsAfreshAndTheFirstBattleHoldsTheMpLimit) {
  const std::string keys = std::string(e2e::kStoryBuyAndEquip) + IntoTheBattleAndGiveUp() + NewGameToThePeddler();
  const e2e::game_run_t run = e2e::play_sample("new_game_after_loss", kNewGame + 260, keys, kDeveloper);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;

  // The first game: the bench's finds, the sword bought and worn, and the battle given up. Its state
  // dump shows the MP limit the game's tuning sets (1 in the sample), not 0.
  const std::size_t restart = run.log.find("trial: restart");
  ASSERT_NE(restart, std::string::npos) << run.log;
  const std::string first = run.log.substr(0, restart), second = run.log.substr(restart);
  EXPECT_TRUE(e2e::logged_in_order(first, {"belongings: visit 1, 2 items", "shop: result 1, money 100",
                                           "shop: item 21000101 level 0 worn by 1000001", "trial: battle", "@DMP",
                                           "@GVUP", "trial: the battle is lost"}));
  const std::size_t dump = first.find("@DMP");
  ASSERT_NE(dump, std::string::npos) << run.log;
  EXPECT_TRUE(std::regex_search(first.substr(dump), std::regex(R"(Ari .* MP:\d+/1 )"))) << first.substr(dump);

  // The new game: the title, then the same finds on the bench, a fresh purse, nothing worn.
  EXPECT_TRUE(
      e2e::logged_in_order(second, {"title: top", "title: chosen 1", "trial: story", "belongings: visit 1, 2 items",
                                    "trial: peddler", "shop: result 0, money 400", "shop: camp left"}));
  EXPECT_EQ(second.find("worn by"), std::string::npos) << second;
}

}  // namespace
