// The fixture of the system screens' tests: the toolkit's null device, sounds recorded (and a movie
// that plays on demand) through the scenario's movie and sound service, the input state driven key
// by key, and the frame's per-menu tick sent through the SystemMenu process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "adv/process/scenario_services.h"
#include "app/shell/messages.h"
#include "device/input/di_application.h"
#include "menu2/menu2_fixture.h"
#include "system/system_services.h"
#include "system/toplevel_menu.h"

namespace system_test {

class RecordedSounds : public MovieSoundService {
 public:
  bool MoviePlaying() override { return movie_playing; }
  void StopMovie() override { movie_playing = false; }
  bool WaitedSoundDone() override { return false; }
  void PlaySound(const char* cue) override { cues.emplace_back(cue); }
  std::vector<std::string> cues;
  bool movie_playing = false;
};

class SystemEnv : public menu2_test::Menu2Env {
 protected:
  void SetUp() override {
    Menu2Env::SetUp();
    ResetQuitState();
    ScenarioServices().movieSound.Use(&recorded_);
    ReleaseAll();
  }
  void TearDown() override {
    CloseAllToplevelMenus();
    ResetQuitState();
    ScenarioServices().movieSound.Use(nullptr);
    SystemWindowSlot().Use(nullptr);
    ReleaseAll();
    Menu2Env::TearDown();
  }

  static void ReleaseAll() {
    sorvane::platform::InputEvent e;
    e.kind = sorvane::platform::InputEventKind::ReleaseAll;
    DIApplication::Instance().FeedEvent(e);
    DIApplication::Instance().Poll();
    DIApplication::Instance().Poll();
  }
  // One frame with the key (a DirectInput code) down or up, then the SystemMenu tick.
  static void Key(int code, bool down) {
    sorvane::platform::InputEvent e;
    e.kind = down ? sorvane::platform::InputEventKind::KeyDown : sorvane::platform::InputEventKind::KeyUp;
    e.code = code;
    DIApplication::Instance().FeedEvent(e);
    Tick();
  }
  // Polls the input and runs the process's update as the frame does; true when the scene below runs.
  static bool Tick(double dt = 1.0 / 30.0) {
    DIApplication::Instance().Poll();
    std::shared_ptr<toplevel_t> p = Process();
    return !p || p->Update(dt) != 0;
  }
  static std::shared_ptr<toplevel_t> Process() {
    return ToplevelMenus().empty() ? nullptr : ToplevelMenus().front()->process();
  }

  RecordedSounds recorded_;
  std::vector<std::string>& sounds = recorded_.cues;
};

}  // namespace system_test
