#include "adv/process/null_scenario_services.h"

#include "adv/message/default_window_layout.h"

bool NullWindowFrame::LoadMessageFrame() {
  notice.Note();
  WriteDefaultWindowLayout();
  return false;
}
