// A scenario with its script process on top, frames of the process's update fed with scripted
// input, and a page waiting for the player: the ground of the tests of the process's input. The
// game clock is a step clock that each frame moves by the frame's step, as a run with a fixed step
// moves it; a test moves it alone for time in which the process is not stepped.
#pragma once

#include <functional>

#include "adv/engine/script_process.h"
#include "adv/process/scenario_state.h"
#include "adv/process/script_process_frame.h"
#include "app/clock/clock.h"
#include "device/input/di_application.h"
#include "input_test_support.h"
#include "page_test_support.h"

// The script engine as the process's update reaches it: running the script on counts, and may do
// what the script would (`on_run`).
struct fake_script_runner_t : ScriptRunner {
  bool RunScript() override {
    ++runs;
    if (on_run) on_run();
    return true;
  }
  void RestartGame() override { ++restarts; }
  int runs = 0;
  int restarts = 0;
  std::function<void()> on_run;
};

class ScriptProcessFixture : public PageFixture {
 protected:
  static constexpr double kStep = 1.0 / 30.0;

  void SetUp() override {
    PageFixture::SetUp();
    sorvane::clock::SetClockSource(&game_clock);
    ReadClock();  // the game clock starts here
    ResetInput();
    in().SetHasWheel(true);
    ResetWheelCounter();
  }
  void TearDown() override {
    ScriptRunnerSlot().Use(nullptr);
    ResetInput();
    PageFixture::TearDown();
    sorvane::clock::SetClockSource(nullptr);
  }

  static DIApplication& in() { return DIApplication::Instance(); }
  static void ResetInput() { input_test::Reset(); }
  static void Feed(sorvane::platform::InputEventKind kind, int code = 0, int value = 0, int x = 0, int y = 0) {
    input_test::Feed(kind, code, value, x, y);
  }
  // One frame: poll the fed input, move the game clock by the step, then the process's update.
  void Frame() {
    in().Poll();
    game_clock.Advance(kStep);
    ScriptProcessUpdate(process, kStep);
  }
  // A page on screen waiting for the player, its window's fade over.
  void ShowWaitingPage() {
    ScenarioPlay().page.pageWait = 1;
    CurrentPage().state = kWindowShown;
    CurrentPage().lineCount = 1;
    MessageText().fadeClock = 0.0f;
  }

  sorvane::clock::StepClock game_clock;
  CScriptProcess process;
};
