// The pad's button 3 toggles skip mode, as F3 does, headless at a fixed step: over a story of many
// pages (unread pages skip too), a press sets the pages racing and a second press stops them; a run
// without the press stays on its first page. The settings file's pad map, played.
#include <gtest/gtest.h>

#include <string>

#include "e2e/game_run.h"

namespace {

const char kLongStory[] =
    "scenario(\"trial\", {\n"
    "  top = function()\n"
    "    for n = 1, 1000 do\n"
    "      say(\"Narrator\", \"Page \" .. n .. \" of the long story.\")\n"
    "      print(\"page \" .. n)\n"
    "      page(n)\n"
    "    end\n"
    "  end,\n"
    "})\n";

struct played_t {
  int last_page = 0;  // the number of the last "page N" the story logged
  std::string log;
};

played_t Play(const std::string& name, int frames, const std::string& input,
              const std::string& settings = "[main]\nMsgSkipUnseen=dword:1\n") {
  const std::filesystem::path home = e2e::fresh_home("pad_skip_" + name);
  const e2e::game_run_t run = e2e::play_sample_in(home, frames, input,
                                                  {.backend = "null",
                                                   .screenshot = "",
                                                   .settings = settings,
                                                   .game = e2e::sample_game_with_trial(home, kLongStory)});
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  const std::size_t at = run.log.rfind("\npage ");
  return {at == std::string::npos ? 0 : std::stoi(run.log.substr(at + 6)), run.log};
}

int LastPage(const std::string& name, int frames, const std::string& input) {
  return Play(name, frames, input).last_page;
}

TEST(PadSkip, ButtonThreeTogglesSkipModeOnAndOff) {
  const std::string pad = "2 pad add\n";
  EXPECT_EQ(LastPage("none", 60, pad), 1);
  const int on = LastPage("on", 60, pad + "10 pad press 3\n");
  EXPECT_GT(on, 30) << "skip mode sets the pages racing";
  // Pressed again at frame 30: the pages stop there, however long the run goes on.
  const std::string twice = pad + "10 pad press 3\n30 pad press 3\n";
  const int stopped = LastPage("off", 60, twice);
  EXPECT_GT(stopped, 10);
  EXPECT_LT(stopped, on);
  EXPECT_EQ(LastPage("off_later", 90, twice), stopped);
  // Button 2 only skips while held: its press passes at most a page or two.
  EXPECT_LE(LastPage("held_button", 60, pad + "10 pad press 2\n"), 3);
}

// The pad map of the settings file as played: a cancel on a free button hides the window (the
// advance then only shows it again, the page stays), the documented -1 leaves the rest of the file
// in force, and a cancel on the held skip's button is said in the log and skips.
TEST(PadSkip, ThePadMapOfTheSettingsFileAsPlayed) {
  const std::string pad = "2 pad add\n";
  const std::string advance = "40 pad press 0\n";
  EXPECT_EQ(LastPage("advance", 60, pad + advance), 2);
  const played_t hidden = Play("cancel_5", 60, pad + "30 pad press 5\n" + advance, "[custom]\nPadCancel=dword:5\n");
  EXPECT_EQ(hidden.last_page, 1) << "the advance showed the hidden window again";
  EXPECT_EQ(hidden.log.find("PadCancel"), std::string::npos) << hidden.log;

  // MsgSkipUnseen after the -1 still counts: the skip toggle races through the unread pages.
  const played_t none = Play("cancel_none", 60, pad + "10 pad press 3\n",
                             "[custom]\nPadCancel=dword:-1\n[main]\nMsgSkipUnseen=dword:1\n");
  EXPECT_GT(none.last_page, 30);
  EXPECT_EQ(none.log.find("skipped."), std::string::npos) << none.log;

  const played_t shadowed = Play("cancel_2", 60, pad + "30 pad press 2\n", "[custom]\nPadCancel=dword:2\n");
  EXPECT_NE(shadowed.log.find("PadCancel is 2, the held skip's button: it skips the page and never hides the "
                              "message window."),
            std::string::npos)
      << shadowed.log;
  EXPECT_GE(shadowed.last_page, 2);
}

}  // namespace
