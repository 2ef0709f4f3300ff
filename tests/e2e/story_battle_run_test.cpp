// The sample story's battle played headless from the title: "new game", the story's pages with Control
// held, the 3D scene left with Escape, the tunnel's offer taken ("Go down into the tunnel"), and in
// the battle the arrow keys walk the player through the corridor to the two enemies, which strike
// back, and Tab and Enter strike until both fall; the log names who strikes whom and tells the two
// bats apart. The win event ends the battle, the story goes on to its staff roll; a second run writes
// the same log. A player who only stays is struck down by the bats: the fallen question ends the
// battle and the game goes back to the title. Quitting at any turn of the battle's first 40 ends the
// game cleanly. The battle's first turn and its win are drawn with the figures on the floor
// (at the win, the herb lying in the enemies' room among them) under the cockpit and the radar, as
// their stored pictures show, the same way twice. A quick save in the battle comes back after a
// restart on the same cells with the same HP, and a battle given up goes back to the title. A console
// word typed while the battle is busy runs once, and one still waiting at a quick load does not run
// in the battle the load brings back. A player who steps on into the enemies' room has the valet
// strike beside it, its poison cloud drawn; a bat's blow strikes a thunder field round the unit it
// hits, drawn as stored. Home, pressed once, steps the radar one mode, at 30 frames a second too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

// DirectInput key codes.
constexpr int kEnter = 0x1C, kControl = 0x1D, kEscape = 0x01, kUp = 0xC8, kDown = 0xD0, kLeft = 0xCB, kF7 = 0x41,
              kF8 = 0x42, kY = 0x15, kN = 0x31, kTab = 0x0F, kApplications = 0xDD, kHome = 0xC7, kSpace = 0x39;

// The frame (counted from the story's start) by which the battle waits for the player's first
// command, and the frames given to each command.
constexpr int kBattleReady = 270;
constexpr int kCommandFrames = 30;
// The walk from the start into the enemies' room, and the strikes that fell both enemies there.
constexpr int kWalks = 9;
constexpr int kStrikes = 7;
// The last step into the room ends a turn in which the bats strike, so the first strike waits a
// command's frames more; each strike's turn has both the player's blow and the bats' (theirs
// answer it), so a strike is given twice a command's frames.
constexpr int kFirstStrikeWait = kCommandFrames;
constexpr int kStrikeFrames = 2 * kCommandFrames;
// The frame after the last strike's command.
constexpr int kStrikesDone = kBattleReady + kWalks * kCommandFrames + kFirstStrikeWait + kStrikes * kStrikeFrames;
// A frame after the last strike felled the last enemy and before the win event ends the battle.
constexpr int kWinShown = kStrikesDone - 30;

// Where the tunnel's herb lies in the picture of the win: the square around its figure.
constexpr int kHerbLeft = 224, kHerbTop = 520, kHerbSize = 64;
// The cockpit's party rows at the top left: the player's gauge, the deviltry gauge and the valet's row.
constexpr int kCockpitWidth = 240, kCockpitHeight = 104;
// The small radar in the bottom-right corner.
constexpr int kRadarLeft = 1160, kRadarTop = 640, kRadarWidth = 120, kRadarHeight = 80;

// A rectangle of the picture.
golden::image_t Cut(const golden::image_t& picture, int left, int top, int width, int height) {
  golden::image_t out{width, height, {}};
  out.rgba.reserve(static_cast<std::size_t>(width) * height * 4);
  for (int y = top; y < top + height; ++y) {
    const auto row = picture.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * picture.width + left) * 4;
    out.rgba.insert(out.rgba.end(), row, row + static_cast<std::ptrdiff_t>(width) * 4);
  }
  return out;
}

// The radar's explored cells as one letter a pixel: 'B' for the radar's blue, '?' under the
// party's pulsing marks (white, and white blended into the blue), '.' for the scene behind.
std::string ExploredCells(const golden::image_t& radar) {
  std::string out;
  for (std::size_t i = 0; i + 3 < radar.rgba.size(); i += 4) {
    const int r = radar.rgba[i], g = radar.rgba[i + 1], b = radar.rgba[i + 2];
    const bool bluish = b > std::max(r, g) + 40;
    if (std::min({r, g, b}) > 200 || (bluish && r >= 80))
      out += '?';
    else if (bluish)
      out += 'B';
    else
      out += '.';
  }
  return out;
}

