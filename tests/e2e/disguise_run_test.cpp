// The disguise in the sample game: F1 over the page shows the notepad (compared with its golden
// picture) and what is typed goes into the memo; F1 again asks "戻しますか？", Yes gives the page
// back as it was, and the memo file holds the typed text. The task tray hides the window behind an
// icon the desktop's panel shows (a panel of the test's own on a bus of its own), whose click brings
// the game back; without a bus the black screen stands in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/game_run.h"
#include "support/golden.h"
#include "support/session_bus.h"

namespace {

// `settings`: lines of the settings file's section "main" (none: the defaults); `bus`: the session
// bus's address (none: no bus).
e2e::game_run_t PlayDisguise(const std::string& name, int frames, const std::string& input,
                             const std::string& settings = "", const std::string& bus = "") {
  return e2e::play_sample("disguise_" + name, frames, input,
                          {.fixed_step = "0.05",
                           .screenshot = "shot.png",
                           .settings = settings.empty() ? "" : "[main]\n" + settings,
                           .setup = {.session_bus_address = bus}});
}

// Pixels where a channel differs by more than 8.
int DifferingPixels(const golden::image_t& a, const golden::image_t& b) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height + 1;
  int n = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4)
    for (std::size_t c = 0; c < 3; ++c)
      if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > 8) {
        ++n;
        break;
      }
  return n;
}

// Pixels brighter than near-black.
int Lit(const golden::image_t& p) {
  int n = 0;
  for (std::size_t i = 0; i < p.rgba.size(); i += 4)
    if (p.rgba[i] > 32 || p.rgba[i + 1] > 32 || p.rgba[i + 2] > 32) ++n;
  return n;
}

const char kTyping[] =
    "100 key press 0x3B\n"  // F1 over the page
    "110 char m\n111 char e\n112 char m\n113 char o\n"
    "114 key press 0x1C\n"  // Enter: a new line
    "116 char 7\n";

