// The pad's button 3 toggles skip mode, as F3 does, headless at a fixed step: over a story of many
// pages (unread pages skip too), a press sets the pages racing and a second press stops them; a run
// without the press stays on its first page.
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

// The number of the last "page N" the story logged in a run of `frames` frames with `input`.
int LastPage(const std::string& name, int frames, const std::string& input) {
  const std::filesystem::path home = e2e::fresh_home("pad_skip_" + name);
  const e2e::game_run_t run = e2e::play_sample_in(home, frames, input,
                                                  {.backend = "null",
                                                   .screenshot = "",
                                                   .settings = "[main]\nMsgSkipUnseen=dword:1\n",
                                                   .game = e2e::sample_game_with_trial(home, kLongStory)});
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  const std::size_t at = run.log.rfind("\npage ");
  return at == std::string::npos ? 0 : std::stoi(run.log.substr(at + 6));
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

}  // namespace
