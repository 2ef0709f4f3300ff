/*
 * Collects log lines, then empties them either into a chain of interface nodes or into an action's
 * orders. Both ways set the shown flag, which wait_after uses up to place one closing wait. A
 * caller therefore adds lines, shows or hands them over, and only then asks for the wait.
 */
#include "battle/services/log_batch.h"

#include <memory>
#include <utility>

#include "battle/system/system.h"
#include "battle/unit/object.h"

namespace sorvane::battle {
namespace {

constexpr std::int32_t trap_message = 145;
constexpr std::int32_t pit_message = 146;
constexpr std::int32_t item_message = 143;

std::int32_t message_for_kind(std::int32_t kind) {
  if (kind == 3 || kind == 5) return trap_message;
  if (kind == 4) return pit_message;
  if (kind >= 6 && kind <= 11) return item_message;
  // 0 means no message, and add() drops it.
  return 0;
}

}  // namespace

// The serial is read once, so all lines of the batch carry the same one even if the action serial
// moves on.
log_batch_t::log_batch_t(core::core_t::state_t* core_state, Interface::interface_t* ui)
    : core_state(core_state), interface(ui), serial(action_serial()) {}

void log_batch_t::add_for_object(const unit::object_t& object) {
  const data::unit_record_t record = object.record();
  if (!record) return;
  add(message_for_kind(record.kind()), object);
}

void log_batch_t::add(std::int32_t message, const unit::object_t& object) {
  if (message == 0) return;
  collect_message_lines(lines, message, object);
}

Interface::node_ptr log_batch_t::show(Interface::node_ptr node, const unit_ref_t& unit) {
  if (lines.empty() || interface == nullptr) return node;
  std::shared_ptr<driver::has_push_t> at = node;
  if (!at) at = interface->secondary_driver();
  Interface::node_ptr last = std::move(node);
  for (const log_line_t& line : lines) {
    Interface::node_ptr made = interface->show_log(serial, line, unit.unit, nullptr);
    // A line that yields no node leaves the anchor alone: if the second of three fails, the third
    // goes behind the first.
    if (!made) continue;
    last = driver::push(at, std::move(made));
    at = last;
  }
  shown = true;
  lines.clear();
  return last;
}

void log_batch_t::to_orders(act::order_list& orders, const unit_ref_t& unit) {
  for (log_line_t& line : lines) {
    orders.push_back(std::make_shared<act::serial_log_t>(serial, std::move(line), unit));
    // Handing lines to orders counts as showing them, so a later finish() still adds the wait.
    shown = true;
  }
  lines.clear();
}

Interface::node_ptr log_batch_t::wait_after(const Interface::node_ptr& node) {
  if (!shown || interface == nullptr) return nullptr;
  // Cleared here so that a second call adds no further wait until more lines are shown.
  shown = false;
  Interface::node_ptr wait = interface->wait_time(batch_end_wait);
  if (!wait) return nullptr;
  std::shared_ptr<driver::has_push_t> at = node;
  if (!at) at = interface->secondary_driver();
  return driver::push(at, std::move(wait));
}

void log_batch_t::finish(const Interface::node_ptr& node) {
  Interface::node_ptr kept = wait_after(node);
  if (core_state && kept) core_state->keep_alive.push_back(std::move(kept));
}

}  // namespace sorvane::battle
