/*
 * Creates the skip/auto object and the voices object in the scenario's parts, points the
 * scenario's services at them, and gives scripts their voice and flag functions. The voice
 * functions look the voices object up again at each call instead of holding a pointer, so without
 * one they do nothing or return false or zero. StartReadingModes fills the slots; the reset and
 * the stop empty the voices object but leave it in its slot.
 */
#include "adv/skip/reading_modes_start.h"

#include <cstdint>
#include <memory>

#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/skip/skip_auto_modes.h"
#include "adv/voice/scenario_voices.h"
#include "script/bindings/script_operations.h"

using sorvane::script::FillScriptOperation;
using S = const char*;
using I = std::int32_t;

ScenarioVoices* CurrentVoices() { return Scenario().parts.voices.get(); }
SkipAutoModes* CurrentSkipAutoModes() { return Scenario().parts.skipAuto.get(); }

void ResetReadingModes() {
  ResetGameSystemFlags();
  if (ScenarioVoices* v = CurrentVoices()) {
    v->ReleaseAllVoiceSounds();
    v->channels.clear();
  }
}

void FillReadingModeOperations() {
  FillScriptOperation("_SetSystemFlag", [](I flag, bool on) { return CmdSetSystemFlag(flag, on); });
  FillScriptOperation("_GetSystemFlag", [](I flag) { return CmdGetSystemFlag(flag); });
  FillScriptOperation("_ResetSystemFlag", [](I flag) { CmdResetSystemFlag(flag); });
  FillScriptOperation("_IsEffectSkip", [] { return IsEffectSkip(); });

  FillScriptOperation("_playvoice", [](S name, bool always) {
    ScenarioVoices* v = CurrentVoices();
    return v && v->CmdPlayvoice(name, always);
  });
  FillScriptOperation("_stopvoice", [] {
    if (ScenarioVoices* v = CurrentVoices()) v->CmdStopvoice();
  });
  FillScriptOperation("_getvoicetime", [](S name) {
    ScenarioVoices* v = CurrentVoices();
    if (!v) return 0.0;
    // A null name and exactly "*" both ask for all voices, passed on as null. A longer name such
    // as "*a" is taken literally.
    const bool all = !name || (name[0] == '*' && name[1] == '\0');
    return v->GetVoiceTime(all ? nullptr : name);
  });
  FillScriptOperation("_is_onceplayvoice", [](S name) {
    ScenarioVoices* v = CurrentVoices();
    return v && v->IsOncePlayVoice(name);
  });
  FillScriptOperation("_getvoicevolume", [](S name) {
    ScenarioVoices* v = CurrentVoices();
    return v ? v->GetVoiceVolume(name, true) : 0;
  });
  FillScriptOperation("_fadevoice", [](I percent, double seconds) {
    if (ScenarioVoices* v = CurrentVoices()) v->CmdFadevoice(percent, seconds);
  });
  FillScriptOperation(
      "_backvoice", [](I channel, bool, bool, S n1, S n2, S n3, S n4, S n5, S n6, S n7, S n8, S n9, S n10) {
        // The two bools are accepted and ignored. Ten names fill the array, so it stops compiling
        // if kMaxNames falls below ten.
        const char* const names[BackVoiceChannel::kMaxNames] = {n1, n2, n3, n4, n5, n6, n7, n8, n9, n10};
        if (ScenarioVoices* v = CurrentVoices()) v->CmdBackvoice(channel, names);
      });
  FillScriptOperation("_stopbackvoice", [](I channel) {
    if (ScenarioVoices* v = CurrentVoices()) v->CmdStopbackvoice(channel);
  });
}

void StopReadingModes() {
  if (ScenarioVoices* v = CurrentVoices()) {
    // Unlike the game reset, the stop stores the last voice names before it lets the voices go.
    v->table.SaveLastVoiceNames();
    v->ReleaseAllVoiceSounds();
    v->channels.clear();
  }
}

void StartReadingModes() {
  scenario_t& scenario = Scenario();
  scenario_parts_t& parts = scenario.parts;
  // Existing objects are kept on a second call, but the services are pointed at them again and the
  // voice table is loaded again.
  if (!parts.skipAuto) parts.skipAuto = std::make_unique<SkipAutoModes>();
  if (!parts.voices) parts.voices = std::make_unique<ScenarioVoices>();
  scenario.services.skipAuto.Use(parts.skipAuto.get());
  scenario.services.voices.Use(parts.voices.get());
  parts.voices->table.Load();
}
