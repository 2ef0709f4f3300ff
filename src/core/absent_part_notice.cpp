/*
 * Prints the three-part line once, setting the flag before the print.
 */
#include "core/absent_part_notice.h"

#include "core/log.h"

void AbsentPartNotice::Note() {
  if (noted_) return;
  noted_ = true;
  DebugPrintf("%s%s%s", before_, part_, after_);
}
