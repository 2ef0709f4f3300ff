// The presentation orders the rules engine fills for a turn: each order is held by shared pointer in
// the turn's order list and played in list order afterwards. Units are named in orders by their
// object id (`gameid::UNIT_ID`, 0 for none).
#pragma once

#include <cstdint>
#include <string>

#include "core/virtual.h"

namespace gameid {
using UNIT_ID = std::int32_t;
}  // namespace gameid

namespace sorvane::battle::act {

class run_context_t;

// The base of every order; orders are not copied.
class order_t : private CNonCopyable {
 public:
  virtual ~order_t() = default;
  // Builds the order's presentation in a run of orders (run_orders). An order class that does not
  // override it has nothing to show and builds nothing.
  virtual void execute(run_context_t& context);
  // A line that names the order and what it keeps, for the records of the tests and the log.
  virtual std::string describe() const { return "order"; }
};

class base_t : public order_t {};

// The orders that occupy their unit for a whole action or move.
class busiable_t : public base_t {};

}  // namespace sorvane::battle::act
