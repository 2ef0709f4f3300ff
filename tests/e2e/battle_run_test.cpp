// A battle of the sample played headless with the keyboard: a trial script sets up the sample's
// small fixed floor with the player and one enemy and runs the battle; the input file walks the
// player with the arrow keys until the enemy stands beside it, turns toward it and attacks with
// Enter until it falls. The battle's log history, written to the program log when the battle goes,
// shows the hits, the fall and the experience of the kill; a second run writes the same log. With the
// script's labels the kill and the win reach the script, and the won battle ends by itself. Holding
// the Applications key shows the battle's debug overlay lines in the screen's top-left corner. The
// enemy the player sees from the start cell is on the radar before the player first moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_run.h"
#include "e2e/picture.h"
#include "e2e/sample_battle_by_keys.h"

namespace {

namespace fs = std::filesystem;

using e2e::kBattleTrial;
using e2e::kKeys;

// The same battle with the script's labels: "kill" tells what fell, "win_event" sets the result,
// which ends the battle; the top label then goes on after its wait, reads the result and releases
// the battle.
constexpr const char* kBattleLabels = R"(
  kill = function()
    print(("trial: kill %d result %d"):format(GetVar("BtlParam"), GetVar("BtlResult")))
  end,
  win_event = function()
    print("trial: win_event")
    BTL_SetLatestResult(1)
  end,
})
)";

// The frames a played battle runs: the last blow's fall and experience, and with the labels the win
// and the release, are in the log by frame 375.
constexpr int kPlayedFrames = 400;

e2e::game_run_t PlayBattle(const fs::path& home, const std::string& trial = kBattleTrial) {
  const fs::path events = home / "events.txt";
  std::ofstream(events) << kKeys;
  return e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, trial).string(), "--fixed-step",
                        "0.0333333", "--frames", std::to_string(kPlayedFrames), "--input", events.string()},
                       home);
}

// The trial with the labels: the trial's closing "})" gives way to them.
std::string TrialWithLabels() {
  std::string trial = kBattleTrial;
  trial.erase(trial.rfind("})"));
  return trial + kBattleLabels;
}

TEST(BattleRun, TheKeyboardWalksAttacksAndFellsTheOnlyEnemyTheSameWayTwice) {
  const fs::path home = e2e::fresh_home("battle_run");
  const e2e::game_run_t first = PlayBattle(home);
  ASSERT_EQ(first.exit_code, 0) << first.output << first.log;
  // Each line under the action serial of its turn: the slime's blow as it comes up and after each
  // of the player's, and three attacks, the last one the kill.
  EXPECT_TRUE(e2e::logged_in_order(
      first.log,
      {"trial: the player stands at 2, 2", "trial: enemies 1", "battle log:", "8: Ari takes 3 damage.",
       "15: Slime takes 5 damage.", "16: Ari takes 3 damage.", "23: Slime takes 5 damage.", "24: Ari takes 3 damage.",
       "31: Slime takes 2 damage.", "31: Slime goes down.", "31: Ari gains 3 exp.", "-------------------------"}));
  EXPECT_EQ(first.log.find("error"), std::string::npos) << first.log;

  const e2e::game_run_t second = PlayBattle(e2e::fresh_home("battle_run_again"));
  ASSERT_EQ(second.exit_code, 0) << second.output << second.log;
  ASSERT_FALSE(e2e::log_from_trial(first).empty()) << first.log;
  EXPECT_EQ(e2e::log_from_trial(first), e2e::log_from_trial(second));
}

TEST(BattleRun, TheScriptHearsTheKillAndTheWinAndTheBattleEndsByItselfTheSameWayTwice) {
  const e2e::game_run_t first = PlayBattle(e2e::fresh_home("battle_won"), TrialWithLabels());
  ASSERT_EQ(first.exit_code, 0) << first.output << first.log;
  // The labels in the order the battle asked for them (the kill's with the Slime's record id and
  // result 0), then the result the top label reads after the win; the battle's log, written when
  // the script releases the battle, holds the fall.
  EXPECT_TRUE(e2e::logged_in_order(
      first.log,
      {"trial: enemies 1", "scenario: trial at kill", "trial: kill 16777472 result 0", "scenario: trial at win_event",
       "trial: win_event", "trial: result 1", "battle log:", "31: Slime takes 2 damage.", "31: Slime goes down.",
       "31: Ari gains 3 exp.", "-------------------------"}))
      << first.log;
  EXPECT_EQ(first.log.find("error"), std::string::npos) << first.log;

  const e2e::game_run_t second = PlayBattle(e2e::fresh_home("battle_won_again"), TrialWithLabels());
  ASSERT_EQ(second.exit_code, 0) << second.output << second.log;
  ASSERT_FALSE(e2e::log_from_trial(first).empty()) << first.log;
  EXPECT_EQ(e2e::log_from_trial(first), e2e::log_from_trial(second));
}

