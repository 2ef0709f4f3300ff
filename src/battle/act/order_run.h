// One run of a turn's orders: a context over the battle Interface is built, every order of the list
// executes with it in list order (empty entries are skipped), and the context is finished, also
// when an order throws. How an order plays and how a run ends belong to the battle presentation,
// reached through the order presenter; until it is built its null object plays nothing and logs once
// that it is missing.
#pragma once

#include <memory>
#include <vector>

#include "battle/act/order.h"
#include "core/not_built_notice.h"

namespace sorvane::Interface {
class interface_t;
}

namespace sorvane::battle::act {

// The context of one order run.
class run_context_t {
 public:
  explicit run_context_t(Interface::interface_t& ui) : interface(&ui) {}
  run_context_t(const run_context_t&) = delete;
  run_context_t& operator=(const run_context_t&) = delete;

  Interface::interface_t* interface;
};

// How the orders of a run play, and how the run ends (the driver nodes are chained).
class order_presenter_t {
 public:
  virtual ~order_presenter_t() = default;
  virtual void execute(order_t& order, run_context_t& context) = 0;
  virtual void finish(run_context_t& context) = 0;
};

class null_order_presenter_t final : public order_presenter_t {
 public:
  void execute(order_t&, run_context_t&) override { notice.Note(); }
  void finish(run_context_t&) override {}
  NotBuiltNotice notice{"battle presentation orders"};
};

void run_orders(Interface::interface_t& ui, const std::vector<std::shared_ptr<order_t>>& orders);

}  // namespace sorvane::battle::act
