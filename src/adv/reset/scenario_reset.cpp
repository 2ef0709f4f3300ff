#include "adv/reset/scenario_reset.h"

#include <vector>

#include "adv/backlog/backlog_screen.h"
#include "adv/backlog/backlog_start.h"
#include "adv/choice/choice_start.h"
#include "adv/choice/decision_history.h"
#include "adv/engine/lua_script.h"
#include "adv/engine/script_engine.h"
#include "adv/layers/layer_action.h"
#include "adv/layers/scenario_layers.h"
#include "adv/layers/screen_effects.h"
#include "adv/menus/script_menu.h"
#include "adv/message/enter_cursor.h"
#include "adv/message/message_text_state.h"
#include "adv/page/page_record.h"
#include "adv/pictures/live2d_controls.h"
#include "adv/process/page_play_start.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/readtext/seen_records.h"
#include "adv/replay/replay_state.h"
#include "adv/skip/reading_modes_start.h"
#include "adv/sound/scenario_sounds.h"
#include "adv/system/save_snapshot.h"
#include "adv/system/system_commands.h"
#include "adv/system/text_input_commands.h"
#include "adv/variables/script_variables.h"
#include "app/shell/process.h"
#include "data/state/game_state.h"
#include "device/object/object_workers.h"
#include "device/sound/music_player.h"
#include "device/texture/image_cache.h"
#include "live2d/app/live2d_manager.h"

namespace {

void CollectGarbage() {
  if (LuaScript* e = GetLuaScript(); e && e->lua.state) lua_gc(e->lua.state, LUA_GCCOLLECT, 0);
}

// Set while the next reset of the scenario screen is to leave the layers where they are.
bool keep_layers_mark = false;

}  // namespace

void InitVar(bool keep_data, bool from_reset) {
  StartScriptEngine();
  ScriptVariables().clear();
  SystemScreensSlot()->LoadSystemSaveData();
  CollectGarbage();
  if (keep_data && !from_reset) sorvane::data::reset_game_data();
  const std::vector<LuaValue> args{LuaValue::Boolean(keep_data)};
  CallStartFunction("initialized", &args);
  CollectGarbage();
}

void KeepLayersAtNextScreenReset() { keep_layers_mark = true; }

void ResetScenarioScreen(bool remove_layers) {
  if (keep_layers_mark) remove_layers = false;
  keep_layers_mark = false;
  scenario_services_t& sc = ScenarioServices();
  if (remove_layers) {
    sc.layers->RemoveLayers();
    // What acts on the layers goes with them: the actions `_effect` was collecting and the Live2D
    // eye and touch controls. A load runs this too, so nothing of the game left behind reaches the
    // layers the loaded game builds again.
    PendingLayerActions().clear();
    Live2DControls().clear();
    if (Live2DManager* manager = Live2DManager::Instance()) {
      manager->speed = 1.0;
      live2d_release_device_objects();
    }
  }
  sc.links->ClearLinks();
  CurrentPageRecord = 0;
  SetSystemFlag(kFlagTwoWindows, false);
  SetSystemFlag(kFlagFaceRight, false);
  for (PageRecord& r : PageRecords()) r.Clear();
  sc.windowFrame->DeleteMessageButtons();
  SetEnterCursorVisible(false);
  MessageText().textComplete = false;
  MessageText().cursorSprite.reset();
  if (BacklogScreen* backlog = CurrentBacklog()) backlog->fonts.ClearFontCache();
}

void ReleaseScenarioScreen() {
  ResetScenarioScreen(true);
  if (BacklogScreen* backlog = CurrentBacklog()) backlog->Reset();
  for (auto& frame : ScriptMenus().defaultFrames) frame.reset();
  ResetSaveSnapshot();
  Snapshot().renderTarget.reset();
}

// The game reset, step by step in the order the parts depend on. A restart (RestartGame) and a load
// (LoadGameData, before the saved game is read) run the same list; a part that joins the game adds
// its step here, at the place its values must be reset.
const std::vector<game_reset_step_t>& GameResetSteps() {
  static const std::vector<game_reset_step_t> steps = {
      // Skinning jobs still queued touch the models the reset lets go of: they run to the end first.
      {"object workers",
       [] {
         if (SkinningJobsQueued()) RunObjectWorkers();
       }},
      {"top-level menus",
       [] {
         ScenarioPlay().restartRequested = 0;
         SystemScreensSlot()->CloseToplevelMenus();
       }},
      {"script engine", ShutdownScriptEngine},
      {"scenario screen",
       [] {
         keep_layers_mark = false;
         ResetScenarioScreen(true);
       }},
      {"snapshot, backlog window and enter cursor",
       [] {
         ResetSaveSnapshot();
         scenario_services_t& sc = ScenarioServices();
         if (sc.backlog->IsOpen()) sc.backlog->Close();
         SetEnterCursor(true, false, false);
       }},
      {"processes",
       [] {
         // Each process lets go of the stack's reference; one still held (the caller's own) goes
         // when its holder lets go.
         const std::vector<CProcess*> processes = ProcessStack();
         for (auto it = processes.rbegin(); it != processes.rend(); ++it) (*it)->Release();
       }},
      // The text input the old game asked for, shown or still waiting for its screen, ends with it.
      {"text input", EndKeptTextInput},
      {"effects", [] { ScreenEffects()->clear_all(); }},
      {"game data", sorvane::data::reset_game_data},
      {"script menus", script_menus::DestroyAll},
      // The parts' start values: choices and links, the backlog's history, the system flags and
      // voices, the page play, the layers with the clear colour and the curtain.
      {"choices", ResetChoices},
      {"backlog", ResetBacklog},
      {"reading modes", ResetReadingModes},
      {"page play", ResetPagePlay},
      {"layers", ResetLayers},
      {"movie, music, voices and sounds",
       [] {
         scenario_services_t& sc = ScenarioServices();
         sc.movieSound->StopMovie();
         StopMusic();
         sc.voices->ReleaseAllVoiceSounds();
         ResetScenarioSounds();
       }},
      {"variables", [] { InitVar(true, true); }},
      {"page records and replay",
       [] {
         ForgetCurrentPage();
         ClearImageCache();
         ResetPageRecords();
         ScenarioPlay().page.pageCounter = 0;
         ResetReplayState();
         ClearDecisions();
         ScenarioPlay().page.savePointMark = 1;
       }},
  };
  return steps;
}

namespace {

bool g_reset_running = false;

}  // namespace

void ResetGameState() {
  // The outermost reset clears the mark also when a step throws, so that a later reset is not
  // taken for a nested one.
  struct running_mark_t {
    bool outer = !g_reset_running;
    running_mark_t() { g_reset_running = true; }
    ~running_mark_t() {
      if (outer) g_reset_running = false;
    }
    running_mark_t(const running_mark_t&) = delete;
    running_mark_t& operator=(const running_mark_t&) = delete;
  } mark;
  for (const game_reset_step_t& step : GameResetSteps()) step.run();
}

bool GameResetRunning() { return g_reset_running; }
