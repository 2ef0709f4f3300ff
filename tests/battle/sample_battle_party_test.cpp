// The sample battle after a visit to the barn: the party holds the jelly as well as the Kobold, and
// the status panel shows a row for each with its portrait; no picture the battle asks for is missing.
#include <gtest/gtest.h>

#include "battle/interface/cockpit.h"
#include "battle/interface/vl_drawer.h"
#include "sample_battle_fixture.h"

namespace {

class SampleBattleParty : public battle_test::sample_battle_test_t {
 protected:
  void SetUp() override {
    sample_battle_test_t::SetUp();
    load_sample_script("battle");
  }
};

TEST_F(SampleBattleParty, AfterTheBarnEveryPartyMemberHasItsPortraitAndNoPictureIsMissing) {
  // What the barn's first visit leaves: the Kobold active, the jelly in the party and resting.
  load_script("barn", R"(
    BTL_AddValet(0x01000010)
    BTL_PartyInValet(0x01000010)
    BTL_SetValetActive(0x01000010, true)
    BTL_AddValet(0x01000011)
    BTL_PartyInValet(0x01000011)
  )");
  ASSERT_TRUE(run_label("battle", "top")) << run_log();
  ASSERT_NE(battle(), nullptr) << run_log();
  for (int i = 0; i < 300 && !battle()->main_idle(); ++i) frame();
  ASSERT_TRUE(battle()->main_idle()) << run_log();
  frames(30);

  const auto& cockpit = *face().cockpit;
  int rows = 0;
  for (const auto& [id, row] : cockpit.valets) {
    const auto drawer = row.lock();
    if (!drawer) continue;
    ++rows;
    EXPECT_NE(drawer->portrait, nullptr) << std::hex << drawer->actor;
  }
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(run_log().find("File not found"), std::string::npos) << run_log();
}

}  // namespace
