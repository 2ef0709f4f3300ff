// The fixture of the system screens' tests: the toolkit's null device, sounds recorded, the input
// state driven key by key, and the frame's per-menu tick sent through the SystemMenu process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/shell/messages.h"
#include "device/input/di_application.h"
#include "menu2/menu2_fixture.h"
#include "system/system_services.h"
#include "system/toplevel_menu.h"

namespace system_test {

class SystemEnv : public menu2_test::Menu2Env {
 protected:
  void SetUp() override {
    Menu2Env::SetUp();
    ResetQuitState();
    SystemServices() = system_services_t{};
    SystemServices().play_se = [this](const char* cue) { sounds.emplace_back(cue); };
    ReleaseAll();
  }
  void TearDown() override {
    CloseAllToplevelMenus();
    ResetQuitState();
    SystemServices() = system_services_t{};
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

  std::vector<std::string> sounds;
};

}  // namespace system_test
