// The font lock: guards the list of fonts, the shared glyph objects and the icon sheets. Recursive,
// since a holder may call back into the font layer.
#pragma once

#include <mutex>

namespace sorvane::font {

std::recursive_mutex& FontLock();

// The font lock as the counting policy of fonts holds it.
struct FontLockHold {
  static std::unique_lock<std::recursive_mutex> Hold() { return std::unique_lock<std::recursive_mutex>(FontLock()); }
};

}  // namespace sorvane::font
