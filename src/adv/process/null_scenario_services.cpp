#include "adv/process/null_scenario_services.h"

#include "adv/message/default_window_layout.h"
#include "core/log.h"

void NotBuiltNotice::Note() {
  if (noted_) return;
  noted_ = true;
  DebugPrintf("%s is not built yet", part_);
}

bool NullWindowFrame::LoadMessageFrame() {
  notice.Note();
  WriteDefaultWindowLayout();
  return false;
}