// An input file written line by line.
class Keys {
 public:
  Keys& Line(int frame, const std::string& event) {
    text_ << frame << ' ' << event << '\n';
    return *this;
  }
  Keys& Down(int frame, int code) { return Line(frame, "key down " + Hex(code)); }
  Keys& Up(int frame, int code) { return Line(frame, "key up " + Hex(code)); }
  Keys& Press(int frame, int code) { return Line(frame, "key press " + Hex(code)); }
  // A step command: the arrow keys held for four frames (a turn toward the direction and a step: the
  // figure's run outlasts the hold, so the held keys go on with no second step).
  Keys& Walk(int frame, const std::vector<int>& arrows) {
    for (const int code : arrows) Down(frame, code);
    for (const int code : arrows) Up(frame + 4, code);
    return *this;
  }
  // A strike: Tab faces an enemy within reach (the bats move), Enter attacks the cell faced.
  Keys& Strike(int frame) { return Press(frame, kTab).Press(frame + 2, kEnter); }
  // A turn stayed: Enter with Control held.
  Keys& Stay(int frame) { return Down(frame, kControl).Press(frame + 1, kEnter).Up(frame + 3, kControl); }
  // A word of the battle's developer console, typed with the Applications key held.
  Keys& Console(int frame, const std::string& word) {
    Down(frame, kApplications);
    for (std::size_t i = 0; i < word.size(); ++i) Line(frame + 1 + static_cast<int>(i), std::string("char ") + word[i]);
    return Up(frame + 2 + static_cast<int>(word.size()), kApplications);
  }
  std::string str() const { return text_.str(); }

 private:
  static std::string Hex(int code) {
    std::ostringstream out;
    out << "0x" << std::hex << code;
    return out.str();
  }
  std::ostringstream text_;
};

// From the story's start to the battle: Control held runs the pages and Enter takes the crossroads'
// first option; the 3D scene waits for every key to be let go, then Escape leaves it; Down moves to
// the tunnel's offer (its second option), Enter shows the question whole (it still types) and Enter
// takes the offer, Enter passes the page before the battle and Enter again, the battle started,
// passes its opening.
Keys StoryToTheBattle() {
  Keys keys;
  keys.Down(10, kControl);
  for (int frame = 20; frame < 40; frame += 8) keys.Press(frame, kEnter);
  keys.Up(40, kControl).Press(42, kEscape).Press(60, kDown).Press(64, kEnter).Press(66, kEnter);
  keys.Press(80, kEnter).Press(82, kEnter);
  return keys;
}

// The battle's first commands: the player walks west out of the first room, along the corridor and
// into the enemies' room, a cell a command; returns the frame after them.
int WalkTowardTheEnemies(Keys& keys, int steps) {
  const std::vector<std::vector<int>> way = {{kLeft}, {kUp, kLeft}, {kLeft}, {kLeft}, {kLeft},
                                             {kLeft}, {kLeft},      {kLeft}, {kLeft}};
  int frame = kBattleReady;
  for (int i = 0; i < steps; ++i, frame += kCommandFrames) keys.Walk(frame, way[static_cast<std::size_t>(i)]);
  return frame;
}

// The walk into the enemies' room and the strikes that fell both bats; returns kStrikesDone.
int StrikeTheEnemiesDown(Keys& keys) {
  int frame = WalkTowardTheEnemies(keys, kWalks) + kFirstStrikeWait;
  for (int i = 0; i < kStrikes; ++i, frame += kStrikeFrames) keys.Strike(frame);
  return frame;
}

const e2e::play_options_t kDeveloper = {.screenshot = "", .settings = "[main]\nBtlDevConsole=dword:1\n"};

// Whether the log holds the texts in this order, each found after the one before it.
::testing::AssertionResult LoggedInSequence(const std::string& log, std::initializer_list<std::string> texts) {
  std::size_t at = 0;
  for (const std::string& text : texts) {
    const std::size_t found = log.find(text, at);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "not logged after " << at << ": " << text << "\n" << log;
    at = found + text.size();
  }
  return ::testing::AssertionSuccess();
}

// The units and floor objects of the first state dump in the log from `from` on: each one's name,
// cell, facing, level and HP (the valet's party order number is left out: a loaded party numbers
// its valets anew).
std::vector<std::string> DumpedUnits(const std::string& log, std::size_t from = 0) {
  std::vector<std::string> units;
  const std::size_t at = log.find("@DMP", from);
  if (at == std::string::npos) return units;
  static const std::regex unit(R"(^(.*Pos:\(\d+,\d+\)(,\w+ Lv:\d+ HP:[\d.]+/[\d.]+)?))");
  std::istringstream lines(log.substr(at));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line) && line.rfind("room:", 0) != 0) {
    std::smatch match;
    if (std::regex_search(line, match, unit)) units.push_back(match[1]);
  }
  return units;
}

