#include "camp/process_advancer.h"

#include <algorithm>
#include <vector>

#include "adv/process/scenario_play_state.h"

namespace sorvane::camp {

CProcess* find_process_by_serial(std::uint64_t serial) {
  const std::vector<CProcess*>& stack = ProcessStack();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (*it && (*it)->serial() == serial) return *it;
  return nullptr;
}

namespace {

int stepping_depth = 0;

class stepping_scope_t {
 public:
  stepping_scope_t() { ++stepping_depth; }
  ~stepping_scope_t() { --stepping_depth; }
  stepping_scope_t(const stepping_scope_t&) = delete;
  stepping_scope_t& operator=(const stepping_scope_t&) = delete;
};

// The successor on top for one update: the "Camp" process held and paused, the scenario held; all
// put back on the way out, an exception included. Every process that stood above the successor goes
// back above it in its old order, found again by its serial as the update may have destroyed it:
// the camp and, while the system menu is open over the camp, the menu's process above the camp.
class forward_scope_t {
 public:
  forward_scope_t(CProcess* camp, CProcess* successor) : camp_ref_(camp), camp_(camp) {
    ++ScenarioPlay().advHoldCount;
    hold_.held = 1;
    saved_flag_ = camp_->update_enabled;
    const std::vector<CProcess*>& stack = ProcessStack();
    const auto at = std::find(stack.begin(), stack.end(), successor);
    for (auto it = at == stack.end() ? at : at + 1; it != stack.end(); ++it) above_.push_back((*it)->serial());
    BringProcessObjectToTop(successor);
    camp_->update_enabled = 0;
  }
  ~forward_scope_t() { restore(); }
  // Puts everything back (once); true when the process that was on top before is found again.
  bool restore() {
    if (restored_) return top_found_;
    restored_ = true;
    camp_->update_enabled = saved_flag_;
    top_found_ = above_.empty();
    for (std::uint64_t serial : above_) {
      CProcess* p = find_process_by_serial(serial);
      if (p) BringProcessObjectToTop(p);
      top_found_ = p != nullptr;
    }
    ReleaseAdvHold(&hold_);  // the raise undone once, on the normal way out and on an exception
    return top_found_;
  }
  forward_scope_t(const forward_scope_t&) = delete;
  forward_scope_t& operator=(const forward_scope_t&) = delete;

 private:
  process_ref camp_ref_;  // declared first: dropped last
  CProcess* camp_;
  AdvHoldToken hold_{this, 0};
  BYTE saved_flag_ = 1;
  std::vector<std::uint64_t> above_;  // bottom first
  bool restored_ = false;
  bool top_found_ = false;
};

}  // namespace

process_advancer_t::process_advancer_t(CProcess* successor, bool forward_on_top)
    : successor(successor), successor_serial(successor ? successor->serial() : 0), forward_on_top(forward_on_top) {}

bool process_advancer_t::advance(const advancer::step_t& step) {
  CProcess* process = successor ? find_process_by_serial(successor_serial) : nullptr;
  if (!process) {
    successor = nullptr;
    suicide();
    return false;
  }
  // Held for the update: a process that ends itself in it is destroyed afterwards.
  process_ref hold(process);
  const stepping_scope_t stepping;
  CProcess* camp = forward_on_top ? FindProcess("Camp") : nullptr;
  if (!camp) return process->Update(step.dt) != 0;
  forward_scope_t forward(camp, process);
  process->Update(step.dt);
  return forward.restore();
}

bool successor_stepping() { return stepping_depth > 0; }

std::shared_ptr<process_advancer_t> make_process_advancer(CProcess* successor, bool forward_on_top) {
  return std::make_shared<process_advancer_t>(successor, forward_on_top);
}

}  // namespace sorvane::camp
