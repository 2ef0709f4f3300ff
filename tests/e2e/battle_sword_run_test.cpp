// The sample battle's strike with the short sword worn, played headless with the keyboard: a trial
// script gives the player the sword (as bought, or honed once) and puts it on, then sets up the
// sample's small fixed floor with the player and the slime; the player walks up to the slime as the
// battle's own run does and strikes it once. The player's basic attack takes its base from the attack
// value, so the sword strikes harder than bare hands, and the honed sword harder still.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "e2e/battle_trial.h"
#include "e2e/sample_battle_by_keys.h"

namespace {

// The sword made at `level`, put into the belongings and worn by the sample's player.
std::string WearSword(int level) {
  return "if _DAT_MakeItem(0x21000101, 1, " + std::to_string(level) +
         ", 0x11) and DAT_CanAddItem() == 0 and DAT_AddItem() then\n"
         "print((\"trial: sword worn %s\"):format(tostring(DAT_Equip(0x01000001))))\nend\nDAT_UnselectItem()\n";
}

// The step that brings the slime up in front of the player, and one strike (the first Enter of the
// battle's own run); the strike's turn is over, and the slime's blow back, well before the last frame.
std::string OneStrike() {
  const std::string keys = e2e::kKeys;
  return keys.substr(0, keys.find("270 key down"));
}

struct strike_t {
  int damage = -1;  // what the slime took from the player's strike; -1 when the log names none
  std::string log;
};

strike_t StrikeTheSlime(const std::string& name, const std::string& before_floor) {
  const e2e::game_run_t run =
      e2e::play_trial(name, e2e::battle_trial(e2e::kSmallFloor, true, {.before_floor = before_floor}), 300, OneStrike(),
                      {.screenshot = ""})
          .run;
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  strike_t out{-1, run.log};
  // The first damage the slime takes after the player's attack in the battle's log history.
  const std::size_t attack = run.log.find("Ari attacks.", run.log.find("battle log:"));
  if (attack == std::string::npos) return out;
  static const std::regex hit(R"(Slime takes (\d+) damage\.)");
  std::smatch match;
  const std::string after = run.log.substr(attack);
  if (std::regex_search(after, match, hit)) out.damage = std::stoi(match[1]);
  return out;
}

TEST(BattleSwordRun, TheSwordWornStrikesHarderThanBareHandsAndHonedHarderStill) {
  const strike_t bare = StrikeTheSlime("battle_sword_bare", "");
  const strike_t bought = StrikeTheSlime("battle_sword_bought", WearSword(0));
  const strike_t honed = StrikeTheSlime("battle_sword_honed", WearSword(1));
  EXPECT_NE(bought.log.find("trial: sword worn true"), std::string::npos) << bought.log;
  EXPECT_NE(honed.log.find("trial: sword worn true"), std::string::npos) << honed.log;
  ASSERT_GT(bare.damage, 0) << bare.log;
  EXPECT_GT(bought.damage, bare.damage) << bought.log;
  EXPECT_GT(honed.damage, bought.damage) << honed.log;
}

}  // namespace
