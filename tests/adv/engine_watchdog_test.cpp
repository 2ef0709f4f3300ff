// The script engine under the watchdog: a label that loops for ever is ended after the time set in
// ScriptTimeLimit, with a script error naming the script and line, and the engine goes on. The time
// comes from a test clock that moves one second per look.
#include "adv/engine/script_engine.h"
#include "app/settings/main_settings.h"
#include "engine_fixture.h"
#include "script/script_watchdog.h"

namespace {

class EngineWatchdogTest : public advtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    sorvane::settings::MainSettingValues().Set("ScriptTimeLimit", 3);
    sorvane::script::SetScriptClock([this] { return seconds_ += 1.0; });
  }
  void TearDown() override {
    EngineTest::TearDown();
    sorvane::settings::MainSettingValues().Set("ScriptTimeLimit",
                                               sorvane::settings::MainSettingDefault("ScriptTimeLimit"));
    sorvane::script::SetScriptTimeLimit(0);
    sorvane::script::SetScriptClock(nullptr);
  }
  double seconds_ = 0.0;
};

TEST_F(EngineWatchdogTest, ALabelLoopingForEverIsEndedAndTheEngineGoesOn) {
  WriteScript("spin",
              "_spin_jump_ = function(label) end\n"
              "_spin_loop_ = function(label)\n"
              "  while label == 'forever' do end\n"
              "  return nil, nil, nil\n"
              "end\n");
  ASSERT_EQ(ExecScript(Path("spin").c_str(), "forever"), 1) << log;
  EXPECT_FALSE(RunScript());
  EXPECT_TRUE(
      Logged("spin.lua:3: script call ended: it ran for more than 3 s without "
             "returning to the frame"))
      << log;
  EXPECT_TRUE(Logged("SCRIPT RUNTIME ERROR")) << log;

  // The next entry runs as usual.
  log.clear();
  ASSERT_EQ(ExecScript(Path("spin").c_str(), "fine"), 1) << log;
  EXPECT_TRUE(RunScript()) << log;
  EXPECT_EQ(ScriptErrorCount, 0);
  EXPECT_EQ(Frames(), "spin:fine");
}

}  // namespace