TEST(DisguiseRun, F1OverThePageShowsTheNotepadWithWhatIsTyped) {
  const e2e::game_run_t run = PlayDisguise("shown", 130, kTyping);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_NE(run.log.find("Disguise: notepad shown"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(run.home / "shot.png", &picture)) << run.output;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/disguise_notepad.png"));
  // Ended with the program, the notepad still writes its memo.
  EXPECT_EQ(e2e::read_file(run.user_folder / "memo.txt"), "memo\r\n7");
}

TEST(DisguiseRun, F1AgainAsksAndYesGivesThePageBackAsItWas) {
  const std::string input = std::string(kTyping) +
                            "130 key press 0x3B\n"   // F1: the question
                            "140 key press 0x15\n";  // Y: yes
  const e2e::game_run_t run = PlayDisguise("back", 200, input);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  // "戻しますか？" in CP932, as the log writes it.
  // The notepad is given back before the run ended, not at its end.
  ASSERT_TRUE(e2e::logged_in_order(run.log, {"Disguise: asks \"\x96\xDF\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48\"",
                                             "Disguise: answer 6", "Disguise: notepad ends", "Frames: 200"}));
  EXPECT_EQ(e2e::read_file(run.user_folder / "memo.txt"), "memo\r\n7");

  // The game stood still for the 41 frames of the disguise: the page is the page of a run of 159
  // frames without it.
  const e2e::game_run_t plain = PlayDisguise("plain", 159, "");
  ASSERT_EQ(plain.exit_code, 0) << plain.output;
  golden::image_t back, page;
  ASSERT_TRUE(golden::read_png(run.home / "shot.png", &back));
  ASSERT_TRUE(golden::read_png(plain.home / "shot.png", &page));
  EXPECT_LT(DifferingPixels(back, page), 200);
}

TEST(DisguiseRun, NoKeepsTheNotepadAndTheGameStandsStill) {
  const std::string input = std::string(kTyping) +
                            "130 key press 0x3B\n"   // F1: the question
                            "140 key press 0x31\n"   // N: no
                            "150 key press 0x40\n";  // F6: refused while disguised
  const e2e::game_run_t run = PlayDisguise("no", 160, input);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_NE(run.log.find("Disguise: answer 7"), std::string::npos) << run.log;
  // Still shown at the end of the run: it ends with the program.
  EXPECT_LT(run.log.find("Frames: 160"), run.log.find("Disguise: notepad ends")) << run.log;
  EXPECT_EQ(run.log.find("System menu: opened"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(run.home / "shot.png", &picture)) << run.output;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/disguise_notepad.png"));
}

TEST(DisguiseRun, AClickPlacesTheCaretAndTheFileMenuQuitsAfterItsQuestion) {
  const std::string input =
      "100 key press 0x3B\n104 char a\n105 char b\n"
      "106 click 13 34\n107 char X\n"  // a click between "a" and "b" puts the caret there
      "110 click 40 11\n"              // "ファイル(F)"
      "115 click 60 38\n"              // "終了(X)"
      "125 key press 0x15\n";          // Y: yes
  const e2e::game_run_t run = PlayDisguise("quit", 300, input);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  // "終了しますか？" in CP932.
  const std::size_t asked = run.log.find("Disguise: asks \"\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48\"");
  ASSERT_NE(asked, std::string::npos) << run.log;
  EXPECT_LT(asked, run.log.find("Disguise: answer 6"));
  EXPECT_EQ(run.log.find("Frames: 300"), std::string::npos) << run.log;  // it ended at once
  EXPECT_EQ(run.log.find("Message box:"), std::string::npos);            // the game's own question was not asked
  EXPECT_EQ(e2e::read_file(run.user_folder / "memo.txt"), "aXb");
}

TEST(DisguiseRun, TheSettingChoosesTheBlackScreenOrNothing) {
  const std::string input = "100 key press 0x3B\n";  // F1
  const e2e::game_run_t black = PlayDisguise("black", 110, input, "WindowDisguiseType=dword:1\n");
  const e2e::game_run_t none = PlayDisguise("none", 110, input, "WindowDisguiseType=dword:0\n");
  // The task tray without a session bus: the black screen, and the log says why.
  const e2e::game_run_t tray = PlayDisguise("tray_no_bus", 110, input, "WindowDisguiseType=dword:3\n");
  ASSERT_EQ(black.exit_code, 0) << black.output << black.log;
  ASSERT_EQ(none.exit_code, 0) << none.output << none.log;
  ASSERT_EQ(tray.exit_code, 0) << tray.output << tray.log;
  EXPECT_NE(black.log.find("Disguise: black screen shown"), std::string::npos) << black.log;
  EXPECT_EQ(none.log.find("Disguise:"), std::string::npos) << none.log;
  EXPECT_TRUE(e2e::logged_in_order(tray.log, {"Notification area: no session bus (",
                                              "Disguise: no notification area; the black screen is shown instead.",
                                              "Disguise: black screen shown", "Frames: 110"}));
  golden::image_t hidden, page, tray_hidden;
  ASSERT_TRUE(golden::read_png(black.home / "shot.png", &hidden));
  ASSERT_TRUE(golden::read_png(none.home / "shot.png", &page));
  ASSERT_TRUE(golden::read_png(tray.home / "shot.png", &tray_hidden));
  EXPECT_EQ(Lit(hidden), 0);
  EXPECT_EQ(Lit(tray_hidden), 0);
  EXPECT_GT(Lit(page), 10000);  // the page with its message window
}

// The task tray on a session bus with a panel: the window hides behind the icon the panel reads (its
// title and picture), and the panel's click brings the game back without a question; the story
// goes on to the run's end.
TEST(DisguiseRun, TheTaskTrayHidesTheGameBehindItsIconAndAClickOnItBringsItBack) {
  session_bus::private_bus_t bus;
  if (bus.address().empty()) GTEST_SKIP() << bus.error();
  session_bus::watcher_t panel(bus.address());
  ASSERT_TRUE(panel.ready());
  const e2e::game_run_t run =
      PlayDisguise("tray", 130, "100 key press 0x3B\n", "WindowDisguiseType=dword:3\n", bus.address());
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(
      e2e::logged_in_order(run.log, {"Notification area: icon shown as org.kde.StatusNotifierItem-",
                                     "Disguise: task tray shown", "Notification area: icon clicked",
                                     "Disguise: task tray ends", "Notification area: icon removed", "Frames: 130"}));
  ASSERT_TRUE(panel.done());
  const session_bus::seen_item_t seen = panel.seen();
  EXPECT_EQ(seen.error, "");
  EXPECT_TRUE(seen.clicked);
  EXPECT_FALSE(seen.title.empty());
  EXPECT_EQ(seen.tooltip_title, seen.title);
  EXPECT_EQ(seen.status, "Active");
  EXPECT_EQ(seen.width, 32);
  EXPECT_EQ(seen.height, 32);
  EXPECT_EQ(seen.pixmap.size(), 32u * 32u * 4u);
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(run.home / "shot.png", &picture));
  EXPECT_GT(Lit(picture), 10000);  // the page again
}

}  // namespace
