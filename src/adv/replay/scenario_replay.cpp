#include "adv/replay/scenario_replay.h"

#include <algorithm>

#include "adv/choice/decision_history.h"
#include "adv/engine/lua_script.h"
#include "adv/engine/script_engine.h"
#include "adv/engine/script_frame.h"
#include "adv/engine/script_path.h"
#include "adv/layers/layer_action.h"
#include "adv/message/page_text.h"
#include "adv/message/window_state.h"
#include "adv/page/page_record.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/replay/page_state_block.h"
#include "adv/replay/replay_state.h"
#include "adv/sound/scenario_sounds.h"
#include "adv/variables/script_var_block.h"
#include "adv/variables/script_variables.h"
#include "app/files/save_point_names.h"
#include "app/settings/main_settings.h"
#include "core/little_endian.h"
#include "core/log.h"
#include "device/sound/direct_sound.h"
#include "device/sound/music_player.h"
#include "script/script_watchdog.h"

namespace {

constexpr double kLayerStep = 0.1;  // seconds per catch-up update of the layers
constexpr double kMostCatchUpSteps = 600.0 / kLayerStep;
constexpr LONG kSilence = -10000;  // hundredths of a decibel

}  // namespace

std::optional<std::size_t> LoadScriptData(std::span<const std::uint8_t> bytes, bool quiet) {
  if (!LoadScriptVars(ScriptVariables(), bytes)) {
    DebugPrintf("%s:%s: error. Script::SetData", "script", "LoadScriptData");
    return std::nullopt;
  }
  if (!quiet) ScenarioServices().movieSound->PlaySound("se001");
  SetSystemFlag(kFlagLoadingEnabled, true);
  SetSystemFlag(kFlagSavingEnabled, true);
  SetSystemFlag(kFlagReturnToTitle, true);
  SetSystemFlag(kFlagImagePosting, false);
  StopMusic();
  SetMusicRestoreMark();
  return sorvane::read_le<std::uint32_t>(bytes.data() + 8);  // the block's size, checked by LoadScriptVars
}

void ContinueScript() {
  ScenarioPlayState& play = ScenarioPlay();
  scenario_services_t& sc = ScenarioServices();
  if (play.page.pageWait && CurrentPage().state == kWindowShown) {
    play.page.pageWait = 0;
    play.page.waitTimeMs = 0;
    play.timedWait.Expire();
    if (GetSystemFlag(kFlagTwoWindows)) {
      OtherPage().lineCount = -1;
    } else {
      CurrentPage().lineCount = -1;
      HideMessageWindow(false);
    }
    if (sorvane::settings::MainSettingValues().Get("VoiceSkip") != 0) sc.voices->StopVoices();
  }
  sc.skipAuto->SkipAutoOff();
  SetSystemFlag(kFlagSkipRequest, false);
  ResetWheelCounter();
  // The layer actions the page starts and its waits add their seconds here.
  AccumulatedActionTime() = 0.0;
  RunScript();
  // The catch-up covers ten minutes at most: a script's wait or action of hours (or of no end)
  // would hold the load for as long, and an action that long stands no differently at its start.
  const double steps = std::min(AccumulatedActionTime() / kLayerStep, kMostCatchUpSteps);
  const auto n = static_cast<long long>(steps);
  if (n >= 0)
    for (long long i = 0; i <= n; ++i) sc.layers->UpdateLayers(kLayerStep);
}

