// The screen image key in a headless run: Print Screen saves the screen into the user folder's "ss"
// while the story's system flag 13 allows it and says in the log that, without an online service,
// it is not posted; once the story clears the flag the key takes nothing, and the story goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kImageTrial = R"(scenario("trial", {
  top = function()
    _SetSystemFlag(13, true)
    say("Narrator", "A page worth a picture.")
    page(1)
    _SetSystemFlag(13, false)
    say("Narrator", "A page that stays private.")
    page(2)
    say("Narrator", "The last page.")
    page(3)
  end,
})
)";

// Print Screen on the first page; Enter; Print Screen on the second page; Enter.
constexpr const char* kKeys =
    "20 key press 0xB7\n"
    "40 key press 0x1C\n"
    "60 key press 0xB7\n"
    "80 key press 0x1C\n";

TEST(ScreenImageRun, PrintScreenSavesThePictureOnlyWhileFlag13AllowsIt) {
  const fs::path home = e2e::fresh_home("screen_image");
  const fs::path events = home / "events.txt";
  std::ofstream(events) << kKeys;
  const e2e::game_run_t run =
      e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, kImageTrial).string(), "--fixed-step",
                     "0.0333333", "--frames", "100", "--input", events.string()},
                    home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(
      e2e::logged_in_order(run.log, {"page 1", "Screen image: saved as ", "not posted: no online service is set.",
                                     "page 2", "Screen image: not taken; system flag 13", "page 3"}))
      << run.log;
  std::vector<fs::path> pictures;
  if (fs::exists(run.user_folder / "ss"))
    for (const fs::directory_entry& e : fs::directory_iterator(run.user_folder / "ss")) pictures.push_back(e.path());
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].extension(), ".png");
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(pictures[0], &picture));
  EXPECT_EQ(picture.width, 1280);
  EXPECT_EQ(picture.height, 720);
}

}  // namespace
