/*
 * Decides whether the text skips, switches skip and auto on and off, and shows the mode on the
 * enter cursor's sprite. The modes live in the scenario's flag words, not in the object: toggles
 * write a request, and UpdateSkipping turns that request and the held keys into the skipping word.
 * The object remembers only where the sprite comes from and which mode was shown last. The hooks
 * it hangs on the sprite capture `this`, so it must outlive them.
 */
#include "adv/skip/skip_auto_modes.h"

#include <string>

#include "adv/engine/script_process.h"
#include "adv/message/message_text_state.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/skip/mode_pattern_sprite.h"
#include "app/settings/key_custom.h"
#include "app/settings/main_settings.h"
#include "app/shell/messages.h"
#include "app/shell/process.h"
#include "device/input/di_application.h"
#include "platform/input/dik_codes.h"

namespace {

// The play mode of the begin and end patterns.
constexpr int kPatternPlayMode = 25;
// The pad button held to skip (the pad map's cancel cannot take it).
constexpr int kSkipPadButton = sorvane::settings::kPadHeldSkipButton;
// The key-configuration entry of the skip key.
constexpr int kSkipKeyEntry = 6;

std::int32_t& Word(int flag) { return Scenario().flags.word[flag]; }
bool On(int flag) { return Word(flag) != 0; }
DWORD Setting(const char* name) { return sorvane::settings::MainSettingValues().Get(name); }

// The cast gives null both when there is no cursor sprite and when the sprite cannot play
// patterns; callers treat the two alike.
ModePatternSprite* CursorModeSprite() { return dynamic_cast<ModePatternSprite*>(MessageText().cursorSprite.get()); }

}  // namespace

SkipAutoModes::SkipAutoModes() : sprite_source_(CursorModeSprite) {}

bool SkipAutoModes::IsSkipping() { return On(kFlagSkipping); }
bool SkipAutoModes::IsAutoMode() { return On(kFlagAutoMode); }

bool SkipAutoModes::SkipTest() {
  DIApplication& in = DIApplication::Instance();
  scenario_services_t& sc = ScenarioServices();
  bool ctrl = in.KeyDown(DIK_LCONTROL) || in.KeyDown(DIK_RCONTROL);
  // While the latch is set, a held Ctrl does not count. The latch clears on a test that finds both
  // Ctrl keys up, so Ctrl has to be let go and pressed again before it skips.
  if (On(kFlagCtrlLatch)) {
    if (ctrl)
      ctrl = false;
    else
      Word(kFlagCtrlLatch) = 0;
  }
  const bool active = sc.inputConfig->WindowActive();
  // These locks come before every source of skipping, the standing request included. The request
  // word is left alone, so skipping resumes once the lock is gone.
  if ((Setting("PauseInactive") != 0 && !active) || On(kFlagInterfaceLock) || On(kFlagSkipOff4)) return false;
  if (On(kFlagSkipRequest)) return true;
  // Ctrl needs the active window even when PauseInactive is 0; the request, the skip key and the
  // pad button do not.
  if (ctrl && !On(kFlagCtrlSkipOff) && active) return true;
  const int skip_key = sc.inputConfig->KeyCustom(kSkipKeyEntry);
  return (skip_key > 0 && in.KeyTrigger(skip_key)) || in.PadButtonDown(kSkipPadButton);
}

// Stores the result of SkipTest and returns true only when it differs from the stored word, so a
// steady state reports no change.
bool SkipAutoModes::UpdateSkipping() {
  const std::int32_t now = SkipTest() ? 1 : 0;
  const bool changed = now != Word(kFlagSkipping);
  Word(kFlagSkipping) = now;
  return changed;
}

void SkipAutoModes::ToggleSkipMode() {
  scenario_services_t& sc = ScenarioServices();
  // An unread page refuses skipping unless MsgSkipUnseen is set. A refusal does not keep the old
  // state: it clears the request, even one that was on.
  const bool unread_refused = Setting("MsgSkipUnseen") == 0 && sc.saveRecords->PageUnread();
  const bool refused = unread_refused || !sc.menus->ScriptMenusClosed();
  Word(kFlagSkipRequest) = refused ? 0 : !On(kFlagSkipRequest);
  Word(kFlagAutoMode) = 0;
  // The skipping word is set here without waiting for the next UpdateSkipping, because ShowMode
  // below chooses between begin and end by it.
  Word(kFlagSkipping) = (On(kFlagInterfaceLock) || On(kFlagSkipOff4)) ? 0 : Word(kFlagSkipRequest);
  sc.windowFrame->RefreshButtonStates();
  ShowMode(IsAutoMode() || IsSkipping());
}

void SkipAutoModes::ToggleAutoMode() {
  scenario_services_t& sc = ScenarioServices();
  // With a script menu open the toggle can only switch auto off. The skip request is dropped in
  // either case, so auto and a requested skip do not stand together.
  Word(kFlagAutoMode) = sc.menus->ScriptMenusClosed() ? !On(kFlagAutoMode) : 0;
  Word(kFlagSkipRequest) = 0;
  if (IsAutoMode() && sc.backlog->IsOpen()) sc.backlog->Close();
  sc.windowFrame->RefreshButtonStates();
  ShowMode(IsAutoMode() || IsSkipping());
}

