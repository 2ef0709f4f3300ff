// The staff roll is timed by its music's position. Without a sound device the music plays on a
// silent output in real time, or on the game clock in runs with a fixed step, so the roll runs to its
// end and the script goes on, as with sound. After the sample's battle, whose music has played since
// the movie, the ending's request of that music lets it play on and the roll shows from its start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_run.h"
#include "e2e/picture.h"

namespace {

namespace fs = std::filesystem;

// A copy of the sample game whose first script plays the staff roll over its music and then quits.
fs::path StaffRollGame(const fs::path& home) {
  return e2e::sample_game_with_trial(home, R"(scenario("trial", { top = function()
  print("trial: staff roll")
  _playmusic(1, 0, 100)
  _BeginStaffroll("staff", true)
  coroutine.yield(nil)
  _stopmusic()
  print("trial: staff roll over")
  _QuitGame(true)
end })
)");
}

TEST(StaffRollRun, WithoutASoundDeviceTheRollEndsInRealTimeAndOnTheGameClock) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // besides --game
    bool asks_for_device;           // headless on the game clock no device is asked for
  } const cases[] = {
      // A real-time run: the silent output takes the music.
      {"real_time", {"--headless"}, true},
      // A window on the game clock: the frames take the music.
      {"fixed_step_window", {"--fixed-step", "0.0333333", "--frames", "100000"}, true},
      {"fixed_step_headless", {"--headless", "--fixed-step", "0.0333333", "--frames", "100000"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path home = e2e::fresh_home(std::string("staff_roll_no_sound_") + c.name);
    std::vector<std::string> args = {"--game", StaffRollGame(home).string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    e2e::started_game_t game = e2e::start_game(args, home, {.audio_driver = "none"});
    const e2e::game_run_t run = e2e::wait_game(game, 120.0);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
    if (c.asks_for_device) {
      EXPECT_NE(run.log.find("No sound device"), std::string::npos) << run.log;
    }
    EXPECT_TRUE(e2e::logged_in_order(run.log, {"trial: staff roll", "trial: staff roll over"}));
  }
}

// The story to the tunnel's battle (Control runs the pages, Escape leaves the 3D scene, the
// tunnel's offer taken with a second Enter, the first showing the question whole while it types,
// Enter on the page before the battle and on the battle's opening), the battle won at once with the
// developer console's "win", and Enter on the page after it: the ending starts near frame 330 and
// its roll lasts 4 seconds.
constexpr const char* kStoryWonAtOnce = R"(10 key down 0x1d
20 key press 0x1c
28 key press 0x1c
36 key press 0x1c
40 key up 0x1d
42 key press 0x1
60 key press 0xd0
64 key press 0x1c
66 key press 0x1c
80 key press 0x1c
82 key press 0x1c
270 key down 0xdd
271 char w
272 char i
273 char n
275 key up 0xdd
330 key press 0x1c
)";

TEST(StaffRollRun, AfterTheWonBattleTheCreditsRollFromTheirFirstLine) {
  // Two seconds into the roll: its lines stand lit across the middle of the black screen.
  const e2e::game_run_t run = e2e::play_sample("staff_roll_after_the_battle", 390, kStoryWonAtOnce,
                                               {.settings = "[main]\nBtlDevConsole=dword:1\n"});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  ASSERT_TRUE(e2e::logged_in_order(
      run.log, {"cinema: movie", "@WIN", "battle: result 1", "trial: the battle is won", "trial: ending", "Frames: "}));
  EXPECT_EQ(run.log.find("trial: staff roll over"), std::string::npos) << run.log;
  e2e::Picture shot;
  ASSERT_TRUE(shot.Read(run.home / "shot.bmp"));
  EXPECT_GT(shot.Lit(shot.height / 4, shot.height * 3 / 4), 2000);
}

}  // namespace
