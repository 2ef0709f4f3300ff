// The top-level menus over the name prompt take the keys: Backspace and Escape close them, Enter
// picks their entries and answers their questions, and what is typed goes to them; the prompt waits
// beneath with its text as it was and, once the menus are gone, takes the rest of the name and
// Enter as it did before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/game_run.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNameTrialUnderMenus = R"(scenario("trial", { top = function()
  print("trial: asking a name")
  _input_text("Your name?", "")
  coroutine.yield(nil)
  local accepted, name = _inputed_text()
  print(("trial: name %s %s"):format(tostring(accepted), tostring(name)))
  say("Narrator", "Welcome, " .. tostring(name) .. ".")
  page(1)
  _QuitGame(true)
end })
)";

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
  const fs::path home = e2e::fresh_home("name_prompt_menu");
  const e2e::game_run_t run = e2e::play_sample_in(home, 520, kMenusOverThePrompt,
                                                  {.game = e2e::sample_game_with_trial(home, kNameTrialUnderMenus)});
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

}  // namespace
