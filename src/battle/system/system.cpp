#include "battle/system/system.h"

#include <sstream>
#include <string>

#include "adv/data_commands/backup_resource.h"
#include "adv/variables/script_variables.h"
#include "battle/act/move.h"
#include "battle/logic/condition_changes.h"
#include "battle/services/battle_services.h"
#include "battle/services/scene_view.h"
#include "battle/system/floor_entry.h"
#include "battle/system/object_ids.h"
#include "battle/system/party_queries.h"
#include "battle/system/script_runner.h"
#include "battle/text/bt_text.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"
#include "core/log.h"
#include "core/scene/debugdraw.h"
#include "data/deviltry.h"
#include "data/floor_kinds.h"
#include "data/items/passive_index.h"
#include "data/state/dungeon.h"
#include "data/state/game_state.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"

namespace sorvane::battle {

std::uint64_t& action_serial() {
  static std::uint64_t serial = 1;
  return serial;
}

std::int32_t& valet_generation() {
  static std::int32_t generation = 0;
  return generation;
}

int cell_record_at(const stratum::stratum_t& grid, horizontal_t<int> cell) {
  if (!grid.has_floor()) return -1;
  return grid.room_of_cell(stratum::to_grid_no(cell));
}

battle_layer_3d_t::battle_layer_3d_t() : layer_(battle_services().scene_parts->make_layer_3d()) {}

battle_scope_t::battle_scope_t() : scope_(battle_services().scene_parts->open_scope()) {}

namespace {

constexpr std::int32_t unset_position = static_cast<std::int32_t>(0x80000000u);

general_record_t make_general(const data::difficulty_record_t& difficulty) {
  general_record_t general;
  if (difficulty && (difficulty.at<std::uint8_t>(116) & 0x01) != 0) {
    general.marker(1) = 0x7F;
    general.recombine();
  }
  return general;
}

// Game-data state for a new battle.
void reset_game_data_for_battle() {
  data::battle_restore_blob().clear();
  data::reset_latest_result();
  data::reset_passive_index();
  data::dungeon().mark_changed();
  data::set_int_var(19, unset_position);
  data::set_int_var(20, unset_position);
  data::set_int_var(21, 4);
}

}  // namespace

system_t::system_t(bool first_flag, bool second_flag)
    : core::stepping::core_t(weak_from_this(), static_cast<battle_layer_3d_t*>(this),
                             static_cast<battle_scope_t*>(this)),
      difficulty(data::find_difficulty_record(GetVar("Difficulty"))),
      seeds(battle_seed_words()),
      general(make_general(difficulty)),
      stratum(std::make_unique<stratum::stratum_t>()),
      serial(std::make_unique<std::int32_t>(1)),
      interface(battle_services().interfaces->create(*this, *this, *stratum)),
      floor(std::make_unique<floor_holder_t>()),
      rlocate(derive_rng(seeds, rlocate_salt)),
      rtrap(derive_rng(seeds, rtrap_salt)),
      reloc(derive_rng(seeds, reloc_salt)),
      token_a(std::make_shared<std::int32_t>(0)),
      token_b(std::make_shared<std::int32_t>(0)),
      entry_pending(!first_flag),
      entry_once(second_flag),
      ritem(derive_rng(seeds, ritem_salt)),
      racq(derive_rng(seeds, racq_salt)),
      rbomb(derive_rng(seeds, rbomb_salt)),
      console_flag(first_flag),
      party_count_revision(valet_generation() - 1) {
  if (data::get_variable(data::var::sacrifice) != general.mirror)
    data::set_int_var(data::var::sacrifice, general.mirror);
  action_serial() = 1;
  floor->maze_kind = data::maze_kind_of(data::get_variable(data::var::dungeon_id));
  append(token_a);
  append(token_b);
  // Whichever rule puts a floor object of record 1015 on the floor or takes one away, the AI's cells
  // to avoid are gathered again.
  lowers.set_change_listener([this](const unit::lower_t& lower) {
    if (lower.record_id() == 1015) drop_lower1015_cells(*this);
  });
  reset_game_data_for_battle();
  if (auto* view = dynamic_cast<scene_view_t*>(&layer())) view->join_core(*this, camera());
  layer().set_parameter_records({11.0f, 11.0f, 11.0f, 11.0f, 11.0f, 11.0f}, {11.0f, 11.0f, 11.0f, 11.0f});
  debugdraw::debug_t::attach(*this);
  battle_services().scene_parts->refresh_input_devices();
  script_runner = start_script_runner(*this);
}

system_t::~system_t() {
  // The battle's developer report: its log history goes to the program log, closed by 25 hyphens.
  std::ostringstream report;
  interface->flush_log(report);
  if (!report.str().empty())
    logstream() << "battle log:" << endl_crlf << report.str() << std::string(25, '-') << endl_crlf;
  // The figures and models go to the script, so that a following battle or scene can reuse them.
  std::vector<std::shared_ptr<void>> resources;
  layer().collect_models(resources);
  interface->gather_figures(resources);
  data::btl_backuped_resource_t::publish(std::move(resources));
  run = 0;
  // The battle goes in the reverse order of its making: first the scene's nodes (the scene node with
  // its reach highlight, the drawers, the actions' presentation), made over the battle's members
  // and its 3D layer's floor device, while all of those still stand.
  release_nodes();
  data::battle_restore_blob().clear();
  // Members go in reverse declaration order; the grid's floor before the rest of the grid.
  camera_light.reset();
  current_action.reset();
  seen = {};
  watch_b.reset();
  watch_a.reset();
  history.reset();
  lowers = {};
  // The units the action code noted for a view refresh go with their battle: the list is emptied
  // only by the next turn, and a unit kept past its battle would leave its mark on the next battle's
  // game data when it goes (a valet empties the valet slot).
  std::erase_if(logic::displaced_units(),
                [this](const std::shared_ptr<unit::unit_t>& unit) { return !unit || unit->owner() == this; });
  units.clear();
}

std::int32_t system_t::next_object_id() { return object_id_of((*serial)++); }

bool system_t::insert_unit(std::shared_ptr<unit::unit_t> unit) {
  if (!unit) return false;
  const auto [it, inserted] = units.emplace(unit->id(), std::move(unit));
  if (inserted) units_revision = bump_revision(units_revision);
  return inserted;
}

std::shared_ptr<unit::unit_t> system_t::find_unit(std::int32_t id) const {
  const auto it = units.find(id);
  return it == units.end() ? nullptr : it->second;
}

std::int32_t system_t::party_count_value() {
  if (party_count_revision != valet_generation()) {
    party_count_revision = valet_generation();
    const int valet_count = static_cast<int>(data::valets().size());
    party_count_cache = data::deviltry_info(std::max(battle::living_party_count(*this), 0), std::max(valet_count, 0))
                            ->party_count_value();
  }
  return party_count_cache;
}

std::shared_ptr<system_t> make_battle(bool first_flag, bool second_flag) {
  install_bt_text_lookup();  // item and object names of the game data read the battle's texts
  // A new battle remembers no step of the player's: the pace of its first enemy steps does not
  // depend on how an earlier battle ended (a turn that ended without its reset).
  act::move_streak() = 0;
  return pre_shared::make_shared<system_t>(first_flag, second_flag);
}

void system_t::notify_action(const std::shared_ptr<act::action_t>& action) { current_action = action; }

}  // namespace sorvane::battle
