/*
 * Finds where each numbered flag really lives and reads or writes it there: a player setting, the
 * current page record, the timed wait, or a word in the scenario's flags. The read and the store
 * each look for a setting first, then for the special numbers, and fall back to the word. The
 * script commands sit on top, carrying out a flag's side effects before they store it.
 */
#include "adv/process/system_flags.h"

#include <utility>

#include "adv/layers/scenario_layers.h"

#include "adv/page/page_record.h"
#include "adv/process/scenario_state.h"
#include "app/settings/main_settings.h"

namespace {

SystemFlagWords& Words() { return Scenario().flags; }

// The setting a flag stands for, or null.
const char* SettingOf(int number) {
  switch (number) {
    case kFlagAdvEffect:
      return "AdvEffectEnable";
    case kFlagMovieSkip:
      return "MovieSkip";
    case kFlagSkipLowCancel:
      return "MsgSkipLowCancel";
    default:
      return nullptr;
  }
}

// The word array is indexed unchecked, so callers test this before Store or a read: 25 passes, -1
// and 26 do not.
bool InRange(int number) { return number >= 0 && number < kSystemFlagCount; }

void Store(int number, bool on) {
  const std::int32_t v = on ? 1 : 0;
  if (const char* setting = SettingOf(number)) {
    sorvane::settings::MainSettingValues().Set(setting, static_cast<DWORD>(v));
    return;
  }
  switch (number) {
    case kFlagUpperWindow:
      CurrentPageRecord = v;
      return;
    // This flag is derived from the timed wait on reading, so there is nothing to store.
    case kFlagStrictWaitOut:
      return;
    // One store arms both frame marks; each is then taken on its own, so taking one leaves the
    // other set.
    case kFlagFrameMarks:
      Words().word[number] = v;
      Words().extraPass = v;
      return;
    default:
      Words().word[number] = v;
  }
}

}  // namespace

SystemFlagWords::SystemFlagWords() {
  word[kFlagLoadingEnabled] = 1;
  word[kFlagSavingEnabled] = 1;
  word[kFlagReturnToTitle] = 1;
}

std::int32_t SystemFlagValue(int number) {
  if (!InRange(number)) return 0;
  if (const char* setting = SettingOf(number))
    return static_cast<std::int32_t>(sorvane::settings::MainSettingValues().Get(setting));
  switch (number) {
    case kFlagUpperWindow:
      return CurrentPageRecord;
    case kFlagStrictWaitOut:
      return ScenarioPlay().timedWait.flag == -1 ? 1 : 0;
    default:
      return Words().word[number];
  }
}

// A value such as 2 reads as off here, though SystemFlagValue returns it unchanged.
bool GetSystemFlag(int number) { return SystemFlagValue(number) == 1; }

void SetSystemFlag(int number, bool on) {
  if (InRange(number)) Store(number, on);
}

void ResetSystemFlags() {
  Words().word.fill(0);
  Words().extraPass = 0;
}

void ResetGameSystemFlags() {
  for (int n = 0; n < kSystemFlagCount; ++n)
    if (!SettingOf(n)) Store(n, n == kFlagLoadingEnabled || n == kFlagSavingEnabled || n == kFlagReturnToTitle);
  // Store ignores flag 22 in the loop above, so the wait itself has to be expired.
  ScenarioPlay().timedWait.Expire();
}

bool CmdSetSystemFlag(int number, bool on) {
  if (!InRange(number)) return false;
  // Read before the switch and the store, which overwrite the old value the script gets back.
  const bool was_on = GetSystemFlag(number);
  SystemFlagWords& w = Words();
  switch (number) {
    case kFlagClosing:
    case kFlagSkipLowCancel:
    case kFlagStrictWaitOut:
      return false;
    case kFlagSkipping:
    case kFlagSkipRequest:
      // Only a change toggles, and the toggle decides what the flag ends up as.
      if ((w.word[number] != 0) != on) ScenarioServices().skipAuto->ToggleSkipMode();
      return false;
    // The skip request is dropped whichever way this flag is switched.
    case kFlagSkipOff4:
      w.word[kFlagSkipRequest] = 0;
      break;
    case kFlagInterfaceLock:
      w.word[kFlagAutoMode] = 0;
      w.word[kFlagSkipRequest] = 0;
      break;
    case kFlagBacklogForbidden:
      if (was_on && ScenarioServices().backlog->IsOpen()) ScenarioServices().backlog->Close();
      break;
    // Page records are emptied only on a real change; repeating the present mode keeps their text.
    case kFlagTwoWindows:
      if ((w.word[number] != 0) != on)
        for (PageRecord& r : PageRecords()) {
          r.state = 0;
          r.lineCount = -1;
          r.Clear();
        }
      break;
    case kFlagLayerWallClock:
      // The layers' clock takes the current reading.
      if (on) StartLayerWallClock();
      break;
    default:
      break;
  }
  Store(number, on);
  return was_on;
}

bool CmdGetSystemFlag(int number) { return GetSystemFlag(number); }

void CmdResetSystemFlag(int number) {
  switch (number) {
    case kFlagLoadingEnabled:
    case kFlagReturnToTitle:
      CmdSetSystemFlag(number, true);
      return;
    case kFlagAdvEffect:
    case kFlagMovieSkip:
    case kFlagSkipLowCancel:
      return;
    // Only -1 reads as run out, so 0 turns the flag off.
    case kFlagStrictWaitOut:
      ScenarioPlay().timedWait.flag = 0;
      return;
    // Goes through the command, so side effects apply: resetting flag 19 while it is on also
    // empties the page records.
    default:
      CmdSetSystemFlag(number, false);
  }
}

bool TakeFrameExtraPass() { return std::exchange(Words().extraPass, 0) != 0; }

bool TakeFrameDrawSkip() { return std::exchange(Words().word[kFlagFrameMarks], 0) != 0; }

bool IsEffectSkip() {
  return ScenarioServices().skipAuto->IsSkipping() ||
         sorvane::settings::MainSettingValues().Value("AdvEffectEnable") == 0;
}
