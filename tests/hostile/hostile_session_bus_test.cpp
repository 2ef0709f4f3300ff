// The task-tray disguise over a session bus that stops answering the game's connection: F1 shows the
// black screen once the bus's deadline has passed (the log says why), and a stop request while the
// icon stands on a bus that has stopped answering ends the game as a normal quit does, writing the
// settings. Each run has a deadline well inside the test's time.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/game_run.h"
#include "support/session_bus.h"

namespace {

constexpr const char* kTrayDisguise = "[main]\nWindowDisguiseType=dword:3\n";

// The bus stops answering while the title shows (before it, the display's own start would wait on
// it): F1 then shows the black screen once the deadline has passed, and the run ends as usual.
TEST(HostileSessionBus, F1OverABusThatStoppedAnsweringShowsTheBlackScreenAndTheRunEndsAsUsual) {
  session_bus::private_bus_t bus;
  if (bus.address().empty()) GTEST_SKIP() << bus.error();
  const std::filesystem::path home = e2e::fresh_home("hostile_bus_stopped_before_f1");
  const e2e::run_setup_t setup{.start_at_title = true, .deadline_seconds = 60, .session_bus_address = bus.address()};
  e2e::started_game_t started = e2e::start_game(
      e2e::sample_args(home, 700, "600 key press 0x3B\n", {.screenshot = "", .settings = kTrayDisguise}), home,
      setup);  // F1 at frame 600
  ASSERT_GT(started.pid, 0) << started.run.output;
  const bool at_title = e2e::wait_for_log(started, "title: top", 60);
  bus.stop_answering();
  const e2e::game_run_t run = e2e::wait_game(started, 60);
  ASSERT_TRUE(at_title) << run.output << run.log;
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"title: top", "Notification area: no session bus (Hello: no answer within 2000 ms)",
                "Disguise: no notification area; the black screen is shown instead.", "Disguise: black screen shown",
                "Frames: 700"}));
  EXPECT_NE(e2e::read_file(e2e::settings_file(home)).find("SafetyQuit=dword:0"), std::string::npos);
}

TEST(HostileSessionBus, AStopRequestWhileTheIconStandsOnABusThatStoppedAnsweringEndsTheGameCleanly) {
  session_bus::private_bus_t bus;
  if (bus.address().empty()) GTEST_SKIP() << bus.error();
  session_bus::watcher_t panel(bus.address(), session_bus::watcher_t::action_t::kNothing);
  ASSERT_TRUE(panel.ready());
  const std::filesystem::path home = e2e::fresh_home("hostile_bus_stopped_at_quit");
  const e2e::run_setup_t setup{.deadline_seconds = 60, .session_bus_address = bus.address()};
  e2e::started_game_t started = e2e::start_game(
      e2e::sample_args(home, 100000, "100 key press 0x3B\n", {.screenshot = "", .settings = kTrayDisguise}), home,
      setup);
  ASSERT_GT(started.pid, 0) << started.run.output;
  const bool hidden = e2e::wait_for_log(started, "Disguise: task tray shown", 60);
  // The panel has read the icon: the bus stops answering, and the game is asked to stop.
  for (int i = 0; i < 500 && !panel.done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  bus.stop_answering();
  kill(started.pid, SIGTERM);
  const e2e::game_run_t run = e2e::wait_game(started, 30);
  ASSERT_TRUE(hidden) << run.output << run.log;
  EXPECT_TRUE(panel.done());
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(
      e2e::logged_in_order(run.log, {"Notification area: icon shown as org.kde.StatusNotifierItem-",
                                     "Stop requested: the main loop ends.", "Notification area: icon removed"}));
  EXPECT_EQ(run.log.find("the program is ended"), std::string::npos) << run.log;
  EXPECT_NE(e2e::read_file(e2e::settings_file(home)).find("SafetyQuit=dword:0"), std::string::npos);
}

// A bus that takes the connection and never answers from the very start: the display's own start
// would wait on it with no limit of the game's, so the game tries the bus first and, finding it
// silent, keeps it away. The run starts, F1 shows the black screen, and the run ends as usual, well
// inside a deadline shorter than the display library's own wait on the bus.
TEST(HostileSessionBus, ABusSilentFromTheStartIsKeptAwayAndF1ShowsTheBlackScreen) {
  session_bus::silent_socket_t silent;
  ASSERT_FALSE(silent.address().empty());
  const std::filesystem::path home = e2e::fresh_home("hostile_bus_silent_from_start");
  const e2e::run_setup_t setup{.deadline_seconds = 20, .session_bus_address = silent.address()};
  const e2e::game_run_t run = e2e::run_game(
      e2e::sample_args(home, 200, "100 key press 0x3B\n", {.screenshot = "", .settings = kTrayDisguise}), home, setup);
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"Session bus: the session bus at " + silent.address() + " does not answer",
                                             "Notification area: no session bus",
                                             "Disguise: no notification area; the black screen is shown instead.",
                                             "Disguise: black screen shown", "Frames: 200"}))
      << run.log;
}

}  // namespace
