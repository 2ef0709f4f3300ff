// The sample's barn played headless with the keyboard: the stablehand's script opens the barn (camp
// kind 7); the keys open the party, put the jelly in the first slot (the kobold moves to the second),
// confirm with OK and keep the party, open the youkon list, take the kobold's youkon back after the
// question and the summary, and leave. The script then reads the party, the active valets and the
// youkon; a second visit opens the party list, whose picture shows the new order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/game_run.h"
#include "e2e/picture.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kBarnTrial = R"(scenario("trial", {
  top = function()
    call("barn", "top")
    call("barn", "farewell")
    print("trial: barn left")
    call("barn", "top")
    call("barn", "farewell")
  end,
})
)";

// Enter ends the stablehand's page; Down three times and Enter open the party (68); Enter opens
// the first slot's chooser, Down and Enter put the jelly there; Down three times and Enter decide
// OK, Enter keeps the party. Up twice and Enter open the youkon list; Enter opens the kobold's
// actions, Down and Enter ask to take its youkon back, Enter says yes and Enter closes the summary;
// Escape leaves the actions, the list and the barn. Enter ends the last page; on the second visit
// Enter ends the page and Down three times and Enter open the party list again.
constexpr const char* kBarnKeys =
    "40 key press 0x1C\n"
    "60 key press 0xD0\n63 key press 0xD0\n66 key press 0xD0\n70 key press 0x1C\n"
    "85 key press 0x1C\n95 key press 0xD0\n105 key press 0x1C\n"
    "120 key press 0xD0\n123 key press 0xD0\n126 key press 0xD0\n130 key press 0x1C\n145 key press 0x1C\n"
    "165 key press 0xC8\n168 key press 0xC8\n172 key press 0x1C\n"
    "187 key press 0x1C\n197 key press 0xD0\n207 key press 0x1C\n222 key press 0x1C\n242 key press 0x1C\n"
    "262 key press 0x01\n277 key press 0x01\n292 key press 0x01\n"
    "320 key press 0x1C\n350 key press 0x1C\n"
    "370 key press 0xD0\n373 key press 0xD0\n376 key press 0xD0\n380 key press 0x1C\n";

TEST(BarnRun, TheKeysSwapThePartyKeepItAndTakeTheKobold_sYoukonBack) {
  const fs::path home = e2e::fresh_home("barn_party_youkon");
  const fs::path events = home / "events.txt";
  std::ofstream(events) << kBarnKeys;
  const fs::path shot = home / "shot.png";
  const e2e::game_run_t run =
      e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, kBarnTrial).string(), "--fixed-step",
                     "0.0333333", "--frames", "410", "--input", events.string(), "--screenshot", shot.string()},
                    home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  // Both valets stay in the party, the kobold active; its three youkon (2 + 1) went to the pool of 10.
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"page 40",
                                             "barn: party 2, kobold active true, jelly active false, "
                                             "youkon 13, kobold youkon 0 0 0",
                                             "page 41", "trial: barn left"}))
      << run.log;
  EXPECT_GT(run.log.rfind("page 40"), run.log.find("trial: barn left")) << run.log;
  // The party list of the second visit: the jelly first, with its profile and figure.
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(shot, &picture)) << run.output;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/barn_party_swapped.png"));
}

// The same keys with the youkon pool already at its cap (999): the take-back still asks, and the
// kobold's three youkon all leave it although the pool keeps none of them.
TEST(BarnRun, AFullPoolStillTakesTheKobold_sYoukonBack) {
  constexpr const char* kFullPoolTrial = R"(scenario("trial", {
  top = function()
    BTL_AddYoukon(995)
    call("barn", "top")
    call("barn", "farewell")
    print("trial: barn left")
  end,
})
)";
  const fs::path home = e2e::fresh_home("barn_full_pool");
  const fs::path events = home / "events.txt";
  std::ofstream(events) << kBarnKeys;
  const e2e::game_run_t run =
      e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, kFullPoolTrial).string(), "--fixed-step",
                     "0.0333333", "--frames", "340", "--input", events.string()},
                    home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"page 40",
                                             "barn: party 2, kobold active true, jelly active false, "
                                             "youkon 999, kobold youkon 0 0 0",
                                             "page 41", "trial: barn left"}))
      << run.log;
}

}  // namespace

