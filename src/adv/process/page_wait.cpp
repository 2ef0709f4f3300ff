#include "adv/process/page_wait.h"

#include <algorithm>
#include <cstdint>

#include "adv/message/enter_cursor.h"
#include "adv/message/message_text_state.h"
#include "adv/message/text_speed.h"
#include "adv/message/window_state.h"
#include "adv/page/page_record.h"
#include "adv/process/scenario_state.h"
#include "app/settings/main_settings.h"

namespace {
DWORD Setting(sorvane::settings::MainSettingKey key) { return sorvane::settings::MainSettingValues().Value(key); }

// Seconds (not negative) as whole milliseconds of a 32-bit count; a script's wait of 1e300 seconds
// is the longest the count holds (about 49 days), not a conversion out of range.
std::uint32_t Milliseconds(double seconds) {
  const double ms = seconds * 1000.0;
  if (!(ms > 0.0)) return 0;
  return ms < 4294967295.0 ? static_cast<std::uint32_t>(ms) : UINT32_MAX;
}
}  // namespace

void StartPageWait() {
  ScenarioPlayState& play = ScenarioPlay();
  scenario_services_t& sc = ScenarioServices();
  play.timedWait.Expire();
  play.page.waitTimeMs = 0;
  play.page.pageWait = 1;
  sc.windowFrame->RefreshButtonStates();
  sc.skipAuto->ShowMode(sc.skipAuto->IsAutoMode() || sc.skipAuto->IsSkipping());
  SetEnterCursorVisible(true);
}

void SetPageCountdown(double wait_seconds) {
  ScenarioPlayState& play = ScenarioPlay();
  const MessageTextState& m = MessageText();
  const double to_come = std::max(0.0, m.queueTime - GlyphDelay());
  const std::uint32_t r = Milliseconds(to_come);
  // The fixed wait is the page's own: a page given none has none, whatever an earlier page had.
  play.page.fixedWait = 0.0;
  if (wait_seconds > 0.0) {
    play.page.waitTimeMs =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{Milliseconds(wait_seconds)} + r, UINT32_MAX));
    play.page.fixedWait = wait_seconds;
    return;
  }
  if (!ScenarioServices().skipAuto->IsAutoMode()) return;
  if (ScenarioServices().voices->IsFirstVoicePlaying()) {
    play.page.waitTimeMs = Setting("MsgAutoInterval");
    return;
  }
  const std::uint32_t extra = Setting("MsgAutoNoVoiceToSkip") != 0 ? 0u : Setting("MsgAutoInterval");
  play.page.waitTimeMs = std::max(m.autoWait, r + extra);
}

void EndPageByPlayer() {
  ScenarioPlayState& play = ScenarioPlay();
  play.page.pageWait = 0;
  play.page.waitTimeMs = 0;
  play.timedWait.Expire();
  CurrentPage().lineCount = -1;
  HideMessageWindow(false);
  if (Setting("VoiceSkip") != 0) ScenarioServices().voices->StopVoices();
}
