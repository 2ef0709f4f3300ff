#include "battle/commands/active_player.h"

#include <iterator>

#include "app/shell/scene_processes.h"
#include "battle/commands/battle_process.h"
#include "battle/services/battle_services.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/system/unit_spawn.h"
#include "battle/unit/player_unit.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"

namespace sorvane::battle {

namespace {

// The facing the party takes when there is no player to stand in for; its cell is left unset, so
// the party stands where a floor entry would put it (a cell off the grid would leave it outside).
constexpr int entry_facing = 4;

bool camp_open() { return process::CurrentCamp() != nullptr; }

void tell_camp(std::int32_t id) {
  if (camp_open()) battle_services().camp->notify_switch_player(id);
}

// The change itself, without telling the camp screens.
bool switch_player(std::int32_t id) {
  if (id == 0) return false;
  system_t* battle = running_battle();
  if (battle == nullptr) {
    // Setting the variable drops the passive index when the id changes.
    data::set_int_var(data::var::active_player, id);
    return true;
  }
  if (!battle->main_idle() && !camp_open()) return false;
  if (const std::shared_ptr<unit::player_unit_t> old = player(*battle)) {
    if (!spawn_player(*battle, id, {old->x, old->z}, old->dir, false).object) return false;
    rebuild_save_point();
    return true;
  }
  return place_party(*battle, id, {unset_int, unset_int}, entry_facing).made;
}

// The player id next to the current one in the set (after it, or before it), wrapping around.
template <typename Step>
std::int32_t switch_along(Step step) {
  const data::id_set_t& players = data::players().get();
  if (players.empty()) return 0;
  const std::int32_t current = data::get_variable(data::var::active_player);
  const std::int32_t id = step(players, current);
  if (id == current || id == 0 || !switch_player(id)) return 0;
  tell_camp(id);
  return id;
}

}  // namespace

bool set_active_player(std::int32_t id) {
  if (!switch_player(id)) return false;
  tell_camp(id);
  return true;
}

std::int32_t next_active_player() {
  return switch_along([](const data::id_set_t& players, std::int32_t current) {
    const auto it = players.upper_bound(current);
    return it == players.end() ? *players.begin() : *it;
  });
}

std::int32_t prev_active_player() {
  return switch_along([](const data::id_set_t& players, std::int32_t current) {
    const auto it = players.lower_bound(current);
    return it == players.begin() ? *players.rbegin() : *std::prev(it);
  });
}

}  // namespace sorvane::battle
