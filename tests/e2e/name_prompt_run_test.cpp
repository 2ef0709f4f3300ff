// A game that asks the player's name: the text input screen stands over the scene, drawn over it
// each frame, takes the typed name with Enter, and the story goes on with it. The top-level menus
// over the prompt take the keys while the prompt waits beneath with its text; a load, or the way
// back to the title, ends the prompt of the game left behind, so the keys reach the button bar of
// the game that follows.
#include <gtest/gtest.h>

#include <string>

#include "e2e/battle_trial.h"
#include "e2e/game_run.h"

namespace {

// The body of a label that asks a name, logs the answer, greets the player by it on page `page` and
// quits.
std::string AskANameAndGreet(int page) {
  return R"(  print("trial: asking a name")
  _input_text("Your name?", "")
  coroutine.yield(nil)
  local accepted, name = _inputed_text()
  print(("trial: name %s %s"):format(tostring(accepted), tostring(name)))
  say("Narrator", "Welcome, " .. tostring(name) .. ".")
  page()" +
         std::to_string(page) + R"()
  _QuitGame(true)
)";
}

// A copy of the sample whose first script asks a name, greets the player by it and quits.
const std::string kNameTrial = "scenario(\"trial\", { top = function()\n" + AskANameAndGreet(1) + "end })\n";

// A save point, a page, then the name prompt; the way back to the title comes to the save point
// again.
const std::string kPromptAfterAPage = R"(scenario("trial", {
top = function() jump("named") end,
restart = function()
  print("trial: restart")
  jump("named")
end,
named = function()
  _save("named", "", false)
  say("Narrator", "A name is asked on the next page.")
  page(1)
)" + AskANameAndGreet(2) + R"(end,
})
)";

// The prompt stays open over some frames before the name is typed, then Enter takes it and, on the
// greeting's page, goes on.
constexpr const char* kTyping =
    "20 char K\n"
    "21 char a\n"
    "22 char i\n"
    "40 key press 0x1C\n"
    "80 key press 0x1C\n";

TEST(NamePromptRun, ANameIsAskedTypedAndTheStoryGoesOnWithIt) {
  const e2e::game_run_t run = e2e::play_trial("name_prompt", kNameTrial, 200, kTyping).run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"trial: asking a name", "trial: name 1 Kai", "page 1"}));
}

// "Kai" is typed, then the system menu opens four times over the prompt (F6):
// - Backspace, the menu's cancel, closes it;
// - an "x" is typed, Up goes to 戻る and Enter picks it;
// - Enter picks セーブ, Enter on a slot asks (no save point yet) and Escape answers, Escape leaves
//   the save screen and Escape the menu;
// - Down to ゲーム終了, Enter asks, Escape answers no and Escape closes the menu.
// Then "ra" and Enter answer the prompt, and Enter ends the greeting's page.
constexpr const char* kMenusOverThePrompt =
    "20 char K\n21 char a\n22 char i\n"
    "40 key press 0x40\n60 key press 0x0E\n"
    "80 key press 0x40\n90 char x\n100 key press 0xC8\n120 key press 0x1C\n"
    "140 key press 0x40\n160 key press 0x1C\n190 key press 0x1C\n"
    "220 key press 0x01\n250 key press 0x01\n280 key press 0x01\n"
    "300 key press 0x40\n310 key press 0xD0\n320 key press 0xD0\n330 key press 0xD0\n340 key press 0xD0\n"
    "350 key press 0xD0\n360 key press 0x1C\n380 key press 0x01\n400 key press 0x01\n"
    "430 char r\n431 char a\n450 key press 0x1C\n"
    "480 key press 0x1C\n";

std::size_t Count(const std::string& log, const std::string& text) {
  std::size_t n = 0;
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

TEST(NamePromptMenuRun, TheMenusOverThePromptTakeTheKeysAndThePromptWaits) {
  const e2e::game_run_t run = e2e::play_trial("name_prompt_menu", kNameTrial, 520, kMenusOverThePrompt).run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_EQ(Count(run.log, "System menu: opened"), 4u) << run.log;
  EXPECT_EQ(Count(run.log, "System menu: closed"), 4u) << run.log;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"trial: asking a name", "System menu: opened", "Message box: answer 1", "Message box: answer 7"}));
  // The prompt is answered once, after the last menu closed, with the text typed around the menus.
  const std::size_t last_closed = run.log.rfind("System menu: closed");
  ASSERT_NE(last_closed, std::string::npos);
  EXPECT_TRUE(e2e::logged_in_order(run.log.substr(last_closed), {"trial: name 1 Kaira", "page 1"}));
  EXPECT_EQ(Count(run.log, "trial: name "), 1u) << run.log;
}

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
    const std::string input = std::string(kPromptOpenAndSaved) + c.ending + kQuickLoadByTheBar;
    const e2e::game_run_t run =
        e2e::play_trial(std::string("name_prompt_") + c.name, kPromptAfterAPage, 360, input).run;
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
