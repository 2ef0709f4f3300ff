#include "adv/message/page_text.h"

#include <algorithm>
#include <cstring>

#include "adv/engine/script_engine.h"
#include "adv/message/cp932_text.h"
#include "adv/message/global_words.h"
#include "adv/message/message_backend.h"
#include "adv/message/message_font.h"
#include "adv/message/message_layout.h"
#include "adv/message/message_sizes.h"
#include "adv/message/message_text_state.h"
#include "adv/message/window_font.h"
#include "adv/page/page_record.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/replay/replay_state.h"
#include "app/settings/main_settings.h"
#include "core/log.h"
#include "device/font/message_font_setting.h"

bool SameFontDesc(const LOGFONTA& a, const LOGFONTA& b) {
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
         a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
         a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
         a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision && a.lfQuality == b.lfQuality &&
         a.lfPitchAndFamily == b.lfPitchAndFamily && std::strncmp(a.lfFaceName, b.lfFaceName, sizeof a.lfFaceName) == 0;
}

namespace {

// The record's default font: the font of the settings at the line pitch.
MessageFontSetting DefaultFontSetting() {
  MessageFontSetting s = ReadMessageFontSetting();
  s.desc.lfHeight = CurrentMessageSizes().L;
  return s;
}

// A replayed page before the ones the replay ends on: the player never sees it. In two-window mode
// the page before the last one stays on view in the other window.
bool UnseenReplayedPage() {
  const ReplayState& r = ReplayStatus();
  if (!r.replaying) return false;
  const std::int32_t seen_from = r.target - (GetSystemFlag(kFlagTwoWindows) ? 1 : 0);
  return ScenarioPlay().page.pageCounter < seen_from;
}

// The lines of the last unseen replayed page, kept so that a replay that ends before its target
// can still show the page it stopped on.
struct UnseenPage {
  int record = 0;
  std::string place;
  std::string speaker;
  std::vector<std::string> texts;  // global words expanded
};
UnseenPage& LastUnseenPage() {
  static UnseenPage page;
  return page;
}

// Whether the record's speaker name is still to be shown with its next line ("*" once it was).
bool NameToShow(const PageRecord& record) { return !record.speakerName.empty() && record.speakerName[0] != '*'; }

// One line of text (global words expanded) into the backlog and the save's snapshot; true when the
// speaker's name goes with it.
bool RecordPageText(const PageRecord& record, const std::string& text) {
  const bool has_name = NameToShow(record);
  ScenarioServices().backlog->AddPage(has_name ? record.speakerName : std::string(), text);
  ScenarioServices().saveRecords->SnapshotText(text);
  return has_name;
}

std::string CurrentScriptName() {
  const char* name = GetScriptNameAt(0);
  return name != nullptr ? name : "";
}

// The first character of the text the window draws as a space (a line break is none), or empty.
std::string_view FirstUndrawableChar(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::string_view ch = adv_text::FirstChar(text.substr(at));
    if (IsUndrawableChar(ch) && ch != "\r" && ch != "\n") return ch;
    at += ch.size();
  }
  return {};
}

void WarnOfLine(const std::string& text, std::string_view place) {
  DebugPrintf("%s", "");
  DebugPrintf("%s:%s: warning. %s", "script", "_text", text.c_str());
  // A character the window cannot draw is named, with the script and the page it is on.
  if (const std::string_view undrawable = FirstUndrawableChar(text); !undrawable.empty()) {
    std::string where = CurrentScriptName();
    if (!place.empty()) where += (where.empty() ? "" : " ") + std::string(place);
    DebugPrintf("%s:%s: %s: the character 0x%02X cannot be drawn (a space stands for it)", "script", "_text",
                where.c_str(), static_cast<unsigned>(static_cast<unsigned char>(undrawable[0])));
  }
  DebugPrintf("%s", "");
}