// Enter ends the stablehand's page; Down twice and Enter open the youriki list (79); Enter opens the
// kobold's ranks with the cursor on +1. Then Enter buys the rank, Enter closes the summary, Escape
// leaves the list and the barn, and Enter ends the last page.
constexpr const char* kYourikiOpen =
    "40 key press 0x1C\n60 key press 0xD0\n63 key press 0xD0\n66 key press 0x1C\n85 key press 0x1C\n";
constexpr const char* kYourikiBuy =
    "110 key press 0x1C\n135 key press 0x1C\n160 key press 0x01\n180 key press 0x01\n210 key press 0x1C\n";

constexpr const char* kOneVisit = R"(scenario("trial", {
  top = function()
    call("barn", "top")
    call("barn", "farewell")
    print("trial: barn left")
  end,
})
)";

e2e::game_run_t PlayBarn(const std::string& name, const std::string& keys, int frames, const fs::path* shot) {
  const fs::path home = e2e::fresh_home(name);
  const fs::path events = home / "events.txt";
  std::ofstream(events) << keys;
  std::vector<std::string> args = {
      "--headless",           "--game",    e2e::sample_game_with_trial(home, kOneVisit).string(),
      "--fixed-step",         "0.0333333", "--frames",
      std::to_string(frames), "--input",   events.string()};
  if (shot != nullptr) args.insert(args.end(), {"--screenshot", (home / *shot).string()});
  return e2e::run_game(args, home);
}

// The first visit makes the purse up to 400 and the stablehand says what he gives; a purse of 400
// or more gets nothing, and neither does the second visit. Enter ends his page, Escape leaves the
// barn, Enter ends his last page and, on the second visit, his first page again.
TEST(BarnRun, TheStablehandSaysWhatHeAddsToThePurseOnTheFirstVisitOnly) {
  const struct {
    int purse;
    int given;  // 0: no word of money
    int after;
  } cases[] = {{150, 250, 400}, {900, 0, 900}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.purse);
    const std::string trial = R"(scenario("trial", {
  top = function()
    DAT_SetSigned(3, )" + std::to_string(c.purse) +
                              R"()
    call("barn", "top")
    call("barn", "farewell")
    print("trial: barn left")
    call("barn", "top")
  end,
})
)";
    const fs::path home = e2e::fresh_home("barn_gift_" + std::to_string(c.purse));
    const fs::path events = home / "events.txt";
    std::ofstream(events) << "40 key press 0x1C\n70 key press 0x01\n100 key press 0x1C\n140 key press 0x1C\n"
                             "170 key press 0x01\n";
    const e2e::game_run_t run =
        e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, trial).string(), "--fixed-step",
                       "0.0333333", "--frames", "200", "--input", events.string()},
                      home);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
    EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
    const std::string money = "money " + std::to_string(c.after);
    const std::size_t between = run.log.find("trial: barn left");
    ASSERT_NE(between, std::string::npos) << run.log;
    const std::string first = run.log.substr(0, between), second = run.log.substr(between);
    if (c.given > 0) {
      EXPECT_TRUE(e2e::logged_in_order(
          first, {"barn: the stablehand gives " + std::to_string(c.given), "page 40", money, "page 41"}))
          << run.log;
    } else {
      EXPECT_EQ(first.find("barn: the stablehand gives"), std::string::npos) << run.log;
      EXPECT_TRUE(e2e::logged_in_order(first, {"page 40", money, "page 41"})) << run.log;
    }
    EXPECT_EQ(second.find("barn: the stablehand gives"), std::string::npos) << run.log;
    EXPECT_TRUE(e2e::logged_in_order(second, {"page 40", money})) << run.log;
  }
}

TEST(BarnRun, TheKobold_sFirstYourikiRankIsBoughtWithTheKeysAndPaidFor) {
  const e2e::game_run_t run = PlayBarn("barn_youriki", std::string(kYourikiOpen) + kYourikiBuy, 260, nullptr);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  // 400 in the purse, 100 for the first rank.
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"page 40", "rank 1, money 300", "page 41", "trial: barn left"}))
      << run.log;
}

