// The system menu in the sample game: F6 opens it over the page (drawn over the darkened, blurred
// copy of the page, compared with its golden picture); its quit entry asks and "No" returns to the
// game; Esc closes the menu, and Esc on the page still hides the message window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/game_run.h"
#include "e2e/picture.h"
#include "support/golden.h"

namespace {

e2e::game_run_t PlaySystemMenu(const std::string& name, int frames, const std::string& input, const std::string& shot) {
  return e2e::play_sample("system_menu_" + name, frames, input, {.fixed_step = "0.05", .screenshot = shot});
}

TEST(SystemMenuRun, F6OpensTheMenuOverThePage) {
  const e2e::game_run_t run = PlaySystemMenu("open", 200, "100 key press 0x1C\n150 key press 0x40\n", "shot.png");
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_NE(run.log.find("System menu: opened"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(run.home / "shot.png", &picture)) << run.output;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/system_menu_over_page.png"));
}

TEST(SystemMenuRun, TheQuitEntryAsksAndNoReturnsToTheGame) {
  const std::string input =
      "100 key press 0x40\n"                      // F6
      "110 key press 0xD0\n120 key press 0xD0\n"  // down to "ゲーム終了"
      "130 key press 0xD0\n140 key press 0xD0\n"
      "150 key press 0xD0\n160 key press 0x1C\n"  // decide: the quit question
      "180 key press 0x31\n"                      // N: no
      "200 key press 0x01\n";                     // Esc closes the menu
  const e2e::game_run_t run = PlaySystemMenu("quit_no", 240, input, "shot.bmp");
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  ASSERT_TRUE(e2e::logged_in_order(run.log, {"System menu: opened", "Message box: answer 7", "System menu: closed"}));
  EXPECT_NE(run.log.find("Frames: 240"), std::string::npos) << run.log;  // the game ran on to the end
}

TEST(SystemMenuRun, EscOnThePageStillHidesTheMessageWindow) {
  const std::string window_input = "100 key press 0x40\n130 key press 0x01\n";
  const e2e::game_run_t shown = PlaySystemMenu("esc_shown", 200, window_input, "shot.bmp");
  const e2e::game_run_t hidden = PlaySystemMenu("esc_hidden", 200, window_input + "160 key press 0x01\n", "shot.bmp");
  ASSERT_EQ(shown.exit_code, 0) << shown.output;
  ASSERT_EQ(hidden.exit_code, 0) << hidden.output;
  EXPECT_NE(shown.log.find("System menu: closed"), std::string::npos) << shown.log;
  e2e::Picture with_window, without_window;
  ASSERT_TRUE(with_window.Read(shown.home / "shot.bmp"));
  ASSERT_TRUE(without_window.Read(hidden.home / "shot.bmp"));
  // The window's text row is lit only while the window shows.
  EXPECT_GT(with_window.LitIn(200, 560, 1000, 640), 300);
  EXPECT_LT(without_window.LitIn(200, 560, 1000, 640), 50);
}

}  // namespace

namespace {

// The settings entry closes the menu and opens the display settings, which switch to full screen
// and back to a window, resetting the device each time; the run ends in order.
TEST(SystemMenuRun, TheDisplaySettingsSwitchToFullScreenAndBack) {
  const std::string input =
      "100 key press 0x40\n"                                          // F6
      "110 key press 0xD0\n120 key press 0xD0\n130 key press 0xD0\n"  // down to "環境設定"
      "140 key press 0x1C\n"                                          // the display settings
      "160 key press 0xD0\n170 key press 0x1C\n"                      // full screen
      "190 key press 0xC8\n200 key press 0x1C\n";                     // window
  const e2e::game_run_t run = PlaySystemMenu("display", 230, input, "shot.bmp");
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  const std::size_t full = run.log.find("Display settings: mode 1 set");
  const std::size_t window = run.log.find("Display settings: mode 0 set");
  ASSERT_NE(full, std::string::npos) << run.log;
  ASSERT_NE(window, std::string::npos) << run.log;
  EXPECT_LT(full, window);
  // Each switch resets the device into its mode.
  const std::size_t full_reset = run.log.find("Device reset to 1280 x 720, full screen: done");
  const std::size_t window_reset = run.log.find("Device reset to 1280 x 720, windowed: done");
  ASSERT_NE(full_reset, std::string::npos) << run.log;
  ASSERT_NE(window_reset, std::string::npos) << run.log;
  EXPECT_LT(full_reset, full);
  EXPECT_LT(full, window_reset);
}

}  // namespace

namespace {

// The display settings' voice page: the first character's volume goes round from full to 0, then
// its switch goes off; both are logged as set.
TEST(SystemMenuRun, TheVoicePageSetsACharactersVolumeAndSwitch) {
  const std::string input =
      "100 key press 0x40\n"                                          // F6
      "110 key press 0xD0\n120 key press 0xD0\n130 key press 0xD0\n"  // down to "環境設定"
      "140 key press 0x1C\n"                                          // the display settings
      "160 key press 0xD0\n170 key press 0xD0\n180 key press 0xD0\n"  // down to "ボイス設定"
      "190 key press 0x1C\n"                                          // the voice page
      "210 key press 0x1C\n"                                          // the first volume: 0
      "220 key press 0xD0\n230 key press 0x1C\n";                     // its switch: off
  const e2e::game_run_t run = PlaySystemMenu("voices", 260, input, "shot.bmp");
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"Voice settings: MENS at 0%, on", "Voice settings: MENS at 0%, off"}))
      << run.log;
}

}  // namespace
