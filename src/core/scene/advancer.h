// Advancer nodes: advanced once per sub-step of their core, in ascending signed priority.
#pragma once

#include <cstdint>

#include "core/ptr_container.h"

namespace sorvane::advancer {

// What one sub-step hands to every advancer.
struct step_t {
  double dt = 0.0;          // seconds of the sub-step, after the core's speed factor
  double running_dt = 0.0;  // dt when the core runs this sub-step, else 0
  bool running = false;     // false while paused, owner disabled, or window inactive with the pause setting
  bool front = false;       // running and the core is the top entry of the core stack

  // The short view some nodes take of the same record: {step length, active}.
  double step() const { return dt; }
  bool active() const { return running; }
};
using step_record_t = step_t;

class node_t {
 public:
  explicit node_t(std::int32_t priority = 0) : priority_(priority) {}
  virtual ~node_t() = default;
  // The result is not used by the core.
  virtual bool advance(const step_t& step) = 0;
  std::int32_t priority() const { return priority_; }

 private:
  std::int32_t priority_;
};

class container_t : public ptr_container::container_t<node_t> {
 public:
  // Advances every live node once; re-sorts first when nodes were pushed since the last sort.
  void advance_all(const step_t& step) {
    if (generation() != sorted_generation_ && !locked()) {
      sort([](const node_t& a, const node_t& b) { return a.priority() < b.priority(); });
      sorted_generation_ = generation();
    }
    for_each([&](node_t& node) { node.advance(step); });
  }

 private:
  std::uint32_t sorted_generation_ = 0;
};

}  // namespace sorvane::advancer
