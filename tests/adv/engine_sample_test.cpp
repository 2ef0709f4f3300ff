// The sample game's first script played through the engine, from loose files and from an archive:
// the start-up order, pages, a call into another label and the return from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "adv/engine/scenario_start.h"
#include "adv/engine/script_engine.h"
#include "app/archive/archive_set.h"
#include "app/archive/pak_writer.h"
#include "app/files/file_roots.h"
#include "app/shell/frame.h"
#include "app/shell/process.h"
#include "core/log.h"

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
  }

  void TearDown() override {
    ShutdownScriptEngine();
    while (CProcess* top = GetTopProcess()) delete top;
    ScriptErrorCount = 0;
    SetScriptFunctionRegistrar(nullptr);
    shell::FrameServices().script_holds_frame = nullptr;
    sorvane::RemoveLogListener(listener_);
    sorvane::archive::Archives().Clear();
    sorvane::files::SetFileRoots({});
    fs::remove_all(base_);
  }

  static std::string Frames() {
    std::string out;
    for (const ScriptFrame& f : GetLuaScript()->frames) out += (out.empty() ? "" : " ") + f.name + ":" + f.label;
    return out;
  }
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
  EXPECT_TRUE(shell::FrameServices().script_holds_frame());

  // One page per run: pages 1 and 2 at top, 3 and 4 in the called label, 5 back at top, then the
  // three pages of the called scene of layers and the three of the scene of characters.
  const char* const frames_after_run[] = {"trial:top",
                                          "trial:top",
                                          "trial:top trial:platform",
                                          "trial:top trial:platform",
                                          "trial:top",
                                          "trial:top scenery:top",
                                          "trial:top scenery:top",
                                          "trial:top scenery:top",
                                          "trial:top portrait:top",
                                          "trial:top portrait:top",
                                          "trial:top portrait:top",
                                          ""};
  for (const char* expected : frames_after_run) {
    SCOPED_TRACE(expected);
    EXPECT_TRUE(RunScript()) << log_;
    EXPECT_EQ(ScriptErrorCount, 0);
    EXPECT_EQ(Frames(), expected);
  }
  EXPECT_NE(At("trial: top"), std::string::npos);
  // The return came back into the running label instead of starting it again.
  EXPECT_EQ(log_.find("trial: top", At("trial: top") + 1), std::string::npos);
  EXPECT_FALSE(shell::FrameServices().script_holds_frame());
  EXPECT_EQ(GetTopProcess(), nullptr);
}

TEST_P(SampleGameTest, RestartComesBackToTop) {
  ASSERT_TRUE(StartScenario()) << log_;
  ASSERT_TRUE(RunScript());
  RestartGame();
  EXPECT_EQ(Frames(), "trial:restart");
  EXPECT_TRUE(RunScript()) << log_;
  EXPECT_NE(At("trial: restart"), std::string::npos);
  EXPECT_EQ(Frames(), "trial:top");
  EXPECT_EQ(ScriptErrorCount, 0);
}

INSTANTIATE_TEST_SUITE_P(LooseAndPacked, SampleGameTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Packed" : "Loose"; });

}  // namespace
