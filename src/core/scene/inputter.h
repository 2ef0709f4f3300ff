// Inputter nodes: receive the core's input state once per sub-step, in ascending signed priority.
#pragma once

#include <cstdint>

#include "core/input.h"
#include "core/ptr_container.h"

namespace sorvane::inputter {

// The input state of one sub-step.
struct state_t {
  double step = 0.0;       // seconds; 0 while input is frozen
  bool active = false;     // the game window is the active window
  bool top = false;        // the owner's process is on top of the process stack
  bool accepting = false;  // top and not blocked by a modal layer
  input::input_t::cursor_t cursor;
  std::uint8_t fresh = 0;  // input of this sub-step not consumed yet; a handler that consumes it clears it
  // The first sub-step of the frame. The keys and buttons are read once a frame, so a key newly
  // pressed in it is still newly pressed in every later sub-step of that frame: a reader that acts
  // on a press (not on a key held) acts only here, or one press at 30 frames a second, or sped up,
  // would act two or more times. A state made outside a core's frame is a frame of its own.
  bool first_sub_step = true;
};

class node_t {
 public:
  explicit node_t(std::int32_t priority = 0) : priority_(priority) {}
  virtual ~node_t() = default;
  virtual void input(state_t& state) = 0;
  std::int32_t priority() const { return priority_; }

 private:
  std::int32_t priority_;
};

class container_t : public ptr_container::container_t<node_t> {
 public:
  // Hands the state to every live node; a node that clears `fresh` leaves no input for the rest.
  void input_all(state_t& state) {
    if (generation() != sorted_generation_ && !locked()) {
      sort([](const node_t& a, const node_t& b) { return a.priority() < b.priority(); });
      sorted_generation_ = generation();
    }
    for_each([&](node_t& node) { node.input(state); });
  }

 private:
  std::uint32_t sorted_generation_ = 0;
};

}  // namespace sorvane::inputter
