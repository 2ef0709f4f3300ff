// The sample game's first script played through the engine, from loose files and from an archive:
// the start-up order, pages, a call into another label and the return from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "adv/engine/scenario_start.h"
#include "adv/engine/script_engine.h"
#include "adv/engine_fixture.h"
#include "adv/menus/script_menu.h"
#include "adv/process/scenario_state.h"
#include "app/archive/archive_set.h"
#include "app/archive/pak_writer.h"
#include "app/files/file_access.h"
#include "app/files/file_roots.h"
#include "app/shell/frame.h"
#include "app/shell/process.h"
#include "app/shell/shell_services.h"
#include "core/log.h"
#include "data/state/game_state.h"

namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(SORVANE_SOURCE_DIR) / "content";

class SampleGameTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sorvane_sample_XXXXXX";
    base_ = mkdtemp(pattern);
    fs::path game = kContent;
    if (GetParam()) {
      // A game folder that holds only the archive of the content.
      game = base_ / "game";
      fs::create_directories(game);
      sorvane::archive::PakWriter pak;
      for (const auto& entry : fs::recursive_directory_iterator(kContent / "script")) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        pak.Add(entry.path().lexically_relative(kContent).string(),
                {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
      }
      ASSERT_TRUE(pak.Write(game / "game00.pak"));
    }
    fs::create_directories(base_ / "user");
    sorvane::files::SetFileRoots({game, base_ / "user", base_ / "config"});
    sorvane::archive::Archives().Clear();
    sorvane::archive::MountArchives(game);
    listener_ = sorvane::AddLogListener([this](std::string_view text) { log_.append(text); });
    sorvane::data::reset_game_data();  // each play starts from fresh game data
  }

  void TearDown() override {
    ShutdownScriptEngine();
    script_menus::DestroyAll();
    while (CProcess* top = GetTopProcess()) delete top;
    ScriptErrorCount = 0;
    SetScriptFunctionRegistrar(nullptr);
    shell::FrameScenarioSlot().Use(nullptr);
    ShellScenarioCommandsSlot().Use(nullptr);
    sorvane::RemoveLogListener(listener_);
    sorvane::archive::Archives().Clear();
    sorvane::files::SetFileRoots({});
    // The read-text and choice tables the play handed to the background writer are written first.
    WaitForBackgroundWrites();
    fs::remove_all(base_);
  }

  static std::string Frames() { return advtest::FrameNames(); }
  std::size_t At(const char* text) const { return log_.find(text); }

  fs::path base_;
  std::string log_;
  int listener_ = 0;
};

TEST_P(SampleGameTest, TrialPlaysFromTopToItsEnd) {
  ASSERT_TRUE(StartScenario()) << log_;
  ASSERT_NE(At("_global: reload"), std::string::npos) << log_;
  ASSERT_NE(At("scenario: trial at top"), std::string::npos) << log_;
  EXPECT_LT(At("_global: reload"), At("scenario: trial at top"));
  EXPECT_TRUE(shell::FrameScenarioSlot()->ScriptHoldsFrame());

  // The title first: it hands over to its process (none here, so the next run goes on with the
  // choice 0, a new game). Then one page per run of the story: pages 1 and 2, 3 and 4 in the called
  // label, 5 back in the story; then the called crossroads asks its question with its choice open
  // (the second option is taken), the branch's page 8 and the rejoined page 9; then the three pages of the called scene
  // of layers, the three of the scene of characters and the page of the called script of the belongings, and the page
  // after the movie of the called cinema; then the tunnel offers its battle, the peddler's shop and the barn (the
  // first option, walking on, is taken)
  // and shows its page. The ending hands over to its staff roll, and then asks for the restart to the title.
  struct Run {
    const char* frames;
    bool choose;
    int option = 1;   // the option a choice takes
    int options = 2;  // the options it offers
  } const runs[] = {{"trial:top title:top", false},
                    {"trial:story", false},
                    {"trial:story", false},
                    {"trial:story trial:platform", false},
                    {"trial:story trial:platform", false},
                    {"trial:story", false},
                    {"trial:story trial:crossroads", true},
                    {"trial:story trial:crossroads", false},
                    {"trial:story trial:crossroads", false},
                    {"trial:story scenery:top", false},
                    {"trial:story scenery:top", false},
                    {"trial:story scenery:top", false},
                    {"trial:story portrait:top", false},
                    {"trial:story portrait:top", false},
                    {"trial:story portrait:top", false},
                    {"trial:story belongings:top", false},
                    {"trial:story cinema:top", false},
                    {"trial:tunnel", true, 0, 4},
                    {"trial:tunnel", false},
                    {"trial:ending", false},
                    {"trial:ending", false}};
  for (const Run& run : runs) {
    SCOPED_TRACE(run.frames);
    EXPECT_TRUE(RunScript()) << log_;
    EXPECT_EQ(ScriptErrorCount, 0);
    EXPECT_EQ(Frames(), run.frames);
    if (!run.choose) continue;
    CMenu* menu = ScriptMenus().active;
    ASSERT_NE(menu, nullptr) << log_;
    ASSERT_EQ(menu->ItemCount(), run.options);
    menu->CallOwner(kMenuDecide, run.option);
    EXPECT_TRUE(script_menus::AreAllClosed());
  }
  // After its staff roll the ending asks for the restart, which the script process runs once its
  // update ends: the game is reset and comes back to the title through "restart".
  EXPECT_EQ(ScenarioPlay().restartRequested, 1);
  RestartGame();
  EXPECT_TRUE(RunScript()) << log_;
  EXPECT_EQ(Frames(), "trial:top title:top");
  EXPECT_LT(At("trial: staff roll over"), At("trial: restart"));
  EXPECT_NE(At("branch: wait"), std::string::npos) << log_;
  EXPECT_LT(At("branch: wait"), At("branch: rejoined"));
  EXPECT_EQ(At("branch: board"), std::string::npos);
  EXPECT_EQ(At("trial: battle"), std::string::npos);
  EXPECT_NE(At("trial: top"), std::string::npos);
  // The returns came back into the running label instead of starting it again: "top" starts again
  // only after the ending's restart, to show the title.
  EXPECT_GT(log_.find("trial: top", At("trial: top") + 1), At("trial: staff roll over"));
  EXPECT_NE(At("trial: staff roll over"), std::string::npos) << log_;
  // The belongings page counted its visit in the game data (the items need the compiled tables,
  // which the game run has).
  EXPECT_NE(At("belongings: visit 1, 0 items"), std::string::npos) << log_;
}

TEST_P(SampleGameTest, RestartComesBackToTop) {
  ASSERT_TRUE(StartScenario()) << log_;
  ASSERT_TRUE(RunScript());
  RestartGame();
  EXPECT_EQ(Frames(), "trial:restart");
  EXPECT_TRUE(RunScript()) << log_;
  EXPECT_NE(At("trial: restart"), std::string::npos);
  EXPECT_EQ(Frames(), "trial:top title:top");  // top shows the title again
  EXPECT_EQ(ScriptErrorCount, 0);
}

INSTANTIATE_TEST_SUITE_P(LooseAndPacked, SampleGameTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Packed" : "Loose"; });

}  // namespace
