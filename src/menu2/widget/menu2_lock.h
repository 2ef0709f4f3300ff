// The menu2 lock: one re-entrant lock guarding the widget root, its event queue and the list of
// advanced objects, so widgets may call order operations from inside their own callbacks.
#pragma once

#include "core/critical_section.h"

namespace menu2 {

CCriticalSection& Lock();

}  // namespace menu2
