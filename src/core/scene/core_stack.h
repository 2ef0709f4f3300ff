// The stack of scene cores (the battle, the camp): the top live entry is the scene in front, whose
// sub-steps are marked `front`. The stack also keeps the pointer state that the scenes share: whether
// the pointer (rather than the keys or the stick) is choosing, and whether the hover under it must be
// worked out again.
#pragma once

#include <memory>
#include <vector>

namespace sorvane::core {

class core_t;

class core_stack_t {
 public:
  // Puts a core on top (a core already on the stack moves to the top).
  void push(const std::shared_ptr<core_t>& core);
  // Takes a core off the stack wherever it stands.
  void remove(const core_t& core);
  // The top live core, or null.
  std::shared_ptr<core_t> front() const;
  bool is_front(const core_t& core) const;
  // Entries, live or not, bottom first.
  std::size_t size() const { return entries_.size(); }

  // A key or stick command took over from the pointer: the pointer no longer chooses and the hover
  // is stale. Drops expired entries too.
  void refresh();
  // Drops expired entries and the stale pointer state (the hover counts as current again).
  void prune();

  // The pointer moved to (x, y): a move makes the pointer choose again and the hover stale.
  void track_pointer(int x, int y);
  // The hover was worked out again for the current pointer.
  void hover_updated() { hover_stale_ = false; }

  bool pointer_active() const { return pointer_active_; }
  bool hover_stale() const { return hover_stale_; }

 private:
  void drop_expired();

  std::vector<std::weak_ptr<core_t>> entries_;  // bottom first
  bool pointer_active_ = true;
  bool hover_stale_ = false;
  bool pointer_known_ = false;
  int pointer_x_ = 0;
  int pointer_y_ = 0;
};

// The program-wide stack.
core_stack_t& core_stack();

}  // namespace sorvane::core
