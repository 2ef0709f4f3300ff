// Serial numbers of widgets and appearances.
#include "menu2/widget/serial.h"

#include "menu2/widget/menu2_lock.h"

namespace menu2 {
namespace {
std::uint32_t live_count = 0;
std::uint32_t last_serial = 0;
}  // namespace

std::uint32_t TakeSerial() {
  CCriticalSection::CLock hold(Lock());
  ++live_count;
  return ++last_serial;
}

void ReleaseSerial() {
  CCriticalSection::CLock hold(Lock());
  // Numbering restarts only when the last live serial is released, so a number is not handed out
  // twice among live objects.
  if (live_count > 0 && --live_count == 0) last_serial = 0;
}

std::uint32_t LiveSerials() { return live_count; }

}  // namespace menu2
