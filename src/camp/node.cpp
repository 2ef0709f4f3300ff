#include "camp/node.h"

#include <algorithm>

#include "app/shell/scene_processes.h"
#include "camp/system.h"

namespace sorvane::camp {

namespace {

int g_live_camp_nodes = 0;

// Input frames of the state are built as consumed for the hold, the one being processed included.
void hold_input(core::core_t::state_t& state) {
  state.input_reset = true;
  state.input_hold = kCampEndInputHold;
  if (state.current_input) state.current_input->fresh = 0;
}

// The end of the camp: the camp core's own input, held as its hold switch says, the input frame
// being processed, and the input of the scene core just below the "Camp" process, which is on top
// again once the camp has left, so the key that closed the camp does not act there.
void hold_input_after_camp(core::core_t::state_t* camp_state) {
  if (camp_state) {
    if (camp_state->input_hold_switch) {
      hold_input(*camp_state);
    } else if (camp_state->current_input) {
      camp_state->current_input->fresh = 0;
    }
  }
  process::immediate::detail::process_t::body_t* camp = process::CurrentCamp();
  if (!camp) return;
  const std::vector<CProcess*>& stack = ProcessStack();
  const auto at = std::find(stack.begin(), stack.end(), static_cast<CProcess*>(camp));
  if (at == stack.end() || at == stack.begin()) return;
  if (core::core_t* below = process::ProcessCore(*(at - 1))) hold_input(below->state());
}

}  // namespace

int live_camp_nodes() { return g_live_camp_nodes; }

namespace detail {

node_t::node_t(system_t& system) : system(&system), core_(&system), state_(system.shared_state()) {}

node_t::~node_t() {
  if (--g_live_camp_nodes == 0) {
    std::shared_ptr<core::core_t::state_t> state = state_.lock();
    hold_input_after_camp(state.get());
  }
}

}  // namespace detail

node_t::node_t(system_t& system, const chain_t& chain)
    : detail::node_t(system), io(system.io_raw), facilitator(system.facilitator_raw) {
  ++g_live_camp_nodes;
  this->chain.reserve(chain.size() + 1);
  for (const std::weak_ptr<node_t>& link : chain)
    if (!link.expired()) this->chain.push_back(link);
  this->chain.push_back(weak_from_this());
}

node_t::~node_t() = default;

void node_t::activate(bool first) {
  if (!first) return;
  std::shared_ptr<node_t> self = shared_from_this();
  if (!self) return;
  activated = true;
  system->suicides().adopt(self);
  system->register_node(self);
}

void node_t::close_all() {
  if (closing_depth != 0) return;
  std::shared_ptr<node_t> hold = shared_from_this();
  ++closing_depth;
  suicide();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (std::shared_ptr<node_t> link = it->lock()) link->close_all();
  --closing_depth;
}

}  // namespace sorvane::camp
