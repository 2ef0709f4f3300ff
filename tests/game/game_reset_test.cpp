// The game reset of the assembled game: the sample game played to its first page with something
// left in every part the reset owns, then a restart (return to the title) and the reset a load runs
// before it reads the save. Each must leave every part at its start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/engine/script_engine.h"
#include "adv/layers/layer_action.h"
#include "adv/menus/script_menu.h"
#include "adv/pictures/live2d_controls.h"
#include "adv/process/scenario_services.h"
#include "adv/reset/scenario_reset.h"
#include "adv/sample_game_fixture.h"
#include "adv/variables/script_variables.h"
#include "data/state/game_variables.h"
#include "save/scenario_port.h"
#include "system/scenario_save_port.h"

namespace {

class GameResetTest : public advtest::SampleGameTest {
 protected:
  void SetUp() override {
    SampleGameTest::SetUp();
    StartScenarioSavePort();
  }
  void TearDown() override {
    SetScenarioPort(nullptr);
    SampleGameTest::TearDown();
  }

  // Something in each part the reset owns.
  void LeaveSomethingEverywhere() {
    ASSERT_TRUE(sorvane::data::set_int_var(sorvane::data::var::money, 777));
    new CMenu();  // listed among the script menus; the reset destroys it
    ScenarioServices().links->SetLink("door", 1, {});
    PendingLayerActions().emplace_back();
    Live2DControls().emplace_back();
    SetVar("Visited", 1);
  }

  void ExpectEverythingAtItsStart(const char* which) {
    EXPECT_EQ(sorvane::data::get_variable(sorvane::data::var::money), 0) << which << ": the game data";
    EXPECT_TRUE(ScriptMenus().list.empty()) << which << ": the script menus";
    EXPECT_FALSE(ScenarioServices().links->HasLink("")) << which << ": the links";
    EXPECT_TRUE(PendingLayerActions().empty()) << which << ": the pending layer actions";
    EXPECT_TRUE(Live2DControls().empty()) << which << ": the Live2D controls";
    EXPECT_FALSE(HasVar("Visited")) << which << ": the script variables";
  }
};

TEST_F(GameResetTest, ARestartAndTheResetOfALoadLeaveEveryPartAtItsStart) {
  ASSERT_TRUE(StartStory()) << log_;
  LeaveSomethingEverywhere();
  RestartGame();
  ExpectEverythingAtItsStart("restart");
  EXPECT_NE(Frames().find("trial:restart"), std::string::npos) << Frames();

  LeaveSomethingEverywhere();
  ASSERT_NE(ScenarioPort(), nullptr);
  ScenarioPort()->reset_game_state();
  ExpectEverythingAtItsStart("load");
}

}  // namespace
