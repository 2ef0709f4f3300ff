// The waits, joins, releases and timelines of the battle interface on a hand-stepped core.
#include <algorithm>
#include <cmath>
#include <limits>

#include "actor_fixture.h"
#include "battle/interface/actor_joins.h"
#include "battle/interface/waits.h"
#include "interface_fixture.h"

namespace {

using namespace sorvane;
using interface_test::interface_test_t;

// Paused steps (second argument false) must add nothing to a wait. The 0.25 wait therefore sees
// five steps of nothing, then 0.1, 0.2 and 0.3, and ends on the third running step.
TEST_F(interface_test_t, WaitsCountOnlyRunningTime) {
  auto token = std::make_shared<int>(1);
  auto timed = driver::push_into(impl.primary, ui.wait_time(0.25));
  auto watch = driver::push_into(impl.primary, ui.wait_watch(token));
  // The watched object is gone before the first step, so only the pause keeps the watch from
  // finishing in the loop below.
  token.reset();
  for (int i = 0; i < 5; ++i) step(0.1, false);
  EXPECT_FALSE(timed->finished());
  EXPECT_FALSE(watch->finished());
  step(0.1);
  EXPECT_TRUE(watch->finished());
  EXPECT_FALSE(timed->finished());
  step(0.1);
  step(0.1);
  EXPECT_TRUE(timed->finished());

  // Zero, negative and NaN waits end on their first counted sub-step.
  for (double seconds : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    // NaN compares false with everything, so a wait that only asked whether the elapsed time had
    // reached its length would hang here.
    auto wait = driver::push_into(impl.primary, ui.wait_time(seconds));
    EXPECT_FALSE(wait->finished());
    step(0.1, false);
    EXPECT_FALSE(wait->finished());
    step(0.01);
    EXPECT_TRUE(wait->finished()) << seconds;
  }
}

TEST_F(interface_test_t, WaitAdvEndsOnTheFirstFrontStepAfterTheQueueEmpties) {
  // One queued request is enough to hold the wait. Nothing in this test consumes it, so it has to
  // be popped by hand below.
  scope.script_requests().push_back({});
  auto wait = driver::push_into(impl.primary, std::make_shared<Interface::wait_adv_t>(&impl));
  step();
  EXPECT_FALSE(wait->finished());
  scope.script_requests().pop_front();
  // The queue is already empty here, but a paused step does not let the wait notice it.
  step(0.1, false);
  EXPECT_FALSE(wait->finished());
  step();
  EXPECT_TRUE(wait->finished());
}

TEST_F(interface_test_t, WaitDriveRunsOnceThePrimaryDriverIsIdleAlsoWhilePaused) {
  int runs = 0;
  auto busy = driver::push_into(impl.primary, probe("busy"));
  // Taken before the node is queued, so that the last line can show that liveness returns to what
  // it was.
  const bool live_before = core.has_live_nodes();
  Interface::wait_drive(impl, [&] { ++runs; });
  EXPECT_TRUE(core.has_live_nodes());  // the core keeps its scene up while the node waits
  step(0.1, false);
  EXPECT_EQ(runs, 0);
  // Ending the busy node makes the driver idle at once, yet the callback has to wait for the next
  // step, which may be a paused one.
  busy->end();
  EXPECT_EQ(runs, 0);  // never during a call
  step(0.1, false);
  EXPECT_EQ(runs, 1);
  // A further step shows that the callback is not run a second time.
  step();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(core.suicides().empty());
  EXPECT_EQ(core.has_live_nodes(), live_before);
}

TEST_F(interface_test_t, JoinPrimaryOnAnIdleDriverEndsAtItsNextDriveStep) {
  // The join is not pushed into a driver here: the call itself sets it going. It stays unfinished
  // until a step, even though nothing runs, so there is time to push nodes behind it.
  auto join = ui.join_primary();
  join->push(probe("behind join"));
  EXPECT_FALSE(join->finished());
  EXPECT_TRUE(log->empty());
  step(0.1, false);
  EXPECT_TRUE(join->finished());
  EXPECT_EQ(*log, std::vector<std::string>{"behind join"});

  // A busy driver: the join waits for what runs there at the time of the call.
  auto busy = driver::push_into(impl.secondary, probe("busy"));
  // The busy probe has to be running before this call, because the join picks up what it waits for
  // when it is made.
  auto busy_join = ui.join_secondary();
  step();
  EXPECT_FALSE(busy_join->finished());
  busy->end();
  step();
  EXPECT_TRUE(busy_join->finished());
}

TEST_F(interface_test_t, OddHoldsEveryActorJoinOfItsDriverButNotTheDriversJoin) {
  auto token = std::make_shared<int>(0);
  // The odd command lasts as long as its token, which makes the token's reset below the signal
  // that frees the joins.
  driver::push_into(impl.secondary, ui.odd(token));
  // No actor is inserted for these unit numbers and no command runs for them, so only the odd
  // command can be holding these joins.
  const std::vector<std::shared_ptr<driver::node_t>> held{
      Interface::join_actor_secondary(impl, 3),
      Interface::join_pair_secondary(impl, 3, 4),
      Interface::join_actors_secondary(impl, {5}),
      Interface::join_unit_list_secondary(impl, 1, 2, {6, 7}),
  };
  // These go to the primary driver, where no odd command was pushed, and serve as the control
  // group: the same kinds of join end within the two steps.
  const std::vector<std::shared_ptr<driver::node_t>> free{
      ui.join_primary(),
      Interface::join_actor_primary(impl, 3),
      Interface::join_unit_list_primary(impl, 1, 2, {6}),
  };
  step();
  step();
  for (const auto& join : held) EXPECT_FALSE(join->finished());
  for (const auto& join : free) EXPECT_TRUE(join->finished());
  token.reset();
  // Two steps are given, as above, so that the end of the odd command and the end of the joins
  // need not fall in the same step.
  step();
  step();
  for (const auto& join : held) EXPECT_TRUE(join->finished());
}

// A command of one unit that runs until it is ended.
class hold_t final : public Interface::sustained_actor_command_t {
 public:
  using sustained_actor_command_t::sustained_actor_command_t;

