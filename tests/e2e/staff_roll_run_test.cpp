// The staff roll is timed by its music's position. Without a sound device the music plays on a
// silent output in real time, or on the game clock in runs with a fixed step, so the roll runs to its
// end and the script goes on, as with sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_run.h"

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

}  // namespace
