// The sample's scene of characters played headless at a fixed step: after the trial's pages and the
// scene of layers, the night train fills the screen, Ilse and Oren stand at the left and the right,
// and Ilse's face sits at the left edge beside her line. The screen matches its golden picture.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

TEST(SceneCharacters, AFaceBesideTheTextAndTwoStandingCharacters) {
  // The trial's pages, its choice (the first option), the branch and the rejoined page.
  std::ostringstream input;
  for (int frame = 60; frame <= 300; frame += 60) input << frame << " click 640 650\n";
  input << "400 key press 0x1C\n";
  for (int frame : {500, 560}) input << frame << " click 640 650\n";
  for (int frame : {620, 720, 735, 750}) input << frame << " click 640 650\n";  // the scene of layers
  const e2e::game_run_t run = e2e::play_sample("scene_characters", 810, input.str(), {.screenshot = "shot.png"});
  const std::filesystem::path shot = run.home / "shot.png";
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_NE(run.log.find("portrait: platform"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("refused"), std::string::npos) << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(shot, &picture)) << run.output << run.log;
  ASSERT_EQ(picture.width, 1280);
  ASSERT_EQ(picture.height, 720);
  // Skin of the face at the window's left edge, and the coats of the two stands.
  auto rgb = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * 1280 + x) * 4;
    return (picture.rgba[i] << 16) | (picture.rgba[i + 1] << 8) | picture.rgba[i + 2];
  };
  EXPECT_EQ(rgb(48, 660), 0xF8D8C0u);
  // The face's frame runs round all of it, along the screen's edges at the corner too.
  for (const auto& [x, y] : {std::pair{40, 592}, std::pair{0, 660}, std::pair{95, 660}, std::pair{40, 719}})
    EXPECT_EQ(rgb(x, y), 0xC8A060u) << x << ", " << y;
  EXPECT_EQ(rgb(300, 300), 0x903040u);
  EXPECT_EQ(rgb(940, 300), 0x223058u);
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/scene_characters.png", {16, 0.01}));
}

}  // namespace
