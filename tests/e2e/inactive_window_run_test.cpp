// The game window losing the focus, headless at a fixed step, with pages that end by themselves in
// auto mode: with PauseInactive set the frames stand still from the focus loss to the focus gain (the
// pages' countdowns with them) and the story is as far as a run shorter by that time; without the
// setting the story goes on behind the other window. A headless run without focus events is active.
#include <gtest/gtest.h>

#include <string>

#include "e2e/game_run.h"

namespace {

const char kAutoStory[] =
    "scenario(\"trial\", {\n"
    "  top = function()\n"
    "    for n = 1, 100 do\n"
    "      say(\"Narrator\", \"Page \" .. n .. \".\")\n"
    "      print(\"page \" .. n)\n"
    "      page(n)\n"
    "    end\n"
    "  end,\n"
    "})\n";

constexpr int kLost = 40, kGained = 100;  // frames of the focus events

// The number of the last "page N" the story logged in a run of `frames` frames; F4 turns auto mode
// on at frame 3.
int LastPage(const std::string& name, int frames, const std::string& input, int pause_inactive) {
  const std::filesystem::path home = e2e::fresh_home("inactive_window_" + name);
  const e2e::game_run_t run =
      e2e::play_sample_in(home, frames, "3 key press 0x3E\n" + input,
                          {.backend = "null",
                           .screenshot = "",
                           .settings = "[main]\nPauseInactive=dword:" + std::to_string(pause_inactive) + "\n",
                           .game = e2e::sample_game_with_trial(home, kAutoStory)});
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  const std::size_t at = run.log.rfind("\npage ");
  return at == std::string::npos ? 0 : std::stoi(run.log.substr(at + 6));
}

TEST(InactiveWindow, PauseInactiveStopsThePagesUntilTheFocusComesBack) {
  const std::string focus = std::to_string(kLost) + " focus lost\n" + std::to_string(kGained) + " focus gained\n";
  constexpr int kFrames = 240;
  const int active = LastPage("active", kFrames, "", 1);
  const int shorter = LastPage("shorter", kFrames - (kGained - kLost), "", 1);
  ASSERT_GT(active, shorter) << "auto mode moves the pages on";
  EXPECT_EQ(LastPage("paused", kFrames, focus, 1), shorter);
  EXPECT_EQ(LastPage("behind", kFrames, focus, 0), active);
}

}  // namespace
