// The actor's fader: hide and show requests alive while their watched objects live, the leading one
// by priority (the later among equals) fading the figure at its rate, instant requests at once, the
// figure's return at four per second once no request is left, and the fader going afterwards.
#include "actor_registry_fixture.h"
#include "battle/interface/fader.h"

namespace {

using namespace sorvane;
using Interface::fade_request_t;

class actor_fader_test_t : public actor_test::registry_test_t {
 protected:
  std::shared_ptr<void> token() { return std::make_shared<int>(0); }
  static std::weak_ptr<void> gone() { return std::make_shared<int>(0); }
  static fade_request_t request(const std::weak_ptr<void>& watched, int priority, bool instant = false,
                                bool snap_after = false) {
    fade_request_t r;
    r.watched = watched;
    r.priority = priority;
    r.instant = instant;
    r.snap_after = snap_after;
    return r;
  }
  static double faded(const Interface::actor_t& actor) { return *actor.fader->alpha(); }
};

TEST_F(actor_fader_test_t, APriorityBelowZeroHidesSlowerThanOthers) {
  struct case_t {
    int priority;
    double steps_to_zero;  // of 0.05 s
  };
  gameid::UNIT_ID unit = 1;
  for (const case_t c : {case_t{-1, 5}, case_t{0, 3}, case_t{3, 3}}) {
    SCOPED_TRACE(c.priority);
    const auto actor = add(unit++);
    const auto held = token();
    actor->hide(request(held, c.priority));
    ASSERT_TRUE(actor->fader);
    EXPECT_DOUBLE_EQ(faded(*actor), 1.0);
    for (int i = 1; i < c.steps_to_zero; ++i) step(0.05);
    EXPECT_GT(faded(*actor), 0.0);
    step(0.05);
    EXPECT_NEAR(faded(*actor), 0.0, 1e-12);
    EXPECT_TRUE(ui.is_fading(actor->id()));
  }
}

TEST_F(actor_fader_test_t, AnInstantHideTakesEffectInItsCall) {
  const auto actor = add(1);
  const auto held = token();
  actor->hide(request(held, 0, true));
  EXPECT_EQ(alphas(*actor), std::vector<double>{0.0});
}

TEST_F(actor_fader_test_t, TheFigureReturnsOnceTheLastHideGoesAndTheFaderThenLeaves) {
  const auto actor = add(1);
  auto held = token();
  actor->hide(request(held, 0, true));
  step(0.125);
  EXPECT_DOUBLE_EQ(faded(*actor), 0.0);
  held.reset();
  EXPECT_FALSE(ui.is_fading(1));
  step(0.125);
  EXPECT_DOUBLE_EQ(faded(*actor), 0.5);
  step(0.125);
  EXPECT_DOUBLE_EQ(faded(*actor), 1.0);
  step(0.125);
  EXPECT_FALSE(actor->fader);
  EXPECT_TRUE(alphas(*actor).empty());
}

TEST_F(actor_fader_test_t, AmongEqualPrioritiesTheLaterLeads) {
  const auto actor = add(1);
  const auto hidden = token();
  const auto shown = token();
  actor->hide(request(hidden, 0));
  step(0.15);
  EXPECT_NEAR(faded(*actor), 0.0, 1e-12);
  actor->show(request(shown, 0));
  EXPECT_FALSE(ui.is_fading(1));
  step(0.075);
  EXPECT_NEAR(faded(*actor), 0.5, 1e-12);
  step(0.075);
  EXPECT_NEAR(faded(*actor), 1.0, 1e-12);

  // A lower priority leads whatever came later.
  const auto first = token();
  actor->hide(request(first, -1));
  actor->show(request(gone(), 5));  // already expired: not queued
  EXPECT_EQ(actor->fader->requests().size(), 3u);
  EXPECT_TRUE(ui.is_fading(1));
  EXPECT_EQ(actor->fader->requests().front().priority, -1);
}

TEST_F(actor_fader_test_t, SnapAfterMakesTheNextChangeImmediate) {
  const auto actor = add(1);
  auto held = token();
  actor->hide(request(held, 0, true, true));
  step(0.01);
  EXPECT_TRUE(actor->fader->snap());
  held.reset();
  step(0.01);
  EXPECT_DOUBLE_EQ(faded(*actor), 1.0);
}

TEST_F(actor_fader_test_t, NothingForAnExpiredObjectOrAMissingActor) {
  const auto actor = add(1);
  actor->hide(request(gone(), 0, true));
  EXPECT_FALSE(actor->fader);
  EXPECT_TRUE(alphas(*actor).empty());
  EXPECT_FALSE(ui.is_fading(1));
  EXPECT_FALSE(ui.is_fading(9));
}

// The interface's show and hide operations reach the fader when the driver reaches them: the flag
// makes the change instant, a non-zero delay snaps the change after it, the mode is the priority.
TEST_F(actor_fader_test_t, TheInterfacesOperationsQueueTheirRequestsWhenReached) {
  struct case_t {
    const char* name;
    int flag;
    double delay;
    int mode;
    double after_reaching;  // the figure's factor once the node ran
    double after_step;      // and after one step of 0.05 s
  };
  const case_t cases[] = {
      {"slow", 0, 0.0, -1, 1.0, 0.8},
      {"quick", 0, 0.0, 0, 1.0, 1.0 - 0.05 / 0.15},
      {"instant", 1, 0.0, -1, 0.0, 0.0},
      {"instant, snapping", 1, 0.5, -1, 0.0, 0.0},
  };
  gameid::UNIT_ID unit = 1;
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    const auto actor = add(unit);
    auto held = token();
    const auto node = ui.hide_actor(unit, held, c.flag, c.delay, c.mode);
    EXPECT_FALSE(actor->fader);  // nothing before the driver reaches it
    run(node);
    ASSERT_TRUE(actor->fader);
    EXPECT_TRUE(ui.is_fading(unit));
    EXPECT_EQ(actor->fader->requests().front().priority, c.mode);
    EXPECT_NEAR(faded(*actor), c.after_reaching, 1e-12);
    step(0.05);
    EXPECT_NEAR(faded(*actor), c.after_step, 1e-12);
    EXPECT_EQ(actor->fader->snap(), c.delay != 0.0);
    ++unit;
  }
}

TEST_F(actor_fader_test_t, AShowOperationOfLowerModeBringsAHiddenActorBack) {
  const auto actor = add(1);
  const auto hidden = token();
  auto shown = token();
  run(ui.hide_actor(1, hidden, 1, 0.0, -1));
  EXPECT_DOUBLE_EQ(faded(*actor), 0.0);
  run(ui.show_actor(1, shown, 1, 1.0, -2));
  EXPECT_FALSE(ui.is_fading(1));
  EXPECT_DOUBLE_EQ(faded(*actor), 1.0);
  // Once the show request's object goes, the hide leads again, at once after the snap.
  shown.reset();
  EXPECT_TRUE(ui.is_fading(1));
  step(0.01);
  EXPECT_DOUBLE_EQ(faded(*actor), 0.0);
}

TEST_F(actor_fader_test_t, TheOperationsDoNothingForAGoneHandleOrAMissingActor) {
  const auto actor = add(1);
  run(ui.hide_actor(1, {}, 1, 0.0, -1));
  run(ui.show_actor(1, gone(), 1, 0.0, -1));
  EXPECT_FALSE(actor->fader);
  const auto held = token();
  run(ui.hide_actor(9, held, 1, 0.0, -1));
  EXPECT_FALSE(ui.is_fading(9));
  EXPECT_FALSE(actor->fader);
}

}  // namespace
