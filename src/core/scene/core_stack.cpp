/*
 * Keeps weak references to the cores, so the stack never prolongs a scene's life and lookups step
 * over dead entries. Alongside it runs a small pointer state, switched by pointer moves and by
 * refresh().
 */
#include "core/scene/core_stack.h"

#include <algorithm>

namespace sorvane::core {

void core_stack_t::push(const std::shared_ptr<core_t>& core) {
  if (!core) return;
  // Removing first keeps a core on the stack at most once.
  remove(*core);
  entries_.push_back(core);
}

void core_stack_t::remove(const core_t& core) {
  std::erase_if(entries_, [&](const std::weak_ptr<core_t>& entry) {
    const std::shared_ptr<core_t> live = entry.lock();
    return live && live.get() == &core;
  });
}

std::shared_ptr<core_t> core_stack_t::front() const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (std::shared_ptr<core_t> live = it->lock()) return live;
  return nullptr;
}

bool core_stack_t::is_front(const core_t& core) const {
  const std::shared_ptr<core_t> top = front();
  return top && top.get() == &core;
}

void core_stack_t::drop_expired() {
  std::erase_if(entries_, [](const std::weak_ptr<core_t>& entry) { return entry.expired(); });
}

void core_stack_t::refresh() {
  // The last pointer position is kept, so a pointer resting there does not take over again.
  drop_expired();
  pointer_active_ = false;
  hover_stale_ = true;
}

void core_stack_t::prune() {
  drop_expired();
  hover_stale_ = false;
}

void core_stack_t::track_pointer(int x, int y) {
  if (pointer_known_ && x == pointer_x_ && y == pointer_y_) return;
  // The first report only records the position: (10, 10) is no move, a following (12, 10) is.
  const bool moved = pointer_known_;
  pointer_known_ = true;
  pointer_x_ = x;
  pointer_y_ = y;
  if (moved) {
    pointer_active_ = true;
    hover_stale_ = true;
  }
}

core_stack_t& core_stack() {
  static core_stack_t stack;
  return stack;
}

}  // namespace sorvane::core
