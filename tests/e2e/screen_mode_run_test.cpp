// Alt+Enter switches between a window and full screen and never reaches the game as Enter; the
// choice of full screen is kept in the settings file across a clean quit, and the next start opens
// in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/game_run.h"

namespace {

namespace fs = std::filesystem;

// How many times the log says the device went to the screen mode.
int Count(const std::string& log, const std::string& text) {
  int n = 0;
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

TEST(ScreenModeRun, AltEnterGoesFullScreenWithoutEndingThePageAndTheNextStartKeepsIt) {
  const fs::path home = e2e::fresh_home("screen_mode_alt_enter");
  // On the first page: left Alt held, Enter pressed (with the keypad's Enter too), Alt let go.
  const e2e::game_run_t first = e2e::play_sample_in(
      home, 120, "60 key down 0x38\n62 key press 0x1C\n66 key press 0x9C\n68 key press 0x1C\n70 key up 0x38\n",
      {.screenshot = ""});
  ASSERT_EQ(first.exit_code, 0) << first.output << first.log;
  EXPECT_NE(first.log.find("full screen: done"), std::string::npos) << first.log;
  // Three presses, three switches: full screen, a window, full screen again.
  EXPECT_EQ(Count(first.log, "full screen: done"), 2) << first.log;
  EXPECT_EQ(first.log.find("page 2"), std::string::npos) << first.log;  // no Enter reached the page
  const std::string settings = e2e::read_file(e2e::settings_file(home));
  EXPECT_NE(settings.find("FullScreen=dword:1"), std::string::npos) << settings;

  // The next start opens in full screen; Enter alone is Enter again.
  const e2e::game_run_t second = e2e::play_sample_in(home, 120, "60 key press 0x1C\n", {.screenshot = ""});
  ASSERT_EQ(second.exit_code, 0) << second.output << second.log;
  const std::string log = second.log.substr(second.log.rfind("Product:"));  // the log file goes on
  EXPECT_TRUE(e2e::logged_in_order(log, {"full screen: done", "page 1", "page 2"}));
}

}  // namespace
