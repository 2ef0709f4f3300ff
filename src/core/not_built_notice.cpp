/*
 * Logs a line naming the part, on the first call only.
 */
#include "core/not_built_notice.h"

#include "core/log.h"

void NotBuiltNotice::Note() {
  if (noted_) return;
  noted_ = true;
  DebugPrintf("%s is not built yet", part_);
}
