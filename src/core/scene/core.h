// The scene core: owns the containers by role (advancers, inputters, draw nodes, the suicide
// list) and its shared state, and advances them in sub-steps of at most 1/59 s in the order
// input, inputters, advancers, removed objects. Camp and battle derive from it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/scene/advancer.h"
#include "core/scene/core_host.h"
#include "core/scene/draw.h"
#include "core/scene/inputter.h"
#include "core/scene/suicider.h"

namespace sorvane::debugdraw {
class implement_t;
}

namespace sorvane::core {

class has_3d_t;
class has_adv_t;

class core_t {
 public:
  // Longest sub-step, in seconds.
  static constexpr double max_sub_step = 1.0 / 59.0;
  // The delay before a core runs again after the window or the system menu gave it back.
  static constexpr double resume_delay = 0.25;
  // Sub-steps one frame may be cut into (a longer frame makes longer sub-steps).
  static constexpr int max_sub_steps = 100000;
  // Repeat sub-steps one frame may run before the core stops repeating.
  static constexpr int max_repeats = 100000;

  // The per-core state shared with the nodes of the core.
  struct state_t {
    // Modal/hold stack: while its front entry is alive the core does not accept input and holding
    // the skip action does not speed it up.
    std::vector<std::weak_ptr<void>> hold_stack;
    void stack_push(std::weak_ptr<void> node);
    bool hold_front_alive() const { return !hold_stack.empty() && !hold_stack.front().expired(); }

    std::vector<std::shared_ptr<void>> keep_alive;  // nodes kept until they end
    std::uint8_t zero_step = 0;                     // next advance with dt > 0 runs with dt = 0 and clears it
    bool input_hold_switch = false;                 // input frozen: step 0, nothing fresh
    bool input_reset = false;                       // the next input frame is built as consumed
    double input_hold = 0.0;                        // seconds during which input frames are built as consumed
    inputter::state_t* current_input = nullptr;     // the input frame being processed
  };

  class advance_booster_t;

  // owner: the object the core belongs to (may be empty); flags are kept for the owner's use.
  explicit core_t(std::weak_ptr<void> owner = {}, void* owner_object = nullptr, std::uint32_t flags = 0);
  virtual ~core_t();
  core_t(const core_t&) = delete;
  core_t& operator=(const core_t&) = delete;

  // Speed factor applied while the skip action is held (the battle overrides it).
  virtual double factor() const { return 5.0; }

  // One frame's advance by dt seconds.
  void advance(double dt);
  // Prepares and draws the draw nodes; false when no registered node is alive (scene finished).
  bool draw();
  virtual void on_activate();
  virtual void on_deactivate();
  // The system menu opened its first menu / closed its last one.
  void on_system_menu_open();
  void on_system_menu_close();
  // The window became active again: the core resumes after resume_delay.
  void on_window_reactivated() { resume_delay_left_ = resume_delay; }

  // Containers by role.
  advancer::container_t& advancers() { return advancers_; }
  inputter::container_t& inputters() { return inputters_; }
  draw::container_t& draws() { return draws_; }
  suicider::list_t& suicides() { return suicides_; }

  state_t& state() { return *state_; }
  const std::shared_ptr<state_t>& shared_state() const { return state_; }

  // Keeps the object until the start of the next advance (deferred release; also the kept objects).
  void defer_release(std::shared_ptr<void> object) { deferred_.push_back(std::move(object)); }
  std::vector<std::shared_ptr<void>>& kept_objects() { return deferred_; }

  // Tears the scene's nodes down now (those on the suicide list, told of the teardown, and the kept
  // objects): a derived scene calls it first in its teardown, so that its nodes go before the parts
  // of the scene they were made over, in the reverse order of making.
  void release_nodes();

  // Node registry: weak references to the scene's nodes; draw() reports whether any is alive.
  void register_node(std::weak_ptr<void> node);
  bool has_live_nodes() const;

  // Keeps the core advancing for at least `seconds` (one booster per core).
  static void boost_advance(core_t& core, double seconds);
  bool boosting() const;

  // Set by a node to have the core run another sub-step of DBL_MIN length in the same frame.
  bool repeat = false;
  // When set and the core's process is on top, the process below is drawn under the scene.
  bool draw_scene_below = false;
  // True after construction; on_deactivate clears it.
  bool running = true;
  // The debug overlay (made by debugdraw::debug_t::attach).
  std::shared_ptr<debugdraw::implement_t> debug_overlay;

  const std::weak_ptr<void>& owner() const { return owner_; }
  void* owner_object() const { return owner_object_; }
  std::uint32_t flags() const { return flags_; }
  // Runs this sub-step: not paused by the system menu, the resume delay, the window or the owner.
  bool runs_now() const;

 private:
  void sub_step(double dt, bool first);
  void build_input(inputter::state_t& input, double dt, bool first);

  std::weak_ptr<void> owner_;
  void* owner_object_;
  std::uint32_t flags_;

  advancer::container_t advancers_;
  inputter::container_t inputters_;
  draw::container_t draws_;
  std::shared_ptr<state_t> state_ = std::make_shared<state_t>();

  std::vector<std::shared_ptr<void>> deferred_;
  bool advanced_once_ = false;

  std::vector<std::weak_ptr<void>> registry_;
  std::size_t registry_threshold_ = 8;

  std::weak_ptr<advance_booster_t> booster_;

  bool menu_active_ = true;
  double resume_delay_left_ = 0.0;

  // Declared last: destroyed first, so nodes told of the teardown still see the containers.
  suicider::list_t suicides_;
};

// The core of scenes that own a 3D layer and a script scope (the battle).
namespace stepping {
class core_t : public sorvane::core::core_t {
 public:
  core_t(std::weak_ptr<void> self, has_3d_t* layer_3d, has_adv_t* scope);
  has_3d_t* layer_3d() const { return layer_3d_; }
  has_adv_t* script_scope() const { return scope_; }

  // Token list: `append` keeps a copy of the handle for the core's lifetime.
  void append(std::shared_ptr<void> token) { tokens_.push_back(std::move(token)); }
  const std::vector<std::shared_ptr<void>>& tokens() const { return tokens_; }
  // Run flag byte; cleared at the scene's teardown.
  std::uint8_t run = 1;

 private:
  has_3d_t* layer_3d_;
  has_adv_t* scope_;
  std::vector<std::shared_ptr<void>> tokens_;
};
}  // namespace stepping

}  // namespace sorvane::core
