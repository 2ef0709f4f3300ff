// The after-turn message batch: the log lines of what a step of the turn found (an item picked up, a
// trap sprung), gathered and then shown in the battle log one behind the other, or handed to the
// orders of an action as log line orders. A batch that showed lines ends with a wait of 0.5 s, so
// the last line stays readable before play goes on: kept alive by the battle core after a step of
// the turn, or held by the caller (the scene's modal list after an item operation of the menus).
#pragma once

#include <cstdint>
#include <vector>

#include "battle/act/toppable.h"
#include "battle/scene/message_lines.h"
#include "battle/services/interface.h"
#include "battle/services/log_order.h"
#include "core/scene/core.h"

namespace sorvane::battle {

namespace unit {
class object_t;
}

// How long the last line of a shown batch stays before play goes on.
inline constexpr double batch_end_wait = 0.5;

class log_batch_t {
 public:
  // The batch takes the action serial current now as its tag. core_state may be null when the
  // caller keeps the closing wait itself (wait_after).
  log_batch_t(core::core_t::state_t* core_state, Interface::interface_t* ui);

  // The message of the object's kind: 145 for traps of kinds 3 and 5, 146 for kind 4, 143 for items
  // (kinds 6 to 11); nothing for other kinds.
  void add_for_object(const unit::object_t& object);
  // Every non-empty line of the message filled with the object; nothing for message 0.
  void add(std::int32_t message, const unit::object_t& object);
  // Pushes each line behind the one before, starting behind node (the secondary driver when it is
  // empty); answers the last node, node itself when there were no lines.
  Interface::node_ptr show(Interface::node_ptr node, const unit_ref_t& unit);
  // Each line becomes a log line order at the end of orders.
  void to_orders(act::order_list& orders, const unit_ref_t& unit);
  // Drops the lines not yet shown.
  void clear() { lines.clear(); }
  // After shown lines: the 0.5 s wait behind node, kept alive by the core.
  void finish(const Interface::node_ptr& node);
  // After shown lines: the 0.5 s wait behind node (the secondary driver when it is empty), handed to
  // the caller to keep until it ends; empty when no line was shown.
  Interface::node_ptr wait_after(const Interface::node_ptr& node);

  std::vector<log_line_t> lines;
  core::core_t::state_t* core_state;
  Interface::interface_t* interface;
  bool shown = false;
  std::uint64_t serial;
};

}  // namespace sorvane::battle
