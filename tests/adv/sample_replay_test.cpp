// The sample game played to its third page, its page-state block taken, the engine started afresh
// and the block replayed: the third page's text is on screen again, as a loaded game shows it.
#include <gtest/gtest.h>

#include <vector>

#include "adv/engine/script_path.h"
#include "adv/replay/page_state_block.h"
#include "adv/replay/scenario_replay.h"
#include "adv/reset/scenario_reset.h"
#include "adv/sample_game_fixture.h"
#include "adv/variables/script_var_block.h"
#include "adv/variables/script_variables.h"

namespace {

using SampleReplayTest = advtest::SampleGameTest;

TEST_F(SampleReplayTest, TheThirdPageIsShownAgainAfterARestart) {
  ASSERT_TRUE(StartStory()) << log_;
  for (int page = 1; page < 3; ++page) ASSERT_TRUE(RunScript()) << log_;
  ASSERT_EQ(ScenarioPlay().page.pageCounter, 3);
  ASSERT_EQ(Frames(), "trial:story trial:platform");
  const std::string third_page = "The board shows a station nobody remembers.";
  ASSERT_NE(PageText().find(third_page), std::string::npos);

  std::vector<std::uint8_t> image;
  WriteScriptVarBlock(ScriptVariables(), image);
  const std::size_t block_at = image.size();
  EXPECT_EQ(SaveAdvPageState(image), 12u);

  // A fresh game: the engine goes down and comes up again, nothing of the first run is drawn.
  ResetGameState();
  EXPECT_EQ(GetTopProcess(), nullptr);
  backend.draws.clear();
  ASSERT_TRUE(LoadScriptData(image, true)) << log_;
  ASSERT_TRUE(EnterSavedScenario(kFirstScript, kStoryLabel, std::span<const std::uint8_t>(image).subspan(block_at)))
      << log_;

  EXPECT_EQ(ScenarioPlay().page.pageCounter, 3);
  EXPECT_EQ(Frames(), "trial:story trial:platform");
  EXPECT_EQ(ScriptErrorCount, 0) << log_;
  const std::string drawn = PageText();
  EXPECT_NE(drawn.find(third_page), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("Keep the ticket"), std::string::npos);     // page four is not reached
  EXPECT_EQ(drawn.find("You came after all"), std::string::npos);  // the earlier pages were cleared
  EXPECT_EQ(CurrentPage().state, kWindowShown);
  EXPECT_TRUE(ScenarioPlay().page.pageWait);
}

}  // namespace
