// The sample game's first page in the message window, fully revealed, drawn headless at a fixed step:
// the whole screen is compared with its golden picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

TEST(MessageWindowGolden, TheFirstPageOfTheSample) {
  const std::filesystem::path home = e2e::fresh_home("message_window_golden");
  const std::filesystem::path shot = home / "shot.png";
  const std::vector<std::string> args = {"--headless",   "--game",       std::string(SORVANE_BINARY_DIR) + "/game",
                                         "--fixed-step", "0.0333333",    "--frames",
                                         "90",           "--screenshot", shot.string()};
  const e2e::game_run_t run = e2e::run_game(args, home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(shot, &picture)) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/message_window_first_page.png"));
}

}  // namespace
