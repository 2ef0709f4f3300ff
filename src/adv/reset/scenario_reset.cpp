#include "adv/reset/scenario_reset.h"

#include <vector>

#include "adv/backlog/backlog_screen.h"
#include "adv/backlog/backlog_start.h"
#include "adv/choice/decision_history.h"
#include "adv/engine/lua_script.h"
#include "adv/engine/script_engine.h"
#include "adv/menus/script_menu.h"
#include "adv/message/enter_cursor.h"
#include "adv/message/message_text_state.h"
#include "adv/page/page_record.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/readtext/seen_records.h"
#include "adv/replay/replay_state.h"
#include "adv/sound/scenario_sounds.h"
#include "adv/system/save_snapshot.h"
#include "adv/variables/script_variables.h"
#include "app/shell/process.h"
#include "device/sound/music_player.h"
#include "device/texture/image_cache.h"

namespace {

void Call(const std::function<void()>& f) {
  if (f) f();
}

void CollectGarbage() {
  if (LuaScript* e = GetLuaScript(); e && e->lua.state) lua_gc(e->lua.state, LUA_GCCOLLECT, 0);
}

}  // namespace

scenario_reset_hooks_t& ScenarioResetHooks() {
  static scenario_reset_hooks_t hooks;
  return hooks;
}

void InitVar(bool keep_data, bool from_reset) {
  const scenario_reset_hooks_t& h = ScenarioResetHooks();
  StartScriptEngine();
  ScriptVariables().clear();
  Call(h.load_system_save_data);
  CollectGarbage();
  if (keep_data && !from_reset) Call(h.reset_game_data);
  if (LuaScript* e = GetLuaScript()) {
    const std::vector<LuaValue> args{LuaValue::Boolean(keep_data)};
    e->lua.CallFunction("initialized", &args, 0, LuaState::ResultReader{});
  }
  CollectGarbage();
}

void ResetScenarioScreen(bool remove_layers) {
  const scenario_reset_hooks_t& h = ScenarioResetHooks();
  scenario_services_t& sc = ScenarioServices();
  if (h.keep_layers_mark && h.keep_layers_mark()) remove_layers = false;
  if (remove_layers) sc.layers->RemoveLayers();
  Call(h.remove_links);
  CurrentPageRecord = 0;
  SetSystemFlag(kFlagTwoWindows, false);
  SetSystemFlag(kFlagFaceRight, false);
  for (PageRecord& r : PageRecords()) r.Clear();
  sc.windowFrame->DeleteMessageButtons();
  SetEnterCursorVisible(false);
  MessageText().cursorSprite.reset();
}

void ReleaseScenarioScreen() {
  ResetScenarioScreen(true);
  if (BacklogScreen* backlog = CurrentBacklog()) backlog->Reset();
  for (auto& frame : ScriptMenus().defaultFrames) frame.reset();
  ResetSaveSnapshot();
  Snapshot().renderTarget.reset();
}

void ResetGameState() {
  const scenario_reset_hooks_t& h = ScenarioResetHooks();
  scenario_services_t& sc = ScenarioServices();
  ScenarioPlay().restartRequested = 0;
  Call(h.close_toplevel_menus);
  ShutdownScriptEngine();
  ResetScenarioScreen(true);

  ResetSaveSnapshot();
  if (sc.backlog->IsOpen()) sc.backlog->Close();
  SetEnterCursor(true, false, false);

  // Each process lets go of the stack's reference; one still held (the caller's own) goes when
  // its holder lets go.
  const std::vector<CProcess*> processes = ProcessStack();
  for (auto it = processes.rbegin(); it != processes.rend(); ++it) (*it)->Release();
  Call(h.release_effects);
  Call(h.release_game_data);
  Call(h.release_script_menus);

  // The page play, the system flags, the modes and the background voices at their start values.
  Call(h.reset_parts);

  sc.movieSound->StopMovie();
  StopMusic();
  sc.voices->ReleaseAllVoiceSounds();
  ResetScenarioSounds();

  InitVar(true, true);

  ForgetCurrentPage();
  ClearImageCache();
  ResetPageRecords();
  ScenarioPlay().page.pageCounter = 0;
  ResetReplayState();
  ClearDecisions();
  ScenarioPlay().page.savePointMark = 1;
}
