#include "battle/commands/battle_process.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "adv/process/scenario_play_state.h"
#include "app/shell/process.h"
#include "app/shell/scene_processes.h"
#include "battle/commands/floor_commands.h"
#include "battle/interface/operation_guides.h"
#include "battle/scene/scene_state.h"
#include "battle/system/system.h"
#include "core/log.h"
#include "data/floor_kinds.h"
#include "data/state/battle_side.h"
#include "data/state/dungeon.h"
#include "data/state/game_state.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "script/lua_state.h"
#include "vlib/vdl_node.h"

namespace sorvane::battle {

namespace {

using process_body_t = process::stepping::detail::process_t::body_t;

// Lets the party's MP rise by one below the MP limit (integer variable 14, at least 1); true when it
// rose. The dungeon's two per-battle counters start again.
bool raise_mp_for_new_battle() {
  const std::int32_t limit = std::max<std::int32_t>(1, data::get_variable(data::var::max_mp));
  data::status_t& status = data::status();
  const std::int32_t old_mp = status.mp();
  bool rose = false;
  if (old_mp < limit) {
    const std::int32_t new_mp = old_mp + 1;
    status.get_mutable().mp = new_mp;
    rose = old_mp < std::clamp(new_mp, 0, limit);
  }
  data::dungeon_value_t& dungeon = data::dungeon().get_mutable();
  dungeon.counter_a = 0;
  dungeon.counter_b = 0;
  return rose;
}

// Drops the battle process's own reference. A process that let go of it already has left the stack
// and lives on only for its holders; a second release would take a holder's reference.
void release_process() {
  process_body_t* body = process::BattleProcess();
  if (body == nullptr) return;
  const std::vector<CProcess*>& stack = ProcessStack();
  if (std::find(stack.begin(), stack.end(), body) != stack.end()) body->Release();
}

}  // namespace

system_t* running_battle() {
  process_body_t* body = process::BattleProcess();
  if (body == nullptr) return nullptr;
  return dynamic_cast<system_t*>(body->system.get());
}

bool battle_process_exists() { return process::BattleProcess() != nullptr; }

bool hand_back_to_script(const system_t& battle) {
  process_body_t* body = process::BattleProcess();
  if (body == nullptr || body->system.get() != &battle) return true;
  if (GetTopProcess() != body) return false;
  std::vector<CProcess*> scripts;
  for (int depth = 1; CProcess* p = GetProcessAt(depth); ++depth) {
    if (p->name() != "Script") break;
    scripts.insert(scripts.begin(), p);
  }
  for (CProcess* p : scripts) BringProcessObjectToTop(p);
  return true;
}

namespace {

// The running battle as the saved game state sees it.
class process_battle_side_t final : public data::battle_side_t {
 public:
  bool running() override { return running_battle() != nullptr; }
  bool save(vdl::writer_t& object) override {
    system_t* battle = running_battle();
    return battle != nullptr && battle->save(object);
  }
};

}  // namespace

void install_battle_running() {
  static process_battle_side_t side;
  data::battle_side().Use(&side);
  // A reset of the game data (a new game, a load, a script's variable reset) lets go of the running
  // battle before the data it reads and writes through goes back to its start.
  data::add_reset_hook(data::reset_step::release_scenes, release_process);
}

std::function<void()>& save_point_hook() {
  static std::function<void()> hook;
  return hook;
}

void drop_backuped_resource() {
  LuaState* host = GetScriptEngineHost();
  if (host == nullptr || host->state == nullptr) return;
  lua_pushnil(host->state);
  lua_setglobal(host->state, "btl_backuped_resource");
  lua_gc(host->state, LUA_GCCOLLECT, 0);
}

std::function<bool(const save_point_name_t& at)>& labelled_save_point_hook() {
  static std::function<bool(const save_point_name_t&)> hook;
  return hook;
}

std::function<save_point_name_t()>& save_point_name_hook() {
  static std::function<save_point_name_t()> hook;
  return hook;
}

namespace {

save_point_name_t& creation_save_point() {
  static save_point_name_t at;
  return at;
}

}  // namespace

const save_point_name_t& battle_creation_save_point() { return creation_save_point(); }

bool initialize(bool skip_entry, bool fresh) {
  release_process();
  creation_save_point() = save_point_name_hook() ? save_point_name_hook()() : save_point_name_t{};
  Interface::operation_guide_retime(0.0);
  data::battle_restore_blob().clear();
  const bool mp_rose = fresh && raise_mp_for_new_battle();
  const int made = process::start_battle(
      [skip_entry, mp_rose]() -> std::shared_ptr<core::core_t> { return make_battle(skip_entry, mp_rose); });
  return made == 1;
}

bool restore_data() {
  std::vector<std::uint8_t> bytes = std::move(data::battle_restore_blob());
  data::battle_restore_blob().clear();
  if (bytes.empty()) return false;
  if (initialize(false, false)) {
    vdl::node_t document;
    system_t* battle = running_battle();
    if (battle != nullptr && vdl::parse_blob(document, std::move(bytes)) && document.is_object()) {
      // A battle whose floor cannot be rebuilt is not left half made: it goes, and the script hears
      // that nothing came back.
      if (battle->load(document)) return true;
    } else {
      logstream() << "battle\\btSystem: error: the saved battle is not a data-language object" << endl_crlf;
    }
  }
  release();
  return false;
}

void release() {
  const bool had_battle = running_battle() != nullptr;
  release_process();
  Interface::operation_guide_retime(0.0);
  data::battle_restore_blob().clear();
  drop_backuped_resource();
  data::floor_info() = {};
  // The battle kept the save point's game data as it stood at its last ready moment, itself
  // included: taken again now, a save made after the battle holds the game as the battle left it and
  // no battle that is over.
  if (had_battle && running_battle() == nullptr) rebuild_save_point();
}

void initialized() {
  system_t* const battle = running_battle();
  if (battle != nullptr) {
    battle->settle_start();
    // The set-up is over: what a script adds from now on enters as in play, and a second end of the
    // set-up (the opening's) does not refresh the markers again.
    battle->token_a.reset();
  }
  drop_backuped_resource();
  if (battle_process_exists()) rebuild_save_point();
  // The save image is fresh: what the turn handlers of an earlier battle left pending must not take
  // another snapshot when this battle first becomes ready.
  state_dirty() = 0;
}

void rebuild_save_point() {
  if (save_point_hook()) save_point_hook()();
  RefreshAdvReadyFlag();
}

std::function<void(const std::string& label)>& floor_save_image_hook() {
  static std::function<void(const std::string& label)> hook;
  return hook;
}

void push_floor_save_image() {
  if (!battle_process_exists()) return;
  const std::string label = floor_save_label(data::get_variable(data::var::floor_level));
  if (floor_save_image_hook()) floor_save_image_hook()(label);
  data::floor_info().battle_progress = false;
}

void set_active(bool active, bool suspend) {
  process_body_t* body = process::BattleProcess();
  if (body == nullptr) return;
  const int state = active ? 1 : (suspend ? -1 : 0);
  body->active_state = state;
  body->second_mode = state == -1;
  body->update_enabled = state != 0 ? 1 : 0;
}

bool is_active() {
  const process_body_t* body = process::BattleProcess();
  return body != nullptr && body->active_state == 1;
}

void set_visible(bool visible) {
  if (process_body_t* body = process::BattleProcess()) body->draw_enabled = visible ? 1 : 0;
}

bool is_visible() {
  const process_body_t* body = process::BattleProcess();
  return body != nullptr && body->draw_enabled != 0;
}

}  // namespace sorvane::battle
