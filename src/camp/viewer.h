// The panels a camp shows beside its screens (status, money, help balloon): the base every viewer
// shares, and what the screens ask of the help balloon.
#pragma once

#include <memory>

namespace sorvane::camp {

class base_viewer_t {
 public:
  virtual ~base_viewer_t() = default;
  // Reads the shown values again.
  virtual void refresh() {}
};

class balloon_viewer_t : public base_viewer_t {
 public:
  // A handle that dims the balloon while it is held (strong: dimmed further).
  virtual std::shared_ptr<void> sheer(bool strong) = 0;
};

}  // namespace sorvane::camp
