// The menu2 lock.
#include "menu2/widget/menu2_lock.h"

namespace menu2 {

CCriticalSection& Lock() {
  static CCriticalSection section;
  return section;
}

namespace {
// Made at start-up so the lock exists before any menu is built.
[[maybe_unused]] CCriticalSection& start_up_lock = Lock();
}  // namespace

}  // namespace menu2
