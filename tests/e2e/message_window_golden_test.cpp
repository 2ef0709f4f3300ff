// The sample game's first page in the message window, fully revealed, drawn headless at a fixed step:
// the whole screen is compared with its golden picture.
#include <gtest/gtest.h>

#include <string>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

TEST(MessageWindowGolden, TheFirstPageOfTheSample) {
  const e2e::game_run_t run = e2e::play_sample("message_window_golden", 90, "", {.screenshot = "shot.png"});
  const std::filesystem::path shot = run.home / "shot.png";
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(shot, &picture)) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/message_window_first_page.png"));
}

}  // namespace
