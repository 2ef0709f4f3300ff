/*
 * Sets the order up as waited and hangs its nodes behind the position it is given, one after the
 * other, so that what the caller adds to result comes after the line.
 */
#include "battle/services/log_order.h"

#include <utility>

#include "battle/services/interface.h"

namespace sorvane::battle::act {

serial_log_t::serial_log_t(std::uint64_t serial, basic_string_t<char> text, unit_ref_t unit)
    : toppable_t(binding_t::free()), serial(serial), text(std::move(text)), unit_ref(std::move(unit)) {
  flags = waited;
}

std::string serial_log_t::describe() const { return "serial_log " + std::to_string(serial) + " " + text.str(); }

void serial_log_t::step(position_t& result, Interface::interface_t& ui, const position_t& prior) {
  position_t at = prior;
  // A null node is passed over and at stays where it was.
  const auto push = [&at](Interface::node_ptr node) {
    if (node) at = driver::push(at, std::move(node));
  };
  if (delay > 0.0) push(ui.wait_time(delay));
  push(ui.show_log(serial, text, unit_ref.unit, nullptr));
  result = at;
}

}  // namespace sorvane::battle::act
