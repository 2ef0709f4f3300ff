// The counted base's rules under each counting policy, and the counted handle's rebinding.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "platform/counted_object.h"
#include "platform/counted_ref.h"

namespace {

std::recursive_mutex& TestLock() {
  static std::recursive_mutex lock;
  return lock;
}
struct TestLockHold {
  static std::unique_lock<std::recursive_mutex> Hold() { return std::unique_lock<std::recursive_mutex>(TestLock()); }
};

// Counts its endings instead of deleting itself, so that a Release after the end can be checked.
template <class Policy>
class Probe : public CountedObject<Policy> {
 public:
  int ended = 0;

 protected:
  void LastReleased() override { ++ended; }
};

// Really ends, and says so.
class Ending : public CountedObject<> {
 public:
  explicit Ending(int* ended) : ended_(ended) {}

 private:
  ~Ending() override { ++*ended_; }
  int* ended_;
};

template <class Policy>
class CountedRules : public testing::Test {};
using Policies =
    testing::Types<counted::CountOnOneThread, counted::CountAtomically, counted::CountUnderLock<TestLockHold>>;
TYPED_TEST_SUITE(CountedRules, Policies);

TYPED_TEST(CountedRules, CountsEndOnceAndStayAtZero) {
  Probe<TypeParam> p;
  EXPECT_EQ(p.RefCount(), 1u);
  EXPECT_EQ(p.AddRef(), 2u);
  EXPECT_EQ(p.AddRef(), 3u);
  EXPECT_EQ(p.Release(), 2u);
  EXPECT_EQ(p.Release(), 1u);
  EXPECT_EQ(p.ended, 0);
  EXPECT_EQ(p.Release(), 0u);
  EXPECT_EQ(p.ended, 1);
  // Release at 0 stays 0 and does not end the object again.
  EXPECT_EQ(p.Release(), 0u);
  EXPECT_EQ(p.Release(), 0u);
  EXPECT_EQ(p.RefCount(), 0u);
  EXPECT_EQ(p.ended, 1);
}

TEST(CountedObject, LastReleaseDestroys) {
  int ended = 0;
  auto* e = new Ending(&ended);
  e->AddRef();
  e->Release();
  EXPECT_EQ(ended, 0);
  e->Release();
  EXPECT_EQ(ended, 1);
}

TEST(CountedObject, AtomicCountHoldsUnderThreads) {
  Probe<counted::CountAtomically> p;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&p] {
      for (int i = 0; i < 10000; ++i) {
        p.AddRef();
        p.Release();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(p.RefCount(), 1u);
  EXPECT_EQ(p.ended, 0);
}

TEST(CountedRef, AdoptShareCopyAndRebind) {
  Probe<counted::CountOnOneThread> a, b;
  {
    CountedRef<Probe<counted::CountOnOneThread>> held = CountedRef<Probe<counted::CountOnOneThread>>::Share(&a);
    EXPECT_EQ(a.RefCount(), 2u);
    {
      auto copy = held;
      EXPECT_EQ(a.RefCount(), 3u);
      EXPECT_EQ(copy.get(), &a);
    }
    EXPECT_EQ(a.RefCount(), 2u);
    // Rebinding takes the new object's reference before dropping the old one's.
    held.Rebind(&b);
    EXPECT_EQ(a.RefCount(), 1u);
    EXPECT_EQ(b.RefCount(), 2u);
    held.Rebind(&b);
    EXPECT_EQ(b.RefCount(), 2u);
    held.Rebind(nullptr);
    EXPECT_EQ(b.RefCount(), 1u);
    EXPECT_EQ(held.get(), nullptr);
    b.AddRef();
    held = CountedRef<Probe<counted::CountOnOneThread>>::Adopt(&b);
    EXPECT_EQ(b.RefCount(), 2u);
  }
  EXPECT_EQ(b.RefCount(), 1u);
  EXPECT_EQ(a.ended + b.ended, 0);
}

TEST(CountedRef, RebindToTheOnlyHolderKeepsTheObject) {
  int ended = 0;
  auto held = CountedRef<Ending>::Adopt(new Ending(&ended));
  Ending* same = held.get();
  held.Rebind(same);  // the last reference is rebound to itself: nothing ends
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(held->RefCount(), 1u);
  held.reset();
  EXPECT_EQ(ended, 1);
}

}  // namespace
