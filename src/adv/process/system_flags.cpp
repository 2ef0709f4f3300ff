#include "adv/process/system_flags.h"

namespace {
std::uint32_t g_flags = 0;
}

bool GetSystemFlag(int number) {
  if (number < 0 || number >= kSystemFlagCount) return false;
  return (g_flags >> number) & 1u;
}

void SetSystemFlag(int number, bool on) {
  if (number < 0 || number >= kSystemFlagCount) return;
  if (on)
    g_flags |= 1u << number;
  else
    g_flags &= ~(1u << number);
}

void ResetSystemFlags() { g_flags = 0; }
