#include "battle/act/order_run.h"

#include "battle/services/battle_services.h"

namespace sorvane::battle::act {

void order_t::execute(run_context_t& context) { battle_services().orders->execute(*this, context); }

void run_orders(Interface::interface_t& ui, const std::vector<std::shared_ptr<order_t>>& orders) {
  run_context_t context(ui);
  try {
    for (const std::shared_ptr<order_t>& order : orders)
      if (order) order->execute(context);
  } catch (...) {
    battle_services().orders->finish(context);
    throw;
  }
  battle_services().orders->finish(context);
}

}  // namespace sorvane::battle::act