 protected:
  // Doing nothing here means the command does not finish by itself, so a test decides with end()
  // when the unit becomes free.
  void on_step(const advancer::step_t&) override {}
};

TEST_F(interface_test_t, ActorJoinWaitsForTheUnitsOwnCommandsOnly) {
  auto actor = actor_test::make_actor(impl, 3);
  impl.insert_actor(actor);
  auto command = driver::push_into(impl.primary, std::make_shared<hold_t>(&impl, 3));
  auto of_three = Interface::join_actor_primary(impl, 3);
  auto of_four = Interface::join_actor_primary(impl, 4);
  // Units 9 and 8 have no commands. The list join is held through the 3 in its vector alone, which
  // shows that the vector counts as much as the two separate numbers.
  auto of_list = Interface::join_unit_list_primary(impl, 9, 8, {3});
  step();
  EXPECT_FALSE(of_three->finished());
  EXPECT_FALSE(of_list->finished());
  EXPECT_TRUE(of_four->finished());
  command->end();
  step();
  EXPECT_TRUE(of_three->finished());
  EXPECT_TRUE(of_list->finished());
}

TEST_F(interface_test_t, AnActorJoinTakesZeroForNoUnit) {
  // A command of unit 0 (none) is waited for by no join that names 0 as an absent unit.
  impl.insert_actor(actor_test::make_actor(impl, 0));
  // This command is not ended in the test. If 0 were taken as a real unit, both joins below would
  // still be waiting after the step.
  driver::push_into(impl.primary, std::make_shared<hold_t>(&impl, 0));
  auto of_pair = Interface::join_pair_primary(impl, 0, 4);
  auto of_list = Interface::join_unit_list_primary(impl, 0, 0, {5});
  step();
  EXPECT_TRUE(of_pair->finished());
  EXPECT_TRUE(of_list->finished());
}

TEST_F(interface_test_t, ReleasesLetGoWhenTheChainReachesThem) {
  auto object = std::make_shared<int>(3);
  // The weak pointer has to be taken before the move below. After it the command is the sole
  // owner, so expiry shows exactly when the command lets go.
  std::weak_ptr<int> watched = object;
  std::vector<std::shared_ptr<void>> list{std::make_shared<int>(4)};
  std::weak_ptr<void> in_list = list.front();
  auto release = Interface::make_discard(impl, std::move(object));
  auto release_list = Interface::make_discard_list(impl, std::move(list));
  // The released objects of a view refresh go all at once.
  std::vector<std::shared_ptr<void>> released{std::make_shared<int>(5), std::make_shared<int>(6)};
  // Copied from the vector while it still holds the pointers, since the next line moves it away.
  std::vector<std::weak_ptr<void>> in_released(released.begin(), released.end());
  auto release_objects = ui.discard_objects(std::move(released));
  EXPECT_FALSE(watched.expired());
  // The gate holds back the three releases chained behind it, which separates making and pushing a
  // release from running it.
  auto gate = driver::push_into(impl.primary, probe("gate"));
  gate->push(release);
  gate->push(release_list);
  gate->push(release_objects);
  EXPECT_FALSE(watched.expired());
  EXPECT_FALSE(in_released.front().expired());
  gate->end();
  EXPECT_TRUE(watched.expired());  // while the command itself still lives
  EXPECT_TRUE(in_list.expired());
  for (const auto& object : in_released) EXPECT_TRUE(object.expired());
}

TEST_F(interface_test_t, TimelineSharesOneWaitPerExactTime) {
  auto start = probe("start");
  Interface::timeline_t line(&impl, start);
  // The exact double is the key of the cache, with no tolerance, so 0.5 and 0.50000001 are two
  // nodes and the four calls leave two entries.
  EXPECT_EQ(line.wait_at(0.5), line.wait_at(0.5));
  EXPECT_NE(line.wait_at(0.5), line.wait_at(0.50000001));
  EXPECT_EQ(line.cache.size(), 2u);

  auto half = line.wait_at(0.5);
  half->push(probe("at 0.5"));
  driver::push_into(impl.primary, start);
  // This 0.3 passes while the base still runs and must not count. After start ends, 0.3 is still
  // short of 0.5 and 0.6 is past it.
  step(0.3);
  EXPECT_EQ(log->size(), 1u);  // the waits begin when the base ends
  start->end();
  step(0.3);
  EXPECT_EQ(log->size(), 1u);
  step(0.3);
  EXPECT_EQ(log->back(), "at 0.5");
  // A time asked for after its node finished gives that node: what is pushed behind starts at once.
  line.wait_at(0.5)->push(probe("late"));
  EXPECT_EQ(log->back(), "late");
}

TEST_F(interface_test_t, ParallelBaseBeginsAfterItsStartAndShiftMovesBothTimelines) {
  auto start = driver::push_into(impl.primary, probe("start"));
  // The base becomes the zero point of the parallel timeline. It does not finish inside the call
  // that ends start but on the following step.
  auto base = Interface::make_parallel_base(impl, start);
  Interface::timeline_t main(&impl, start);
  Interface::timeline_t parallel(&impl, base);
  step();
  EXPECT_FALSE(base->finished());
  start->end();
  EXPECT_FALSE(base->finished());
  step();
  EXPECT_TRUE(base->finished());
  // The parallel timeline runs in the secondary driver: the primary's join does not wait for it.
  parallel.wait_at(1.0);
  auto primary_join = ui.join_primary();
  step();
  EXPECT_TRUE(primary_join->finished());

  auto before = main.wait_at(0.0);
  // After a shift by 0.5, time 0.0 means half a second later on both lines. That is why
  // wait_at(0.0) hands out a new node instead of the cached, finished one.
  Interface::shift_timelines(main, parallel, 0.5, impl);
  auto after = main.wait_at(0.0);
  EXPECT_NE(before, after);
  after->push(probe("after shift"));
  parallel.wait_at(0.0)->push(probe("parallel after shift"));
  step(0.3);
  EXPECT_NE(log->back(), "parallel after shift");
  // With the 0.3 before, 0.6 has passed and both shifted waits are due. The short step after it
  // leaves room for one that starts a step late.
  step(0.3);
  step(0.01);
  std::vector<std::string> last(log->end() - 2, log->end());
  // The two lines run in different drivers, so the order of their entries is left open and sorting
  // makes the comparison independent of it.
  std::sort(last.begin(), last.end());
  EXPECT_EQ(last, (std::vector<std::string>{"after shift", "parallel after shift"}));
}

}  // namespace
