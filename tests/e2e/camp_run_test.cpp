// The full camp played headless with the keyboard: the peddler sells the short sword (named by the
// battle's texts also between battles), the trial's script opens the full camp (camp kind 1), the
// keys open the belongings, choose the sword and equip it, then leave; the script reads the sword's
// wearer back: the active player.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_run.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kEquipTrial = R"(scenario("trial", {
  top = function()
    DAT_SetSigned(0, 0x01000001)  -- the sample's player is the active one
    DAT_SetSigned(3, 5000)
    call("shop", "top")
    DAT_SelectItem(1)
    print(("camp: bought %s"):format(tostring(_DAT_GetSelectItemLongName())))
    _DAT_Camp(1)
    coroutine.yield(nil)
    for i = 1, DAT_GetItemCount() do
      DAT_SelectItem(i)
      print(("camp: item %x worn by %x"):format(DAT_GetSelectItemID(), DAT_GetSelectItemOwner()))
    end
    print(("camp: player %x"):format(DAT_GetSigned(0)))
  end,
})
)";

// The shop: Enter ends the peddler's page and decides "Buy"; Enter opens the sword's one row and
// buys it; Escape leaves the goods and the shop, Enter ends the peddler's last page. The camp:
// Enter opens the belongings, Down passes the organize row, Enter opens the sword's actions, Enter
// equips it; Escape leaves the list and the camp.
constexpr const char* kBuyAndEquip =
    "40 key press 0x1C\n60 key press 0x1C\n80 key press 0x1C\n100 key press 0x1C\n"
    "130 key press 0x01\n160 key press 0x01\n190 key press 0x1C\n"
    "240 key press 0x1C\n270 key press 0xD0\n300 key press 0x1C\n330 key press 0x1C\n"
    "370 key press 0x01\n400 key press 0x01\n";

TEST(CampRun, TheSwordBoughtIsEquippedFromTheBelongings) {
  const fs::path home = e2e::fresh_home("camp_equip");
  const fs::path events = home / "events.txt";
  std::ofstream(events) << kBuyAndEquip;
  const e2e::game_run_t run =
      e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, kEquipTrial).string(), "--fixed-step",
                     "0.0333333", "--frames", "480", "--input", events.string()},
                    home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"shop: result 2", "Short sword", "camp: item 21000101 worn by 1000001", "camp: player 1000001"}))
      << run.log;
}

}  // namespace
