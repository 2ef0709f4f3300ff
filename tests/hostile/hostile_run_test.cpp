// The game headless over hostile game folders that used to run without end: a scene's particles at a
// rate of 1e140 with the prewarm, a floor whose field text asks for 2^31 − 1 glare steps and a camera
// at 1e39, a btRoom row with the generator's largest plan, hostile btEffect and btMotion rows read in a
// battle, and a battle started without a player. Each run ends by itself within the test runner's time
// budget (this program's ctest TIMEOUT), with the refusal in its log.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/game_run.h"
#include "vdlc/vdl_text.h"

namespace {

namespace fs = std::filesystem;

// The run of a copy of the sample whose first script is `trial`, after `prepare` changed the copy,
// fed the timed events of `input` when it is not empty.
e2e::game_run_t run_trial(const std::string& name, const std::string& trial, int frames,
                          const std::function<void(const fs::path& game)>& prepare = {},
                          const std::string& input = {}) {
  const fs::path home = e2e::fresh_home(name);
  const fs::path game = e2e::sample_game_with_trial(home, trial);
  if (prepare) prepare(game);
  std::vector<std::string> args = {"--headless", "--backend",   "null",
                                   "--game",     game.string(), "--fixed-step",
                                   "0.0333333",  "--frames",    std::to_string(frames)};
  if (!input.empty()) {
    std::ofstream(home / "input.txt", std::ios::binary) << input;
    args.insert(args.end(), {"--input", (home / "input.txt").string()});
  }
  return e2e::run_game(args, home);
}

// The sample's player on the 5 x 5 floor 0x24000005 (the field of mesh\map\cave\Cave02), one enemy.
constexpr const char* kFixedFloorBattle = R"(scenario("trial", {
  top = function()
    BTL_EnterPlayer(0x01000001)
    _BTL_InitFloor(0x24000005, 0, 0, false)
    _BTL_Initialize(false)
    if not _BTL_LoadStratum(false) then print("trial: no floor") return end
    _BTL_SetPlayer(0x80000000, 0x80000000, 4)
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

TEST(HostileRun, SceneParticlesAtARateOf1e140WithThePrewarmStopAtTheirBudget) {
  const e2e::game_run_t run = run_trial("hostile_particles", R"(scenario("trial", {
  top = function()
    _SceneSetInfo(0, 1, 1, 1e140, "")
    _SceneExec(true)
    print("trial: prewarmed")
  end,
})
)",
                                        30);
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"scene particles: 16384 live at once", "trial: prewarmed"}));
}

TEST(HostileRun, AFieldTextOfEndlessGlareAndACameraAt1e39IsTakenAndRefused) {
  const e2e::game_run_t run = run_trial("hostile_field_text", kFixedFloorBattle, 90, [](const fs::path& game) {
    std::ofstream(game / "mesh" / "map" / "cave" / "Cave02_env.txt", std::ios::binary)
        << "@glare 0.3 0 0.06 4 2147483647\r\n@bg_color 300 -5 1000\r\n@camera 0 0 1e39 0 0 100\r\n"
           "@perspective 0 0 0\r\n";
  });
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"colour component 300 lies outside 0 to 255", "line(3)", "trial: the battle runs"}));
  EXPECT_EQ(run.log.find("@glare"), std::string::npos) << run.log;
}

TEST(HostileRun, ABtRoomRowOfTheLargestPlanIsRefusedBeforeTheFloorIsMade) {
  const e2e::game_run_t run =
      run_trial("hostile_room_plan", R"(scenario("trial", {
  top = function()
    BTL_EnterPlayer(0x01000001)
    if _BTL_InitFloor(0x24000007, 0, 0, false) == 0 then print("trial: no floor record") return end
    _BTL_Initialize(false)
    if not _BTL_LoadStratum(false) then print("trial: the floor was not built") _BTL_Release() return end
    print("trial: a floor was built")
  end,
})
)",
                30, [](const fs::path& game) {
                  // btRoom: one row for the tunnel's rank 5, of 64 x 64 blocks of 256 x 256 cells.
                  const std::int32_t row[17] = {5, 64, 64, 1, 1, 1, 1, 1, 1, 256, 256, 256, 256, 6, 6, 15, 11};
                  std::vector<char> file = {'F', 'L', 'D', '1'};
                  const auto put = [&file](std::uint32_t v) {
                    for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
                  };
                  put(16 + sizeof row);
                  put(sizeof row);
                  put(1);
                  for (const std::int32_t v : row) put(static_cast<std::uint32_t>(v));
                  std::ofstream(game / "data" / "btRoom.dat", std::ios::binary)
                      .write(file.data(), static_cast<long>(file.size()));
                });
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"CreateRogueMap: a plan of 64 x 64 blocks of up to 256 x 256 cells",
                                             "trial: the floor was not built"}));
}

