/*
 * Checks that one thread can take the lock twice while another is refused, and that scoped
 * counters unwind on an exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "core/critical_section.h"

namespace {

TEST(CriticalSection, IsReentrantAndExcludesOtherThreads) {
  CCriticalSection section;
  CCriticalSection::CLock outer(&section);
  {
    CCriticalSection::CLock inner(&section);  // same thread: no deadlock
  }
  bool other_got_it = true;
  // Joining finishes the thread before the result is read; starting from true, only a refusal can
  // pass.
  std::thread([&] { other_got_it = section.TryEnter(); }).join();
  EXPECT_FALSE(other_got_it);
}

TEST(ScopedCount, LowersTheCounterOnEveryExit) {
  int depth = 0;
  try {
    sorvane::scoped_count_t outer(depth);
    sorvane::scoped_count_t inner(depth);
    EXPECT_EQ(depth, 2);
    throw std::runtime_error("leave");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(depth, 0);
}

}  // namespace
