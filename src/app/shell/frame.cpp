#include "app/shell/frame.h"

#include <algorithm>
#include <vector>

#include "app/shell/process.h"

namespace shell {

double measure_frame_step(frame_clock_t& clock, double* last) {
  for (;;) {
    double t = clock.now();
    double dt = t - *last;
    if (dt < kMinFrameStep) {
      clock.sleep_ms(1);
      continue;
    }
    *last = t;
    return std::min(dt, kMaxFrameStep);
  }
}

frame_services_t& FrameServices() {
  static frame_services_t services;
  return services;
}

ServiceSlot<FrameDevice, NullFrameDevice>& FrameDeviceSlot() {
  static ServiceSlot<FrameDevice, NullFrameDevice> slot;
  return slot;
}

ServiceSlot<FrameScenario, NullFrameScenario>& FrameScenarioSlot() {
  static ServiceSlot<FrameScenario, NullFrameScenario> slot;
  return slot;
}

ServiceSlot<FrameTakeover, NullFrameTakeover>& FrameTakeoverSlot() {
  static ServiceSlot<FrameTakeover, NullFrameTakeover> slot;
  return slot;
}

namespace {

int update_held(CProcess* p, double dt) {
  process_hold_t hold(p);
  return p->Update(dt);
}

struct toplevel_entry_t {
  const void* object;
  std::function<void()> callback;
};
std::vector<toplevel_entry_t>& toplevel_list() {
  static std::vector<toplevel_entry_t> list;
  return list;
}

}  // namespace

void UpdateProcessStack(double dt) {
  if (CProcess* system_menu = FindProcess("SystemMenu")) {
    // The scene the menus stand over: the process just below the top. Taken before the menus'
    // update, which may close the last menu and so take the SystemMenu process off the stack; the
    // scene then goes on as the top process, not the one below it (a camp's script, which must wait
    // for the camp).
    CProcess* below = GetProcessAt(1);
    const std::uint64_t below_serial = below ? below->serial() : 0;
    if (update_held(system_menu, dt) != 0) {
      below = nullptr;
      for (CProcess* p : ProcessStack())
        if (below_serial != 0 && p->serial() == below_serial) below = p;
      if (below && below != system_menu && below->update_enabled) update_held(below, dt);
    }
    return;
  }
  CProcess* top = GetTopProcess();
  if (!top || !top->update_enabled) return;
  std::uint64_t serial = top->serial();
  update_held(top, dt);
  CProcess* now_top = GetTopProcess();
  if (now_top && now_top->serial() != serial && now_top->update_enabled) update_held(now_top, 0.0);
}

void DrawProcessStack() {
  CProcess* top = GetTopProcess();
  if (top && top->draw_enabled && FrameScenarioSlot()->ScriptHoldsFrame()) {
    process_hold_t hold(top);
    top->Draw();
  } else {
    FrameDeviceSlot()->ClearBlack();
  }
}

namespace {

// One update-and-render pass. A draw-skip mark set before the pass (by a script in the pass before)
// ends its scene once the processes are updated: nothing is drawn, captured or presented. A movie the
// update started has the screen from this pass on: the scene ends undrawn and the movie's frame is
// shown instead (black until its first picture), so the page the script went on to behind the movie
// never shows. The sound was already pulled for this step with the other advances.
void RunFramePass(double dt) {
  frame_services_t& s = FrameServices();
  FrameDevice& device = *FrameDeviceSlot();
  FrameScenario& scenario = *FrameScenarioSlot();
  const bool draw = !scenario.TakeDrawSkip();
  s.frame_start.run();
  if (!device.Ready()) return;
  device.PollInput();
  s.advance.run(dt);
  if (!device.BeginScene()) return;
  UpdateProcessStack(dt);
  if (scenario.MoviePlaying()) {
    device.EndScene();
    scenario.MovieFrame();
    return;
  }
  if (!draw) {
    device.EndScene();
    return;
  }
  DrawProcessStack();
  s.overlays.run();
  scenario.AfterDraw();
  device.EndScene();
  device.Present();
}

}  // namespace

void UpdateAndRenderFrame(double dt) {
  FrameScenario& scenario = *FrameScenarioSlot();
  if (FrameTakeoverSlot()->RunFrame(dt)) return;
  if (scenario.MoviePlaying()) {
    FrameServices().movie_advance.run(dt);
    scenario.MovieFrame();
    return;
  }
  RunFramePass(dt);
  // A script asked for one more pass in this tick: no time has passed since the first. A movie the
  // first pass started has the rest of the tick.
  if (scenario.TakeExtraPass() && !scenario.MoviePlaying()) RunFramePass(0.0);
}

void RegisterToplevelDraw(const void* object, std::function<void()> callback) {
  static bool slot_added = false;
  if (!slot_added) {
    slot_added = true;
    FrameServices().overlays.add(kDrawToplevel, [] {
      // A callback may unregister itself or others: walk a copy and skip what has left.
      std::vector<toplevel_entry_t> list = toplevel_list();
      for (auto& e : list) {
        const auto& live = toplevel_list();
        bool registered =
            std::any_of(live.begin(), live.end(), [&](const toplevel_entry_t& x) { return x.object == e.object; });
        if (registered) e.callback();
      }
    });
  }
  toplevel_list().push_back({object, std::move(callback)});
}

void UnregisterToplevelDraw(const void* object) {
  std::erase_if(toplevel_list(), [object](const toplevel_entry_t& e) { return e.object == object; });
}

}  // namespace shell
