// Re-entrant lock used where one thread may take the same lock again (texture loading, the seed
// source, text-data loading), and a scoped depth counter.
#pragma once

#include <mutex>

#include "core/virtual.h"

class CCriticalSection : CNonCopyable {
 public:
  CCriticalSection() = default;

  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  bool TryEnter() { return mutex_.try_lock(); }

  // BasicLockable, so std::lock_guard and std::unique_lock work too.
  void lock() { Enter(); }
  void unlock() { Leave(); }
  bool try_lock() { return TryEnter(); }

  // Holds the section from construction to the end of the scope (exceptions included).
  class CLock : CNonCopyable {
   public:
    explicit CLock(CCriticalSection* section) : section_(section) { section_->Enter(); }
    explicit CLock(CCriticalSection& section) : CLock(&section) {}
    ~CLock() { section_->Leave(); }

   private:
    CCriticalSection* section_;
  };

 private:
  std::recursive_mutex mutex_;
};

// The process-wide lock that serialises loading of the text data.
CCriticalSection& GetTextDataLock();

namespace sorvane {

// Raises a depth counter for the lifetime of the object; every way out of the scope lowers it again.
template <class Counter>
class scoped_count_t {
 public:
  explicit scoped_count_t(Counter& counter) : counter_(counter) { ++counter_; }
  ~scoped_count_t() { --counter_; }
  scoped_count_t(const scoped_count_t&) = delete;
  scoped_count_t& operator=(const scoped_count_t&) = delete;

 private:
  Counter& counter_;
};

}  // namespace sorvane