TEST(StoryBattleRun, TheKeyboardWinsTheTunnelsBattleAndTheStoryGoesOnToTheStaffRollTheSameWayTwice) {
  const auto play = [](const std::string& name) {
    Keys keys = StoryToTheBattle();
    const int frame = StrikeTheEnemiesDown(keys);
    // The page after the battle, then the staff roll runs to its end.
    for (int i = 0; i < 8; ++i) keys.Press(frame + 60 + 20 * i, kEnter);
    return e2e::play_sample(name, frame + 800, keys.str(), {.screenshot = ""});
  };
  const e2e::game_run_t first = play("story_battle");
  ASSERT_EQ(first.exit_code, 0) << first.output << first.log;
  // The kills and the win reach the battle's labels; the battle's log, written when the script
  // releases the battle, holds the hits and the falls.
  EXPECT_TRUE(LoggedInSequence(first.log, {"title: chosen 1",
                                           "trial: story",
                                           "walk: result 1",
                                           "scenario: trial at tunnel",
                                           "choose 2",
                                           "page 10",
                                           "trial: battle",
                                           "battle: the player at 14, 2; 2 enemies",
                                           "scenario: battle at kill",
                                           "battle: kill 16777474 result 0",
                                           "battle: kill 16777474 result 0",
                                           "scenario: battle at win_event",
                                           "battle: win_event",
                                           "battle: result 1",
                                           "battle log:",
                                           "Cave bat attacks.",
                                           "Ari takes 3 damage.",
                                           "Ari attacks.",
                                           "Cave bat takes 5 damage.",
                                           "Cave bat attacks.",
                                           "Ari takes 3 damage.",
                                           "Ari attacks.",
                                           "Cave bat goes down.",
                                           "Cave bat attacks.",
                                           "Ari takes 3 damage.",
                                           "Ari attacks.",
                                           "Cave bat takes 5 damage.",
                                           "Cave bat goes down.",
                                           "trial: the battle is won",
                                           "page 11",
                                           "trial: ending",
                                           "trial: staff roll over",
                                           "title: top"}));
  EXPECT_EQ(first.log.find("error"), std::string::npos) << first.log;
  EXPECT_EQ(first.log.find("SCRIPT "), std::string::npos) << first.log;
  // The sample game folder holds every sound the battle asks for (the blows' "ef908" among them).
  EXPECT_EQ(first.log.find("File not found"), std::string::npos) << first.log;

  const e2e::game_run_t second = play("story_battle_again");
  ASSERT_EQ(second.exit_code, 0) << second.output << second.log;
  ASSERT_FALSE(e2e::log_from_trial(first).empty()) << first.log;
  EXPECT_EQ(e2e::log_from_trial(first), e2e::log_from_trial(second));
}

TEST(StoryBattleRun, TheFirstTurnAndTheWinAreDrawnWithTheFiguresAsStoredTheSameWayTwice) {
  // The battle waiting for its first command: the player and the valet on their cells.
  const e2e::game_run_t first_turn =
      e2e::play_sample("story_battle_first_turn", kBattleReady, StoryToTheBattle().str(), {.screenshot = "shot.png"});
  ASSERT_EQ(first_turn.exit_code, 0) << first_turn.output << first_turn.log;
  EXPECT_TRUE(LoggedInSequence(first_turn.log, {"battle: the player at 14, 2; 2 enemies", "Frames: "}));
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(first_turn.home / "shot.png", &picture)) << first_turn.output << first_turn.log;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/story_battle_first_turn.png"));

  // Both enemies fallen, the battle still on the screen; twice, with the same log and picture.
  const auto win = [](const std::string& name) {
    Keys keys = StoryToTheBattle();
    StrikeTheEnemiesDown(keys);
    return e2e::play_sample(name, kWinShown, keys.str(), {.screenshot = "shot.png"});
  };
  const e2e::game_run_t won = win("story_battle_win");
  ASSERT_EQ(won.exit_code, 0) << won.output << won.log;
  EXPECT_TRUE(LoggedInSequence(won.log, {"battle: kill", "battle: kill", "Frames: "}));
  EXPECT_EQ(won.log.find("battle: result"), std::string::npos) << won.log;
  EXPECT_EQ(won.log.find("error"), std::string::npos) << won.log;
  golden::image_t won_picture;
  ASSERT_TRUE(golden::read_png(won.home / "shot.png", &won_picture)) << won.output << won.log;
  EXPECT_TRUE(golden::matches_golden(won_picture, "e2e/goldens/story_battle_win.png"));
  // The herb lying in the enemies' room: its figure on its shadow, compared on its own (the whole
  // picture's tolerance would let a figure this small go missing).
  EXPECT_TRUE(golden::matches_golden(Cut(won_picture, kHerbLeft, kHerbTop, kHerbSize, kHerbSize),
                                     "e2e/goldens/story_battle_win_herb.png", golden::tolerance_t{8, 0.01}));

  const e2e::game_run_t again = win("story_battle_win_again");
  ASSERT_EQ(again.exit_code, 0) << again.output << again.log;
  EXPECT_EQ(e2e::log_from_trial(won), e2e::log_from_trial(again));
  golden::image_t again_picture;
  ASSERT_TRUE(golden::read_png(again.home / "shot.png", &again_picture)) << again.output << again.log;
  EXPECT_EQ(again_picture.rgba, won_picture.rgba);
}

