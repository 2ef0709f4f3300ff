// One frame of the game: the measured and clamped step, the process stack's update and draw rules,
// and the ordered slots where the other subsystems advance and draw what lies outside the processes
// (sprites, planes, script menus, widgets, balloons, overlays, the cursor).
#pragma once

#include <functional>
#include <map>

#include "core/absent_part_notice.h"
#include "core/service_slot.h"

namespace shell {

constexpr double kMinFrameStep = 1.0 / 990.0;
constexpr double kMaxFrameStep = 1.0 / 15.0;
constexpr double kSingleStep = 1.0 / 30.0;

// Time source of the frame loop; tests drive it by hand.
class frame_clock_t {
 public:
  virtual ~frame_clock_t() = default;
  virtual double now() = 0;  // seconds, monotonic
  virtual void sleep_ms(int ms) = 0;
};

// Measures the time since *last; under the minimum step it sleeps 1 ms and measures again. The
// step is clamped to [kMinFrameStep, kMaxFrameStep]; *last becomes the new reading.
double measure_frame_step(frame_clock_t& clock, double* last);

// Ordered slots: functions run by increasing order; equal orders run in registration order.
template <class Fn>
class slot_list_t {
 public:
  int add(int order, Fn fn) {
    int id = next_id_++;
    slots_.emplace(order, entry_t{id, std::move(fn)});
    return id;
  }
  void remove(int id) {
    for (auto it = slots_.begin(); it != slots_.end(); ++it)
      if (it->second.id == id) {
        slots_.erase(it);
        return;
      }
  }
  template <class... Args>
  void run(Args&&... args) const {
    for (const auto& [order, e] : slots_) e.fn(args...);
  }
  bool empty() const { return slots_.empty(); }

 private:
  struct entry_t {
    int id;
    Fn fn;
  };
  std::multimap<int, entry_t> slots_;
  int next_id_ = 1;
};

// Orders of the advance slots (after the input poll, before the process stack).
enum advance_order : int { kAdvanceSprites = 10, kAdvancePlanes = 20, kAdvanceScriptMenus = 30, kAdvanceWidgets = 40 };
// Orders of the overlay slots (after the process stack has drawn).
enum overlay_order : int {
  kDrawPlanes = 10,
  kDrawSprites = 20,
  kDrawScriptMenus = 30,
  kDrawWidgets = 40,
  kDrawBalloons = 50,
  kDrawToplevel = 60,
  kDrawStatus = 70,
  kDrawCursor = 80,
};

// The device a frame draws on and the input it polls (src/device).
class FrameDevice {
 public:
  virtual ~FrameDevice() = default;
  // False: the device is lost and this frame is skipped.
  virtual bool Ready() = 0;
  virtual void PollInput() = 0;
  virtual bool BeginScene() = 0;
  // Clears the target to opaque black.
  virtual void ClearBlack() = 0;
  virtual void EndScene() = 0;
  virtual void Present() = 0;
};

// Without a device a frame runs its updates and draws nothing.
class NullFrameDevice : public FrameDevice {
 public:
  bool Ready() override { return notice.Answer(true); }
  void PollInput() override { notice.Note(); }
  bool BeginScene() override { return notice.Answer(true); }
  void ClearBlack() override { notice.Note(); }
  void EndScene() override { notice.Note(); }
  void Present() override { notice.Note(); }
  AbsentPartNotice notice{"frame device"};
};

// The scenario's part of a frame (src/adv): whether the script engine holds a frame, the movie that
// takes the whole frame, and the work after the drawing.
class FrameScenario {
 public:
  virtual ~FrameScenario() = default;
  // The script engine holds at least one frame (otherwise the screen is black).
  virtual bool ScriptHoldsFrame() = 0;
  // While a movie plays the frame only runs MovieFrame (which turns pad buttons into the skip key
  // and presents the movie's screen); a movie that an update starts has the frame it starts in too.
  virtual bool MoviePlaying() = 0;
  virtual void MovieFrame() = 0;
  // After everything was drawn, e.g. capturing a save thumbnail.
  virtual void AfterDraw() = 0;
  // The two frame marks a script sets, each used up by the answer that finds it set: one more
  // update-and-render pass in this tick, and a pass that ends its scene without drawing.
  virtual bool TakeExtraPass() = 0;
  virtual bool TakeDrawSkip() = 0;
};

class NullFrameScenario : public FrameScenario {
 public:
  bool ScriptHoldsFrame() override { return notice.Answer(false); }
  bool MoviePlaying() override { return notice.Answer(false); }
  void MovieFrame() override { notice.Note(); }
  void AfterDraw() override { notice.Note(); }
  bool TakeExtraPass() override { return notice.Answer(false); }
  bool TakeDrawSkip() override { return notice.Answer(false); }
  AbsentPartNotice notice{"scenario frame"};
};

// A screen that runs the frame instead of the game while it is shown: the disguise screens (their
// own input, drawing and present, which their DrawScreen may skip); the game stands still.
class FrameTakeover {
 public:
  virtual ~FrameTakeover() = default;
  // True when it ran this frame.
  virtual bool RunFrame(double dt) = 0;
};

class NullFrameTakeover : public FrameTakeover {
 public:
  bool RunFrame(double) override { return notice.Answer(false); }
  AbsentPartNotice notice{"disguise frame"};
};

ServiceSlot<FrameDevice, NullFrameDevice>& FrameDeviceSlot();
ServiceSlot<FrameScenario, NullFrameScenario>& FrameScenarioSlot();
ServiceSlot<FrameTakeover, NullFrameTakeover>& FrameTakeoverSlot();

// The ordered slots where the subsystems take part in every frame.
struct frame_services_t {
  slot_list_t<std::function<void()>> frame_start;  // before the device is asked, e.g. the balloons' mark
  slot_list_t<std::function<void(double)>> advance;
  slot_list_t<std::function<void()>> overlays;
  // What still follows the frame's step while a movie has the frame instead of the processes (the
  // sound output pulled on the game clock, which the movie's sound and pictures are timed by).
  slot_list_t<std::function<void(double)>> movie_advance;
};

frame_services_t& FrameServices();

// Updates the process stack: "SystemMenu" first when it exists (and the process below it when its
// update answers non-zero), otherwise the top process; when the top changed during its update, the
// new top is updated at once with a step of 0. Each process is held while it runs.
void UpdateProcessStack(double dt);
// Draws the top process while its draw flag is set and the script engine holds a frame; otherwise
// clears to black.
void DrawProcessStack();

// The whole frame with the given step (already measured and clamped, 0 while suspended). While a
// movie plays it is the movie's frame; a pass whose update starts a movie ends its scene undrawn and
// shows the movie's frame instead of the page.
void UpdateAndRenderFrame(double dt);

// Overlay draw list walked in the kDrawToplevel slot.
void RegisterToplevelDraw(const void* object, std::function<void()> callback);
void UnregisterToplevelDraw(const void* object);

}  // namespace shell
