// Input fed to the input state the way the platform feeds it, and a sound service that records the
// cues the scenario plays, for the tests of the scenario's input.
#pragma once

#include <string>
#include <vector>

#include "adv/process/scenario_service_interfaces.h"
#include "device/input/di_application.h"
#include "platform/input/input_event.h"

namespace input_test {

inline void Feed(sorvane::platform::InputEventKind kind, int code = 0, int value = 0, int x = 0, int y = 0) {
  sorvane::platform::InputEvent e;
  e.kind = kind;
  e.code = code;
  e.value = value;
  e.x = x;
  e.y = y;
  DIApplication::Instance().FeedEvent(e);
}

// Everything released, and polled twice so that no edge is left.
inline void Reset() {
  DIApplication::Instance().FeedEvent(sorvane::platform::InputEvent{sorvane::platform::InputEventKind::ReleaseAll});
  DIApplication::Instance().Poll();
  DIApplication::Instance().Poll();
}

}  // namespace input_test

// No movie; the sounds played are kept in order.
struct RecordingSounds : MovieSoundService {
  bool MoviePlaying() override { return false; }
  void StopMovie() override {}
  bool WaitedSoundDone() override { return false; }
  void PlaySound(const char* cue) override { cues.emplace_back(cue); }
  std::vector<std::string> cues;
};
