// The camp over a battle of the sample, played headless with the keyboard: a trial script sets up
// the sample's small fixed floor with the player and one enemy. A shortcut key opens the shortcut
// editor at its slot, and nothing of the battle moves meanwhile; the player's skill chosen in the
// camp's skill list closes the camp and is the player's turn: the enemy takes the skill's damage.
// An item used from the belongings is the player's turn too, and the log names its use. The camp's
// Save over the battle saves at the save point the battle was made at, and refuses, with a notice, a
// save point no load could enter.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "save/save_image.h"

#include "e2e/battle_trial.h"
#include "support/golden.h"

namespace {

// The player on the sample's small fixed floor at its start cell, one initial enemy of the floor,
// and the battle run until the game ends.
e2e::trial_run_t PlayCampBattle(const std::string& name, const std::string& keys, int frames) {
  return e2e::play_trial(
      name, e2e::battle_trial(e2e::kSmallFloor, true, {.while_running = "print(\"trial: the battle runs\")"}), frames,
      keys);
}

// After the opening, the key 3 (0x04) of the shortcut row: the editor opens with its cursor on the
// third slot. The battle waits under it: no turn passes, so the battle keeps no log line.
TEST(BattleCampRun, AShortcutKeyOpensTheShortcutEditorAtItsSlot) {
  const e2e::trial_run_t trial = PlayCampBattle("battle_camp_shortcut", "120 key press 0x04\n", 160);
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"trial: the battle runs"}));
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("battle log:"), std::string::npos) << run.log;
  ASSERT_TRUE(trial.picture) << run.output;
  // The editor's window at 1280 x 720: the ten slots, numbered 1 to 9 and 0, the cursor on 3.
  EXPECT_TRUE(golden::matches_golden(golden::crop(*trial.picture, 148, 128, 364, 410),
                                     "e2e/goldens/battle_camp_shortcut_editor.png", golden::kSmallIcons));
}

// The player steps toward the slime as the battle's own run does (one step left, the slime comes up
// in front of it and strikes); then Space opens the camp, Down twice reaches "Skills", Enter opens the list and Enter
// chooses the player's one skill, the cleave (a base of 9 where the plain attack has 6). The camp
// closes and the cleave is the player's turn, named in the log: the slime takes 8 damage (the plain
// attack deals 5) and strikes back in the turn after it.
TEST(BattleCampRun, ASkillChosenInTheCampsSkillListIsThePlayersTurn) {
  constexpr const char* kKeys =
      "120 key down 0xCB\n124 key up 0xCB\n"
      "210 key press 0x39\n240 key press 0xD0\n250 key press 0xD0\n270 key press 0x1C\n300 key press 0x1C\n";
  const e2e::trial_run_t trial = PlayCampBattle("battle_camp_skill", kKeys, 420);
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"trial: the battle runs", "battle log:", "8: Ari takes 3 damage.", "15: Ari uses Cleave.",
                "15: Slime takes 8 damage.", "16: Slime attacks.", "-------------------------"}))
      << run.log;
  // The camp is gone: where its command menu and list stood the floor shows, none of the menus'
  // navy (blue well above red).
  ASSERT_TRUE(trial.picture) << run.output;
  const golden::image_t area = golden::crop(*trial.picture, 60, 120, 520, 420);
  ASSERT_FALSE(area.rgba.empty());
  int navy = 0;
  for (std::size_t i = 0; i < area.rgba.size(); i += 4) navy += area.rgba[i + 2] > area.rgba[i] + 30 ? 1 : 0;
  EXPECT_LT(navy, 520 * 420 / 100);
}

// Throwing stones in the belongings: Space opens the camp, Enter the belongings, Down passes the
// organize row, Enter opens the stones' actions and Enter uses them. The use is the player's turn,
// and the battle log says who used an item (a line of its own, not an empty one).
TEST(BattleCampRun, AnItemUsedFromTheBelongingsIsNamedInTheBattleLog) {
  constexpr const char* kGiveStones =
      "if _DAT_MakeItem(0x21000501, 5, 0, 0x10) and DAT_CanAddItem() == 0 then DAT_AddItem() end\n"
      "DAT_UnselectItem()\n";
  constexpr const char* kKeys =
      "120 key press 0x39\n145 key press 0x1C\n165 key press 0xD0\n185 key press 0x1C\n205 key press 0x1C\n";
  const e2e::trial_run_t trial = e2e::play_trial(
      "battle_camp_item_use",
      e2e::battle_trial(e2e::kSmallFloor, true,
                        {.before_floor = kGiveStones, .while_running = "print(\"trial: the battle runs\")"}),
      320, kKeys);
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"trial: the battle runs", "battle log:", ": Ari uses an item.", "-------------------------"}))
      << run.log;
}

