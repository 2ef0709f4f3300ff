/*
 * Returns one process-wide recursive mutex, made on the first call.
 */
#include "device/font/font_lock.h"

namespace sorvane::font {

std::recursive_mutex& FontLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace sorvane::font
