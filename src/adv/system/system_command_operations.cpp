/*
 * Fills the script's operation slots for saving, settings, lots, screen facts and text measures,
 * and plugs the Lua file search and text input functions into the engine.
 * FillSystemCommandOperations sets up the slots in three groups; StartSystemCommands is a separate
 * step that installs the save records, the engine hooks, the text input screen and the variable
 * overlay. A quit goes through the window procedure and a restart is only marked for later, while
 * text sizes are computed here from the message font and the page's chosen font.
 */
#include "adv/system/system_command_operations.h"

#include <cstdint>
#include <memory>
#include <string>

#include "adv/engine/script_engine_hooks.h"
#include "adv/message/message_sizes.h"
#include "adv/message/script_text_encoding.h"
#include "adv/page/page_record.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/replay/replay_state.h"
#include "adv/replay/save_state_dump.h"
#include "adv/replay/saved_game_header.h"
#include "adv/replay/scenario_save_records.h"
#include "adv/reset/scenario_reset.h"
#include "adv/system/file_listing.h"
#include "adv/system/save_snapshot.h"
#include "adv/system/system_commands.h"
#include "adv/system/text_input_commands.h"
#include "adv/system/text_input_screen.h"
#include "adv/system/variable_viewer_draw.h"
#include "app/clock/clock.h"
#include "app/settings/main_settings.h"
#include "app/settings/settings_registry.h"
#include "app/shell/frame.h"
#include "app/shell/messages.h"
#include "app/shell/screen_geometry.h"
#include "app/shell/screen_mode.h"
#include "app/shell/shell_services.h"
#include "device/input/di_application.h"
#include "platform/input/dik_codes.h"
#include "script/bindings/script_operations.h"

using sorvane::script::ConstText;
using sorvane::script::FillScriptOperation;
using S = const char*;
using I = std::int32_t;