// Saving allowed, a save point at "top" and the battle made there; while the battle runs the script
// makes a save point at "elsewhere". Space opens the camp, Up wraps to its last command, Save, and
// Enter opens the save screen; Enter saves to slot 0. The save is the battle's save point made anew:
// its header names "top", where the battle was made, and a load of it goes back there.
TEST(BattleCampRun, TheCampsSaveOverTheBattleSavesAtTheLabelTheBattleWasMadeAt) {
  const std::string script =
      e2e::battle_trial(e2e::kSmallFloor, true,
                        {.before_floor = "_SetSystemFlag(1, true)\n_save(\"top\", \"\", false)\n",
                         .while_running = "_save(\"elsewhere\", \"\", false)\nprint(\"trial: the battle runs\")\n"});
  const e2e::trial_run_t trial = e2e::play_trial(
      "battle_camp_save", script, 220,
      "120 key press 0x39\n145 key press 0xC8\n160 key press 0x1C\n185 key press 0x1C\n", {.screenshot = ""});
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  ASSERT_TRUE(e2e::logged_in_order(run.log, {"trial: the battle runs", "Save screen: saved to slot 0"}));
  const std::string file = e2e::read_file(run.user_folder / "save" / "save001.dat");
  save_image_t saved;
  ASSERT_TRUE(UnpackSaveImage({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()}, saved)) << run.log;
  EXPECT_EQ(HeaderText(saved.header.label), "top");
  EXPECT_EQ(HeaderText(saved.header.script_name), "trial");

  // A second start loads it (F6, Down to the system menu's Load, Enter, Enter on the slot, Y): the
  // game goes back to "top" and the battle is made there again.
  const std::size_t earlier = run.log.size();
  const e2e::trial_run_t again = e2e::play_trial_in(
      run.home, script, 300,
      "120 key press 0x40\n140 key press 0xD0\n150 key press 0x1C\n175 key press 0x1C\n195 key press 0x15\n",
      {.screenshot = ""});
  ASSERT_EQ(again.run.exit_code, 0) << again.run.output << again.run.log;
  const std::size_t loading = again.run.log.find("Load screen: loading slot 0", earlier);
  ASSERT_NE(loading, std::string::npos) << again.run.log;
  const std::string after = again.run.log.substr(loading);
  EXPECT_TRUE(
      e2e::logged_in_order(after, {"Message box: answer 6", "scenario: trial at top", "trial: the battle runs"}));
  EXPECT_EQ(after.find("trial at elsewhere"), std::string::npos) << after;
}

// Saving allowed but no save point made: the camp's Save would name the label the battle's script
// was entered at, and one no load could enter (longer than a save holds, a control byte in it) is
// refused as a script's save point is: a line in the log says why, the notice of a failed save says
// so to the player (Enter closes it), and no save screen opens, so nothing unloadable is saved.
TEST(BattleCampRun, TheCampsSaveRefusesALabelNoLoadCouldEnterWithANotice) {
  const std::vector<std::pair<std::string, std::string>> labels = {
      {"long", "the_tunnel_below_the_old_station_platforms"}, {"control", "tunnel\tbelow"}};
  for (const auto& [name, label] : labels) {
    SCOPED_TRACE(name);
    std::string script = e2e::battle_trial(
        e2e::kSmallFloor, true,
        {.before_floor = "_SetSystemFlag(1, true)\n", .while_running = "print(\"trial: the battle runs\")\n"});
    const std::string top = "  top = function()\n";
    script.replace(script.find(top), top.size(),
                   "  top = function() jump(\"" + label + "\") end,\n  [\"" + label + "\"] = function()\n");
    const e2e::trial_run_t trial = e2e::play_trial(
        "battle_camp_save_refused_" + name, script, 240,
        "120 key press 0x39\n145 key press 0xC8\n160 key press 0x1C\n190 key press 0x1C\n", {.screenshot = ""});
    const e2e::game_run_t& run = trial.run;
    ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
    EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
    // The notice's caption, "警告！" in the program's code page.
    EXPECT_TRUE(e2e::logged_in_order(run.log, {"trial: the battle runs", "The save point's label", "is refused",
                                               "\x8cx\x8d\x90\x81I: ", "Message box: answer"}));
    EXPECT_EQ(run.log.find("Save screen"), std::string::npos) << run.log;
    EXPECT_FALSE(std::filesystem::exists(run.user_folder / "save" / "save001.dat"));
  }
}

}  // namespace
