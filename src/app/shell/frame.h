// One frame of the game: the measured and clamped step, the process stack's update and draw rules,
// and the ordered slots where the other subsystems advance and draw what lies outside the processes
// (sprites, planes, script menus, widgets, balloons, overlays, the cursor).
#pragma once

#include <functional>
#include <map>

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

// What a frame needs from the device and the other subsystems. Every member may be left empty.
struct frame_services_t {
  // While a disguise screen is shown it runs the frame instead (its own input, drawing and present,
  // which its DrawScreen may skip) and the game stands still; true when it did.
  std::function<bool(double dt)> disguise_frame;
  std::function<bool()> movie_playing;  // while true the frame only runs movie_frame
  std::function<void()> movie_frame;    // turns pad buttons into the skip key
  std::function<void()> before_scene;   // e.g. clearing the balloons' per-frame mark
  std::function<bool()> device_ready;   // false: the device is lost and this frame is skipped
  std::function<void()> poll_input;
  slot_list_t<std::function<void(double)>> advance;
  std::function<bool()> begin_scene;
  std::function<void()> clear_black;         // clears the target to opaque black
  std::function<bool()> script_holds_frame;  // the script engine holds at least one frame
  slot_list_t<std::function<void()>> overlays;
  std::function<void()> after_draw;  // e.g. capturing a save thumbnail
  std::function<void()> end_scene;
  std::function<void()> present;
};

frame_services_t& FrameServices();

// Updates the process stack: "SystemMenu" first when it exists (and the process below it when its
// update answers non-zero), otherwise the top process; when the top changed during its update, the
// new top is updated at once with a step of 0. Each process is held while it runs.
void UpdateProcessStack(double dt);
// Draws the top process while its draw flag is set and the script engine holds a frame; otherwise
// clears to black.
void DrawProcessStack();

// The whole frame with the given step (already measured and clamped, 0 while suspended).
void UpdateAndRenderFrame(double dt);

// Overlay draw list walked in the kDrawToplevel slot.
void RegisterToplevelDraw(const void* object, std::function<void()> callback);
void UnregisterToplevelDraw(const void* object);

}  // namespace shell
