// The ordered list behind the widget root and the list of advanced objects. Entries carry a pass
// mark so that a walk visits each object at most once; a walk re-sorts when asked and starts again
// from the beginning whenever a visited object changed the list (created, destroyed or reordered
// entries), so callbacks may change the list while it is walked.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>

#include "menu2/widget/menu2_lock.h"

namespace menu2 {

template <class T, class Order>
class CBaseContainer {
 public:
  struct Entry {
    T* object;
    std::uint32_t pass;
  };

  virtual ~CBaseContainer() = default;

  bool Contains(const T* object) const { return Find(object) != entries_.end(); }
  bool Empty() const { return entries_.empty(); }
  std::size_t Size() const { return entries_.size(); }
  std::uint32_t Revision() const { return revision_; }
  T* First() const { return entries_.empty() ? nullptr : entries_.front().object; }

  // Puts a new object at the head; false for null or one already present.
  bool InsertHead(T* object) {
    CCriticalSection::CLock hold(Lock());
    if (!object || Contains(object)) return false;
    entries_.push_front(Entry{object, 0});
    Bump();
    needs_sort_ = true;
    OnInserted(object);
    return true;
  }
  bool Erase(T* object) {
    CCriticalSection::CLock hold(Lock());
    auto it = Find(object);
    if (it == entries_.end()) return false;
    entries_.erase(it);
    Bump();
    OnRemoved(object);
    return true;
  }
  void Sort() {
    CCriticalSection::CLock hold(Lock());
    std::stable_sort(entries_.begin(), entries_.end(),
                     [this](const Entry& a, const Entry& b) { return order_(a.object, b.object); });
    Bump();
    needs_sort_ = false;
    OnSorted();
  }
  void SortIfNeeded() {
    if (needs_sort_) Sort();
  }
  // Moves an entry to the head of the list; false when absent.
  bool MoveToHead(T* object) {
    auto it = Find(object);
    if (it == entries_.end()) return false;
    Entry e = *it;
    entries_.erase(it);
    entries_.push_front(e);
    return true;
  }
  // A change of order outside the list's own operations (group changes).
  void Changed() {
    Bump();
    needs_sort_ = true;
  }

  // Visits every entry once, front to back (or back to front), surviving changes made by `visit`;
  // `visit` returns false to end the walk.
  void Walk(const std::function<bool(T*)>& visit, bool back_to_front = false) {
    CCriticalSection::CLock hold(Lock());
    if (++pass_ == 0) pass_ = 1;
    const std::uint32_t pass = pass_;
    SortIfNeeded();
    for (;;) {
      bool restarted = false;
      const std::size_t n = entries_.size();
      for (std::size_t k = 0; k < n; ++k) {
        Entry& e = entries_[back_to_front ? n - 1 - k : k];
        if (e.pass == pass) continue;
        e.pass = pass;
        const std::uint32_t revision = revision_;
        const bool go_on = visit(e.object);
        SortIfNeeded();
        if (!go_on) return;
        if (revision_ != revision) {
          restarted = true;
          break;
        }
      }
      if (!restarted) return;
    }
  }

  const std::deque<Entry>& Entries() const { return entries_; }

 protected:
  virtual void OnInserted(T*) {}
  virtual void OnRemoved(T*) {}
  virtual void OnSorted() {}
  bool NeedsSort() const { return needs_sort_; }

 private:
  typename std::deque<Entry>::const_iterator Find(const T* object) const {
    return std::find_if(entries_.begin(), entries_.end(), [object](const Entry& e) { return e.object == object; });
  }
  typename std::deque<Entry>::iterator Find(const T* object) {
    return std::find_if(entries_.begin(), entries_.end(), [object](const Entry& e) { return e.object == object; });
  }
  void Bump() {
    if (++revision_ == 0) revision_ = 1;
  }

  Order order_;
  std::deque<Entry> entries_;
  std::uint32_t pass_ = 0;
  std::uint32_t revision_ = 1;
  bool needs_sort_ = false;
};

}  // namespace menu2
