// The sample's 3D scene run headless: the walker runs with the arrow keys (the screenshot matches
// its golden picture), and a right click hands the screen back to the script, which reads 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_run.h"
#include "e2e/picture.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

// A copy of the sample game whose first script goes straight to the walk scene and says when it is
// back.
fs::path WalkGame(const fs::path& home) {
  return e2e::sample_game_with_trial(
      home, "scenario(\"trial\", { top = function() call(\"walk\", \"top\") print(\"trial: after the walk\") end })\n");
}

e2e::game_run_t PlayWalk(const fs::path& home, int frames, const std::string& input) {
  const fs::path events = home / "events.txt";
  std::ofstream(events) << input;
  return e2e::run_game(
      {"--headless", "--game", WalkGame(home).string(), "--fixed-step", "0.0333333", "--frames", std::to_string(frames),
       "--input", events.string(), "--screenshot", (home / "shot.png").string()},
      home);
}

TEST(WalkSceneRun, TheWalkerRunsWithTheArrowKeys) {
  const fs::path home = e2e::fresh_home("walk_scene_runs");
  // Two seconds of the right arrow, then the last frame is the screenshot.
  const e2e::game_run_t run = PlayWalk(home, 100, "40 key down 0xCD\n");
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("error"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(home / "shot.png", &picture)) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/walk_scene.png"));
}

TEST(WalkSceneRun, ARightClickReturnsToTheScript) {
  const fs::path home = e2e::fresh_home("walk_scene_returns");
  const e2e::game_run_t run = PlayWalk(home, 80, "30 mouse move 640 360\n40 mouse press right\n");
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  const std::size_t result = run.log.find("walk: result 1");
  ASSERT_NE(result, std::string::npos) << run.log;
  EXPECT_NE(run.log.find("trial: after the walk", result), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("error"), std::string::npos) << run.log;
}

// A picture shown before the 3D scene is gone when the scene hands the screen back: the scenario's
// screen was cleared for the scene. The pages after it show the window over an empty screen.
TEST(WalkSceneRun, ThePictureShownBeforeTheSceneIsGoneOnThePagesAfterIt) {
  constexpr const char* kTrial = R"(scenario("trial", { top = function()
    _layer("dawn", "BG", 0, 0, 0, 0, 0, 40, 22.5)
    say("Narrator", "Before the scene.")
    page(1)
    call("walk", "top")
    say("Narrator", "After the scene.")
    page(2)
    print("trial: on")
    say("Narrator", "And on.")
    page(3)
  end })
)";
  struct Case {
    const char* name;
    int frames;
    const char* input;
    bool picture;
  };
  // Enter ends the first page; a right click leaves the scene; Enter ends the page after it.
  const Case cases[] = {
      {"before", 30, "", true},
      {"after", 150, "40 key press 0x1C\n80 mouse move 640 360\n90 mouse press right\n120 key press 0x1C\n", false},
  };
  for (const Case& c : cases) {
    const fs::path home = e2e::fresh_home(std::string("walk_scene_picture_") + c.name);
    const fs::path events = home / "events.txt";
    std::ofstream(events) << c.input;
    const e2e::game_run_t run =
        e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, kTrial).string(), "--fixed-step",
                       "0.0333333", "--frames", std::to_string(c.frames), "--input", events.string(), "--screenshot",
                       (home / "shot.bmp").string()},
                      home);
    ASSERT_EQ(run.exit_code, 0) << c.name << run.output << run.log;
    if (!c.picture) {
      EXPECT_TRUE(e2e::logged_in_order(run.log, {"walk: result 1", "trial: on"})) << run.log;
    }
    e2e::Picture shot;
    ASSERT_TRUE(shot.Read(home / "shot.bmp")) << c.name;
    // Above the message window: the dawn's tiles, or nothing.
    const int lit = shot.LitIn(0, 0, 1280, 400);
    if (c.picture) {
      EXPECT_GT(lit, 50000) << c.name;
    } else {
      EXPECT_LT(lit, 500) << c.name;
    }
  }
}

}  // namespace
