// The sample's gallery from its title: the unlock word opens every item, the gallery shows each
// seen picture's thumbnail in its cell, a cell shows its picture over the whole screen (a click, a
// right click or Escape goes back from it to the gallery, and no further), and a right click or
// Escape anywhere on the gallery goes back to the title.
#include <gtest/gtest.h>

#include <string>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

const e2e::play_options_t kAtTheTitle = {.screenshot = "shot.png", .setup = {.start_at_title = true}};

// The unlock word typed at the title, then the gallery's button, then the pointer off the cells.
std::string ToTheGallery() {
  std::string input;
  int frame = 5;
  for (const char c : std::string("vextrima")) input += std::to_string(frame++) + " char " + c + "\n";
  return input + "20 click 640 480\n30 mouse move 100 100\n";
}

golden::image_t Shot(const e2e::game_run_t& run) {
  golden::image_t picture;
  EXPECT_TRUE(golden::read_png(run.home / "shot.png", &picture)) << run.output << run.log;
  return picture;
}

TEST(GalleryRun, TheCellsShowThumbnailsOfTheSeenPictures) {
  const e2e::game_run_t run = e2e::play_sample("gallery_cells", 60, ToTheGallery(), kAtTheTitle);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_NE(run.log.find("title: gallery"), std::string::npos) << run.log;
  EXPECT_TRUE(golden::matches_golden(Shot(run), "e2e/goldens/gallery_cells.png"));
}

TEST(GalleryRun, ACellShowsItsPictureOverTheWholeScreen) {
  // The third cell: the night train, a picture of a quarter of the screen's size.
  const e2e::game_run_t run =
      e2e::play_sample("gallery_picture", 80, ToTheGallery() + "40 click 820 345\n50 mouse move 0 0\n", kAtTheTitle);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_NE(run.log.find("title_cg: nighttrain"), std::string::npos) << run.log;
  EXPECT_TRUE(golden::matches_golden(Shot(run), "e2e/goldens/gallery_picture.png"));
}

TEST(GalleryRun, AClickARightClickOrEscapeGoesBackFromThePictureToTheGallery) {
  struct Case {
    const char* name;
    const char* input;
  } const cases[] = {
      {"click", "60 click 640 360\n"},
      {"escape", "60 key press 0x01\n"},
      // The right click that closes the picture does not reach the gallery's cells behind it.
      {"right_click", "60 mouse press right\n"},
      {"right_click_over_a_cell", "55 mouse move 820 345\n60 mouse press right\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = ToTheGallery() + "40 click 820 345\n50 mouse move 0 0\n" + c.input;
    const e2e::game_run_t run = e2e::play_sample(std::string("gallery_picture_back_") + c.name, 90, input, kAtTheTitle);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
    EXPECT_TRUE(e2e::logged_in_order(run.log, {"title_cg: nighttrain", "page 1", "Frames: "}));
    EXPECT_EQ(run.log.find("scenario: title at back"), std::string::npos) << run.log;
    // The gallery again (its fireflies elsewhere than in the stored picture).
    EXPECT_TRUE(golden::matches_golden(Shot(run), "e2e/goldens/gallery_cells.png", golden::tolerance_t{8, 0.01}));
  }
}

TEST(GalleryRun, RightClickAndEscapeGoBackToTheTitle) {
  struct Case {
    const char* name;
    const char* input;
  } const cases[] = {
      {"right_click_on_the_sky", "40 mouse press right\n"},
      {"right_click_on_a_cell", "40 mouse move 420 345\n42 mouse press right\n"},
      {"escape", "40 key press 0x01\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const e2e::game_run_t run =
        e2e::play_sample(std::string("gallery_leave_") + c.name, 70, ToTheGallery() + c.input, kAtTheTitle);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
    EXPECT_TRUE(e2e::logged_in_order(run.log, {"title: gallery", "scenario: title at back"}));
    EXPECT_EQ(run.log.find("title_cg:"), std::string::npos) << run.log;
  }
}

}  // namespace
