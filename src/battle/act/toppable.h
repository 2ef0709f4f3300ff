// The orders bound to units: played on top of the driver chains of the units they name. An order is
// bound in the unit form (one id), the pair form (no single id, a list of the unit and a second
// unit) or the free form (neither). A chained order continues each unit's chain of the run and
// becomes its new end; a waited order waits in the secondary driver for the units' earlier
// commands; any other order starts behind a join of its units' (or every) primary-driver command.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/act/order.h"
#include "core/scene/driver.h"

namespace sorvane::Interface {
class interface_t;
}

namespace sorvane::battle::act {

using unit_ids = std::vector<gameid::UNIT_ID>;

struct binding_t {
  gameid::UNIT_ID unit = 0;
  unit_ids units;

  static binding_t of(gameid::UNIT_ID id) { return {id, {}}; }
  // The pair form when a second unit is given (non-zero), else the unit form.
  static binding_t pair(gameid::UNIT_ID id, gameid::UNIT_ID second) {
    return second != 0 ? binding_t{0, {id, second}} : of(id);
  }
  static binding_t free() { return {}; }
};

// A place in the drivers behind which the next command is pushed: a command, or a driver itself.
using position_t = std::shared_ptr<driver::has_push_t>;

class toppable_t : public base_t {
 public:
  static constexpr std::uint16_t chained = 0x0001;
  static constexpr std::uint16_t waited = 0x0100;

  explicit toppable_t(binding_t bound) : unit(bound.unit), units(std::move(bound.units)) {}
  toppable_t(binding_t bound, bool chain) : toppable_t(std::move(bound)) { flags = chain ? chained : 0; }
  // mode 2: a waited order waits for the units' primary-driver commands, else their secondary ones.
  toppable_t(binding_t bound, bool wait, std::int32_t join) : toppable_t(std::move(bound)) {
    flags = wait ? waited : 0;
    mode = join;
  }
  // The binding and flags as text: "[unit|a,b] first second join" (first: chained, second: waited,
  // join: the mode).
  std::string describe_binding() const;

  // Finds where the order starts (the unit's chain, a wait for its units, or a join), lets `step`
  // push the order's commands there and, for a chained order, records where the chains go on. The
  // wait or join of an order that records nothing is made when its step first pushes behind it, so
  // that an order that shows nothing leaves nothing in the drivers.
  void execute(run_context_t& run) final;
  // False when the order has nothing to show; it then pushes nothing.
  virtual bool is_needed() { return true; }
  // Pushes the order's commands behind `prior` and puts into `result` where the units' chains go
  // on: its own last command, or `prior` when it runs beside the chain. An order class that does
  // not override it pushes nothing and runs beside the chain.
  virtual void step(position_t& result, Interface::interface_t& ui, const position_t& prior);

  gameid::UNIT_ID unit = 0;
  unit_ids units;
  std::uint16_t flags = 0;
  std::int32_t mode = 0;
  // The run's context while `step` runs, else null.
  run_context_t* context = nullptr;
  std::shared_ptr<void> node;
  std::int32_t word = 1;
};

// The unit an order acts on, beside the units it is bound to.
class has_target_t {
 public:
  explicit has_target_t(gameid::UNIT_ID id) : target(id) {}
  gameid::UNIT_ID target;
};

// A made order as a shared handle at the end of the list.
using order_list = std::vector<std::shared_ptr<order_t>>;
template <class T>
void append_order(order_list& list, std::unique_ptr<T>& order) {
  list.push_back(std::shared_ptr<order_t>(std::move(order)));
}

// The ids joined by commas.
std::string ids_text(const unit_ids& ids);
// The orders as text, one a line.
std::string describe_orders(const order_list& list);

}  // namespace sorvane::battle::act
