// The battle interface's core: commands act only when a driver starts them, the order of the
// drivers and waits within a sub-step, the actor cache, the residua of destroyed actors and the
// parabola fit.
#include <cmath>
#include <limits>
#include <optional>

#include "actor_fixture.h"
#include "battle/interface/actor_joins.h"
#include "battle/interface/parabola.h"
#include "battle/interface/waits.h"
#include "interface_fixture.h"

namespace {

using namespace sorvane;
using Interface::actor_t;
using interface_test::interface_test_t;

TEST_F(interface_test_t, CommandActsOnlyWhenADriverStartsIt) {
  int runs = 0;
  {
    auto unpushed = std::make_shared<Interface::callback_t>(&impl, [&] { ++runs; });
  }
  EXPECT_EQ(runs, 0);

  // Pushed into a driver it runs during the push, and its follower starts in the same call.
  auto first = std::make_shared<Interface::callback_t>(&impl, [&] { ++runs; });
  auto follower = probe("follower");
  first->push(follower);
  driver::push_into(impl.primary, first);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(*log, std::vector<std::string>{"follower"});

  // An empty function does nothing and still ends.
  auto empty = driver::push_into(impl.secondary, std::make_shared<Interface::callback_t>(&impl, nullptr));
  EXPECT_TRUE(empty->finished());
}

// A node of the primary driver, one of the secondary, wait_drive and an ordinary advancer, in the
// order the core's advancers run them within one sub-step.
class recording_advancer_t final : public advancer::node_t {
 public:
  recording_advancer_t(std::int32_t priority, std::string name, std::shared_ptr<std::vector<std::string>> log)
      : advancer::node_t(priority), name_(std::move(name)), log_(std::move(log)) {}
  bool advance(const advancer::step_t&) override {
    log_->push_back(name_);
    return true;
  }

 private:
  std::string name_;
  std::shared_ptr<std::vector<std::string>> log_;
};

class driven_probe_t final : public driver::node_t, public driver::has_on_drive_t {
 public:
  driven_probe_t(std::string name, std::shared_ptr<std::vector<std::string>> log)
      : name_(std::move(name)), log_(std::move(log)) {}
  void on_drive() override {
    log_->push_back(name_);
    end();
  }

 private:
  std::string name_;
  std::shared_ptr<std::vector<std::string>> log_;
};

TEST_F(interface_test_t, SubStepRunsPrimarySecondaryWaitDriveOrdinaryThenImplementation) {
  auto ordinary = core.advancers().push(std::make_shared<recording_advancer_t>(0, "ordinary", log));
  auto last = core.advancers().push(std::make_shared<recording_advancer_t>(0x7ffffffe, "after implementation", log));
  driver::push_into(impl.secondary, std::make_shared<driven_probe_t>("secondary", log));
  driver::push_into(impl.primary, std::make_shared<driven_probe_t>("primary", log));
  Interface::wait_drive(impl, [this] { log->push_back("wait_drive"); });
  EXPECT_TRUE(log->empty());

  step();
  EXPECT_EQ(*log, (std::vector<std::string>{"primary", "secondary", "wait_drive", "ordinary", "after implementation"}));

  std::vector<advancer::node_t*> order;
  core.advancers().for_each([&](advancer::node_t& node) { order.push_back(&node); });
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[order.size() - 2], &impl);
  EXPECT_EQ(impl.priority(), 0x7ffffffd);
}

TEST_F(interface_test_t, ActorCacheKeepsTheTwoLatestActors) {
  auto one = actor_test::make_actor(impl, 1);
  auto two = actor_test::make_actor(impl, 2);
  auto three = actor_test::make_actor(impl, 3);
  impl.insert_actor(one);
  impl.insert_actor(two);
  impl.actors[3] = three;  // in the table, not in the cache
  EXPECT_EQ(impl.actors_revision, 2);
  EXPECT_EQ(impl.actor_cache[0].id, 2);
  EXPECT_EQ(impl.actor_cache[1].id, 1);

  struct case_t {
    gameid::UNIT_ID asked;
    actor_t* found;
    gameid::UNIT_ID first, second;
  };
  const case_t cases[] = {
      {1, one.get(), 1, 2},    // second entry hit: the entries swap
      {1, one.get(), 1, 2},    // first entry hit: unchanged
      {9, nullptr, 1, 2},      // miss: both entries kept
      {0, nullptr, 1, 2},      // id 0: nothing
      {3, three.get(), 3, 1},  // from the table: first entry moves to the second place
  };
  for (const case_t& c : cases) {
    EXPECT_EQ(impl.find_actor(c.asked).get(), c.found) << c.asked;
    EXPECT_EQ(impl.actor_cache[0].id, c.first) << c.asked;
    EXPECT_EQ(impl.actor_cache[1].id, c.second) << c.asked;
  }

  // Adding an actor always makes it the first entry and moves the old first entry, even an
  // emptied one, to the second place.
  impl.erase_actor(3);
  ASSERT_EQ(impl.actor_cache[0].id, 0);
  impl.insert_actor(actor_test::make_actor(impl, 4));
  EXPECT_EQ(impl.actor_cache[0].id, 4);
  EXPECT_EQ(impl.actor_cache[1].id, 0);
}

TEST_F(interface_test_t, ResiduumOutlivesItsActorForTwoSweeps) {
  auto actor = actor_test::make_actor(impl, 5, D3DXVECTOR3(1.0f, 2.0f, 3.0f));
  impl.insert_actor(actor);
  EXPECT_EQ(impl.find_informer(5), actor.get());
  EXPECT_EQ(impl.find_informer(0), nullptr);

  actor.reset();
  driver::push_into(impl.primary, ui.erase_actor(5));
  ASSERT_NE(impl.find_informer(5), nullptr);
  EXPECT_FLOAT_EQ(impl.find_informer(5)->position().y, 2.0f);
  // The battle sweeps the actors once per turn step.
  ui.sweep_actors();
  ui.sweep_actors();
  EXPECT_NE(impl.find_informer(5), nullptr);
  ui.sweep_actors();
  EXPECT_EQ(impl.find_informer(5), nullptr);
}

