// A game that asks the player's name: the text input screen stands over the scene, drawn over it
// each frame, takes the typed name with Enter, and the story goes on with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/game_run.h"

namespace {

namespace fs = std::filesystem;

// A copy of the sample whose first script asks a name, greets the player by it and quits.
constexpr const char* kNameTrial = R"(scenario("trial", { top = function()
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

// The prompt stays open over some frames before the name is typed, then Enter takes it and, on the
// greeting's page, goes on.
constexpr const char* kTyping =
    "20 char K\n"
    "21 char a\n"
    "22 char i\n"
    "40 key press 0x1C\n"
    "80 key press 0x1C\n";

TEST(NamePromptRun, ANameIsAskedTypedAndTheStoryGoesOnWithIt) {
  const fs::path home = e2e::fresh_home("name_prompt");
  const e2e::game_run_t run =
      e2e::play_sample_in(home, 200, kTyping, {.game = e2e::sample_game_with_trial(home, kNameTrial)});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"trial: asking a name", "trial: name 1 Kai", "page 1"}));
}

}  // namespace
