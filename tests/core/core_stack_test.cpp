// The core stack: the scene in front, expired cores dropped, and the shared pointer state.
#include "core/scene/core_stack.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/scene/core.h"

namespace {

using namespace sorvane;
using core::core_stack_t;

TEST(CoreStack, PruneDropsExpiredEntriesAndTheFrontIsTheTopLiveCore) {
  core_stack_t stack;
  auto bottom = std::make_shared<core::core_t>();
  auto middle = std::make_shared<core::core_t>();
  auto top = std::make_shared<core::core_t>();
  stack.push(bottom);
  stack.push(middle);
  stack.push(top);
  EXPECT_TRUE(stack.is_front(*top));

  top.reset();  // the battle ended: the entry below is in front at once
  EXPECT_TRUE(stack.is_front(*middle));
  EXPECT_EQ(stack.size(), 3u);
  middle.reset();
  stack.prune();
  EXPECT_EQ(stack.size(), 1u);
  EXPECT_TRUE(stack.is_front(*bottom));

  // Pushing a core again moves it to the top instead of listing it twice.
  auto other = std::make_shared<core::core_t>();
  stack.push(other);
  stack.push(bottom);
  EXPECT_EQ(stack.size(), 2u);
  EXPECT_TRUE(stack.is_front(*bottom));
  stack.remove(*bottom);
  EXPECT_TRUE(stack.is_front(*other));
  other.reset();
  stack.refresh();
  EXPECT_EQ(stack.size(), 0u);
  EXPECT_EQ(stack.front(), nullptr);
}

TEST(CoreStack, KeysTakeOverFromThePointerUntilItMoves) {
  core_stack_t stack;
  stack.track_pointer(100, 100);  // the first position is no move
  EXPECT_TRUE(stack.pointer_active());
  EXPECT_FALSE(stack.hover_stale());

  stack.refresh();  // a key command
  EXPECT_FALSE(stack.pointer_active());
  EXPECT_TRUE(stack.hover_stale());
  stack.track_pointer(100, 100);  // the pointer resting where it was does not take over
  EXPECT_FALSE(stack.pointer_active());

  stack.track_pointer(101, 100);
  EXPECT_TRUE(stack.pointer_active());
  EXPECT_TRUE(stack.hover_stale());
  stack.prune();  // the stale pointer state is dropped
  EXPECT_FALSE(stack.hover_stale());
  EXPECT_TRUE(stack.pointer_active());
}

TEST(CoreStack, OnlyTheFrontCoreGetsFrontSubSteps) {
  struct probe_t : advancer::node_t {
    bool front = false;
    bool advance(const advancer::step_t& step) override {
      front = step.front;
      return true;
    }
  };
  auto back_core = std::make_shared<core::core_t>();
  auto front_core = std::make_shared<core::core_t>();
  auto back_probe = std::make_shared<probe_t>();
  auto front_probe = std::make_shared<probe_t>();
  back_core->advancers().push(back_probe);
  front_core->advancers().push(front_probe);
  core::core_stack().push(back_core);
  core::core_stack().push(front_core);
  back_core->advance(0.01);
  front_core->advance(0.01);
  EXPECT_FALSE(back_probe->front);
  EXPECT_TRUE(front_probe->front);
  core::core_stack().remove(*front_core);
  core::core_stack().remove(*back_core);
}

}  // namespace