namespace {

constexpr int kOpenDisplaySettings = 41012;

DWORD Setting(const char* name) { return sorvane::settings::MainSettingValues().Get(name); }

// The message font size times 1.1, and that times 1.45, truncated.
int TextFontSizeBase() { return static_cast<int>(CurrentMessageSizes().F * 1.1); }
// Both steps cut the fraction off, and the height starts from the already truncated size: an F of
// 24 gives 26.4, so 26, and then 37.7, so 37.
int TextHeightBase() { return static_cast<int>(TextFontSizeBase() * 1.45); }
int TextFontSize() {
  // A zero or negative lfHeight counts as no chosen size and falls back to the base.
  const LONG chosen = CurrentPage().fontDesc.lfHeight;
  return chosen > 0 ? static_cast<int>(chosen) : TextFontSizeBase();
}

void FillSavePointOperations() {
  FillScriptOperation("_saved_label", [] { return ConstText{LastSavedGameHeader().label.data()}; });
  FillScriptOperation("_abort_save_point", [] { AbortSavePoint(); });
  FillScriptOperation("_request_snapshot_for_save", [](bool force) { CmdRequestSnapshotForSave(force); });
  FillScriptOperation("_snapshot_for_save", [](bool force) { CmdSnapshotForSave(force); });
  // A null name is passed on as the empty text, so the registry code gets a real string in either
  // case.
  FillScriptOperation("_getregistry",
                      [](S name) { return static_cast<I>(ReadRegistryBool("Main", name ? name : "")); });
  // A negative value is handed over as its unsigned 32-bit pattern: -1 becomes 4294967295.
  FillScriptOperation("_setregistry",
                      [](S name, I value) { WriteRegistryDword("Main", name ? name : "", static_cast<DWORD>(value)); });
  FillScriptOperation("_random", [](I low, I high) { return CmdRandom(low, high); });
  FillScriptOperation("_clearlot", [] { CmdClearlot(); });
  FillScriptOperation("_setlot", [](I id, I weight) { CmdSetlot(id, weight); });
  FillScriptOperation("_totallot", [] { return CmdTotallot(); });
  FillScriptOperation("_getlot", [] { return CmdGetlot(); });
}

void FillScreenOperations() {
  // The lambdas read these values when they are called, not when the slot is filled, so a script
  // sees the present size and mode.
  FillScriptOperation("_ClientWidth", [] { return ScreenWidth; });
  FillScriptOperation("_ClientHeight", [] { return ScreenHeight; });
  FillScriptOperation("_VisualWidth", [] { return static_cast<I>(GameRect.right - GameRect.left); });
  FillScriptOperation("_VisualHeight", [] { return static_cast<I>(GameRect.bottom - GameRect.top); });
  FillScriptOperation("_IsHSceneSkip", [] { return Setting("HSceneSkip") != 0; });
  FillScriptOperation("_IsFullScreen", [] { return CurrentScreenMode() == 1; });
  FillScriptOperation("_SetMemory", [](S name) { CmdSetMemory(name); });
  FillScriptOperation("_InitVar", [](bool full) { InitVar(full, false); });
  // SendMessage returns only after the window procedure has handled the message, so the quit
  // handling runs while the script call is still open.
  FillScriptOperation("_QuitGame", [](bool now) { SendMessage(MainWindow(), now ? kMsgQuitNow : WM_CLOSE, 0, 0); });
  FillScriptOperation("_FromStartScript", [] {
    // A restart resets the game, which runs initialized() again: asked for from there, it would
    // restart without end.
    if (GameResetRunning())
      throw sorvane::script::ScriptError(
          "a restart cannot be asked for while the game is reset (_global, reload, init or initialized); "
          "it is refused");
    // This only marks the wish: the call returns to the script, and no reset runs from here.
    ScenarioPlay().restartRequested = 1;
  });
  FillScriptOperation("_SaveGameFile", [](I slot, I mode) { CmdSaveGameFile(slot, mode); });
  FillScriptOperation("_LoadGameFile", [](I slot, I mode) { CmdLoadGameFile(slot, mode); });
  FillScriptOperation("_LoadGameData", [](I slot, bool flag) { CmdLoadGameData(slot, flag); });
  FillScriptOperation("_SaveMenu",
                      [](bool force_switch) { return SystemScreensSlot()->OpenSaveMenu(true, force_switch); });
  FillScriptOperation("_LoadMenu", [] { return SystemScreensSlot()->OpenLoadMenu(true); });
  FillScriptOperation("_OpenConfig", [] { ShellSystemCommandsSlot()->DisplaySettings(kOpenDisplaySettings); });
  // Mode 1 is full screen, as _IsFullScreen reads it; from any other mode this switches to 1.
  FillScriptOperation("_ChangeScreen", [] { ChangeScreenMode(CurrentScreenMode() == 1 ? 0 : 1); });
  FillScriptOperation("_RecordLog", [](S line, S name, S voice, S face) {
    CheckShownScriptText("_RecordLog", line);  // the backlog shows the line and the name
    CheckShownScriptText("_RecordLog", name);
    CmdRecordLog(line, name, voice, face);
  });
  FillScriptOperation("_DispDebugMsg", [](S text) { CmdDispDebugMsg(text); });
  FillScriptOperation("GetTimer", [] { return ReadClock(); });
}

void FillTextMetricOperations() {
  FillScriptOperation("_GetTextFontSizeBase", [] { return TextFontSizeBase(); });
  FillScriptOperation("_GetTextHeightBase", [] { return TextHeightBase(); });
  FillScriptOperation("_GetTextFontSize", [] { return TextFontSize(); });
  // Adds the base line gap to the current size, so the gap stays the same whatever font size is
  // chosen. With an F of 24 the gap is 37 - 26 = 11, and a chosen size of 30 gives 41.
  FillScriptOperation("_GetTextHeight", [] { return TextFontSize() + TextHeightBase() - TextFontSizeBase(); });
}

}  // namespace

void FillSystemCommandOperations() {
  FillSavePointOperations();
  FillScreenOperations();
  FillTextMetricOperations();
}

void StartSystemCommands() {
  scenario_t& scenario = Scenario();
  // A second call keeps the existing records. The scenario's parts own them and the service gets a
  // bare pointer, so the parts must hold them for as long as the service is in use.
  if (!scenario.parts.saveRecords) scenario.parts.saveRecords = std::make_unique<ScenarioSaveRecords>();
  scenario.services.saveRecords.Use(scenario.parts.saveRecords.get());
  script_engine_hooks_t& engine = ScriptEngineHooks();
  engine.find_file = LuaFindFile;
  engine.find_dir = LuaFindDir;
  engine.input_text = LuaInputText;
  engine.inputed_text = LuaInputedText;
  UseTextInputScreen();
  ShowVariableViewerOverlay();
}
