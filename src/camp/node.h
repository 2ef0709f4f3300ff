// The screens of a camp: every screen is a node that counts itself while it lives, knows the chain
// of screens it was opened from (oldest first, itself last), gives itself to the camp core when it
// first activates and can close its whole chain. When the last camp node of the program is gone the
// camp is over: input is held for a moment so that the key that closed it does not act below.
#pragma once

#include <memory>
#include <vector>

#include "core/pre_shared.h"
#include "core/scene/core.h"
#include "core/scene/suicider.h"

namespace sorvane::camp {

class facilitator_t;
class io_t;
class system_t;

// Seconds during which the scene below gets no input after the last camp screen closed.
inline constexpr double kCampEndInputHold = 0.25;

// Camp nodes alive in the program.
int live_camp_nodes();

// Told when the battle's active player changes.
class on_switch_player_t {
 public:
  virtual ~on_switch_player_t() = default;
  virtual void on_switch_player(int player) = 0;
};

namespace detail {

// The innermost base: counted from the camp node's constructor to this destructor.
class node_t {
 public:
  explicit node_t(system_t& system);
  virtual ~node_t();
  node_t(const node_t&) = delete;
  node_t& operator=(const node_t&) = delete;

  system_t* system;

 protected:
  // The camp core while it lives (also during its teardown); null once it is gone, as a node held
  // elsewhere may outlive it.
  core::core_t* live_core() const { return state_.expired() ? nullptr : core_; }

 private:
  core::core_t* core_;
  // The camp core's shared state, which the end of the camp holds; it lives as long as the core.
  std::weak_ptr<core::core_t::state_t> state_;
};

}  // namespace detail

class node_t : public detail::node_t, public suicider::node_t, public pre_shared::enable_pre_shared_from_this<node_t> {
 public:
  using chain_t = std::vector<std::weak_ptr<node_t>>;

  // chain: the opener's chain (empty for the first screen of a camp). The node must be made by a
  // pre-shared maker: it appends its own weak handle to the chain.
  node_t(system_t& system, const chain_t& chain);
  ~node_t() override;

  // With first set: the core's suicide list takes the node and its registry lists it.
  virtual void activate(bool first);
  virtual bool alive() { return true; }
  virtual void poll() {}
  virtual void notify_cursor() {}

  // Closes the node and every node of its chain, newest first; re-entry returns at once.
  void close_all();

  chain_t chain;
  bool activated = false;
  int closing_depth = 0;
  io_t* io;
  facilitator_t* facilitator;
};

}  // namespace sorvane::camp
