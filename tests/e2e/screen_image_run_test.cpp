// The screen image key in a headless run: Print Screen saves the screen into the user folder's "ss"
// while the story's system flag 13 allows it and says in the log that, without an online service,
// it is not posted; once the story clears the flag the key takes nothing, and the story goes on.
// The sample allows it in its story, from NEW GAME and again after a load (which clears the flag),
// but not on its title screen.
#include <gtest/gtest.h>

#include <algorithm>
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

// The pictures of the run's "ss", by name.
std::vector<fs::path> Pictures(const e2e::game_run_t& run) {
  std::vector<fs::path> pictures;
  std::error_code ec;
  for (fs::directory_iterator it(run.user_folder / "ss", ec), last; !ec && it != last; it.increment(ec))
    pictures.push_back(it->path());
  std::sort(pictures.begin(), pictures.end());
  return pictures;
}

// The path a "Screen image: saved as <path>;" line names, from `from` on; empty when none.
std::string SavedPath(const std::string& log, std::size_t from = 0) {
  const std::string mark = "Screen image: saved as ";
  const std::size_t at = log.find(mark, from);
  if (at == std::string::npos) return {};
  const std::size_t start = at + mark.size();
  return log.substr(start, log.find(';', start) - start);
}

// Print Screen on the title (not allowed), NEW GAME, Print Screen on the story's first page; F7
// saves, F8 and Y load the save back, and Print Screen on the replayed page is allowed again.
TEST(ScreenImageRun, TheSampleStoryAllowsPrintScreenAfterNewGameAndALoad) {
  const std::string keys =
      "1 key press 0xB7\n"
      "2 click 640 360\n"
      "4 mouse move 0 0\n"
      "40 key press 0xB7\n"
      "50 key press 0x41\n"
      "70 key press 0x42\n"
      "90 key press 0x15\n"
      "150 key press 0xB7\n";
  const e2e::game_run_t run =
      e2e::play_sample("screen_image_sample", 170, keys, {.screenshot = "", .setup = {.start_at_title = true}});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  ASSERT_TRUE(e2e::logged_in_order(run.log, {"Screen image: not taken; system flag 13", "trial: story", "page 1",
                                             "Screen image: saved as ", "Message box: answer 6"}));
  const std::size_t loaded_at = run.log.find("Message box: answer 6");
  ASSERT_TRUE(e2e::logged_in_order(run.log.substr(loaded_at), {"trial: story", "page 1", "Screen image: saved as "}));
  const std::vector<fs::path> pictures = Pictures(run);
  ASSERT_EQ(pictures.size(), 2u);
  // Each line names a picture that is there, and the second did not replace the first.
  const std::string first = SavedPath(run.log), second = SavedPath(run.log, loaded_at);
  EXPECT_NE(first, second);
  for (const std::string& named : {first, second}) {
    EXPECT_TRUE(std::find(pictures.begin(), pictures.end(), fs::path(named)) != pictures.end()) << named;
    golden::image_t picture;
    ASSERT_TRUE(golden::read_png(named, &picture)) << named;
    EXPECT_EQ(picture.width, 1280);
    EXPECT_EQ(picture.height, 720);
  }
}

}  // namespace
