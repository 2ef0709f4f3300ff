// An item used in the headless sample battle: a trial script gives the player five throwing stones
// and sets up the sample's small fixed floor with the player alone. The keys open the camp over the
// battle (Space), the belongings (Enter), pass the organize row (Down), open the stones' actions
// (Enter) and use them (Enter). The item-use motion 0x23000005 plays, and at its kind 3 btEffect entry
// 50 bursts a gust of wind (effect 695) at the player's feet. The screenshot as its ring bands hop up
// matches its golden, the log strip naming the use ("Ari uses an item.").
#include <gtest/gtest.h>

#include <string>

#include "e2e/battle_trial.h"
#include "support/golden.h"

namespace {

// Five throwing stones in the player's belongings.
constexpr const char* kGiveStones =
    "if _DAT_MakeItem(0x21000501, 5, 0, 0x10) and DAT_CanAddItem() == 0 then DAT_AddItem() end\n"
    "DAT_UnselectItem()\n";

// Once the opening is over: Space (0x39) opens the camp, then Enter, Down, Enter, Enter.
constexpr const char* kUseKeys =
    "90 key down 0x39\n91 key up 0x39\n115 key press 0x1C\n135 key press 0xD0\n155 key press 0x1C\n"
    "175 key press 0x1C\n";

// Nine frames after the use: the gust's ring bands stand high over the player.
constexpr int kGustFrame = 184;

TEST(BattleItemGustRun, UsingTheStonesBurstsAGustOfWindAtThePlayersFeet) {
  const e2e::trial_run_t trial =
      e2e::play_trial("battle_item_gust_run", e2e::battle_trial(e2e::kSmallFloor, false, {.before_floor = kGiveStones}),
                      kGustFrame, kUseKeys);
  const e2e::game_run_t& run = trial.run;
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("trial: no"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("effect 695"), std::string::npos) << run.log;
  ASSERT_TRUE(trial.picture) << run.output << run.log;
  EXPECT_TRUE(
      golden::matches_golden(*trial.picture, "e2e/goldens/battle_item_gust_695.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
