// The sample game on a recording message backend: the content folder of the source tree, a
// temporary user folder, a fresh scenario, and the text of the message window.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adv/choice/decision_history.h"
#include "adv/engine/scenario_start.h"
#include "adv/engine/script_engine.h"
#include "adv/engine_fixture.h"
#include "adv/page_test_support.h"
#include "adv/process/page_play_start.h"
#include "adv/process/scenario_state.h"
#include "adv/replay/replay_state.h"
#include "app/archive/archive_set.h"
#include "app/files/file_access.h"
#include "app/files/file_roots.h"
#include "app/shell/frame.h"
#include "app/shell/process.h"
#include "app/shell/shell_services.h"
#include "core/log.h"

namespace advtest {

class SampleGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sorvane_sample_game_XXXXXX";
    base_ = mkdtemp(pattern);
    std::filesystem::create_directories(base_ / "user");
    sorvane::files::SetFileRoots(
        {std::filesystem::path(SORVANE_SOURCE_DIR) / "content", base_ / "user", base_ / "config"});
    sorvane::archive::Archives().Clear();
    SetClientSize(1280, 720);
    listener_ = sorvane::AddLogListener([this](std::string_view text) { log_.append(text); });
  }
  void TearDown() override {
    SetMessageBackend(nullptr);
    ShutdownScriptEngine();
    ResetPagePlay();  // the windows, the text and its fade of the played pages
    while (CProcess* top = GetTopProcess()) delete top;
    ScriptErrorCount = 0;
    SetScriptFunctionRegistrar(nullptr);
    shell::FrameScenarioSlot().Use(nullptr);
    ShellScenarioCommandsSlot().Use(nullptr);
    ClearDecisions();
    ResetReplayState();
    sorvane::RemoveLogListener(listener_);
    sorvane::files::SetFileRoots({});
    // The read-text and choice tables the play handed to the background writer are written first.
    WaitForBackgroundWrites();
    std::filesystem::remove_all(base_);
  }
  static std::string Frames() { return FrameNames(); }

  // The sample starts at its title; "new game" goes on to the story at this label of the first script.
  static constexpr const char* kStoryLabel = "story";
  // Starts the scenario on the recording backend and passes the title: without a title process the
  // title script goes on at once with the choice 0, a new game, and the story runs to its first page.
  bool StartStory() {
    if (!StartScenario()) return false;
    SetMessageBackend(&backend);
    if (!RunScript()) return false;
    return Frames() == "trial:top title:top" && RunScript();
  }

  // The text of the window: what was drawn and what waits in the glyph queue for its reveal.
  std::string PageText() const {
    std::string text = backend.DrawnText();
    for (const GlyphEntry& g : MessageText().glyphs) text += g.text;
    return text;
  }

  std::filesystem::path base_;
  std::string log_;
  int listener_ = 0;
  RecordingBackend backend;
  ScenarioScope scope;
};

}  // namespace advtest