// Lays out one line of text (global words expanded) into the current window; see DrawPageText.
bool LayOutPageText(const std::string& text, bool has_name, std::string_view place) {
  PageRecord& record = CurrentPage();
  MessageTextState& m = MessageText();
  MessageBackend* backend = GetMessageBackend();
  scenario_services_t& services = ScenarioServices();
  const DWORD interval = sorvane::settings::MainSettingValues().Value("MsgAutoInterval");
  if (!backend) return true;
  if (record.nameTop == 0) services.windowFrame->LoadMessageFrame();
  const MessageFontSetting def = DefaultFontSetting();
  std::shared_ptr<MessageFont> font = EnsureMessageFont();
  if (!SameFontDesc(record.fontDesc, def.desc)) {
    if (auto own = backend->MakeFont(record.fontDesc, record.fontFactor, record.fontQuality)) font = own;
  }
  if (!font) return true;

  const std::uint32_t before = record.lineCount < 1 ? interval : m.autoWait;
  bool ok = true;
  if (backend->BeginTextTarget(record)) {
    bool clear = true;
    D3DCOLOR sink = 0;
    if (has_name) {
      std::size_t used = 0;
      RubyCarry none;
      DrawMessageLine(record.speakerName, used, &sink, &clear, true, font, false, none);
      record.speakerName.assign(1, '*');
      clear = !clear;  // the name cleared the page: the text must not clear it again
      sink = 0;
    }
    std::size_t consumed = 0;
    bool first = true;
    RubyCarry carry;  // a ruby base too long for one line goes on over the next
    while (consumed < text.size()) {
      const std::size_t was = consumed;
      if (DrawMessageLine(std::string_view(text).substr(consumed), consumed, &sink, &clear, false, font, first,
                          carry) == 0)
        ok = false;
      first = false;
      if (consumed == was) {  // nothing fitted: stop rather than loop
        ok = false;
        break;
      }
    }
    backend->EndTextTarget();
  }

  const std::uint32_t after = m.autoWait;
  if (before < after)
    m.autoWait = before + std::max<std::uint32_t>(after - before, std::max<std::uint32_t>(200, interval));

  if (!ok) WarnOfLine(text, place);
  return ok;
}

}  // namespace

bool DrawPageText(const std::string& source, std::string_view place) {
  PageRecord& record = CurrentPage();
  const std::string text = ExpandGlobalWords(source);
  return LayOutPageText(text, RecordPageText(record, text), place);
}

void CheckPageTexts(std::string_view place) {
  PageRecord& record = CurrentPage();
  std::vector<std::string> lines = std::move(record.textLines);
  record.textLines.clear();
  if (!UnseenReplayedPage()) {
    for (const std::string& line : lines) DrawPageText(line, place);
    return;
  }
  // Nothing of an unseen page is laid out or drawn: its text goes to the backlog and the save's
  // snapshot, and the page counts as holding text.
  UnseenPage& unseen = LastUnseenPage();
  unseen.record = CurrentPageRecord;
  unseen.place = place;
  unseen.speaker = record.speakerName;
  unseen.texts.clear();
  for (const std::string& line : lines) {
    const std::string text = ExpandGlobalWords(line);
    if (RecordPageText(record, text)) record.speakerName.assign(1, '*');
    unseen.texts.push_back(text);
  }
  if (!lines.empty()) record.lineCount = std::max(record.lineCount, 0) + 1;
}

void ShowLastUnseenPage() {
  UnseenPage& unseen = LastUnseenPage();
  if (unseen.texts.empty()) return;
  CurrentPageScope scope(unseen.record);
  PageRecord& record = CurrentPage();
  record.lineCount = -1;
  record.speakerName = unseen.speaker;
  for (const std::string& text : unseen.texts) {
    LayOutPageText(text, NameToShow(record), unseen.place);
  }
  record.speakerName.clear();
  unseen.texts.clear();
}

void ForgetLastUnseenPage() { LastUnseenPage().texts.clear(); }