// The purse of 400 is the first visit's: the second visit (Enter ends the stablehand's page, Escape
// leaves the barn, Enter ends his last page) finds what the first left of it.
TEST(BarnRun, ASecondVisitFindsThePurseAsTheFirstLeftIt) {
  const fs::path home = e2e::fresh_home("barn_purse");
  const fs::path events = home / "events.txt";
  std::ofstream(events) << kYourikiOpen << kYourikiBuy
                        << "250 key press 0x1C\n280 key press 0x01\n310 key press 0x1C\n";
  const e2e::game_run_t run =
      e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, kBarnTrial).string(), "--fixed-step",
                     "0.0333333", "--frames", "360", "--input", events.string()},
                    home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  const std::string spent = "rank 1, money 300";
  const std::size_t between = run.log.find("trial: barn left");
  ASSERT_NE(between, std::string::npos) << run.log;
  EXPECT_LT(run.log.find(spent), between) << run.log;
  EXPECT_GT(run.log.rfind(spent), between) << run.log;
}

TEST(BarnRun, TheYourikiSubMenuOffersTheFirstRankWithItsPrice) {
  const fs::path shot = "shot.png";
  const e2e::game_run_t run = PlayBarn("barn_youriki_menu", kYourikiOpen, 105, &shot);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(run.home / shot, &picture)) << run.output;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/barn_youriki_menu.png"));
  // No click mark of the stablehand's page over the help panel: a faint one passes the whole
  // picture's tolerance.
  EXPECT_TRUE(golden::one_colour(golden::crop(picture, 1025, 675, 40, 31)));
  // The kobold's profile line "YR 10 / 10": the two-digit value stands clear of its label. The
  // whole picture's tolerance would let the value slide back over the label.
  EXPECT_TRUE(golden::matches_golden(golden::crop(picture, 740, 560, 170, 36), "e2e/goldens/barn_youriki_value.png",
                                     golden::tolerance_t{8, 0.0}));
}

// The story from the title to the barn: Control runs the pages and Enter takes the crossroads'
// first option, Escape leaves the 3D scene, and the tunnel's question takes its fourth option, the
// barn (Enter shows the question whole while it types, Enter again takes it). Enter ends the
// stablehand's page, Escape leaves the barn at once, Enter ends his last page and the tunnel asks
// again.
constexpr const char* kStoryToTheBarnAndBack =
    "10 key down 0x1D\n20 key press 0x1C\n28 key press 0x1C\n36 key press 0x1C\n40 key up 0x1D\n"
    "42 key press 0x01\n60 key press 0xD0\n63 key press 0xD0\n66 key press 0xD0\n68 key press 0x1C\n"
    "70 key press 0x1C\n110 key press 0x1C\n140 key press 0x01\n170 key press 0x1C\n";

TEST(BarnRun, TheStoryOpensTheBarnAsTheTunnel_sFourthOption) {
  const e2e::game_run_t run = e2e::play_sample("barn_from_the_story", 230, kStoryToTheBarnAndBack, {.screenshot = ""});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"trial: story", "choose 2", "trial: barn", "page 40", "barn: party 2, kobold active true", "page 41"}));
  EXPECT_GT(run.log.rfind("choose 2"), run.log.find("page 41")) << run.log;
  EXPECT_EQ(run.log.find("trial: battle"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("trial: peddler"), std::string::npos) << run.log;
}

// A quick second Enter after the one that ends the stablehand's last page lands on the tunnel's
// question while its line still types: the line shows whole and nothing is chosen, so the story
// waits at the question (the first option, under the cursor, would end it). The message window then
// shows what it shows once the line has typed out by itself.
// The run ends a few frames after the second Enter, long before the line would have typed out.
constexpr int kQuickEnd = 178;
// The message window's text under the speaker's name.
constexpr int kTextLeft = 150, kTextTop = 585, kTextRight = 1000, kTextBottom = 700;

