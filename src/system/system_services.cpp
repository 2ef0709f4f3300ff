/*
 * Answers the system screens' questions by asking the scenario's services and the shell on each
 * call, so no answer is remembered here and a change shows at once.
 */
#include "system/system_services.h"

#include "adv/process/scenario_services.h"
#include "app/shell/messages.h"
#include "app/shell/screen_mode.h"
#include "core/codepage.h"
#include "system/message_box.h"

int NullSystemWindow::ShowDialog(const std::string&, const std::string&, unsigned) { return notice.Answer(kAnswerOk); }

ServiceSlot<SystemWindow, NullSystemWindow>& SystemWindowSlot() {
  static ServiceSlot<SystemWindow, NullSystemWindow> slot;
  return slot;
}

void PlaySystemSound(const char* cue) { ScenarioServices().movieSound->PlaySound(cue); }

bool UseSystemDialog() { return IsQuitting() || ScenarioServices().movieSound->MoviePlaying(); }

double VoiceTimeLeft() { return ScenarioServices().voices->VoiceTimeLeft(); }

bool FullScreen() { return CurrentScreenMode() == 1; }

// Goes through wide characters; 65001 is the Windows code page number of UTF-8, the form of the
// source texts.
std::string GameText(const char* utf8) { return sorvane::wide_to_multibyte(sorvane::StringToWide(65001, utf8)); }