// A move's residue watch is a step of the sweep, taken when the presentation reaches it.
TEST_F(interface_test_t, TheResidueWatchAgesTheResiduaWhenItsNodeRuns) {
  auto actor = actor_test::make_actor(impl, 5, D3DXVECTOR3(1.0f, 2.0f, 3.0f));
  impl.insert_actor(actor);
  actor.reset();
  driver::push_into(impl.primary, ui.erase_actor(5));
  const auto watcher = std::make_shared<Interface::residue_watcher_t>();
  const Interface::node_ptr watch = ui.watch_residue(watcher);
  ASSERT_TRUE(watch);
  EXPECT_EQ(watcher->steps, 0u) << "nothing happens before the node runs";
  ui.sweep_actors();
  ui.sweep_actors();
  ASSERT_NE(impl.find_informer(5), nullptr);
  driver::push_into(impl.primary, watch);
  EXPECT_EQ(watcher->steps, 1u);
  EXPECT_EQ(impl.find_informer(5), nullptr);
}

TEST(interface_teardown_test, ActorsLeftOnTheFieldWriteTheirResidua) {
  core::core_t core;
  interface_test::test_layer_t layer;
  interface_test::test_scope_t scope;
  std::shared_ptr<Interface::residua_t> residua;
  {
    Interface::battle_interface_t ui(core, layer, scope, nullptr);
    ui.impl->insert_actor(actor_test::make_actor(*ui.impl, 7));
    residua = ui.impl->residua;
  }
  EXPECT_EQ(residua->count(7), 1u);
}

TEST_F(interface_test_t, SustainedActorCommandEndsAtOnceWithoutItsActor) {
  class held_t final : public Interface::sustained_actor_command_t {
   public:
    using sustained_actor_command_t::sustained_actor_command_t;
    void begin(actor_t&) override { ++begun; }
    void end(actor_t*) override { ++ended; }
    int begun = 0;
    int ended = 0;

   protected:
    void on_step(const advancer::step_t&) override {}
  };
  auto missing = std::make_shared<held_t>(&impl, 4);
  driver::push_into(impl.primary, missing);
  EXPECT_TRUE(missing->finished());
  EXPECT_EQ(missing->begun, 0);

  auto actor = actor_test::make_actor(impl, 4);
  impl.insert_actor(actor);
  auto held = std::make_shared<held_t>(&impl, 4);
  driver::push_into(impl.primary, held);
  EXPECT_FALSE(held->finished());
  EXPECT_EQ(held->actor(), actor);
  held->driver::node_t::end();
  EXPECT_EQ(held->begun, 1);
  EXPECT_EQ(held->ended, 1);
}

TEST(fit_parabola_test, FitsThroughThreePointsOrGivesNoFit) {
  const auto fit = Interface::fit_parabola(0.0f, 0.0f, 1.0f, 1.5f, 2.0f, 1.0f);
  ASSERT_TRUE(fit.has_value());
  EXPECT_NEAR(fit->a, -1.0f, 1e-5f);
  EXPECT_NEAR(fit->b, 4.5f, 1e-5f);
  EXPECT_NEAR(fit->c, -3.5f, 1e-5f);
  EXPECT_FLOAT_EQ(fit->d, 1.0f);

  // Equal x values (an arrow of no length) give a zero pivot: no fit rather than NaN.
  EXPECT_FALSE(Interface::fit_parabola(2.0f, 0.0f, 2.0f, 1.0f, 2.0f, 2.0f).has_value());
  EXPECT_FALSE(Interface::fit_parabola(1.0f, 0.0f, 3.0f, 1.0f, 3.0f, 2.0f).has_value());
  // Both first points at -d: the shift passes both.
  const auto shifted = Interface::fit_parabola(-1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
  ASSERT_TRUE(shifted.has_value());
  EXPECT_FLOAT_EQ(shifted->d, 2.0f);
  const float u = 0.5f + shifted->d;
  EXPECT_NEAR(shifted->a * u * u + shifted->b * u + shifted->c, 0.25f, 1e-4f);
}

}  // namespace

namespace {

// Playing the drivers out steps their commands by the given running time until both are empty: a
// chain of waits on the two drivers ends at once, in its order; a chain that waits for what no step
// brings (a node nothing ends) stays running after the step limit.
TEST_F(interface_test_t, PlayingOutRunsTheDriversChainsToTheirEnd) {
  auto chain = driver::push(ui.primary_driver(), ui.wait_time(2.0));
  chain = driver::push(chain, std::make_shared<Interface::callback_t>(&impl, [this] { log->push_back("after 2 s"); }));
  chain = driver::push(chain, ui.wait_time(1.2));
  driver::push(chain, std::make_shared<Interface::callback_t>(&impl, [this] { log->push_back("after 3.2 s"); }));
  driver::push(ui.secondary_driver(), ui.wait_time(0.25));
  ASSERT_TRUE(ui.presenting());
  ui.play_out(0.5);
  EXPECT_FALSE(ui.presenting());
  EXPECT_EQ(*log, (std::vector<std::string>{"after 2 s", "after 3.2 s"}));

  driver::push(ui.primary_driver(), probe("held"));
  ui.play_out(0.5);
  EXPECT_TRUE(ui.presenting()) << "a node no step ends is left running";
}

}  // namespace
