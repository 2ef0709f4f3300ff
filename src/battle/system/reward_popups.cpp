/*
 * Shows a gain over the player's cell and, on request, names it in the log. Both entry points find
 * the player, build the log line as plain text and pass it with a pop-up node to chain_popup,
 * which hangs the nodes one behind the other on the interface's secondary driver. Without a player
 * nothing is queued.
 */
#include "battle/system/reward_popups.h"

#include <string>

#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/text/bt_text.h"
#include "battle/unit/player_unit.h"
#include "stratum/grid.h"

namespace sorvane::battle {
namespace {

constexpr double line_delay = 0.25;

// The pop-up node on the secondary driver and, when given, its line a quarter second later.
void chain_popup(system_t& battle, const Interface::node_ptr& popup, const std::string& line) {
  Interface::interface_t& ui = battle.ui();
  std::shared_ptr<driver::has_push_t> last = ui.secondary_driver();
  if (!last) return;
  // Each push returns the new tail, so the wait hangs behind the pop-up and the log behind the
  // wait. A null node is left out and the next one joins the previous tail.
  if (popup) last = last->push(popup);
  if (line.empty()) return;
  if (Interface::node_ptr wait = ui.wait_time(line_delay)) last = last->push(wait);
  if (Interface::node_ptr log = ui.log(line)) last->push(log);
}

// The cell the player stands on, where the pop-ups show.
horizontal_t<int> hero_cell(const unit::unit_t& hero) { return stratum::to_int_pos(hero.cell_of()); }

}  // namespace

void popup_kotodama(system_t& battle, std::int32_t kotodama, bool flag) {
  const auto hero = player(battle);
  if (!hero) return;
  std::string line;
  // Id 0 keeps the line empty: the pop-up is still asked for, but no wait or log follows it.
  if (flag && kotodama != 0) line = bt_message_t(260).fill_str(bt_text(1, kotodama).view()).to_string().str();
  chain_popup(battle, battle.ui().pop_kotodama(static_cast<std::uint32_t>(kotodama), hero_cell(*hero)), line);
}

void popup_youkon(system_t& battle, int amount, bool flag) {
  const auto hero = player(battle);
  if (!hero) return;
  std::string line;
  if (flag && amount > 0)
    line = (amount == 1 ? bt_message_t(261) : bt_message_t(262).fill_num(amount)).to_string().str();
  chain_popup(battle, battle.ui().pop_kotodama_unit(hero_cell(*hero)), line);
}

}  // namespace sorvane::battle
