#include "adv/commands/page_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "adv/commands/font_factors.h"
#include "adv/engine/lua_script.h"
#include "adv/engine/script_engine.h"
#include "adv/layers/layer_action.h"
#include "adv/message/enter_cursor.h"
#include "adv/message/global_words.h"
#include "adv/message/message_backend.h"
#include "adv/message/message_sizes.h"
#include "adv/message/message_text_state.h"
#include "adv/message/page_text.h"
#include "adv/message/window_state.h"
#include "adv/page/page_record.h"
#include "adv/process/page_wait.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/replay/replay_state.h"
#include "app/clock/clock.h"
#include "app/files/save_point_names.h"
#include "app/settings/main_settings.h"
#include "app/settings/settings_registry.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "core/printf.h"
#include "device/font/font_description.h"
#include "device/font/message_font_setting.h"
#include "script/bindings/script_operations.h"

namespace {

// The tallest font a page may ask for, in pixels.
constexpr double kMaxFontHeight = 4096;

DWORD Setting(const char* name) { return sorvane::settings::MainSettingValues().Get(name); }
const char* Text(const char* s) { return s ? s : ""; }

bool EffectsOff() { return Setting("AdvEffectEnable") == 0 || ScenarioServices().saveRecords->Replaying(); }

// The factor stored for a face in section "v1_font": 4 bytes holding a number.
bool RegistryFactor(const char* face, float* out) {
  std::uint8_t bytes[4] = {};
  if (!ReadRegistryBinary("v1_font", face, bytes, sizeof bytes)) return false;
  const std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                             static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  if (!std::isfinite(value)) return false;
  *out = value;
  return true;
}

// A save point whose script name or label a save could not load back is refused with a script
// error naming it, by the rule the load applies. An empty label stands for the label the script was
// entered at, which the header then takes.
void RefuseUnsavableSavePoint(const std::string& label) {
  const auto refuse = [](const char* what, const std::string& text, const std::string& fault) {
    if (fault.empty()) return;
    throw sorvane::script::ScriptError("the " + std::string(what) + " \"" + text.substr(0, 255) + "\" " + fault +
                                       ", so no save point is made");
  };
  const char* current = GetCurrentScriptLabel();
  const std::string saved_label = label.empty() && current ? current : label;
  refuse("label", saved_label, SavePointLabelFault(saved_label));
  if (const char* script = GetScriptNameAt(0)) refuse("script name", script, SavePointScriptFault(script));
}

}  // namespace

void CmdText(const char* line) { CurrentPage().textLines.emplace_back(Text(line)); }

void CmdFont(float scale, std::int32_t weight, bool italic, bool underline, bool strikeout, const char* face,
             std::int32_t red, std::int32_t green, std::int32_t blue) {
  PageRecord& r = CurrentPage();
  face = Text(face);
  const MessageFontSetting base = *face == '\0' ? ReadMessageFontSetting() : DefaultMessageFont();
  r.fontDesc = base.desc;
  r.fontFactor = base.factor;
  r.fontQuality = base.quality;
  r.usesSettingFont = *face == '\0' ? 1 : 0;
  if (*face != '\0') sorvane::font::SetFaceName(&r.fontDesc, face);
  if (weight >= 0) r.fontDesc.lfWeight = weight;
  // A size that is no number, or one far past any screen, would not fit the height's integer.
  const double height = static_cast<double>(CurrentMessageSizes().L) * scale;
  r.fontDesc.lfHeight = std::isfinite(height) ? static_cast<LONG>(std::clamp(height, -kMaxFontHeight, kMaxFontHeight))
                                              : static_cast<LONG>(CurrentMessageSizes().L);
  r.fontDesc.lfItalic = italic ? 1 : 0;
  r.fontDesc.lfUnderline = underline ? 1 : 0;
  r.fontDesc.lfStrikeOut = strikeout ? 1 : 0;
  const std::string face_name = sorvane::font::FaceName(r.fontDesc);
  if (!RegistryFactor(face_name.c_str(), &r.fontFactor)) r.fontFactor = FontFactorOfFace(face_name.c_str());
  // The quality is measured against the program's default font, whichever font the page started from.
  const MessageFontSetting plain = DefaultMessageFont();
  r.fontQuality = (r.fontDesc.lfWeight != plain.desc.lfWeight || (plain.quality & 0x3) != 0) ? 3 : 4;
  r.textColor = 0xFF000000u | (static_cast<DWORD>(red & 0xFF) << 16) | (static_cast<DWORD>(green & 0xFF) << 8) |
                static_cast<DWORD>(blue & 0xFF);
  r.rubyFont.reset();
}

void CmdFrame(const char* frame, const char* variant, bool force) {
  PageRecord& r = CurrentPage();
  frame = Text(frame);
  variant = Text(variant);
  if (!force && r.frameName == frame && r.frameVariant == variant) return;
  r.frameName = frame;
  r.frameVariant = variant;
  for (PageRecord& each : PageRecords()) {
    each.ResetLayout();
    each.windowX = each.windowY = -1;
  }
  ScenarioServices().windowFrame->DeleteMessageButtons();
}

