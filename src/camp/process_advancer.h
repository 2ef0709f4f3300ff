// Keeps the process beneath a camp running: at every sub-step of the camp core it updates the
// "Script" process (on top of the stack for the step, with the camp paused and the scenario held, so
// the scene animates but the script does not run on) or the "Battle" process (directly). The process
// is neither owned nor counted: the stepper keeps its serial and finds it on the process stack by
// it at every step, so a new process made where a destroyed one lay is never taken for it; once it
// is gone the stepper leaves.
#pragma once

#include <cstdint>
#include <memory>

#include "app/shell/process.h"
#include "core/scene/advancer.h"
#include "core/scene/suicider.h"

namespace sorvane::camp {

// A counted reference to a process: the process lives while it is held.
using process_ref = process_hold_t;

// The process on the stack with that serial, searched from the top; null when it is gone.
CProcess* find_process_by_serial(std::uint64_t serial);

class process_advancer_t : public suicider::node_t, public advancer::node_t {
 public:
  process_advancer_t(CProcess* successor, bool forward_on_top);

  bool advance(const advancer::step_t& step) override;

  // The process as it was when the stepper was made; only used once found again by its serial.
  CProcess* successor;
  std::uint64_t successor_serial;
  bool forward_on_top;
};

// True while a camp is stepping the process beneath it.
bool successor_stepping();

std::shared_ptr<process_advancer_t> make_process_advancer(CProcess* successor, bool forward_on_top);

}  // namespace sorvane::camp