// Clears the requests but leaves the skipping word as it is until the next UpdateSkipping;
// StopSkipping clears that word at once.
void SkipAutoModes::SkipAutoOff() {
  Word(kFlagAutoMode) = 0;
  Word(kFlagSkipRequest) = 0;
}
void SkipAutoModes::AutoOff() { Word(kFlagAutoMode) = 0; }
void SkipAutoModes::SkipOff() { Word(kFlagSkipRequest) = 0; }
void SkipAutoModes::StopSkipping() {
  Word(kFlagSkipRequest) = 0;
  Word(kFlagSkipping) = 0;
}

bool SkipAutoModes::FastAdvanceTest() { return IsFastAdvance(); }

bool SkipAutoModes::ModesAvailable() {
  scenario_services_t& sc = ScenarioServices();
  return IsTopProcess(CScriptProcess::kName) && !sc.movieSound->MoviePlaying() && !sc.menus->TopMenuOpen() &&
         !On(kFlagInterfaceLock);
}

bool SkipAutoModes::CanAuto() {
  // A mode already on stays available, so that the command can still switch it off while the
  // backlog or a menu would forbid starting it.
  if (IsAutoMode()) return true;
  scenario_services_t& sc = ScenarioServices();
  return ModesAvailable() && !sc.backlog->IsOpen() && sc.menus->ScriptMenusClosed();
}

bool SkipAutoModes::CanSkip() {
  if (On(kFlagSkipRequest)) return true;
  scenario_services_t& sc = ScenarioServices();
  return ModesAvailable() && !On(kFlagSkipOff4) && !sc.backlog->IsOpen() && sc.menus->ScriptMenusClosed();
}

void SkipAutoModes::ShowMode(bool begin) {
  if (begin)
    ShowModeBegin();
  else
    ShowModeEnd();
}

void SkipAutoModes::ShowModeBegin() {
  ModePatternSprite* sprite = sprite_source_ ? sprite_source_() : nullptr;
  if (!sprite || !sprite->Visible()) return;
  const int mode = IsAutoMode() ? 1 : 0;
  const std::string current = sprite->CurrentPattern();
  // Returning while the mode's begin or running pattern plays keeps repeated calls from starting
  // the animation over.
  if (current == (mode ? "AUTO" : "SKIP") || current == (mode ? "AUTO_BEGIN" : "SKIP_BEGIN")) return;
  sprite->SetFrameHook([this] { ModeWatcher(); });
  sprite->SetEndHook([this] {
    // The sprite is fetched again when the pattern ends, since the cursor may have been replaced
    // by then. begin_mode_ is read at that moment too, not when the hook was set.
    if (ModePatternSprite* s = sprite_source_ ? sprite_source_() : nullptr) {
      s->SwitchPattern(begin_mode_ ? "AUTO" : "SKIP");
      s->SetEndHook(nullptr);
    }
  });
  sprite->StartPattern(mode ? "AUTO_BEGIN" : "SKIP_BEGIN", kPatternPlayMode);
  sprite->SetPatternVisible(true);
  shown_mode_ = begin_mode_ = mode;
}

void SkipAutoModes::ShowModeEnd() {
  ModePatternSprite* sprite = sprite_source_ ? sprite_source_() : nullptr;
  if (!sprite || !sprite->Visible()) return;
  // The end pattern follows the mode last begun, not the current flags, which are usually cleared
  // by now: after auto, begin_mode_ is 1 and AUTO_END plays.
  const char* end_pattern = begin_mode_ ? "AUTO_END" : "SKIP_END";
  const std::string current = sprite->CurrentPattern();
  if (current == end_pattern || current == "STANDARD") return;
  sprite->SetFrameHook([this] { ModeWatcher(); });
  if (!current.empty()) {
    sprite->SetEndHook([this] {
      if (ModePatternSprite* s = sprite_source_ ? sprite_source_() : nullptr) {
        s->SwitchPattern("STANDARD");
        s->SetEndHook(nullptr);
      }
    });
    sprite->StartPattern(end_pattern, kPatternPlayMode);
  } else {
    // With no pattern playing there is nothing to animate out of, so STANDARD starts directly and
    // an old end hook is removed.
    sprite->SetEndHook(nullptr);
    sprite->StartPattern("STANDARD", kPatternPlayMode);
  }
  sprite->SetPatternVisible(true);
  shown_mode_ = IsAutoMode() ? 1 : 0;
}

// Runs as the sprite's frame hook and catches auto being switched by code that only writes the
// flag, such as AutoOff. It compares auto alone, so a change of skipping goes unnoticed here.
void SkipAutoModes::ModeWatcher() {
  const int mode = IsAutoMode() ? 1 : 0;
  if (mode == shown_mode_) return;
  ShowMode(mode != 0);
  // Stored even when ShowMode returned early, for a hidden sprite for instance, so one change is
  // acted on once.
  shown_mode_ = mode;
}
