// The lines the after-turn step machine shows for the floor objects it handles: the battle
// messages of the objects, shown behind a presentation node (or the interface's secondary driver)
// and followed by a wait of 0.5 s when any line was shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/scene/driver.h"

namespace sorvane::Interface {
class interface_t;
}
namespace sorvane::battle::unit {
class object_t;
}

namespace sorvane::battle {

inline constexpr double log_batch_wait = 0.5;

class step_log_batch_t {
 public:
  explicit step_log_batch_t(Interface::interface_t* ui);

  // Every line of the battle message, filled with the object.
  void add(std::int32_t message, const unit::object_t& object);
  void clear() { lines.clear(); }
  // Shows the lines behind the node (the secondary driver when it is empty) and then waits 0.5 s;
  // the wait node is kept by the caller until it ends. Nothing without lines.
  std::shared_ptr<driver::node_t> show(const std::shared_ptr<driver::has_push_t>& behind);

  std::vector<std::string> lines;
  Interface::interface_t* ui;
  std::uint64_t serial;
  bool shown = false;
};

}  // namespace sorvane::battle
