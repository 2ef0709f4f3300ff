#include "core/scene/driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/pre_shared.h"

namespace {

using namespace sorvane;
using driver::node_t;

// A command that lasts a number of drive steps and logs its start and stop.
struct wait_t : node_t, driver::has_on_drive_t {
  wait_t(std::string name, int drives, std::vector<std::string>* log) : name(std::move(name)), left(drives), log(log) {}
  void start() override { log->push_back(name + " start"); }
  void stop() override { log->push_back(name + " stop"); }
  void on_drive() override {
    if (--left <= 0) end();
  }
  std::string name;
  int left;
  std::vector<std::string>* log;
};

class DriverTest : public ::testing::Test {
 protected:
  std::shared_ptr<wait_t> wait(const std::string& name, int drives) {
    return std::make_shared<wait_t>(name, drives, &log);
  }
  void drive() { advancers.advance_all({}); }

  std::vector<std::string> log;
  advancer::container_t advancers;
  std::shared_ptr<driver::container_t> drivers =
      driver::container_t::make(advancers, static_cast<std::int32_t>(0x80000002));
};

TEST_F(DriverTest, NodePushedBehindARunningNodeStartsWhenItEnds) {
  auto a = driver::push_into(drivers, wait("A", 2));
  auto b = driver::push(a, wait("B", 1));
  EXPECT_EQ(log, (std::vector<std::string>{"A start"}));
  drive();
  EXPECT_EQ(log.size(), 1u);
  drive();
  EXPECT_EQ(log, (std::vector<std::string>{"A start", "A stop", "B start"}));
  EXPECT_TRUE(a->finished());
  drive();
  EXPECT_EQ(log.back(), "B stop");
  EXPECT_EQ(drivers->running_count(), 0u);
}

TEST_F(DriverTest, TwoNodesBehindOneTargetRunSideBySide) {
  auto a = driver::push_into(drivers, wait("A", 1));
  auto b = driver::push(a, wait("B", 2));
  auto c = driver::push(a, wait("C", 3));
  driver::push(b, wait("D", 1));
  drive();
  EXPECT_EQ(log, (std::vector<std::string>{"A start", "A stop", "B start", "C start"}));
  EXPECT_EQ(drivers->running_count(), 2u);
  drive();
  drive();
  EXPECT_EQ(log, (std::vector<std::string>{"A start", "A stop", "B start", "C start", "B stop", "D start"}));
}

TEST_F(DriverTest, PushBehindAFinishedNodeStartsAtOnceUnlessItsContainerIsGone) {
  auto a = driver::push_into(drivers, wait("A", 1));
  drive();
  ASSERT_TRUE(a->finished());
  driver::push(a, wait("B", 1));
  EXPECT_EQ(log.back(), "B start");

  // An empty node becomes a dummy that ends in its first drive.
  auto dummy = driver::push(a, nullptr);
  ASSERT_TRUE(dummy);
  EXPECT_NE(std::dynamic_pointer_cast<driver::dummy_t>(dummy), nullptr);
  drive();
  EXPECT_TRUE(dummy->finished());

  drivers.reset();
  auto late = driver::push(a, wait("C", 1));
  EXPECT_EQ(log.back(), "B stop");  // C never started
  EXPECT_FALSE(late->finished());
}

TEST_F(DriverTest, PushBeforeStartsAFollowerAheadOfALaterOne) {
  auto a = driver::push_into(drivers, wait("A", 1));
  auto b = driver::push(a, wait("B", 1));
  auto c = driver::push(a, wait("C", 1));
  // Before a queued follower: started just ahead of it.
  a->push_before(c, wait("before C", 1));
  // Before a node that is not a follower: queued last, as push does.
  a->push_before(wait("stranger", 1), wait("last", 1));
  // An empty node becomes a dummy, queued like any other.
  auto dummy = a->push_before(b, nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<driver::dummy_t>(dummy), nullptr);
  drive();
  EXPECT_EQ(log, (std::vector<std::string>{"A start", "A stop", "B start", "before C start", "C start", "last start"}));
  EXPECT_FALSE(dummy->finished());
  drive();
  EXPECT_TRUE(dummy->finished());

  // Behind a finished node it starts at once, as push does.
  a->push_before(b, wait("late", 1));
  EXPECT_EQ(log.back(), "late start");
}

TEST_F(DriverTest, JoinsOfAnEmptyContainerEndOnTheNextDrive) {
  auto other = driver::container_t::make(advancers, 0);
  auto all = drivers->join_all();
  auto all_ex = other->join_all_ex();
  EXPECT_NE(std::dynamic_pointer_cast<driver::stopper_t>(all), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<driver::dummy_t>(all_ex), nullptr);
  driver::push(all, wait("after all", 1));
  driver::push(all_ex, wait("after ex", 1));
  EXPECT_FALSE(all->finished());
  drive();
  EXPECT_TRUE(all->finished());
  EXPECT_TRUE(all_ex->finished());
  // The container of priority 0x80000002 drives before the one of priority 0.
  EXPECT_EQ(log, (std::vector<std::string>{"after all start", "after ex start"}));
}

TEST_F(DriverTest, JoinWaitsForTheCollectedNodesEvenWhileCallersHoldThem) {
  auto a = driver::push_into(drivers, wait("A", 1));
  auto b = driver::push_into(drivers, wait("B", 3));
  auto c = driver::push_into(drivers, wait("C", 5));
  auto join = drivers->join_if([&](const node_t& n) { return &n != c.get(); });
  driver::push(join, wait("next", 1));
  drive();
  drive();
  EXPECT_FALSE(join->finished());
  drive();  // B ends; the stopper, driven after it, ends in the same step
  EXPECT_TRUE(join->finished());
  EXPECT_FALSE(c->finished());
  EXPECT_EQ(log.back(), "next start");

  // A join whose predicate matches nothing: the plain form waits on a pushed dummy.
  auto none = drivers->join_if([](const node_t&) { return false; });
  drive();
  EXPECT_TRUE(none->finished());
}

TEST_F(DriverTest, EndKeepsTheNodeAliveThroughItsOwnCall) {
  // The container holds the only reference; ending from inside start() must not destroy it early.
  struct moment_t : node_t {
    explicit moment_t(std::vector<std::string>* log) : log(log) {}
    void start() override {
      end();
      log->push_back("after end");
    }
    void stop() override { log->push_back("stop"); }
    std::vector<std::string>* log;
  };
  std::weak_ptr<node_t> weak = driver::push_into(drivers, std::make_shared<moment_t>(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"stop", "after end"}));
  EXPECT_TRUE(weak.expired());

