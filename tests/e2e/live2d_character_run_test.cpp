// The sample's Live2D character played headless at a fixed step: on the departure page of the
// scene of characters "sample" stands at the centre, idles, blinks and breathes, so two screenshots
// half a second apart differ inside her; the later one matches its golden picture.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

// The clicks that bring the story to the departure page of the scene of characters.
std::string InputToDeparture() {
  std::ostringstream input;
  for (int frame = 60; frame <= 300; frame += 60) input << frame << " click 640 650\n";
  input << "400 key press 0x1C\n";
  for (int frame : {500, 560}) input << frame << " click 640 650\n";
  for (int frame : {620, 720, 735, 750}) input << frame << " click 640 650\n";  // the scene of layers
  for (int frame : {830, 900}) input << frame << " click 640 650\n";            // the platform's two pages
  return input.str();
}

golden::image_t Shot(const char* name, int frames) {
  const e2e::game_run_t run = e2e::play_sample(name, frames, InputToDeparture(), {.screenshot = "shot.png"});
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_NE(run.log.find("portrait: departure"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("Error"), std::string::npos) << run.log;
  golden::image_t picture;
  EXPECT_TRUE(golden::read_png(run.home / "shot.png", &picture)) << run.output << run.log;
  return picture;
}

TEST(Live2DCharacter, TheSampleStandsOnTheDeparturePageAndMoves) {
  const golden::image_t early = Shot("live2d_character_early", 1000);
  const golden::image_t late = Shot("live2d_character_late", 1015);
  ASSERT_EQ(early.rgba.size(), late.rgba.size());
  ASSERT_EQ(late.width, 1280);
  // She stands between x 470 and 810 above the message window; outside her nothing moves.
  int inside = 0, outside = 0;
  for (int y = 0; y < 520; ++y)
    for (int x = 0; x < 1280; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * 1280 + x) * 4;
      const bool differs = early.rgba[i] != late.rgba[i] || early.rgba[i + 1] != late.rgba[i + 1] ||
                           early.rgba[i + 2] != late.rgba[i + 2];
      if (!differs) continue;
      (x >= 470 && x < 810 ? inside : outside)++;
    }
  EXPECT_GT(inside, 500) << "she moves";
  EXPECT_EQ(outside, 0);
  EXPECT_TRUE(golden::matches_golden(late, "e2e/goldens/live2d_character.png", {16, 0.01}));
}

}  // namespace