TEST(BarnRun, AQuickSecondEnterOnTheTunnel_sTypingQuestionShowsItWholeAndChoosesNothing) {
  const e2e::game_run_t quick = e2e::play_sample("barn_back_quick_enter", kQuickEnd,
                                                 std::string(kStoryToTheBarnAndBack) + "173 key press 0x1C\n");
  ASSERT_EQ(quick.exit_code, 0) << quick.output << quick.log;
  const std::size_t asked = quick.log.find("choose 2", quick.log.find("page 41"));
  ASSERT_NE(asked, std::string::npos) << quick.log;
  EXPECT_EQ(quick.log.find("page 12", asked), std::string::npos) << quick.log;
  EXPECT_EQ(quick.log.find("trial: ending", asked), std::string::npos) << quick.log;
  const e2e::game_run_t typed = e2e::play_sample("barn_back_typed", 300, kStoryToTheBarnAndBack);
  ASSERT_EQ(typed.exit_code, 0) << typed.output << typed.log;
  e2e::Picture shown, whole;
  ASSERT_TRUE(shown.Read(quick.home / "shot.bmp"));
  ASSERT_TRUE(whole.Read(typed.home / "shot.bmp"));
  EXPECT_EQ(shown.LitIn(kTextLeft, kTextTop, kTextRight, kTextBottom),
            whole.LitIn(kTextLeft, kTextTop, kTextRight, kTextBottom));
}

// Enter ends the stablehand's page; Down and Enter open the youkon list (72), Enter the kobold's
// actions and Enter its distribution, with the cursor on the attack row's add cells; Enter gives 5
// points. Down three times reach OK, Enter asks and Enter says yes; then the summary shows.
constexpr const char* kDistributeReach =
    "40 key press 0x1C\n60 key press 0xD0\n66 key press 0x1C\n85 key press 0x1C\n100 key press 0x1C\n";
const std::string kDistributeOpen = std::string(kDistributeReach) + "120 key press 0x1C\n";
constexpr const char* kDistributeConfirm =
    "150 key press 0xD0\n153 key press 0xD0\n156 key press 0xD0\n170 key press 0x1C\n190 key press 0x1C\n";
// Enter closes the summary, Escape leaves the actions, the list and the barn, Enter ends the page.
constexpr const char* kDistributeLeave =
    "230 key press 0x1C\n250 key press 0x01\n265 key press 0x01\n280 key press 0x01\n310 key press 0x1C\n";

TEST(BarnRun, FivePointsOfYoukonAreGivenToTheKoboldConfirmedAndPaidFor) {
  const e2e::game_run_t run =
      PlayBarn("barn_distribute", kDistributeOpen + kDistributeConfirm + kDistributeLeave, 360, nullptr);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  // The pool of 10 gave 5 to the kobold's attack (2 + 5); 5 points at 10 each left 350 of 400.
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"page 40", "youkon 5, kobold youkon 7 1 0, rank 0, money 350", "page 41", "trial: barn left"}))
      << run.log;
}

// The summary after the payment: the kobold grew stronger and reached its attack's stages.
TEST(BarnRun, TheDistribution_sSummaryTellsWhatTheKoboldGained) {
  const fs::path shot = "shot.png";
  const e2e::game_run_t run = PlayBarn("barn_distribute_summary", kDistributeOpen + kDistributeConfirm, 215, &shot);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(run.home / shot, &picture)) << run.output;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/barn_distribute_summary.png"));
}

// Enter held on the add cells keeps giving: two steps of 5 empty the pool of 10 before Enter is let
// go; the confirmation then pays for both.
TEST(BarnRun, EnterHeldOnTheAddCellsGivesTheWholePool) {
  const std::string keys =
      std::string(kDistributeReach) + "120 key down 0x1C\n145 key up 0x1C\n" + kDistributeConfirm + kDistributeLeave;
  const e2e::game_run_t run = PlayBarn("barn_distribute_held", keys, 360, nullptr);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"page 40", "youkon 0, kobold youkon 12 1 0, rank 0, money 300", "page 41", "trial: barn left"}))
      << run.log;
}
