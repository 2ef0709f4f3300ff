// Turns played through the headless sample battle with the developer console's state dumps between
// them. A spike trap lies on the cell to the player's left on the small fixed floor: Ari steps onto
// it (the trap holds the turn, which the battle passes by itself), then stays, steps and attacks the
// slime, and every dump shows the turn before it taken: the trap counts down once a turn, Ari stands
// where the command put it, and the blow is logged. On the large fixed floor quick stays (Control
// held while Enter is tapped) take a turn each: the floor's second miasma level comes ten stays after
// its first, as the levels lie ten turns apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "e2e/battle_trial.h"

namespace {

// A shown spike trap (btUnit 0x01000301, limited uses) on the cell left of the player's start.
constexpr const char* kTrapOnTheWay =
    "if not _BTL_AddAnyUnit(0x01000301, 1, 2, 4, 0, 1, 0, 0) then print(\"trial: no trap\") return end\n";
// The sample's large fixed floor: no enemy in reach of the player's start, and the miasma comes.
constexpr std::uint32_t kLargeFloor = 0x24000006;

const e2e::play_options_t kWithConsole = {.screenshot = "", .settings = "[main]\nBtlDevConsole=dword:1\n"};

std::string Frame(int frame, const std::string& event) { return std::to_string(frame) + " " + event + "\n"; }
// The console's state dump: "dmp" typed with the Applications key held.
std::string Dump(int frame) {
  std::string out = Frame(frame, "key down 0xdd");
  const std::string word = "dmp";
  for (std::size_t i = 0; i < word.size(); ++i)
    out += Frame(frame + 1 + static_cast<int>(i), "char " + word.substr(i, 1));
  return out + Frame(frame + 2 + static_cast<int>(word.size()), "key up 0xdd");
}
// A stay: Enter tapped while Control is held.
std::string Stay(int frame) {
  return Frame(frame, "key down 0x1D") + Frame(frame + 1, "key press 0x1C") + Frame(frame + 3, "key up 0x1D");
}
std::string Step(int frame, const std::string& arrow) {
  return Frame(frame, "key down " + arrow) + Frame(frame + 4, "key up " + arrow);
}

// The log's state dumps, each up to the next.
std::vector<std::string> Dumps(const std::string& log) {
  std::vector<std::string> dumps;
  const std::size_t end = log.find("battle log:");
  for (std::size_t at = log.find("@DMP"); at < end;) {
    const std::size_t next = std::min(log.find("@DMP", at + 1), end);
    dumps.push_back(log.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return dumps;
}
// The first match of the pattern's group in a dump; empty when none.
std::string Field(const std::string& dump, const std::string& pattern) {
  std::smatch match;
  const std::regex re(pattern);
  return std::regex_search(dump, match, re) ? match[1].str() : std::string();
}

TEST(BattleTrapTurnsRun, AriStepsOntoTheTrapThenStaysStepsAndAttacksAndEachDumpShowsTheTurnTaken) {
  // The opening is over by frame 120; a turn with the slime's answer is over in 40 frames.
  const std::string keys = Step(120, "0xCB") + Dump(170) + Stay(200) + Dump(240) + Step(270, "0xCB") + Dump(310) +
                           Frame(340, "key press 0x1C") + Dump(400);
  const e2e::trial_run_t trial =
      e2e::play_trial("battle_trap_turns", e2e::battle_trial(e2e::kSmallFloor, true, {.on_floor = kTrapOnTheWay}), 440,
                      keys, kWithConsole);
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("trial: no trap"), std::string::npos) << run.log;
  const std::vector<std::string> dumps = Dumps(run.log);
  ASSERT_EQ(dumps.size(), 4u) << "every console word after the trap is taken\n" << run.log;
  const std::string ari = R"(Ari Pos:(\(\d+,\d+\)))";
  const std::string trap_cell = R"(Spike trap Pos:(\(\d+,\d+\)))";
  const std::string remain = R"(Spike trap Pos:\(\d+,\d+\) remain:(\d+))";
  // On the trap, still there after the stay, a cell on after the step.
  EXPECT_EQ(Field(dumps[0], ari), Field(dumps[0], trap_cell)) << dumps[0];
  EXPECT_EQ(Field(dumps[1], ari), Field(dumps[0], ari)) << dumps[1];
  EXPECT_NE(Field(dumps[2], ari), Field(dumps[1], ari)) << dumps[2];
  // The trap counts down once a turn and is gone after the attack's.
  ASSERT_FALSE(Field(dumps[0], remain).empty()) << dumps[0];
  EXPECT_EQ(std::stoi(Field(dumps[1], remain)), std::stoi(Field(dumps[0], remain)) - 1) << dumps[1];
  EXPECT_EQ(std::stoi(Field(dumps[2], remain)), std::stoi(Field(dumps[0], remain)) - 2) << dumps[2];
  EXPECT_EQ(dumps[3].find("Spike trap Pos:"), std::string::npos) << dumps[3];
  // The blow is in the battle log of the last dump only, once.
  EXPECT_EQ(dumps[2].find("Ari attacks."), std::string::npos) << dumps[2];
  EXPECT_TRUE(e2e::logged_in_order(dumps[3], {"Ari attacks.", "Slime takes 5 damage."}));
  EXPECT_EQ(dumps[3].find("Ari attacks."), dumps[3].rfind("Ari attacks.")) << dumps[3];
}

TEST(BattleTrapTurnsRun, TenQuickStaysTakeTenTurnsOfTheFloorsClock) {
  // The sample's miasma levels come at the floor's turns 10 and 20: stayed turn after turn, the second
  // comes ten stays after the first.
  constexpr int kStays = 20;
  std::string keys;
  for (int i = 0; i < kStays; ++i) keys += Stay(120 + 30 * i) + Dump(132 + 30 * i);
  const e2e::trial_run_t trial = e2e::play_trial("battle_quick_stays", e2e::battle_trial(kLargeFloor, false),
                                                 120 + 30 * kStays + 20, keys, kWithConsole);
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  const std::vector<std::string> dumps = Dumps(run.log);
  ASSERT_EQ(dumps.size(), static_cast<std::size_t>(kStays)) << run.log;
  // The first dump that logs the given number of miasma lines.
  const auto first_with = [&dumps](std::size_t lines) {
    for (std::size_t i = 0; i < dumps.size(); ++i) {
      std::size_t found = 0;
      for (std::size_t at = dumps[i].find("miasma"); at != std::string::npos; at = dumps[i].find("miasma", at + 1))
        ++found;
      if (found >= lines) return static_cast<int>(i);
    }
    return -1;
  };
  const int first_level = first_with(1);
  const int second_level = first_with(2);
  ASSERT_GE(first_level, 0) << run.log;
  ASSERT_GE(second_level, 0) << run.log;
  EXPECT_EQ(second_level - first_level, 10) << run.log;
}

}  // namespace
