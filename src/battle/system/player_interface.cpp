#include "battle/system/player_interface.h"

#include <algorithm>

#include "battle/system/active_valet.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/party_resources.h"
#include "battle/unit/player_unit.h"
#include "data/floor_kinds.h"
#include "data/items/passive_index.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/player_records.h"
#include "data/valets/valets.h"

namespace sorvane::battle {
namespace {

using Interface::node_ptr;

// The floor number the player's gauge shows, kept in the floor record.
constexpr std::size_t gauge_floor_offset = 164;
// The valet's summoning gauge size in its unit record.
constexpr std::size_t gauge_size_offset = 38;
constexpr double arrival_wait = 0.25;

bool floor_flag() { return data::floor_info().flag != 0; }

Interface::pc_gauge_t player_gauge(const system_t& battle, const unit::player_unit_t& pc) {
  Interface::pc_gauge_t gauge;
  gauge.actor = pc.record_id();
  gauge.level = pc.level();
  gauge.values = {std::min(pc.hp(), pc.max_hp()), player_mp(), player_tp()};
  gauge.maxima = {pc.max_hp(), player_max_mp(), player_max_tp()};
  const data::floor_record_t& record = battle.floor ? battle.floor->record : data::floor_record_t{};
  gauge.floor = record ? record.at<std::int32_t>(gauge_floor_offset) : 0;
  return gauge;
}

// The HP a valet's gauge shows and its maximum: the unit's own while it stands on the floor, else
// the game data's, 0 for a fallen valet and otherwise within 1 .. the maximum.
std::pair<double, double> valet_hp_shown(const system_t& battle, std::int32_t id) {
  if (const unit_ptr unit = valet_by_id(battle, id, true)) return {unit->hp(), unit->max_hp()};
  const double max = data::valet_hp_with_passives(data::valet_max_hp(id), id);
  const double hp = data::valet_hp(id);
  return {hp < 1.0 ? 0.0 : std::max(std::min(hp, max), 1.0), max};
}

// The two counters a valet's gauge shows: the active valet's summoning gauge (value, size) from
// the slot; for the others 0 and the gauge size of their unit record.
std::pair<int, int> valet_counters(std::int32_t id) {
  const data::dung2_t::valet_slot_t& slot = data::current_valet_slot();
  if (slot.id == id) return {slot.gauge_value(), slot.gauge_size()};
  const data::unit_record_t record = data::find_unit_record(id);
  if (!record || record.id() != id) return {0, 0x7FFF};
  return {0, record.at<std::int16_t>(gauge_size_offset)};
}

}  // namespace

void build_player_interface(system_t& battle, unit::player_unit_t& pc) {
  Interface::interface_t& ui = battle.ui();
  node_ptr node = driver::push(ui.primary_driver(), ui.add_pc_gauge(player_gauge(battle, pc)));
  node = driver::push(node, ui.update_marker());
  driver::push(node, ui.set_marker_mode(battle.general.combined()));
  if (battle.entry_once) {
    battle.entry_once = false;
    const int mp = player_mp();
    node = driver::push(ui.secondary_driver(), ui.play_se("sc299", 1.0));
    node = driver::push(node, ui.mp_flash(std::max(mp - 1, 0)));
    node = driver::push(node, ui.change_mp(mp, player_max_mp()));
    driver::push(node, ui.wait_time(arrival_wait));
  }
  party_display(battle, ui.primary_driver(), true);
}

node_ptr party_display(system_t& battle, const std::shared_ptr<driver::has_push_t>& start, bool at_once) {
  if (floor_flag()) return nullptr;
  Interface::interface_t& ui = battle.ui();
  const bool has_player = player(battle) != nullptr;
  std::shared_ptr<driver::has_push_t> at = start;
  node_ptr last;
  const auto chain = [&](node_ptr next) {
    last = driver::push(at, std::move(next));
    at = last;
  };
  if (!data::party().empty()) {
    choose_active_valet(battle, floor_flag());
    const data::valet_table_t& valets = data::valets();
    for (const std::int32_t id : data::party()) {
      const auto entry = valets.find(id);
      if (id == 0 || entry == valets.end()) continue;
      const auto [hp, max] = valet_hp_shown(battle, id);
      const auto [turn, turn_max] = valet_counters(id);
      chain(ui.add_valet_cockpit({id, entry->second.level.level, turn, turn_max, at_once, hp, max}));
      if (const unit_ptr unit = valet_by_id(battle, id, false)) chain(ui.refresh_valets(unit->id(), id, at_once));
    }
  } else if (!has_player) {
    return nullptr;
  }
  if (has_player) chain(ui.change_dp(player_raw_dp(), at_once));
  chain(ui.update_valet(at_once));
  return last;
}

}  // namespace sorvane::battle