// The battle after its opening, shot at its last frame (110), with the input events given.
e2e::game_run_t ShootBattleWith(const std::string& name, const std::string& events_text) {
  const fs::path home = e2e::fresh_home(name);
  const fs::path events = home / "events.txt";
  std::ofstream(events) << events_text;
  return e2e::run_game(
      {"--headless", "--game", e2e::sample_game_with_trial(home, kBattleTrial).string(), "--fixed-step", "0.0333333",
       "--frames", "110", "--input", events.string(), "--screenshot", (home / "shot.bmp").string()},
      home);
}

// The battle after its opening, shot at its last frame; with the Applications key held from frame
// 100 on.
e2e::game_run_t ShootBattle(const std::string& name, bool overlay) {
  return ShootBattleWith(name, overlay ? "100 key down 0xDD\n" : "");
}

TEST(BattleRun, TheApplicationsKeyShowsTheDebugOverlayLinesOverTheBattle) {
  const e2e::game_run_t plain = ShootBattle("battle_overlay_off", false);
  const e2e::game_run_t shown = ShootBattle("battle_overlay_on", true);
  ASSERT_EQ(plain.exit_code, 0) << plain.output << plain.log;
  ASSERT_EQ(shown.exit_code, 0) << shown.output << shown.log;
  e2e::Picture without, with;
  ASSERT_TRUE(without.Read(plain.home / "shot.bmp"));
  ASSERT_TRUE(with.Read(shown.home / "shot.bmp"));
  ASSERT_EQ(with.width, without.width);
  ASSERT_EQ(with.height, without.height);
  // The band of three lines (8, 8)-(648, 66): the scene darkened under it, white text on it.
  int darker = 0, white = 0, changed_below = 0;
  for (int y = 10; y < 64; ++y)
    for (int x = 10; x < 646; ++x) {
      const std::uint8_t* a = with.At(x, y);
      const std::uint8_t* b = without.At(x, y);
      if (a[0] >= 240 && a[1] >= 240 && a[2] >= 240)
        ++white;
      else if (a[0] + a[1] + a[2] < b[0] + b[1] + b[2])
        ++darker;
    }
  for (int y = 80; y < with.height; ++y)
    for (int x = 0; x < with.width; ++x)
      if (std::memcmp(with.At(x, y), without.At(x, y), 3) != 0) ++changed_below;
  EXPECT_GT(white, 300);  // three lines of text
  EXPECT_GT(darker, 1000);
  EXPECT_EQ(changed_below, 0);  // the battle below it runs on the same
}

// The pixels of the small radar in the bottom-right corner that pass the test.
template <class Test>
int RadarPixels(const e2e::Picture& shot, Test test) {
  constexpr int kRadarLeft = 1160, kRadarTop = 640, kRadarRight = 1280, kRadarBottom = 720;
  int count = 0;
  for (int y = kRadarTop; y < std::min(kRadarBottom, shot.height); ++y)
    for (int x = kRadarLeft; x < std::min(kRadarRight, shot.width); ++x)
      if (test(shot.At(x, y))) ++count;
  return count;
}

// The battle's start is settled before it takes its first input: the player's first view of the floor
// has played, so the enemy the player sees from the start cell stands on the radar (its red mark on
// the explored blue) before the player has moved. A key pressed after that (the Applications key,
// which takes no turn) finds it so.
TEST(BattleRun, TheEnemyInSightIsOnTheRadarBeforeThePlayerFirstMoves) {
  const e2e::game_run_t run = ShootBattleWith("battle_start_settled", "100 key down 0xDD\n105 key up 0xDD\n");
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  e2e::Picture shot;
  ASSERT_TRUE(shot.Read(run.home / "shot.bmp"));
  const int blue = RadarPixels(shot, [](const std::uint8_t* p) { return p[2] > std::max(p[0], p[1]) + 40; });
  ASSERT_GT(blue, 100) << "the start room on the radar";
  const int red = RadarPixels(shot, [](const std::uint8_t* p) { return p[0] > 150 && p[1] < 80 && p[2] < 80; });
  EXPECT_GT(red, 4) << "the enemy's mark";
}

// The menu key (Space) opens the full camp over the battle: its command menu stands at the left.
TEST(BattleRun, TheMenuKeyOpensTheFullCampsCommandsOverTheBattle) {
  const e2e::game_run_t plain = ShootBattleWith("battle_camp_closed", "");
  const e2e::game_run_t opened = ShootBattleWith("battle_camp_open", "95 key press 0x39\n");
  ASSERT_EQ(plain.exit_code, 0) << plain.output << plain.log;
  ASSERT_EQ(opened.exit_code, 0) << opened.output << opened.log;
  e2e::Picture without, with;
  ASSERT_TRUE(without.Read(plain.home / "shot.bmp"));
  ASSERT_TRUE(with.Read(opened.home / "shot.bmp"));
  // The command menu's box from (62, 125) to (234, 382) covers the floor there.
  int changed = 0;
  for (int y = 140; y < 370; ++y)
    for (int x = 75; x < 220; ++x)
      if (std::memcmp(with.At(x, y), without.At(x, y), 3) != 0) ++changed;
  EXPECT_GT(changed, 145 * 230 / 2);
}

}  // namespace
