/*
 * Holds the null window frame's two answers that depend on the screen layout and are not plain
 * constants.
 */
#include "adv/process/null_scenario_services.h"

#include "adv/message/default_window_layout.h"
#include "app/shell/screen_geometry.h"

bool NullWindowFrame::LoadMessageFrame() {
  notice.Note();
  WriteDefaultWindowLayout();
  return false;
}

int NullWindowFrame::SelectLimitLine() { return notice.Answer(static_cast<int>(GameRect.bottom)); }
