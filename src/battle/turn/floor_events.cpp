/*
 * Runs the floor's timed events for a turn: a periodic spawn of enemies, then the countdown of an
 * alert. Both append their orders to the caller's list, and only the spawn decides the returned
 * flag. The spawn runs first, so an alert that ends in this call still affects its interval and
 * limit.
 */
#include "battle/turn/floor_events.h"

#include <algorithm>
#include <cmath>

#include "battle/act/rule_orders.h"
#include "battle/act/unit_orders.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/records.h"
#include "battle/logic/unit_queries.h"
#include "battle/system/initial_setup.h"
#include "battle/system/party_queries.h"
#include "battle/system/random_spawn.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::size_t interval_offset = 96;
constexpr std::size_t limit_low_offset = 98;
constexpr std::size_t limit_high_offset = 99;
constexpr std::int32_t alert_end_text = 186;

// The spawn limit of the floor: byte 98 when it is not below byte 99, else a draw between them; the
// alert adds its bonus to a limit that is not negative. Negative: no spawn.
int spawn_limit(system_t& battle, const data::floor_record_t& record) {
  const int low = signed_byte(record, limit_low_offset);
  const int high = signed_byte(record, limit_high_offset);
  int limit = low >= high ? low : stream_uniform(dungeon_stream::spawn_limit, low, high);
  if (const alert_record_t* alert = battle.general.alert.get()) {
    // Leaving before the bonus is added keeps an alert from allowing spawns where the limit
    // forbids them. The clamp below does the reverse: a limit of 2 with a bonus of -5 becomes 0,
    // which still permits a spawn while no opponent is alive.
    if (limit < 0) return -1;
    limit = std::max(limit + alert->c, 0);
  }
  return limit;
}

bool periodic_spawn(system_t& battle, act::order_list& orders) {
  if (!battle.periodic || !battle.floor || !battle.floor->record) return false;
  const std::shared_ptr<unit::player_unit_t> pc = player(battle);
  const bool halved = pc && pc->check_passive_27_28() != 0;
  const int interval = spawn_interval(battle, halved);
  if (interval <= 0) return false;
  const int turn = halved ? battle.turn / 2 : battle.turn;
  // In the halved case turn and interval are both halved: an interval of 20 becomes 10, and turns
  // 20 and 21 both give 10 and pass.
  if (turn % interval != 0) return false;
  const int limit = spawn_limit(battle, battle.floor->record);
  // The limit itself still passes: with a limit of 3, three living opponents do not stop the
  // spawn.
  if (limit < 0 || logic::count_alive_opponents(battle.units) > limit) return false;
  const auto spawned = spawn_random_enemies(battle, {unset_int, unset_int}, 4, 1, false, 0.0);
  for (const auto& unit : spawned)
    orders.push_back(std::make_shared<act::add_unit_actor_t>(pc ? pc->id() : 0, unit, 0));
  return !spawned.empty();
}

void alert_countdown(system_t& battle, act::order_list& orders, unit::unit_t* cause) {
  alert_record_t* alert = battle.general.alert.get();
  if (alert == nullptr) return;
  // A counter of 1 drops to 0 and ends the alert in this call; a counter of 3 ends it in the
  // third.
  if (--alert->a > 0) return;
  battle.general.alert.reset();
  const gameid::UNIT_ID named = cause != nullptr ? cause->id() : 0;
  orders.push_back(act::new_show_alert_t(named, false));
  for (const auto& [id, unit] : battle.units)
    if (dynamic_cast<unit::enemy_unit_t*>(unit.get()) != nullptr) ai_of(*unit).history.clear();
  std::string text = bt_message_t(alert_end_text).to_string().str();
  if (!text.empty()) orders.push_back(act::make_log_order(named, 0, std::move(text)));
}

}  // namespace

int spawn_interval(system_t& battle, bool halved) {
  if (!battle.floor || !battle.floor->record) return 0;
  int interval = battle.floor->record.at<std::int16_t>(interval_offset);
  // Only a positive interval is scaled, so the minimum of 1 cannot switch spawning on for a floor
  // that has none. An interval of 15 with a factor of 0.5 gives 7.5, cut to 7, and halving makes
  // it 3.
  if (const alert_record_t* alert = battle.general.alert.get(); alert != nullptr && interval > 0)
    interval = std::max(static_cast<int>(std::trunc(static_cast<float>(interval) * alert->b)), 1);
  if (interval <= 0) return 0;
  if (halved) interval = std::max(interval / 2, 1);
  return interval;
}

bool run_floor_events(system_t& battle, act::order_list& orders, unit::unit_t* cause) {
  const bool spawned = periodic_spawn(battle, orders);
  alert_countdown(battle, orders, cause);
  return spawned;
}

}  // namespace sorvane::battle::logic
