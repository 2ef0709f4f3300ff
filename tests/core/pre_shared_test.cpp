#include "core/pre_shared.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using sorvane::pre_shared::enable_pre_shared_from_this;
namespace pre_shared = sorvane::pre_shared;

struct counted_t {
  int* destroyed;
  ~counted_t() { ++*destroyed; }
};

// Hands a handle to itself out of its own constructor.
struct self_giver_t : enable_pre_shared_from_this<self_giver_t> {
  self_giver_t(std::shared_ptr<self_giver_t>* out, int* destroyed) : destroyed_(destroyed) {
    *out = shared_from_this();
  }
  ~self_giver_t() { ++*destroyed_; }
  int* destroyed_;
  int value = 7;
};

TEST(PreShared, HandleTakenInConstructorKeepsObjectAlive) {
  int destroyed = 0;
  std::shared_ptr<self_giver_t> inner;
  auto made = pre_shared::make_shared<self_giver_t>(&inner, &destroyed);
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner.get(), made.get());
  made.reset();
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(inner->value, 7);
  EXPECT_EQ(inner->shared_from_this(), inner);
  std::weak_ptr<self_giver_t> weak = inner;
  inner.reset();
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(weak.expired());
}

struct plain_t : enable_pre_shared_from_this<plain_t> {};

TEST(PreShared, SelfIsEmptyWhenNotSharedOrReleased) {
  plain_t on_stack;
  EXPECT_FALSE(on_stack.shared_from_this());
  auto made = pre_shared::make_shared<plain_t>();
  std::weak_ptr<plain_t> self = made->weak_from_this();
  EXPECT_EQ(self.lock(), made);
  made.reset();
  EXPECT_TRUE(self.expired());
}

// Gives a handle away, then throws: the object never existed, the handle keeps only the block.
struct thrower_t : enable_pre_shared_from_this<thrower_t> {
  thrower_t(std::vector<std::shared_ptr<thrower_t>>* escaped, int* destroyed, int* member_destroyed)
      : member{member_destroyed}, destroyed_(destroyed) {
    escaped->push_back(shared_from_this());
    throw std::runtime_error("no");
  }
  ~thrower_t() { ++*destroyed_; }
  counted_t member;
  int* destroyed_;
};

TEST(PreShared, ThrowingConstructorDestroysNothingTwiceAndFreesTheBlock) {
  std::vector<std::shared_ptr<thrower_t>> escaped;
  int destroyed = 0;
  int member_destroyed = 0;
  EXPECT_THROW(pre_shared::make_shared<thrower_t>(&escaped, &destroyed, &member_destroyed), std::runtime_error);
  EXPECT_EQ(destroyed, 0);         // its destructor never runs
  EXPECT_EQ(member_destroyed, 1);  // the finished member was unwound once
  ASSERT_EQ(escaped.size(), 1u);
  escaped.clear();  // frees the block (the sanitizer build checks for leaks)
  EXPECT_EQ(destroyed, 0);

  // A throw before any handle was taken frees everything at once.
  struct early_t : enable_pre_shared_from_this<early_t> {
    early_t() { throw std::logic_error("early"); }
  };
  EXPECT_THROW(pre_shared::make_shared<early_t>(), std::logic_error);
}

// A pre-shared object made inside another one's constructor gets its own self, not the outer's.
struct inner_t : enable_pre_shared_from_this<inner_t> {
  std::shared_ptr<inner_t> self = shared_from_this();
};
struct outer_t : enable_pre_shared_from_this<outer_t> {
  std::shared_ptr<inner_t> inner = pre_shared::make_shared<inner_t>();
  std::weak_ptr<outer_t> self = shared_from_this();
};

TEST(PreShared, NestedMakersEachSeeTheirOwnObject) {
  auto outer = pre_shared::make_shared<outer_t>();
  EXPECT_EQ(outer->self.lock(), outer);
  EXPECT_EQ(outer->inner->self.get(), outer->inner.get());
  outer->inner->self.reset();  // break the inner's own cycle
}

struct standard_self_t : enable_pre_shared_from_this<standard_self_t>, std::enable_shared_from_this<standard_self_t> {
  using enable_pre_shared_from_this<standard_self_t>::shared_from_this;
  std::shared_ptr<standard_self_t> standard() {
    return std::enable_shared_from_this<standard_self_t>::shared_from_this();
  }
};

TEST(PreShared, StandardWeakSelfAssignedAfterConstruction) {
  auto made = pre_shared::make_shared<standard_self_t>();
  EXPECT_EQ(made->standard().get(), made.get());
  EXPECT_EQ(made->shared_from_this().get(), made.get());
}

// A polymorphic base built after the pre-shared one, given the object's handle in the initialiser
// list, before the object's own type is set (the sanitizer build checks the cast this takes).
struct handle_keeper_t {
  explicit handle_keeper_t(std::weak_ptr<void> self) : kept(std::move(self)) {}
  virtual ~handle_keeper_t() = default;
  std::weak_ptr<void> kept;
};

struct early_giver_t : enable_pre_shared_from_this<early_giver_t>, handle_keeper_t {
  early_giver_t() : handle_keeper_t(weak_from_this()) {}
};

TEST(PreShared, HandleGivenToALaterBaseInTheInitialiserList) {
  auto made = pre_shared::make_shared<early_giver_t>();
  EXPECT_EQ(made->kept.lock().get(), static_cast<void*>(made.get()));
}

}  // namespace
