/*
 * Checks a weak pointer list, two lists that walk nodes in signed priority order, and an owning
 * list whose nodes can take themselves out. In the weak lists the tests hold the strong references
 * themselves, so resetting a local is how they make an entry expire. Fixture nodes write ids or
 * names into a log that belongs to the test, and the order of that log proves the order of the
 * walk. The log is declared before the lists and nodes because some nodes still write to it from
 * their destructor.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ptr_container.h"
#include "core/scene/advancer.h"
#include "core/scene/inputter.h"
#include "core/scene/suicider.h"

namespace {

using namespace sorvane;

struct recorder_t : advancer::node_t {
  recorder_t(std::int32_t priority, int id, std::vector<int>* log) : advancer::node_t(priority), id(id), log(log) {}
  bool advance(const advancer::step_t&) override {
    log->push_back(id);
    return true;
  }
  int id;
  std::vector<int>* log;
};

TEST(PtrContainer, PushDropsExpiredAtBothEndsAndCountsGenerations) {
  ptr_container::container_t<int> list;
  auto a = std::make_shared<int>(1);
  auto b = std::make_shared<int>(2);
  auto c = std::make_shared<int>(3);
  list.push(a);
  list.push(b);
  list.push(c);
  EXPECT_EQ(list.generation(), 3u);
  a.reset();
  c.reset();
  auto d = std::make_shared<int>(4);
  list.push(d);
  // The push trims before it appends: a, b, c becomes b, and then b, d.
  ASSERT_EQ(list.entries().size(), 2u);  // a (front) and c (back) went
  EXPECT_EQ(list.entries()[0].lock(), b);
  // Trimming two entries left the generation alone; only the push moved it from 3 to 4.
  EXPECT_EQ(list.generation(), 4u);

  b.reset();
  // d still lives, so the answer is no, but asking has a side effect: the check itself takes the
  // dead b off the front.
  EXPECT_FALSE(list.empty());
  EXPECT_EQ(list.entries().size(), 1u);  // expired front erased
  d.reset();
  EXPECT_TRUE(list.empty());
}

TEST(PtrContainer, FullListRefusesAPushButExpiredEntriesMakeRoom) {
  ptr_container::container_t<int, 2> list;
  auto a = std::make_shared<int>(1);
  auto b = std::make_shared<int>(2);
  list.push(a);
  list.push(b);
  // Caught by hand because the message text is checked too; ADD_FAILURE covers a push that returns
  // normally.
  try {
    list.push(std::make_shared<int>(3));
    ADD_FAILURE() << "no length error";
  } catch (const std::length_error& e) {
    EXPECT_STREQ(e.what(), "list<T> too long");
  }
  EXPECT_EQ(list.generation(), 2u);
  // b is at the back, so its expiry lets the next push trim one entry and fit into the capacity of
  // 2 again.
  b.reset();
  auto c = std::make_shared<int>(3);
  EXPECT_EQ(list.push(c), c);
}

TEST(PtrContainer, NothingIsDroppedWhileWalking) {
  ptr_container::container_t<int> list;
  auto a = std::make_shared<int>(1);
  auto keep = std::make_shared<int>(2);
  list.push(a);
  list.push(keep);
  int visits = 0;
  list.for_each([&](int&) {
    ++visits;
    a.reset();
    EXPECT_TRUE(list.locked());
    list.push(std::make_shared<int>(9));  // expires at once; not dropped, not visited now
  });
  // The walk covers only the two entries present at its start. Each visit pushed one, so four
  // remain: the dead a, keep, and two dead nines.
  EXPECT_EQ(visits, 2);
  EXPECT_EQ(list.entries().size(), 4u);
}

TEST(Advancer, SortedBySignedPriorityStablyWithExpiredLast) {
  std::vector<int> log;
  advancer::container_t list;
  std::vector<std::shared_ptr<recorder_t>> nodes;
  // 0x80000002 read as signed is INT_MIN + 2, so ids 1 and 4 come first. The pairs of 0 (ids 2 and
  // 6) and of 5 (ids 0 and 3) show that equal priorities keep push order.
  const std::int32_t priorities[] = {5, INT_MIN, 0, 5, static_cast<std::int32_t>(0x80000002), INT_MAX, 0};
  for (int i = 0; i < 7; ++i) {
    nodes.push_back(std::make_shared<recorder_t>(priorities[i], i, &log));
    list.push(nodes.back());
  }
  list.advance_all({});
  EXPECT_EQ(log, (std::vector<int>{1, 4, 2, 6, 0, 3, 5}));

  // An expired node neither runs nor disturbs the order; a node pushed during a walk runs from the
  // next walk, in its place.
  nodes[2].reset();
  log.clear();
  std::shared_ptr<recorder_t> late;
  struct pusher_t : advancer::node_t {
    pusher_t(advancer::container_t* l, std::shared_ptr<recorder_t>* late, std::vector<int>* log)
        : advancer::node_t(1), list(l), late(late), log(log) {}
    bool advance(const advancer::step_t&) override {
      // Pushes once only. The outer pointer has to own the new node, since the list would not keep
      // it alive. Its priority of -1 places 99 between ids 4 and 6 on the following walk.
      if (!*late) {
        *late = std::make_shared<recorder_t>(-1, 99, log);
        list->push(*late);
      }
      return true;
    }
    advancer::container_t* list;
    std::shared_ptr<recorder_t>* late;
    std::vector<int>* log;
  };
  auto pusher = std::make_shared<pusher_t>(&list, &late, &log);
  list.push(pusher);
  list.advance_all({});
  EXPECT_EQ(log, (std::vector<int>{1, 4, 6, 0, 3, 5}));
  log.clear();
  list.advance_all({});
  EXPECT_EQ(log, (std::vector<int>{1, 4, 99, 6, 0, 3, 5}));
}

struct input_recorder_t : inputter::node_t {
  input_recorder_t(std::int32_t priority, bool consume, std::vector<std::string>* log, std::string name)
      : inputter::node_t(priority), consume(consume), log(log), name(std::move(name)) {}
  void input(inputter::state_t& state) override {
    // The sign is taken before this node consumes anything, so a consumer logs the state as it
    // received it.
    log->push_back(name + (state.fresh ? "+" : "-"));
    if (consume) {
      state.fresh = 0;
    }
  }
  bool consume;
  std::vector<std::string>* log;
  std::string name;
};

TEST(Inputter, AscendingPriorityAndConsumedInputIsGoneForLaterNodes) {
  std::vector<std::string> log;
  inputter::container_t list;
  auto late = list.push(std::make_shared<input_recorder_t>(10, false, &log, "late"));
  auto first = list.push(std::make_shared<input_recorder_t>(-3, false, &log, "first"));
  auto eater = list.push(std::make_shared<input_recorder_t>(2, true, &log, "eater"));
  inputter::state_t state;
  state.fresh = 1;
  // Pushed as 10, -3, 2 but walked as -3, 2, 10. One state object is passed along by reference, so
  // the zero written by the eater is what the last node sees.
  list.input_all(state);
  EXPECT_EQ(log, (std::vector<std::string>{"first+", "eater+", "late-"}));
}

// The hook and the destructor log separately, which lets a test tell leaving the list from being
// destroyed.
struct leaver_t : suicider::node_t, suicider::has_on_suicide {
  explicit leaver_t(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
  ~leaver_t() override { log->push_back(name + " gone"); }
  void on_suicide(bool by_teardown) override { log->push_back(name + (by_teardown ? " teardown" : " left")); }
  std::vector<std::string>* log;
  std::string name;
};

TEST(Suicider, LeavingByItselfAndByTeardown) {
  std::vector<std::string> log;
  auto list = std::make_unique<suicider::list_t>();
  // Only a weak pointer is kept, so the list is the sole owner and expiry shows when it lets go.
  std::weak_ptr<leaver_t> a = list->adopt_derived(std::make_shared<leaver_t>(&log, "a"));
  std::weak_ptr<leaver_t> b = list->adopt_derived(std::make_shared<leaver_t>(&log, "b"));
  EXPECT_TRUE(a.lock()->owned());
  // The temporary from lock() keeps the node alive until the call has returned; after this
  // statement nothing holds it.
  EXPECT_TRUE(a.lock()->suicide());
  EXPECT_TRUE(a.expired());
  EXPECT_EQ(log, (std::vector<std::string>{"a left", "a gone"}));

  // A node without the hook leaves silently; a second suicide reports it was not owned.
  auto quiet = std::make_shared<suicider::node_t>();
  list->add(quiet);
  EXPECT_TRUE(quiet->suicide());
  EXPECT_FALSE(quiet->suicide());
  EXPECT_FALSE(quiet->owned());

  log.clear();
  // Destroying the list runs the hook of each node still in it with by_teardown set, and then
  // releases the node.
  list.reset();
  EXPECT_EQ(log, (std::vector<std::string>{"b teardown", "b gone"}));
  EXPECT_TRUE(b.expired());
}

TEST(Suicider, AdoptionMovesANodeBetweenListsAndRemovedNodesWaitForTheEndOfTheStep) {
  std::vector<std::string> log;
  suicider::list_t first;
  suicider::list_t second;
  std::weak_ptr<leaver_t> n = first.adopt_derived(std::make_shared<leaver_t>(&log, "n"));
  second.adopt(n.lock());
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(n.lock()->owner(), &second);

  second.begin_step();
  EXPECT_TRUE(n.lock()->suicide());
  // Ending the step is not enough to free a node that left during it; that takes the
  // release_removed call below.
  second.end_step();
  EXPECT_FALSE(n.expired());  // kept until the removed objects are released
  EXPECT_EQ(log, (std::vector<std::string>{"n left"}));
  second.release_removed();
  EXPECT_TRUE(n.expired());
}

}  // namespace
