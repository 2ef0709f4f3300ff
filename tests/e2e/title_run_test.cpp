// The sample game at its title: the title screen as it shows (compared with its golden picture), and
// a whole play from "new game" through the story, its movie, its 3D scene and the staff roll back to the
// title.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

// The runs start at the title as the game does.
const e2e::play_options_t kTitleShot = {.screenshot = "shot.png", .setup = {.start_at_title = true}};

TEST(TitleRun, TheTitleShowsItsButtons) {
  // Two seconds: the logo has faded in and the buttons have slid into place.
  const e2e::game_run_t run = e2e::play_sample("title_shows", 60, "", kTitleShot);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_NE(run.log.find("title: top"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("trial: story"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(run.home / "shot.png", &picture)) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/title_screen.png"));
}

TEST(TitleRun, NewGamePlaysTheStoryToTheStaffRollAndBackToTheTitle) {
  // "New game", then Control held (the story's pages run on) and Enter now and then (the choice). The
  // 3D scene has come by frame 30; it waits for every key to be let go, so Control is let go before
  // Escape leaves the scene, and held again for the rest of the story.
  std::ostringstream input;
  input << "2 click 640 360\n4 mouse move 0 0\n10 key down 0x1D\n";
  input << "40 key up 0x1D\n42 key press 0x01\n48 key down 0x1D\n";
  for (int frame = 20; frame < 900; frame += 8) input << frame << " key press 0x1C\n";
  const e2e::game_run_t run = e2e::play_sample("title_new_game", 1200, input.str(), kTitleShot);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;

  std::size_t at = 0;
  for (const char* step : {"title: top", "scenario: title at newgame", "title: chosen 1", "trial: story", "page 1",
                           "scenario: belongings at top", "cinema: movie true", "scenario: walk at top",
                           "walk: result 1", "trial: ending", "trial: staff roll over", "title: top"}) {
    const std::size_t found = run.log.find(step, at);
    ASSERT_NE(found, std::string::npos) << step << " after " << at << "\n" << run.log;
    at = found + 1;
  }
  // The pictures the story showed are seen: the gallery's flag file keeps them.
  EXPECT_TRUE(std::filesystem::exists(run.user_folder / "save" / "save200.dat"));
}

}  // namespace
