// The sample's scene of layers played headless at a fixed step: after the trial's pages the night
// wall fills the screen, Ilse slides in under falling snow, and a click starts the dawn wiping in
// through the rule image, the snow released. The snowy night and the screen in the middle of the
// wipe (no flake left) match their golden pictures; the wipe differs from its start and its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

// Clicks through the trial's pages to its choice (open from frame 360), takes the first option,
// clicks through the branch and the rejoined page into the scene (from frame 560), ends the scene's
// first page at frame 620, then plays `frames` in all (the dawn begun when `dawn`).
golden::image_t ShotAt(int frames, bool dawn = true) {
  std::ostringstream input;
  for (int frame = 60; frame <= 360; frame += 60) input << frame << " click 640 650\n";
  input << "400 key press 0x1C\n";
  for (int frame = 500; frame <= 560; frame += 60) input << frame << " click 640 650\n";
  input << "620 click 640 650\n";  // ends the scene's first page: the dawn begins
  const e2e::game_run_t run =
      e2e::play_sample("scene_layers_" + std::to_string(frames), frames, input.str(), {.screenshot = "shot.png"});
  const std::filesystem::path shot = run.home / "shot.png";
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("scenery: dawn") != std::string::npos, dawn) << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  golden::image_t picture;
  EXPECT_TRUE(golden::read_png(shot, &picture)) << run.output << run.log;
  return picture;
}

// The mean difference of two pictures of one size, per channel, 0 to 255.
double MeanDifference(const golden::image_t& a, const golden::image_t& b) {
  if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return -1.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(int{a.rgba[i]} - int{b.rgba[i]});
  return sum / static_cast<double>(a.rgba.size());
}

TEST(SceneLayers, TheDawnWipeIsHalfWayBetweenNightAndDay) {
  const golden::image_t start = ShotAt(621), middle = ShotAt(650), end = ShotAt(688);
  ASSERT_EQ(middle.width, 1280);
  ASSERT_EQ(middle.height, 720);
  const double from_start = MeanDifference(middle, start), from_end = MeanDifference(middle, end);
  EXPECT_GT(from_start, 10.0);
  EXPECT_GT(from_end, 10.0);
  EXPECT_GT(MeanDifference(start, end), from_start);
  EXPECT_TRUE(golden::matches_golden(middle, "e2e/goldens/scene_dawn_wipe.png", {16, 0.01}));
}

TEST(SceneLayers, SnowFallsOnTheNightPage) {
  const golden::image_t night = ShotAt(610, false);
  ASSERT_EQ(night.width, 1280);
  EXPECT_TRUE(golden::matches_golden(night, "e2e/goldens/scene_night_snow.png", {16, 0.01}));
}

}  // namespace
