// A request to show or hide an actor's figure, alive as long as its watched object: the lowest
// priority leads (a negative one also fades at the slow rate), an instant one takes effect at once,
// and the snap-after flag makes the change that follows it immediate.
#pragma once

#include <memory>

namespace sorvane::Interface {

struct fade_request_t {
  std::weak_ptr<void> watched;
  int priority = 0;
  bool hide = false;
  bool instant = false;
  bool snap_after = false;
};

}  // namespace sorvane::Interface
