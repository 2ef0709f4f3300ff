// The spike trap's marker in the headless sample battle: a trial script sets up the sample's small
// fixed floor with the player and a shown spike trap (btUnit 0x01000301) one cell to its left, and
// runs the battle. The trap's figure bears the resident aura from birth, whose btSingly entry 37
// names the red trap marker 469: shadows, turning rings and rising sparks on the trap's cell. The
// screenshot once the opening is over matches its golden.
#include <gtest/gtest.h>

#include <string>

#include "e2e/battle_trial.h"
#include "support/golden.h"

namespace {

// A shown spike trap (btUnit 0x01000301) one cell to the player's left.
constexpr const char* kAddTrap =
    "if not _BTL_AddAnyUnit(0x01000301, 1, 2, 4, 0, 1, 0, 0) then print(\"trial: no trap\") return end\n";

// Four seconds in: the opening is over and the marker has laid its pieces for a while.
constexpr int kTrapMarkerFrame = 118;

TEST(BattleTrapMarkerRun, TheSpikeTrapsCellShowsItsRedMarker) {
  const e2e::trial_run_t trial = e2e::play_trial(
      "battle_trap_marker", e2e::battle_trial(e2e::kSmallFloor, false, {.on_floor = kAddTrap}), kTrapMarkerFrame, "");
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("trial: no trap"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("effect 469"), std::string::npos) << run.log;
  ASSERT_TRUE(trial.picture) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(*trial.picture, "e2e/goldens/battle_trap_marker.png"));
}

}  // namespace