// The player steps on into the enemies' room (north-west, past the bat before it), so the valet
// comes up from the corridor to the cell the player left, beside both bats. At the player's next
// strike the valet strikes as well, with its own blow, whose hit leaves a cloud of poison on the bat
// it hits (btEffect 29), as the stored picture shows.
TEST(StoryBattleRun, ThePlayerSteppingIntoTheRoomLetsTheValetStrikeItsPoisonCloudDrawnAsStored) {
  // The frames from the strike's command to the cloud at its thickest.
  constexpr int kCloudShown = 50;
  // Where the cloud stands in the picture.
  constexpr int kCloudLeft = 592, kCloudTop = 496, kCloudWidth = 112, kCloudHeight = 88;
  Keys keys = StoryToTheBattle();
  const int stepped = WalkTowardTheEnemies(keys, kWalks) + kFirstStrikeWait;
  keys.Walk(stepped, {kUp, kLeft});
  const int struck = stepped + 2 * kCommandFrames;
  keys.Strike(struck);
  const e2e::game_run_t run =
      e2e::play_sample("story_battle_valet_strike", struck + kCloudShown, keys.str(), {.screenshot = "shot.png"});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(LoggedInSequence(run.log, {"trial: battle", "Frames: ", "battle log:", "Ari attacks.",
                                         "Cave bat takes 5 damage.", "Kobold attacks.", "Cave bat takes 5 damage."}));
  EXPECT_EQ(run.log.find("error"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(run.home / "shot.png", &picture)) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/story_battle_valet_strike.png"));
  // The cloud on its own, at the struck bat's feet (the whole picture's tolerance would let it go).
  EXPECT_TRUE(golden::matches_golden(Cut(picture, kCloudLeft, kCloudTop, kCloudWidth, kCloudHeight),
                                     "e2e/goldens/story_battle_valet_strike_cloud.png", golden::tolerance_t{8, 0.01}));
}

// The last step into the enemies' room ends a turn in which the bats come up and strike; each bat's
// own blow strikes a thunder field (btEffect 110, effect 412) round the unit it hits: bolts, ground
// glows and electric balls on five cells, as the stored picture shows.
TEST(StoryBattleRun, TheBatsBlowStrikesAThunderFieldRoundTheUnitItHitsDrawnAsStored) {
  // The frames from the last step's command to the bolts of the bats' strikes.
  constexpr int kBoltsShown = 15;
  Keys keys = StoryToTheBattle();
  const int stepped = WalkTowardTheEnemies(keys, kWalks);
  const e2e::game_run_t run =
      e2e::play_sample("story_battle_thunder_field", stepped + kBoltsShown, keys.str(), {.screenshot = "shot.png"});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(LoggedInSequence(run.log, {"trial: battle", "Frames: ", "battle log:", "Cave bat", "attacks."}));
  EXPECT_EQ(run.log.find("effect 412"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("error"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(run.home / "shot.png", &picture)) << run.output << run.log;
  EXPECT_TRUE(
      golden::matches_golden(picture, "e2e/goldens/story_battle_thunder_field_412.png", golden::tolerance_t{8, 0.01}));
}

// The player's DP in a state dump from `from` on, -1 when there is none.
int DumpedDp(const std::string& log, std::size_t from = 0) {
  const std::size_t at = log.find("@DMP", from);
  if (at == std::string::npos) return -1;
  static const std::regex dp(R"(^Ari Pos:.* DP:(\d+)/)");
  std::istringstream lines(log.substr(at));
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch match;
    if (std::regex_search(line, match, dp)) return std::stoi(match[1]);
  }
  return -1;
}

TEST(StoryBattleRun, TwelveTurnsStayedGrowDpAndTheFloorsClockBringsItsFirstMiasma) {
  // The state dumped as the battle waits for the first command, twelve turns stayed in the first
  // room, the state dumped again, then the battle given up, which writes the battle's log.
  constexpr int kStays = 12;
  Keys keys = StoryToTheBattle();
  keys.Console(kBattleReady, "dmp");
  int frame = kBattleReady + 20;
  for (int i = 0; i < kStays; ++i, frame += kCommandFrames) keys.Stay(frame);
  keys.Console(frame, "dmp");
  keys.Console(frame + 20, "gvup");
  const e2e::game_run_t run = e2e::play_sample("story_battle_stayed", frame + 120, keys.str(), kDeveloper);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  const int before = DumpedDp(run.log);
  const int after = DumpedDp(run.log, run.log.find("@DMP") + 1);
  ASSERT_GE(before, 0) << run.log;
  // DP grows a point a turn up to the party's cap. The cap counts the living valets only: the Kobold
  // alone reaches the first deviltry (requirement 1, value 1); Ari is no party member of it.
  EXPECT_GT(after, before) << run.log;
  EXPECT_EQ(after, 1) << run.log;
  // The sample's first miasma level comes at the floor's tenth turn.
  EXPECT_TRUE(LoggedInSequence(run.log, {"battle log:", "A faint miasma drifts over the floor."})) << run.log;
}

// Five steps west the player stands in the corridor between the two rooms with the valet a cell
// behind; the rock beside the corridor stays below the camera's line of sight, so both figures are
// drawn on their cells (their round shadows, up to where the rock meets the floor, under them), not
// only their HP bars, as the stored picture shows.
TEST(StoryBattleRun, ThePlayerAndTheValetInTheCorridorAreDrawnOnTheirCells) {
  // Where the two figures stand in the picture: the player left, the valet right.
  constexpr int kFiguresLeft = 592, kFiguresTop = 304, kFiguresWidth = 216, kFiguresHeight = 72;
  Keys keys = StoryToTheBattle();
  const int walked = WalkTowardTheEnemies(keys, 5);
  const e2e::game_run_t run =
      e2e::play_sample("story_battle_corridor", walked + 20, keys.str(), {.screenshot = "shot.png"});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(LoggedInSequence(run.log, {"battle: the player at 14, 2; 2 enemies", "Frames: "}));
  EXPECT_EQ(run.log.find("error"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(run.home / "shot.png", &picture)) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/story_battle_corridor.png"));
  // The figures on their own (the whole picture's tolerance would let two small figures go
  // missing).
  EXPECT_TRUE(golden::matches_golden(Cut(picture, kFiguresLeft, kFiguresTop, kFiguresWidth, kFiguresHeight),
                                     "e2e/goldens/story_battle_corridor_figures.png", golden::tolerance_t{8, 0.01}));
}

TEST(StoryBattleRun, AQuickSaveInTheBattleComesBackAfterARestartOnTheSameCellsWithTheSameHp) {
  const fs::path home = e2e::fresh_home("story_battle_quick_save");
  // Three commands into the battle, the state dumped, then F7.
  Keys played = StoryToTheBattle();
  const int saved_at = WalkTowardTheEnemies(played, 3);
  played.Console(saved_at, "dmp").Press(saved_at + 10, kF7);
  e2e::play_options_t saved_picture = kDeveloper;
  saved_picture.screenshot = "saved.png";
  const e2e::game_run_t first = e2e::play_sample_in(home, saved_at + 40, played.str(), saved_picture);
  ASSERT_EQ(first.exit_code, 0) << first.output << first.log;
  const std::vector<std::string> before = DumpedUnits(first.log);
  // The player, the valet and the two enemies first, then the items on the floor.
  ASSERT_GE(before.size(), 4u) << first.log;
  EXPECT_EQ(before[0], "Ari Pos:(13,3),West Lv:1 HP:30/30");
  EXPECT_EQ(before[1], "Kobold Pos:(14,3),NW Lv:1 HP:41/41");
  // The two bats, both under their kind's name (no letter tells them apart).
  EXPECT_EQ(before[2].rfind("Cave bat Pos:", 0), 0u) << before[2];
  EXPECT_EQ(before[3].rfind("Cave bat Pos:", 0), 0u) << before[3];

  // A fresh start is on the story's first page: F8 asks, Y loads; the load comes back to the page
  // before the battle, and Enter goes on into the saved battle.
  Keys loading;
  loading.Press(30, kF8).Press(50, kY).Press(76, kEnter).Console(256, "dmp");
  const std::size_t earlier = first.log.size();
  e2e::play_options_t with_picture = kDeveloper;
  with_picture.screenshot = "loaded.png";
  const e2e::game_run_t second = e2e::play_sample_in(home, 300, loading.str(), with_picture);
  ASSERT_EQ(second.exit_code, 0) << second.output << second.log;
  ASSERT_GE(second.log.size(), earlier);
  EXPECT_TRUE(
      LoggedInSequence(second.log.substr(earlier), {"Message box: answer 6", "scenario: trial at tunnel", "page 10",
                                                    "trial: battle", "battle: the saved battle is back", "@DMP"}));
  EXPECT_EQ(DumpedUnits(second.log, earlier), before);
  EXPECT_EQ(second.log.find("error"), std::string::npos) << second.log;
  // The loaded battle's cockpit is whole: the player's gauge, the deviltry gauge and the valet's HP
  // row (the opening's progress mark is not the floor flag, which would leave the party rows out).
  golden::image_t loaded;
  ASSERT_TRUE(golden::read_png(home / "loaded.png", &loaded)) << second.output << second.log;
  EXPECT_TRUE(golden::matches_golden(Cut(loaded, 0, 0, kCockpitWidth, kCockpitHeight),
                                     "e2e/goldens/story_battle_loaded_cockpit.png", golden::tolerance_t{8, 0.01}));
  // The radar comes back with the floor as it was explored when the battle was saved.
  golden::image_t saved;
  ASSERT_TRUE(golden::read_png(home / "saved.png", &saved)) << first.output << first.log;
  std::string radar_saved = ExploredCells(Cut(saved, kRadarLeft, kRadarTop, kRadarWidth, kRadarHeight));
  std::string radar_loaded = ExploredCells(Cut(loaded, kRadarLeft, kRadarTop, kRadarWidth, kRadarHeight));
  // The marks pulse: a pixel under a mark in either picture is left out of the comparison.
  for (std::size_t i = 0; i < radar_saved.size() && i < radar_loaded.size(); ++i)
    if (radar_saved[i] == '?' || radar_loaded[i] == '?') radar_saved[i] = radar_loaded[i] = '?';
  ASSERT_NE(radar_saved.find('B'), std::string::npos) << "the saved radar shows explored cells";
  EXPECT_EQ(radar_loaded, radar_saved) << "the loaded battle's radar differs from the saved one";
}

// The camp's Save in the battle, once the first bat has fallen and the second is wounded: Space opens
// the camp, Up wraps to its last command, Save, Enter opens the save screen, Enter saves to its first
// slot and Enter closes the notice. A fresh start loads it with the quick load key (F8, Y): the save
// goes back to the tunnel's page before the battle, as a quick save does, and Enter brings the
// battle back with its units as they were saved, the wounded bat's HP among them. The battle
// brought back is won as a new one is: the last bat struck down, the win event ends it and the story
// goes on.
TEST(StoryBattleRun, TheCampsSaveInTheBattleLoadsBackWithItsWoundsAndTheBattleIsWonAfterIt) {
  const fs::path home = e2e::fresh_home("story_battle_camp_save");
  Keys played = StoryToTheBattle();
  int frame = WalkTowardTheEnemies(played, kWalks) + kFirstStrikeWait;
  for (int i = 0; i < 5; ++i, frame += kStrikeFrames) played.Strike(frame);
  played.Console(frame + 30, "dmp");
  frame += 60;
  played.Press(frame, kSpace).Press(frame + 25, kUp).Press(frame + 40, kEnter).Press(frame + 65, kEnter);
  played.Press(frame + 100, kEnter);
  const e2e::game_run_t first = e2e::play_sample_in(home, frame + 140, played.str(), kDeveloper);
  ASSERT_EQ(first.exit_code, 0) << first.output << first.log;
  ASSERT_TRUE(LoggedInSequence(first.log, {"battle: kill", "@DMP", "Save screen: saved to slot 0"}));
  const std::vector<std::string> before = DumpedUnits(first.log);
  // The player, the valet and the bat left, wounded.
  ASSERT_GE(before.size(), 3u) << first.log;
  EXPECT_EQ(before[2].rfind("Cave bat Pos:", 0), 0u) << before[2];
  EXPECT_EQ(before[2].find("HP:14/14"), std::string::npos) << before[2];

  Keys loading;
  loading.Press(30, kF8).Press(50, kY).Press(76, kEnter).Console(256, "dmp");
  for (int i = 0, at = 280; i < 4; ++i, at += kStrikeFrames) loading.Strike(at);
  const std::size_t earlier = first.log.size();
  const e2e::game_run_t second = e2e::play_sample_in(home, 620, loading.str(), kDeveloper);
  ASSERT_EQ(second.exit_code, 0) << second.output << second.log;
  ASSERT_GE(second.log.size(), earlier);
  const std::string after = second.log.substr(earlier);
  EXPECT_TRUE(LoggedInSequence(after, {"Message box: answer 6", "scenario: trial at tunnel", "page 10", "trial: battle",
                                       "battle: the saved battle is back", "@DMP", "battle: kill", "battle: win_event",
                                       "battle: result 1", "trial: the battle is won", "page 11"}));
  EXPECT_EQ(DumpedUnits(second.log, earlier), before);
  EXPECT_EQ(after.find("SCRIPT "), std::string::npos) << after;
  EXPECT_EQ(after.find("error"), std::string::npos) << after;
}

// A console word typed while a step plays out (the battle busy), the Applications key held on: it
// runs once the battle waits for a command. A second one typed while the next step plays out is
// still waiting when F8 and Y load the quick save made in the battle: the battle the load brings
// back does not run it, though the key is still held there.
TEST(StoryBattleRun, AConsoleWordTypedWhileTheBattleIsBusyRunsOnceAndNotAgainAfterAQuickLoad) {
  const fs::path home = e2e::fresh_home("story_battle_word_and_quick_load");
  Keys keys = StoryToTheBattle();
  const int saved_at = WalkTowardTheEnemies(keys, 3);
  keys.Press(saved_at, kF7);
  // A step west and, as it plays out, "dmp" typed with the key held down for `held` frames.
  const auto typed_while_stepping = [&keys](int frame, int held) {
    keys.Walk(frame, {kLeft}).Down(frame + 1, kApplications);
    keys.Line(frame + 2, "char d").Line(frame + 3, "char m").Line(frame + 4, "char p");
    keys.Up(frame + 1 + held, kApplications);
  };
  const int first = saved_at + 20;
  typed_while_stepping(first, 40);
  const int second = first + 60;
  typed_while_stepping(second, 300);
  keys.Press(second + 6, kF8).Press(second + 26, kY).Press(second + 52, kEnter);
  const e2e::game_run_t run = e2e::play_sample_in(home, second + 400, keys.str(), kDeveloper);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(LoggedInSequence(run.log, {"trial: battle", "@DMP", "Message box: answer 6", "trial: battle",
                                         "battle: the saved battle is back"}));
  EXPECT_EQ(run.log.find("@DMP", run.log.find("@DMP") + 1), std::string::npos) << "the word ran again\n" << run.log;
}

TEST(StoryBattleRun, ThePlayerStruckDownByTheBatsIsAskedTheFallenQuestionAndTheGameGoesBackToTheTitle) {
  // Into the enemies' room, the player's HP down to 1, then a turn stayed while the bats strike: the
  // fallen question comes, and N answers it (either answer ends the battle as lost). One stay only:
  // a later Enter would answer the question first.
  Keys keys = StoryToTheBattle();
  int frame = WalkTowardTheEnemies(keys, kWalks);
  keys.Console(frame, "hplow");
  frame += 20;
  keys.Stay(frame);
  for (const int later : {60, 100, 140}) keys.Press(frame + later, kN);
  const e2e::game_run_t run = e2e::play_sample("story_battle_lost", frame + 600, keys.str(), kDeveloper);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(
      LoggedInSequence(run.log, {"trial: battle", "@HPLOW", "battle: result 3", "battle log:", "Ari takes",
                                 "Ari falls.", "trial: the battle is lost", "scenario: trial at top", "title: top"}));
  EXPECT_EQ(run.log.find("trial: ending"), std::string::npos) << run.log;
}

// The radar starts small, in the bottom-right corner; Home steps its mode back once, to off. The
// runs go at 30 frames a second, two of the battle's sub-steps a frame, and the press is taken in
// only one of them: a second step would show the large radar over the middle of the screen. So the
// picture after Home is the one without it, but for the corner where the small radar was.
TEST(StoryBattleRun, HomePressedOnceAtThirtyFramesASecondStepsTheRadarOneModeFromSmallToOff) {
  constexpr int kPressed = kBattleReady + 10, kShown = kPressed + 20;
  constexpr int kCornerLeft = 1040, kCornerTop = 560;
  const auto shot = [](const std::string& name, const Keys& keys) {
    const e2e::game_run_t run = e2e::play_sample(name, kShown, keys.str(), {.screenshot = "shot.png"});
    EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
    golden::image_t picture;
    EXPECT_TRUE(golden::read_png(run.home / "shot.png", &picture)) << run.output << run.log;
    return picture;
  };
  const golden::image_t small = shot("story_battle_radar_small", StoryToTheBattle());
  Keys home = StoryToTheBattle();
  home.Press(kPressed, kHome);
  const golden::image_t off = shot("story_battle_radar_off", home);
  ASSERT_EQ(off.width, small.width);
  ASSERT_EQ(off.height, small.height);
  ASSERT_FALSE(off.rgba.empty());
  int corner_changes = 0, other_changes = 0;
  for (int y = 0; y < off.height; ++y) {
    for (int x = 0; x < off.width; ++x) {
      const std::ptrdiff_t at = (static_cast<std::ptrdiff_t>(y) * off.width + x) * 4;
      if (std::equal(off.rgba.begin() + at, off.rgba.begin() + at + 4, small.rgba.begin() + at)) continue;
      ++(x >= kCornerLeft && y >= kCornerTop ? corner_changes : other_changes);
    }
  }
  EXPECT_GT(corner_changes, 0) << "the small radar is still shown";
  EXPECT_EQ(other_changes, 0) << "the radar went on past off, to large";
}

// Quitting in the battle's first 40 turns, one run a turn: the player walks toward the enemies and
// then stays while a bat strikes (the reach highlight shows beside it; "cure" every fourth turn keeps
// the player standing, so that every run ends inside the battle), and each run ends at another frame
// of its turn's command, so that the runs meet every part of a turn. The game tears the battle down
// and exits cleanly: no crash, no crash flag left set. The runs draw through the null backend, which
// keeps every object the drawing one makes and draws nothing: 40 runs stay within a few minutes.
class StoryBattleQuit : public ::testing::TestWithParam<int> {};

TEST_P(StoryBattleQuit, EndsTheGameCleanlyAtAnyTurn) {
  constexpr int kTurns = 40, kWalksFirst = 7, kCureEvery = 4;
  const int turn = GetParam();
  Keys keys = StoryToTheBattle();
  int frame = WalkTowardTheEnemies(keys, kWalksFirst);
  for (int i = kWalksFirst; i < kTurns; ++i, frame += kCommandFrames) {
    const bool cure = i % kCureEvery == kCureEvery - 1;
    if (cure) keys.Console(frame, "cure");
    keys.Stay(cure ? frame + 10 : frame);
  }
  const int quit_at = kBattleReady + turn * kCommandFrames + (turn * 7) % kCommandFrames;
  const e2e::game_run_t run = e2e::play_sample("story_battle_quit_" + std::to_string(turn), quit_at, keys.str(),
                                               {.backend = "null", .screenshot = "", .settings = kDeveloper.settings});
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(LoggedInSequence(run.log, {"trial: battle", "Frames: "}));
  EXPECT_EQ(run.log.find("battle: result"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("Ari falls."), std::string::npos) << run.log;
  const std::string settings = e2e::read_file(e2e::settings_file(run.home));
  EXPECT_NE(settings.find("SafetyQuit=dword:0"), std::string::npos) << settings;
}

INSTANTIATE_TEST_SUITE_P(FirstFortyTurns, StoryBattleQuit, ::testing::Range(0, 40));

TEST(StoryBattleRun, ABattleGivenUpGoesBackToTheTitle) {
  Keys keys = StoryToTheBattle();
  keys.Console(kBattleReady, "gvup");
  const e2e::game_run_t run = e2e::play_sample("story_battle_given_up", kBattleReady + 120, keys.str(), kDeveloper);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(LoggedInSequence(run.log, {"trial: battle", "@GVUP", "battle: result 3", "trial: the battle is lost",
                                         "scenario: trial at top", "title: top"}));
  EXPECT_EQ(run.log.find("trial: ending"), std::string::npos) << run.log;
}

}  // namespace