void CmdName(const char* name) {
  PageRecord& r = CurrentPage();
  const std::string given = Text(name);
  std::string speaker;
  if (given.size() >= 2 && given[0] == '#' && given[1] >= '0' && given[1] <= '9')
    speaker = GetGlobalWord(std::atoi(given.c_str() + 1));
  else if (given != "*")
    speaker = given;
  r.speakerName = speaker;
  r.lineCount = -1;
  if (MessageBackend* backend = GetMessageBackend()) backend->ClearTextTarget(r);
  ScenarioServices().layers->RemoveFace();
}

void CmdPage(std::int32_t page, double wait, bool mark_read) {
  ScenarioPlayState& play = ScenarioPlay();
  ++play.page.pageCounter;
  if (mark_read) {
    LuaScript* engine = GetLuaScript();
    if (engine && !engine->frames.empty())
      ScenarioServices().saveRecords->MarkPageRead(engine->frames.back().path, page);
  }
  CheckPageTexts(sorvane::format("page %d", page));
  ScenarioServices().saveRecords->RequestSaveSnapshot();
  ScenarioServices().voices->RequestVoiceStop();
  CurrentPage().speakerName.clear();
  StartPageWait();
  SetPageCountdown(wait);
  ShowMessageWindowNow();
  // The page waits from here on: the mark shows at once, while its text is still being typed.
  SetEnterCursorVisible(!GetSystemFlag(kFlagInterfaceLock) && CurrentPage().lineCount > 0);
}

double CmdWait(const char* layer, double seconds, bool new_snapshot_text) {
  ScenarioPlayState& play = ScenarioPlay();
  if (new_snapshot_text) ScenarioServices().saveRecords->SnapshotRestartText();
  HideMessageWindow(true);
  SetEnterCursorVisible(false);
  // A replay does not wait, but the layers catch up with the time the wait stands for.
  const double stands_for = seconds > 0.0 ? seconds : 0.0;
  if (EffectsOff()) seconds = 0.0;
  const std::string name = Text(layer);
  if (name.empty()) {
    if (ScenarioServices().skipAuto->IsSkipping())
      play.page.waitTimeMs = 1;
    else
      play.page.waitTimeMs = seconds > 0.0 ? static_cast<std::uint32_t>(std::min(seconds * 1000.0, 4.0e9)) : 0u;
    if (ReplayStatus().replaying) AccumulatedActionTime() += stands_for;
    return 0.0;
  }
  return ScenarioServices().layers->LayerWaitState(name);
}

void CmdStrictWait(double seconds, bool flag) {
  ScenarioPlayState& play = ScenarioPlay();
  HideMessageWindow(true);
  SetEnterCursorVisible(false);
  if (EffectsOff()) seconds = 0.0;
  if (!(seconds > 0.0)) seconds = 0.0;
  const bool replaying = ScenarioServices().saveRecords->Replaying();
  if (ScenarioServices().skipAuto->IsSkipping() && !replaying) seconds = 0.0001;
  // The wait starts now on the game clock, which runs on while the script process is not stepped
  // (a scene the script called on top, frames held), and ends once the clock has passed its length.
  play.timedWait.end = (replaying || seconds == 0.0) ? 0.0 : ReadClock() + seconds;
  play.timedWait.flag = flag ? (play.timedWait.end == 0.0 ? -1 : 1) : 0;
}

void CmdBranch(std::int32_t index, const char* const labels[16]) {
  if (index < 0 || index >= 16) {
    DebugPrintf("Branch(%d): error no. (%d)", 16, index);
    return;
  }
  const char* label = labels[index];
  if (label && *label) JumpScript(label);
}

void CmdSave(const char* label, const char* title, bool flag) {
  ScenarioPlayState& play = ScenarioPlay();
  if (ScenarioServices().saveRecords->Replaying()) return;
  const int frames = ScriptFrameCount();
  if (frames >= 2) {
    const char* top = GetScriptNameAt(0);
    DebugPrintf("Save: warning. save nest(%d) \"%s\"", frames, top ? top : "");
    return;
  }
  std::string name = Text(label);
  if (!name.empty() && name[0] == '*') name.erase(0, 1);
  // Only a save point really made is held to what a save can keep.
  const bool saving = GetSystemFlag(kFlagSavingEnabled);
  if (saving) RefuseUnsavableSavePoint(name);
  ScenarioServices().saveRecords->ClearDecisions();
  // The title, not the label, decides how a load starts: a save point without a title is replayed
  // to the saved page (every save point has a label to enter), one with a title starts at its label.
  const bool no_title = !title || !*title;
  play.page.savePointMark = no_title ? 1 : 0;
  if (saving) ScenarioServices().saveRecords->PushSavePoint(name, no_title ? nullptr : title, flag);
  play.page.pageCounter = 0;
}

void CmdCurtain(bool close, double seconds) {
  if (GameRect.left > 0 || GameRect.top > 0) ScenarioServices().layers->Curtain(close, seconds < 0.0 ? 0.5 : seconds);
  SetEnterCursorVisible(false);
  if (Setting("MsgSkipLowCancel") == 0) ScenarioServices().skipAuto->StopSkipping();
}
