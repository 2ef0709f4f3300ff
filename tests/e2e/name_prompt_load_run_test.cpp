// A game loaded, or reset by the way back to the title, while the name prompt is open: the prompt
// of the game left behind ends with it, so the keys reach the button bar of the game that follows.
// Right puts the pointer on QLOAD and Enter asks the quick-load question, as it does in a game that
// never had a prompt open; a prompt still counted open would leave the bar deaf and Enter would turn
// the page instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/game_run.h"

namespace {

namespace fs = std::filesystem;

// A save point, a page, then the name prompt; the way back to the title comes to the save point
// again.
constexpr const char* kPromptAfterAPage = R"(scenario("trial", {
top = function() jump("named") end,
restart = function()
  print("trial: restart")
  jump("named")
end,
named = function()
  _save("named", "", false)
  say("Narrator", "A name is asked on the next page.")
  page(1)
  print("trial: asking a name")
  _input_text("Your name?", "")
  coroutine.yield(nil)
  local accepted, name = _inputed_text()
  print(("trial: name %s %s"):format(tostring(accepted), tostring(name)))
  say("Narrator", "Welcome, " .. tostring(name) .. ".")
  page(2)
  _QuitGame(true)
end,
})
)";

// Page 1 ends with a click and the prompt opens; the pointer goes to the bar's right end, beside
// QLOAD, and F7 saves the quick slot while the prompt is open.
constexpr const char* kPromptOpenAndSaved =
    "20 click 640 650\n"
    "30 mouse move 1275 710\n"
    "50 key press 0x41\n";

// On page 1 of the game that follows: the pointer, which the menus and the question took to their
// buttons, goes back beside QLOAD; Right puts it on QLOAD, Enter asks the quick-load question and N
// answers no.
constexpr const char* kQuickLoadByTheBar =
    "230 mouse move 1270 705\n"
    "280 key press 0xCD\n"
    "300 key press 0x1C\n"
    "320 key press 0x31\n";

TEST(NamePromptLoadRun, AfterALoadOrTheWayBackToTheTitleTheBarTakesTheKeysAgain) {
  struct Case {
    const char* name;
    const char* ending;  // from frame 80 on, while the prompt is open: what ends the game it belongs to
    const char* ended;   // in the log when it has
  } const cases[] = {
      {"quick_load", "80 key press 0x42\n100 key press 0x15\n", "Message box: answer 6"},  // F8, Y
      // F6, then clicks: ロード opens the load screen, the first row (the quick slot) asks, Y.
      {"load_screen", "80 key press 0x40\n100 click 560 300\n130 click 480 170\n150 key press 0x15\n",
       "Message box: answer 6"},
      // F6, タイトルに戻る, Y: the game is reset and comes back to the save point.
      {"title", "80 key press 0x40\n100 click 600 390\n120 key press 0x15\n", "trial: restart"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path home = e2e::fresh_home(std::string("name_prompt_") + c.name);
    const std::string input = std::string(kPromptOpenAndSaved) + c.ending + kQuickLoadByTheBar;
    const e2e::game_run_t run =
        e2e::play_sample_in(home, 360, input, {.game = e2e::sample_game_with_trial(home, kPromptAfterAPage)});
    ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
    EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
    ASSERT_TRUE(e2e::logged_in_order(run.log, {"page 1", "trial: asking a name", c.ended}));
    // The game that follows waits on page 1; the bar takes Right and Enter and the question is
    // answered no: the page stays and the prompt is not asked again.
    const std::string after = run.log.substr(run.log.find(c.ended));
    EXPECT_TRUE(
        e2e::logged_in_order(after, {"page 1", "Button bar: QLOAD asks for the quick load", "Message box: answer 7"}));
    EXPECT_EQ(after.find("trial: asking a name"), std::string::npos) << after;
  }
}

}  // namespace
