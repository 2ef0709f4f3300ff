// The player's state markers refreshed outside a turn, with the standing aura that follows them.
#include "battle/act/order_run.h"
#include "battle/logic/condition_advance.h"
#include "battle/logic/movement_bookkeeping.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/player_unit.h"

namespace sorvane::battle {

void system_t::refresh_player_markers() {
  const std::shared_ptr<unit::player_unit_t> pc = player(*this);
  if (!pc) return;
  logic::update_markers(*pc);
  const act::order_list orders = logic::standing_aura_orders(*pc);
  if (!orders.empty()) act::run_orders(ui(), orders);
}

}  // namespace sorvane::battle