  // Nodes made by the pre-shared maker get a usable weak self as well.
  auto made = pre_shared::make_shared<moment_t>(&log);
  EXPECT_EQ(made->weak_from_this().lock(), made);
  driver::push_into(drivers, made);
  EXPECT_TRUE(made->finished());
}

TEST_F(DriverTest, StopperOverOneNodeAndOverItself) {
  auto a = driver::push_into(drivers, wait("A", 2));
  auto stopper = std::make_shared<driver::stopper_t>(a);
  driver::push_into(drivers, stopper);
  stopper->add(stopper);  // an entry referring to itself is dropped
  drive();
  EXPECT_FALSE(stopper->finished());
  drive();
  drive();
  EXPECT_TRUE(stopper->finished());

  auto empty = driver::push_into(drivers, std::make_shared<driver::stopper_t>());
  drive();
  EXPECT_TRUE(empty->finished());
}

}  // namespace

namespace {

// The named priorities are signed: the three drivers run before every ordinary advancer (in their
// order) and the implementation after them.
TEST(DriverPriorities, RunInTheOrderOfTheInterface) {
  struct probe_t : advancer::node_t {
    probe_t(std::int32_t priority, std::string name, std::vector<std::string>* log)
        : advancer::node_t(priority), name(std::move(name)), log(log) {}
    bool advance(const advancer::step_t&) override {
      log->push_back(name);
      return true;
    }
    std::string name;
    std::vector<std::string>* log;
  };
  std::vector<std::string> log;
  advancer::container_t advancers;
  std::vector<std::shared_ptr<probe_t>> probes;
  for (auto [priority, name] :
       std::initializer_list<std::pair<std::int32_t, const char*>>{{driver::priority::implementation, "implementation"},
                                                                   {0, "ordinary"},
                                                                   {driver::priority::wait_drive, "wait_drive"},
                                                                   {driver::priority::secondary, "secondary"},
                                                                   {driver::priority::primary, "primary"}}) {
    probes.push_back(std::make_shared<probe_t>(priority, name, &log));
    advancers.push(probes.back());
  }
  advancers.advance_all({});
  EXPECT_EQ(log, (std::vector<std::string>{"primary", "secondary", "wait_drive", "ordinary", "implementation"}));
  EXPECT_EQ(driver::priority::primary, -2147483646);
  EXPECT_EQ(driver::priority::implementation, 2147483645);
}

}  // namespace
