// The camp over a battle of the sample, played headless with the keyboard: a trial script sets up
// the sample's small fixed floor with the player and one enemy. A shortcut key opens the shortcut
// editor at its slot, and nothing of the battle moves meanwhile; the player's skill chosen in the
// camp's skill list closes the camp and is the player's turn: the enemy takes the skill's damage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

// The player on the 5 x 5 floor 0x24000005 at its start cell, one initial enemy of the floor, and the
// battle run until the game ends.
constexpr const char* kCampBattleTrial = R"(scenario("trial", {
  top = function()
    BTL_EnterPlayer(0x01000001)
    _BTL_InitFloor(0x24000005, 0, 0, false)
    _BTL_Initialize(false)
    if not _BTL_LoadStratum(false) then print("trial: no floor") return end
    if not _BTL_SetPlayer(0x80000000, 0x80000000, 4) then print("trial: no player") return end
    _BTL_AddInitialEnemy(0, 1)
    BTL_Initialized()
    _BTL_SetActive(true, false)
    BTL_SetVisible(true)
    if not _BTL_Run() then print("trial: the opening failed") return end
    print("trial: the battle runs")
    coroutine.yield(nil)
  end,
})
)";

e2e::game_run_t PlayCampBattle(const std::string& name, const std::string& keys, int frames) {
  const fs::path home = e2e::fresh_home(name);
  const fs::path events = home / "events.txt";
  std::ofstream(events) << keys;
  return e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, kCampBattleTrial).string(),
                        "--fixed-step", "0.0333333", "--frames", std::to_string(frames), "--input", events.string(),
                        "--screenshot", (home / "shot.png").string()},
                       home);
}

// After the opening, the key 3 (0x04) of the shortcut row: the editor opens with its cursor on the
// third slot. The battle waits under it: no turn passes, so the battle keeps no log line.
TEST(BattleCampRun, AShortcutKeyOpensTheShortcutEditorAtItsSlot) {
  const e2e::game_run_t run = PlayCampBattle("battle_camp_shortcut", "120 key press 0x04\n", 160);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"trial: the battle runs"}));
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("battle log:"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(run.home / "shot.png", &picture)) << run.output;
  // The editor's window at 1280 x 720: the ten slots, numbered 1 to 9 and 0, the cursor on 3.
  EXPECT_TRUE(golden::matches_golden(golden::crop(picture, 148, 128, 364, 410),
                                     "e2e/goldens/battle_camp_shortcut_editor.png", golden::tolerance_t{8, 0.01}));
}

// The player walks up to the slime as the battle's own run does (two steps left, a turn right to
// face it); then Space opens the camp, Down twice reaches "Skills", Enter opens the list and Enter
// chooses the player's one skill, the cleave (a base of 9 where the plain attack has 6). The camp
// closes and the cleave is the player's turn: the slime takes 8 damage (the plain attack deals 5)
// and strikes back in the turn after it.
TEST(BattleCampRun, ASkillChosenInTheCampsSkillListIsThePlayersTurn) {
  constexpr const char* kKeys =
      "120 key down 0xCB\n124 key up 0xCB\n150 key down 0xCB\n154 key up 0xCB\n180 key down 0xCD\n185 key up 0xCD\n"
      "210 key press 0x39\n240 key press 0xD0\n250 key press 0xD0\n270 key press 0x1C\n300 key press 0x1C\n";
  const e2e::game_run_t run = PlayCampBattle("battle_camp_skill", kKeys, 420);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"trial: the battle runs", "battle log:", "13: Ari takes 3 damage.", "18: Ari attacks.",
                "18: Slime takes 8 damage.", "19: Slime attacks.", "-------------------------"}))
      << run.log;
  // The camp is gone: where its command menu and list stood the floor shows, none of the menus'
  // navy (blue well above red).
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(run.home / "shot.png", &picture)) << run.output;
  const golden::image_t area = golden::crop(picture, 60, 120, 520, 420);
  ASSERT_FALSE(area.rgba.empty());
  int navy = 0;
  for (std::size_t i = 0; i < area.rgba.size(); i += 4) navy += area.rgba[i + 2] > area.rgba[i] + 30 ? 1 : 0;
  EXPECT_LT(navy, 520 * 420 / 100);
}

}  // namespace
