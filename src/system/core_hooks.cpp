#include "system/core_hooks.h"

#include <iterator>
#include <list>
#include <utility>

namespace {

struct entry_t {
  void* core;
  int generation;
};

struct hooks_t {
  std::list<entry_t> entries;
  bool changed = false;
  int generation = 0;
  core_notification_t notify;
};

hooks_t& hooks() {
  static hooks_t h;
  return h;
}

// Calls the first entry not yet stamped in this walk; false when every entry is stamped.
template <class It>
bool call_next(It begin, It end, bool opening, std::uint8_t mark) {
  hooks_t& h = hooks();
  for (It it = begin; it != end; ++it) {
    if (it->generation == h.generation) continue;
    it->generation = h.generation;
    void* core = it->core;
    if (h.notify) h.notify(opening, mark, core);
    return true;
  }
  return false;
}

}  // namespace

void SetCoreNotification(core_notification_t notification) { hooks().notify = std::move(notification); }

bool AddSystemMenuCoreHook(void* core) {
  hooks_t& h = hooks();
  h.entries.push_back({core, h.generation});
  h.changed = true;
  return true;
}

bool RemoveSystemMenuCoreHook(void* core) {
  hooks_t& h = hooks();
  for (auto it = h.entries.begin(); it != h.entries.end(); ++it)
    if (it->core == core) {
      h.entries.erase(it);
      h.changed = true;
      return true;
    }
  return false;
}

void NotifyCoreHooks(bool opening, std::uint8_t mark) {
  hooks_t& h = hooks();
  if (h.entries.empty()) return;
  ++h.generation;
  // A call may change the list (a core listed or gone): each call restarts the walk over a list
  // that is valid again, and the stamps skip the cores already told.
  for (;;) {
    h.changed = false;
    bool called = opening ? call_next(h.entries.begin(), h.entries.end(), opening, mark)
                          : call_next(h.entries.rbegin(), h.entries.rend(), opening, mark);
    if (!called) return;
  }
}
