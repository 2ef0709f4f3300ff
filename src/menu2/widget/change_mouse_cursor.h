// menu2::CHasChangeMouseCursor: a widget that may choose the mouse cursor itself while the pointer
// is over it. The widget root calls its hook when the pointer enters (true) or leaves (false) it;
// the hook returns true when it set the cursor, else the root sets its own (the clickable cursor
// over a widget, the arrow elsewhere). Without a hook the root always chooses.
#pragma once

#include <functional>

namespace menu2 {

class CHasChangeMouseCursor {
 public:
  virtual ~CHasChangeMouseCursor() = default;

  std::function<bool(bool entering)> changeCursorHook;
};

}  // namespace menu2
