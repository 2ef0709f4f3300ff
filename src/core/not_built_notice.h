// The older form of the absent part's notice, "<part> is not built yet", kept only while a few null
// objects still use it; new null objects use AbsentPartNotice.
#pragma once

#include "core/absent_part_notice.h"

class NotBuiltNotice : public AbsentPartNotice {
 public:
  explicit NotBuiltNotice(const char* part) : AbsentPartNotice("", part, " is not built yet") {}
};
