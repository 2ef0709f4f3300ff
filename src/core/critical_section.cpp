/*
 * Hands out one process-wide lock, built on the first call.
 */
#include "core/critical_section.h"

CCriticalSection& GetTextDataLock() {
  static CCriticalSection lock;
  return lock;
}