bool ReplayToSavedPage() {
  if (!GetLuaScript()) return false;
  ScenarioPlayState& play = ScenarioPlay();
  if (play.page.pageCounter == 0) return true;
  scenario_services_t& sc = ScenarioServices();
  const LONG limit = DirectSound::GetVolumeLimit();
  DirectSound::SetVolumeLimit(kSilence);

  ReplayState& r = ReplayStatus();
  r = ReplayState{};
  AccumulatedActionTime() = 0.0;
  ClearReplayMusic();
  Decisions().RestartReplay();
  const std::int32_t target = play.page.pageCounter;
  play.page.pageCounter = 0;
  r.replaying = 1;
  r.target = target;

  while (play.page.pageCounter < r.target) {
    const std::int32_t before = play.page.pageCounter;
    const std::size_t choices_before = Decisions().TimesAsked();
    // The replay is the load's time, not the script's: each step has the script's whole time limit,
    // however long the story before it took.
    sorvane::script::RestartScriptTime();
    ContinueScript();
    if (r.stop) break;
    // A step that ended no page, left none waiting and met no choice will not end one later: the
    // script ended, failed, or another process took over. A step that met a choice stopped where
    // the choice would have waited for the player, and the next step goes on from there.
    if (play.page.pageCounter == before && !play.page.pageWait && Decisions().TimesAsked() == choices_before) {
      DebugPrintf("ReplayToSavedPage: the script stopped at page %d of %d", before, r.target);
      break;
    }
    if (CurrentPage().lineCount <= 0) continue;
    if (play.page.pageCounter < r.target) {
      const bool recording_off = GetSystemFlag(kFlagBacklogRecordingOff);
      SetSystemFlag(kFlagBacklogRecordingOff, true);
      sc.backlog->Commit();
      SetSystemFlag(kFlagBacklogRecordingOff, recording_off);
    } else {
      sc.backlog->Commit();
      ShowMessageWindowNow();
    }
  }

  // A replay that stopped short of its target stands on a page it did not draw.
  if (play.page.pageCounter < r.target)
    ShowLastUnseenPage();
  else
    ForgetLastUnseenPage();
  r.replaying = 0;
  r.target = 0;
  const ReplayMusicState music = ReplayMusic();
  if (music.number != 0) {
    SetMusicRestoreMark();
    CmdPlaymusic(music.number, music.argument, music.volume);
  } else {
    CmdStopmusic();
  }
  DirectSound::SetVolumeLimit(limit);
  PauseLoopSounds(false);
  return true;
}

namespace {

bool Refused(const char* what, std::string_view text, const std::string& fault) {
  if (fault.empty()) return false;
  DebugPrintf("error: the saved %s \"%.*s\" is refused: it %s", what,
              static_cast<int>(std::min<std::size_t>(text.size(), 64)), text.data(), fault.c_str());
  return true;
}

}  // namespace

bool IsPlainSavedScriptName(std::string_view name) { return !Refused("script name", name, SavePointScriptFault(name)); }

bool IsPlainSavedLabel(std::string_view label) { return !Refused("label", label, SavePointLabelFault(label)); }

std::string SavedScenarioFault(std::string_view script_name, std::string_view label) {
  const std::string path = ScriptPath(std::string(script_name));
  if (path.empty()) return "the script name gives no path in the game folder";
  switch (AskScriptLabel(path, std::string(label))) {
    case ScriptLabelAnswer::kHas:
    case ScriptLabelAnswer::kNoEngine:
      return {};
    case ScriptLabelAnswer::kLacks:
      return "the script has no such label";
    case ScriptLabelAnswer::kNotRun:
      return "the script is not there or does not run";
    case ScriptLabelAnswer::kNoAnswer:
      break;
  }
  return "the script does not say whether it has the label (_" + ScriptIdentifier(ScriptFileName(path)) +
         "_exist_ is missing or failed)";
}

bool EnterSavedScenario(std::string_view script_name, std::string_view label,
                        std::optional<std::span<const std::uint8_t>> page_state) {
  if (!IsPlainSavedScriptName(script_name) || !IsPlainSavedLabel(label)) return false;
  const std::string path = ScriptPath(std::string(script_name));
  if (path.empty() || ExecScript(path.c_str(), std::string(label).c_str()) != 1) return false;
  if (LuaScript* e = GetLuaScript()) e->lua.CallFunction("load_init");
  if (page_state && LoadAdvPageState(*page_state)) ReplayToSavedPage();
  return true;
}