// The sample's tables with a hostile row each: btEffect entry 100 (the player's knife slash) of a scale
// that is not a number and a time mark of 1e308, and the basic attack's generic motion with a hit mark
// of row -52. Both tables are read on their first use in the battle, which names each row in the log
// then; the player's blow plays its slash at scale 1 and marks nothing.
TEST(HostileRun, HostileBtEffectAndBtMotionRowsAreNamedWhenTheBattleFirstReadsThem) {
  const auto compiled = [](const std::string& name, const std::string& from, const std::string& to) {
    std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/content/data/" + name + ".src.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << name;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return vdlc::compile(text);
  };
  const auto write = [](const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  // The player stays a turn (Ctrl held while Enter is pressed), the slime strikes; then Tab faces it
  // and Enter strikes it.
  const std::string keys =
      "100 key down 0x1D\n102 key down 0x1C\n104 key up 0x1C\n106 key up 0x1D\n"
      "150 key down 0x0F\n152 key up 0x0F\n156 key down 0x1C\n158 key up 0x1C\n";
  const e2e::game_run_t run = run_trial(
      "hostile_effect_rows", kFixedFloorBattle, 200,
      [&](const fs::path& game) {
        write(game / "data" / "btEffect.dat",
              compiled("btEffect", "record id=100 effect=157 scale=2.0 target_height=0.6 time1=0.0 time2=0.0",
                       "record id=100 effect=157 scale=nan target_height=0.6 time1=0.0 time2=1e308"));
        write(game / "data" / "btMotion.dat", compiled("btMotion", "[0x10004, 52],", "[0x10004, -52],"));
      },
      keys);
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"trial: the battle runs", "data\\btEffect: row"})) << run.log;
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"(id 0x00000064): scale nan taken as 1", "time2 1e+308 taken as 60"}))
      << run.log;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"trial: the battle runs", "battle\\btMotion: motion 587202561 variant 0:", "-52 names no row"}))
      << run.log;
}

// No scene node is made without a player, so nothing asks a question: the screen goes back to the
// script by itself once the opening has played.
TEST(HostileRun, ABattleStartedWithoutAPlayerGivesTheScreenBackToTheScript) {
  const e2e::game_run_t run = run_trial("hostile_no_player", R"(scenario("trial", {
  top = function()
    _BTL_InitFloor(0x24000005, 0, 0, false)
    _BTL_Initialize(false)
    if not _BTL_LoadStratum(false) then print("trial: no floor") return end
    _BTL_AddInitialEnemy(0, 1)
    BTL_Initialized()
    _BTL_SetActive(true, false)
    BTL_SetVisible(true)
    if not _BTL_Run() then print("trial: the opening failed") return end
    print("trial: the battle runs")
    coroutine.yield(nil)
    print("trial: the battle ended")
  end,
})
)",
                                        250);
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"trial: the battle runs", "the opening ended without a player unit", "trial: the battle ended"}));
}

// What a game of one's own most often gets wrong, each said in one line of the log: a picture that
// is not there names the name asked for and the files looked for, a shop row the table does not
// have and a staff roll that is not there are named, and a first script that returns at once
// leaves the line that the scenario has ended.
TEST(HostileRun, AnAuthor_sMissingPictureShopRowStaffRollAndEndedScenarioAreNamedInTheLog) {
  const e2e::game_run_t run = run_trial("hostile_author_mistakes", R"(scenario("trial", {
  top = function()
    _layer("nosuchpicture", "BG", 0, 0, 0, 0, 0, -1, -1)
    print("trial: layer asked")
    _DAT_Camp(2, {77})
    coroutine.yield(nil)
    print("trial: shop left")
    _BeginStaffroll("nosuchroll", true)
    print("trial: staff roll asked")
  end,
})
)",
                                        90, {}, "30 key press 0x01\n");  // Escape leaves the empty shop
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"Picture not found: \"nosuchpicture\" (looked for bmp\\visual\\nosuchpicture.png and "
                "bmp\\visual\\nosuchpicture.jpg)",
                "trial: layer asked", "camp: the shop's goods row 77 is not in btShop", "trial: shop left",
                "staffroll: the staff roll \"nosuchroll\" was not found (looked for data\\nosuchroll.dat)",
                "trial: staff roll asked",
                "The scenario has ended: \"trial\" returned from its label \"top\" with no script below it"}));
}

// The sample's btConfig with its initial MP limit (index 2) at a million: the battle's MP gauge draws
// the pips the screen shows, not one picture per point.
TEST(HostileRun, AnMpLimitOfAMillionDrawsTheGaugesPipsOnly) {
  const e2e::game_run_t run = run_trial("hostile_mp_limit", kFixedFloorBattle, 60, [](const fs::path& game) {
    std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/content/data/btConfig.src.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string from = "  1                  # 2 initial MP limit";
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), "  1000000            # 2 initial MP limit");
    const std::vector<std::uint8_t> bytes = vdlc::compile(text);
    std::ofstream(game / "data" / "btConfig.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  });
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"trial: the battle runs", "Frames: 60"}));
}

// A "system_voice" hook that fails (here the quick save's) is a script error: said with the script
// and line, the scenario stops where it stands, and the run, ended while it stands stopped, exits
// with 2.
TEST(HostileRun, ASystemVoiceHookThatFailsIsReportedAsAScriptError) {
  const e2e::game_run_t run =
      run_trial("hostile_voice_hook", R"(scenario("trial", {
  top = function()
    system_voice = { pre_save_no_ask = function() error("the hook fails") end }
    print("trial: the hook is set")
    say("Ari", "One.") page(1, 10)
    print("trial: after the page")
  end,
})
)",
                60, {}, "30 key press 0x41\n40 key press 0x1C\n50 key press 0x1C\n");  // F7; Enter, Enter
  EXPECT_EQ(run.exit_code, 2) << run.output << run.log;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"trial: the hook is set", "calling function<system_voice.pre_save_no_ask> : SCRIPT RUNTIME ERROR : ",
                "]:3: the hook fails", "The scenario stopped on a script error"}));
  EXPECT_EQ(run.log.find("trial: after the page"), std::string::npos) << run.log;
}

}  // namespace
