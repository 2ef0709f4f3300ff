#include "adv/process/page_wait.h"

#include <algorithm>

#include "adv/message/enter_cursor.h"
#include "adv/message/message_text_state.h"
#include "adv/message/text_speed.h"
#include "adv/message/window_state.h"
#include "adv/page/page_record.h"
#include "adv/process/scenario_play_state.h"
#include "adv/process/scenario_services.h"
#include "app/settings/main_settings.h"

namespace {
DWORD Setting(const char* name) { return sorvane::settings::MainSettingValues().Get(name); }
}  // namespace

void StartPageWait() {
  ExpireTimedWait();
  WaitTimeMs = 0;
  PageWait = 1;
  Scenario().refresh_button_states();
  Scenario().show_mode(Scenario().auto_mode() || Scenario().skipping());
  SetEnterCursorVisible(true);
}

void SetPageCountdown(double wait_seconds) {
  const MessageTextState& m = MessageText();
  const double to_come = std::max(0.0, m.queueTime - GlyphDelay());
  const auto r = static_cast<std::uint32_t>(to_come * 1000.0);
  if (wait_seconds > 0.0) {
    WaitTimeMs = static_cast<std::uint32_t>(wait_seconds * 1000.0) + r;
    PageFixedWait = wait_seconds;
    return;
  }
  if (!Scenario().auto_mode()) return;
  if (Scenario().first_voice_playing()) {
    WaitTimeMs = Setting("MsgAutoInterval");
    return;
  }
  const std::uint32_t extra = Setting("MsgAutoNoVoiceToSkip") != 0 ? 0u : Setting("MsgAutoInterval");
  WaitTimeMs = std::max(m.autoWait, r + extra);
}

void EndPageByPlayer() {
  PageWait = 0;
  WaitTimeMs = 0;
  ExpireTimedWait();
  CurrentPage().lineCount = -1;
  HideMessageWindow(false);
  if (Setting("VoiceSkip") != 0) Scenario().stop_voices();
}
