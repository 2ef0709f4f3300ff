// The sample game at its title: the title screen as it shows (compared with its golden picture), and
// a whole play from "new game" through the story and the staff roll back to the title.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

std::vector<std::string> Args(const std::filesystem::path& home, int frames) {
  return {"--headless",           "--game",       std::string(SORVANE_BINARY_DIR) + "/game",
          "--fixed-step",         "0.0333333",    "--frames",
          std::to_string(frames), "--screenshot", (home / "shot.png").string()};
}

TEST(TitleRun, TheTitleShowsItsButtons) {
  const std::filesystem::path home = e2e::fresh_home("title_shows");
  // Two seconds: the logo has faded in and the buttons have slid into place.
  const e2e::game_run_t run = e2e::run_game(Args(home, 60), home, {.start_at_title = true});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_NE(run.log.find("title: top"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("trial: story"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(home / "shot.png", &picture)) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/title_screen.png"));
}

TEST(TitleRun, NewGamePlaysTheStoryToTheStaffRollAndBackToTheTitle) {
  const std::filesystem::path home = e2e::fresh_home("title_new_game");
  // "New game", then Control held (the story's pages run on) and Enter now and then (the choice).
  std::ofstream input(home / "input.txt");
  input << "2 click 640 360\n4 mouse move 0 0\n10 key down 0x1D\n";
  for (int frame = 20; frame < 900; frame += 8) input << frame << " key press 0x1C\n";
  input.close();
  std::vector<std::string> args = Args(home, 1200);
  args.push_back("--input");
  args.push_back((home / "input.txt").string());
  const e2e::game_run_t run = e2e::run_game(args, home, {.start_at_title = true});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;

  std::size_t at = 0;
  for (const char* step : {"title: top", "scenario: title at newgame", "title: chosen 1", "trial: story", "page 1",
                           "scenario: belongings at top", "trial: ending", "trial: staff roll over", "title: top"}) {
    const std::size_t found = run.log.find(step, at);
    ASSERT_NE(found, std::string::npos) << step << " after " << at << "\n" << run.log;
    at = found + 1;
  }
  // The pictures the story showed are seen: the gallery's flag file keeps them.
  EXPECT_TRUE(std::filesystem::exists(run.user_folder / "save" / "save200.dat"));
}

}  // namespace
