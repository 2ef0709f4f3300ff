// The floor's miasma on the screen in the headless sample battle: a trial script sets up the tunnel's
// floor (the story's, whose three miasma levels come at the floor's 10th, 20th and 30th turn) with the
// player alone, and the player stays turn after turn (Control held, Enter pressed). Each level comes
// with its line in the log, and the haze over the floor comes with them: shot at the same frame, the
// bare floor beside the player is darker and more purple (the haze's blue above its green) after the
// last level than before the first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/battle_trial.h"
#include "support/golden.h"

namespace {

// The tunnel's floor, generated for the battle; no enemy is added, so nothing ends the stays.
constexpr std::uint32_t kTunnelFloor = 0x24000007;
// Every run is shot at this frame: the last stay's level has rolled its haze to its full opacity.
constexpr int kShotFrame = 460;
// Bare floor of the player's room, below and left of the player's figure, away from the walls.
constexpr int kFloorLeft = 360, kFloorTop = 420, kFloorWidth = 200, kFloorHeight = 140;

// Control held from frame 100, Enter pressed `stays` times eight frames apart: each a turn stayed.
std::string Stays(int stays) {
  std::string keys = "100 key down 0x1d\n";
  int frame = 110;
  for (int i = 0; i < stays; ++i, frame += 8) keys += std::to_string(frame) + " key press 0x1c\n";
  return keys + std::to_string(frame) + " key up 0x1d\n";
}

struct mean_t {
  double r = 0, g = 0, b = 0;
};

mean_t MeanColour(const golden::image_t& picture) {
  mean_t m;
  const double n = static_cast<double>(picture.rgba.size() / 4);
  for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
    m.r += picture.rgba[i];
    m.g += picture.rgba[i + 1];
    m.b += picture.rgba[i + 2];
  }
  return {m.r / n, m.g / n, m.b / n};
}

TEST(BattleMiasmaRun, TheLastLevelsHazeDarkensTheFloorTowardPurple) {
  const char* const kLines[] = {"A faint miasma drifts over the floor.", "The miasma covers the floor.",
                                "The miasma chokes the floor."};
  // No stay (no level), then forty stays (every level, the last at the 30th turn at the latest).
  std::vector<mean_t> floor;
  for (const int stays : {0, 40}) {
    const std::string name = "battle_miasma_" + std::to_string(stays);
    const e2e::trial_run_t trial =
        e2e::play_trial(name, e2e::battle_trial(kTunnelFloor, false), kShotFrame, Stays(stays));
    const e2e::game_run_t& run = trial.run;
    ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
    EXPECT_EQ(run.log.find("trial: "), std::string::npos) << "a set-up step failed\n" << run.log;
    for (const char* line : kLines)
      EXPECT_EQ(run.log.find(line) != std::string::npos, stays > 0) << name << ": " << line;
    ASSERT_TRUE(trial.picture) << run.output << run.log;
    floor.push_back(MeanColour(golden::crop(*trial.picture, kFloorLeft, kFloorTop, kFloorWidth, kFloorHeight)));
  }
  const mean_t& bare = floor[0];
  const mean_t& hazy = floor[1];
  EXPECT_LT(hazy.r + hazy.g + hazy.b, (bare.r + bare.g + bare.b) * 0.8);
  EXPECT_GT(hazy.b - hazy.g, bare.b - bare.g + 10.0);
}

}  // namespace
