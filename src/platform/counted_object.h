// The one reference count of every object made the Direct3D way (device objects, textures, fonts,
// planes, sounds): creation gives the creator one reference, AddRef adds one, Release drops one and
// the release of the last reference ends the object. A Release of an object already at 0 does
// nothing and answers 0, as Direct3D does, instead of counting below zero.
//
// How the count is guarded is a policy, chosen by what threads reach the object:
//   CountOnOneThread  a plain counter (objects only the main thread touches);
//   CountAtomically   an atomic counter (objects a mixer or worker thread may let go of);
//   CountUnderLock<L> a plain counter changed under the lock L::Hold() returns; the object also
//                     ends under that lock (objects in a list that other threads walk under it).
#pragma once

#include <atomic>

#include "platform/win_types.h"

namespace counted {

struct CountOnOneThread {
  using Counter = ULONG;
  struct Guard {};
  static Guard Hold() { return {}; }
  static ULONG Increment(Counter& c) { return ++c; }
  // Lowers the count unless it is 0 already; `last` tells whether this call took it to 0.
  static ULONG Decrement(Counter& c, bool& last) {
    last = false;
    if (c == 0) return 0;
    last = --c == 0;
    return c;
  }
  static ULONG Read(const Counter& c) { return c; }
};

struct CountAtomically {
  using Counter = std::atomic<ULONG>;
  struct Guard {};
  static Guard Hold() { return {}; }
  static ULONG Increment(Counter& c) { return c.fetch_add(1, std::memory_order_relaxed) + 1; }
  static ULONG Decrement(Counter& c, bool& last) {
    last = false;
    ULONG now = c.load(std::memory_order_relaxed);
    do {
      if (now == 0) return 0;
    } while (!c.compare_exchange_weak(now, now - 1, std::memory_order_acq_rel, std::memory_order_relaxed));
    last = now == 1;
    return now - 1;
  }
  static ULONG Read(const Counter& c) { return c.load(std::memory_order_relaxed); }
};

// `Lock::Hold()` returns a scoped guard of a re-entrant lock (the object's destructor may take it
// again).
template <class Lock>
struct CountUnderLock : CountOnOneThread {
  static auto Hold() { return Lock::Hold(); }
};

}  // namespace counted

template <class Policy = counted::CountOnOneThread>
class CountedObject {
 public:
  CountedObject(const CountedObject&) = delete;
  CountedObject& operator=(const CountedObject&) = delete;

  virtual ULONG AddRef() {
    [[maybe_unused]] auto guard = Policy::Hold();
    return Policy::Increment(refs_);
  }
  virtual ULONG Release() {
    [[maybe_unused]] auto guard = Policy::Hold();
    bool last = false;
    const ULONG left = Policy::Decrement(refs_, last);
    if (last) LastReleased();
    return left;
  }
  // The current count (for tests and listings).
  ULONG RefCount() const { return Policy::Read(refs_); }

 protected:
  CountedObject() = default;
  virtual ~CountedObject() = default;
  // What the release of the last reference does: end the object.
  virtual void LastReleased() { delete this; }

 private:
  typename Policy::Counter refs_{1};
};
