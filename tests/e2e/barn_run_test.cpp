// The sample's barn played headless with the keyboard: the stablehand's script opens the barn (camp
// kind 7); the keys open the party, put the jelly in the first slot (the kobold moves to the second),
// confirm with OK and keep the party, open the youkon list, take the kobold's youkon back after the
// question and the summary, and leave. The script then reads the party, the active valets and the
// youkon; a second visit opens the party list, whose picture shows the new order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_run.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kBarnTrial = R"(scenario("trial", {
  top = function()
    call("barn", "top")
    print("trial: barn left")
    call("barn", "top")
  end,
})
)";

// Enter ends the stablehand's page; Down three times and Enter open the party (68); Enter opens
// the first slot's chooser, Down and Enter put the jelly there; Down three times and Enter decide
// OK, Enter keeps the party. Up twice and Enter open the youkon list; Enter opens the kobold's
// actions, Down and Enter ask to take its youkon back, Enter says yes and Enter closes the summary;
// Escape leaves the actions, the list and the barn. Enter ends the last page; on the second visit
// Enter ends the page and Down three times and Enter open the party list again.
constexpr const char* kBarnKeys =
    "40 key press 0x1C\n"
    "60 key press 0xD0\n63 key press 0xD0\n66 key press 0xD0\n70 key press 0x1C\n"
    "85 key press 0x1C\n95 key press 0xD0\n105 key press 0x1C\n"
    "120 key press 0xD0\n123 key press 0xD0\n126 key press 0xD0\n130 key press 0x1C\n145 key press 0x1C\n"
    "165 key press 0xC8\n168 key press 0xC8\n172 key press 0x1C\n"
    "187 key press 0x1C\n197 key press 0xD0\n207 key press 0x1C\n222 key press 0x1C\n242 key press 0x1C\n"
    "262 key press 0x01\n277 key press 0x01\n292 key press 0x01\n"
    "320 key press 0x1C\n350 key press 0x1C\n"
    "370 key press 0xD0\n373 key press 0xD0\n376 key press 0xD0\n380 key press 0x1C\n";

TEST(BarnRun, TheKeysSwapThePartyKeepItAndTakeTheKobold_sYoukonBack) {
  const fs::path home = e2e::fresh_home("barn_party_youkon");
  const fs::path events = home / "events.txt";
  std::ofstream(events) << kBarnKeys;
  const fs::path shot = home / "shot.png";
  const e2e::game_run_t run =
      e2e::run_game({"--headless", "--game", e2e::sample_game_with_trial(home, kBarnTrial).string(), "--fixed-step",
                     "0.0333333", "--frames", "410", "--input", events.string(), "--screenshot", shot.string()},
                    home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  // Both valets stay in the party, the kobold active; its three youkon (2 + 1) went to the pool.
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"page 40",
                                             "barn: party 2, kobold active true, jelly active false, "
                                             "youkon 3, kobold youkon 0 0 0",
                                             "page 41", "trial: barn left"}))
      << run.log;
  EXPECT_GT(run.log.rfind("page 40"), run.log.find("trial: barn left")) << run.log;
  // The party list of the second visit: the jelly first, with its profile and figure.
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(shot, &picture)) << run.output;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/barn_party_swapped.png"));
}

}  // namespace
