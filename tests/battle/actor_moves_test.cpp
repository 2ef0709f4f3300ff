// The lasting actor commands and their motion laws on a hand-stepped core with fixed sub-steps.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "actor_fixture.h"
#include "battle/interface/actor_joins.h"
#include "battle/interface/actor_moves.h"
#include "effect/recording_effect_runtime.h"
#include "interface_fixture.h"
#include "stratum/grid.h"

namespace {

using namespace sorvane;
using Interface::actor_t;

class actor_moves_test_t : public interface_test::interface_test_t {
 protected:
  // The floor size is shared state outside the fixture, so the destructor puts it back to zero.
  // The cells used below, up to 12, must stay inside these 20 by 20.
  actor_moves_test_t() { stratum::set_floor_size(20, 20); }
  ~actor_moves_test_t() override { stratum::set_floor_size(0, 0); }

  // The actor of unit 5 standing on the cell (at the height).
  std::shared_ptr<actor_t> actor_on(horizontal_t<int> cell, float height = 0.0f, gameid::UNIT_ID id = 5) {
    // The loops call this again for unit 5 in each row and rely on the new actor being the one
    // that the next command finds under that id.
    auto made = actor_test::make_actor(impl, id, stratum::grid_to_world(cell, height));
    impl.insert_actor(made);
    return made;
  }
  template <class C, class... A>
  std::shared_ptr<C> start(A&&... args) {
    // Commands started here are for unit 5, so an actor with another id is not moved by them. The
    // push already starts the command: tests read its duration and elapsed time before any step.
    auto command = std::make_shared<C>(&impl, 5, std::forward<A>(args)...);
    driver::push_into(impl.primary, command);
    return command;
  }
  // Steps of dt until the command ends (at most the count); the number of steps taken.
  int steps_until_done(const std::shared_ptr<driver::node_t>& command, double dt, int at_most = 10000) {
    // The limit keeps a command that doesn't end from hanging the test; the count returned is then
    // at_most, which fails the caller's comparison.
    int n = 0;
    while (!command->finished() && n < at_most) {
      step(dt);
      ++n;
    }
    return n;
  }
};

TEST_F(actor_moves_test_t, MoveDurationsAndLandings) {
  struct row_t {
    const char* what;
    horizontal_t<int> to;
    bool run;
    double seconds;
    double duration;
    double landing;
  };
  // A run's time is per cell, so 0.2 s over 3 cells makes 0.6 s, while a flight's time is for the
  // whole way whatever the distance. The landing comes 0.1 s before the end, but a move of only
  // 0.1 s lands at its half, so that it stays after the start.
  const std::vector<row_t> rows = {
      {"run 0.2 s per cell over 3 cells", {5, 2}, true, 0.2, 0.6, 0.5},
      {"fly 0.1 s lands at its half", {3, 2}, false, 0.1, 0.1, 0.05},
      {"fly 1 s over one cell", {3, 2}, false, 1.0, 1.0, 0.9},
      {"fly 1 s over ten cells", {12, 2}, false, 1.0, 1.0, 0.9},
      {"run 1 s per cell over ten cells", {2, 12}, true, 1.0, 10.0, 9.9},
  };
  for (const row_t& row : rows) {
    auto actor = actor_on({2, 2});
    std::shared_ptr<Interface::horizontal_move_t> move;
    if (row.run)
      move = start<Interface::run_t>(row.to, row.seconds);
    else
      move = start<Interface::fly_t>(row.to, row.seconds);
    EXPECT_NEAR(move->duration(), row.duration, 1e-9) << row.what;
    EXPECT_NEAR(move->landing(), row.landing, 1e-9) << row.what;
    EXPECT_LT(move->landing(), move->duration()) << row.what;
    // The core keeps advancing from the landing until 0.2 s after the end.
    const int n = steps_until_done(move, 0.01);
    // The tolerance is a little over one step, because the summed steps of 0.01 can fall just
    // short of the duration and need one more.
    EXPECT_NEAR(n * 0.01, row.duration, 0.0100001) << row.what;
    EXPECT_EQ(actor->base_position(), stratum::grid_to_world(row.to)) << row.what;
    EXPECT_TRUE(core.boosting()) << row.what;
    // The handle has expired although the test still holds the command, so it follows something
    // that the command lets go at its end and not the command's own lifetime.
    EXPECT_TRUE(actor->moves.back().expired()) << row.what;
    actor->busy = 0.0;
  }
}

TEST_F(actor_moves_test_t, ZeroMovesStandOnTheTargetAfterTheFirstStep) {
  for (const bool run : {true, false}) {
    auto actor = actor_on({2, 2});
    std::shared_ptr<Interface::horizontal_move_t> move;
    if (run)
      move = start<Interface::run_t>(horizontal_t<int>{4, 2}, -3.0);
    else
      move = start<Interface::fly_t>(horizontal_t<int>{4, 2}, 0.0);
    // A negative time counts as zero. Even then the push doesn't end the move; the first step
    // does, and it puts the figure on the target.
    EXPECT_EQ(move->duration(), 0.0);
    EXPECT_FALSE(move->finished());
    step(0.01);
    EXPECT_TRUE(move->finished()) << run;
    EXPECT_EQ(actor->base_position(), stratum::grid_to_world({4, 2})) << run;
  }
}

TEST_F(actor_moves_test_t, AnOvershootIsCarriedIntoTheNextMoveUpToAThirtiethOfASecond) {
  struct row_t {
    double step;
    double overshoot;
    double carried;
  };
  // The flight lasts 0.1 s. A step of 0.11 leaves 0.01, which is carried whole; one of 0.15 leaves
  // 0.05, of which the next move takes 1/30, about 0.033.
  for (const row_t& row : {row_t{0.11, 0.01, 0.01}, row_t{0.15, 0.05, 1.0 / 30.0}}) {
    auto actor = actor_on({2, 2});
    auto first = start<Interface::fly_t>(horizontal_t<int>{3, 2}, 0.1);
    step(row.step);
    ASSERT_TRUE(first->finished());
    EXPECT_NEAR(actor->busy, row.overshoot, 1e-12);
    // Cleared so that the check below shows the second move setting it again. That move also uses
    // up the actor's busy time and applies it at once, so the figure is past its cell before any
    // step.
    core.repeat = false;
    auto next = start<Interface::fly_t>(horizontal_t<int>{4, 2}, 1.0);
    EXPECT_NEAR(next->elapsed(), row.carried, 1e-12) << row.step;
    EXPECT_EQ(actor->busy, 0.0);
    EXPECT_TRUE(core.repeat);
    EXPECT_GT(actor->base_position().x, stratum::grid_to_world({3, 2}).x);
  }
}

TEST_F(actor_moves_test_t, AMoveWhoseActorGoesEndsAtItsNextStep) {
  auto actor = actor_on({2, 2});
  auto move = start<Interface::run_t>(horizontal_t<int>{6, 2}, 0.5);
  step(0.1);
  // Both owners have to go, the interface's registry and the test's own pointer. The move doesn't
  // keep the actor alive and isn't told of the loss: it finds out in its next step. A move for an
  // actor missing from the start ends in the push.
  impl.erase_actor(5);
  actor.reset();
  EXPECT_FALSE(move->finished());
  step(0.1);
  EXPECT_TRUE(move->finished());

  auto missing = start<Interface::fly_t>(horizontal_t<int>{6, 2}, 0.5);
  EXPECT_TRUE(missing->finished());
}

TEST_F(actor_moves_test_t, ActorJoinHoldsUntilThatActorsRunEnds) {
  actor_on({2, 2});
  actor_on({8, 8}, 0.0f, 6);
  auto move = start<Interface::run_t>(horizontal_t<int>{4, 2}, 0.1);
  // The joins are made after the run has started, so that the one for unit 5 has a run to wait
  // for. Unit 6 has none, and its join is through after one step.
  auto mine = Interface::join_actor_primary(impl, 5);
  auto other = Interface::join_actor_primary(impl, 6);
  step(0.01);
  EXPECT_TRUE(other->finished());
  EXPECT_FALSE(mine->finished());
  steps_until_done(move, 0.01);
  step(0.01);
  EXPECT_TRUE(mine->finished());
}

TEST_F(actor_moves_test_t, LaunchAndTossHeights) {
  auto actor = actor_on({2, 2});
  auto launch = start<Interface::launch_t>();
  EXPECT_NEAR(Interface::launch_t::rise_time(), 0.15491933, 1e-8);
  // The rise is even in time: half of it gives 30, the whole 60.
  step(Interface::launch_t::rise_time() / 2.0);
  EXPECT_NEAR(actor->base_position().y, 30.0f, 1e-4);
  step(Interface::launch_t::rise_time() / 2.0);
  EXPECT_TRUE(launch->finished());
  EXPECT_FLOAT_EQ(actor->base_position().y, 60.0f);

  struct row_t {
    double span;
    float end;
  };
  // The span is the share of the arc flown in the 0.4 s. With 1 the figure is at the peak of 8 at
  // half time and back on the ground at the end. With 0.5 it ends at the peak, and half time is a
  // quarter of the arc: 4 * 8 * 0.25 * 0.75 = 6.
  for (const row_t& row : {row_t{0.5, 8.0f}, row_t{1.0, 0.0f}}) {
    actor->set_base_position(stratum::grid_to_world({2, 2}));
    auto toss = start<Interface::toss_t>(8.0f, row.span, 0.4);
    step(0.2);
    EXPECT_NEAR(actor->base_position().y, row.span == 1.0 ? 8.0f : 6.0f, 1e-4) << row.span;
    step(0.2);
    EXPECT_TRUE(toss->finished());
    EXPECT_NEAR(actor->base_position().y, row.end, 1e-4) << row.span;
  }
}

TEST_F(actor_moves_test_t, FallsStopAtTheirFloors) {
  struct row_t {
    bool drop;
    float from;
    float floor;
  };
  for (const row_t& row : {row_t{false, 60.0f, 0.0f}, row_t{true, 0.0f, -52.5f}}) {
    auto actor = actor_on({2, 2}, row.from);
    std::shared_ptr<Interface::fall_t> fall;
    if (row.drop)
      fall = start<Interface::drop_t>(1.0);
    else
      fall = start<Interface::subside_t>(1.0);
    // These values are set after the fall has started, to show what it does to them. The subside
    // leaves both alone, while the drop overrides them as long as it lasts.
    actor->figure().body().set_toward_eye(2.0f, 1.0f);
    actor->figure().body().angle = 0.5f;
    float last = row.from;
    int n = 0;
    while (!fall->finished() && n++ < 1000) {
      step(1.0 / 60.0);
      EXPECT_LE(actor->base_position().y, last);
      last = actor->base_position().y;
      if (row.drop && !fall->finished()) {
        // Below the ground the figure is no longer drawn toward the camera while the drop lasts.
        EXPECT_TRUE(std::isnan(actor->figure().body().angle));
        if (n > 1) {
          EXPECT_EQ(actor->figure().body().toward_eye_amount(), 0.0f);
        }
      }
    }
    EXPECT_TRUE(fall->finished());
    // The comparison is exact: the last step must put the figure on the floor itself and not a
    // little below it.
    EXPECT_EQ(actor->base_position().y, row.floor) << row.drop;
    // One step after the end the body's own amount toward the eye shows again. The angle doesn't
    // come back: after a drop it stays NaN, and after a subside it is still 0.5.
    step(1.0 / 60.0);
    EXPECT_EQ(actor->figure().body().toward_eye_amount(), 2.0f) << row.drop;
    EXPECT_EQ(std::isnan(actor->figure().body().angle), row.drop);
  }

  // A speed factor of 0 falls at the rate of the machine epsilon: it never gets anywhere.
  auto actor = actor_on({2, 2}, 10.0f);
  auto still = start<Interface::subside_t>(0.0);
  for (int i = 0; i < 10; ++i) step(0.1);
  EXPECT_FALSE(still->finished());
  EXPECT_NEAR(actor->base_position().y, 10.0f, 1e-3);
}

TEST_F(actor_moves_test_t, HiscaleFollowsTheHeightWhileItsHandleLives) {
  auto actor = actor_on({2, 2}, 16.0f);
  auto token = std::make_shared<int>(0);
  auto scale = start<Interface::hiscale_t>(std::weak_ptr<void>(token), 64.0f, 1.5f);
  step(0.1);
  // The growth isn't even with the height: 16 of 64 is a quarter of the way but gives half of the
  // extra 0.5, as a square root does. An even growth would give 1.125.
  EXPECT_FLOAT_EQ(actor->scale_factor, 1.25f);
  token.reset();
  step(0.1);
  EXPECT_TRUE(scale->finished());
  EXPECT_EQ(actor->scale_factor, 1.0f);
}

TEST_F(actor_moves_test_t, StepsOutAndBack) {
  auto actor = actor_on({2, 2});
  // Without a hold time the step comes back at once; an unset second hop is 0.75 of the first.
  Interface::step_args_t args;
  args.home = {2, 2};
  args.direction = 2;
  args.h1 = 4.0f;
  args.distance = 1.0f;
  args.d1 = 0.1;
  args.d2 = 0.2;
  // A warp record without a route: its executor moves nothing.
  const auto hook = std::make_shared<Interface::warp_t>();
  hook->unit = 5;
  args.hook = hook;
  auto quick = start<Interface::step_t>(args);
  EXPECT_FLOAT_EQ(quick->back_peak(), 3.0f);
  EXPECT_EQ(quick->hold_time(), Interface::smallest_time);
  EXPECT_TRUE(hook->executor.expired());
  // Without a hold d1 takes no time, so this step of 0.1 is already half of the way back, d2 being
  // 0.2. The second step of 0.1 ends the command.
  step(0.1);
  EXPECT_FALSE(hook->executor.expired());  // the hook's handle for the actor, kept from the first step
  // Half-way back (smoothstep 0.5) at the second hop's peak, from the target one cell east.
  const D3DXVECTOR3 home = stratum::grid_to_world({2, 2});
  EXPECT_NEAR(actor->base_position().x, home.x + 2.5f, 1e-4);
  EXPECT_NEAR(actor->base_position().y, 3.0f, 1e-4);
  step(0.1);
  EXPECT_TRUE(quick->finished());
  EXPECT_EQ(actor->base_position(), home);
  EXPECT_TRUE(hook->executor.expired());  // and let go when the step ends

  // NaN times take the defaults: out at once, back in 0.1 s.
  Interface::step_args_t defaults;
  defaults.home = {2, 2};
  defaults.h1 = std::numeric_limits<float>::quiet_NaN();
  auto plain = start<Interface::step_t>(defaults);
  EXPECT_EQ(plain->out_time(), Interface::smallest_time);
  EXPECT_EQ(plain->back_time(), 0.1);
  EXPECT_EQ(plain->back_peak(), 0.0f);

  // With a hold the figure goes out along √ of the time's share, waits at the target, comes back.
  Interface::step_args_t held = args;
  // The copied arguments would bring the hook along; without it this part tests the motion alone.
  held.hook = nullptr;
  held.hold = 0.3;
  held.d1 = 0.16;
  auto out = start<Interface::step_t>(held);
  // 0.04 of 0.16 s is a quarter, whose root is a half, hence 2.5 of the cell's 5 units.
  step(0.04);
  EXPECT_NEAR(actor->base_position().x, home.x + 2.5f, 1e-4);
  step(0.12);
  EXPECT_NEAR(actor->base_position().x, home.x + 5.0f, 1e-4);
  step(0.1);
  EXPECT_NEAR(actor->base_position().x, home.x + 5.0f, 1e-4);
  // 0.26 s have passed, and four steps of 0.05 make up the 0.2 s of the way back. The whole thus
  // takes d1 plus hold, 0.46 s, which fits a hold time that includes the return.
  EXPECT_EQ(steps_until_done(out, 0.05), 4);
  EXPECT_EQ(actor->base_position(), home);
}

TEST_F(actor_moves_test_t, Move2SlidesAndTurnsOnlyWithADirection) {
  struct row_t {
    int direction;
    float facing;
  };
  for (const row_t& row : {row_t{-1, 0.0f}, row_t{7, -std::numbers::pi_v<float> / 4.0f}}) {
    auto actor = actor_on({2, 2});
    actor->facing = 0.0f;
    auto slide = start<Interface::move2_t>(horizontal_t<int>{4, 2}, row.direction, true, 0.2);
    step(0.1);
    EXPECT_NEAR(actor->base_position().x, stratum::grid_to_world({3, 2}).x, 1e-4);
    // Half-way along the figure has not turned yet, even with direction 7; the facing is compared
    // with the new one after the last step.
    EXPECT_EQ(actor->facing, 0.0f);
    step(0.1);
    EXPECT_TRUE(slide->finished());
    EXPECT_EQ(actor->base_position(), stratum::grid_to_world({4, 2}));
    EXPECT_FLOAT_EQ(actor->facing, row.facing) << row.direction;
  }
}

TEST_F(actor_moves_test_t, Move2RaisesAtMostOnePairOfDustPuffsAStep) {
  // The recorder has to exist before the slide starts, so that it receives the puffs raised from
  // the first step on.
  effect_test::recording_effect_runtime_t effects;
  const auto puffs = [&] {
    return std::count_if(effects.calls.begin(), effects.calls.end(),
                         [](const auto& call) { return call.what == "dust_puffs"; });
  };
  actor_on({2, 2});
  start<Interface::move2_t>(horizontal_t<int>{4, 2}, -1, true, 1.0);
  // The sums fit a period of 0.025: 0.025 + 0.02 = 0.045, less one period 0.02; plus 0.1 is 0.12,
  // less one period 0.095; plus 0.001 is 0.096, still more than a period, so even a tiny step
  // raises a pair.
  step(0.02);  // the timer starts full: 0.045, one pair
  EXPECT_EQ(puffs(), 1);
  step(0.1);  // 0.12: one pair, however far past
  EXPECT_EQ(puffs(), 2);
  step(0.001);  // 0.096 left over: one more
  EXPECT_EQ(puffs(), 3);
}

TEST_F(actor_moves_test_t, ReciproGoesOutHoldsAndComesBack) {
  auto actor = actor_on({2, 2});
  const D3DXVECTOR3 home = stratum::grid_to_world({2, 2});
  auto move = start<Interface::recipro_t>(horizontal_t<int>{2, 2}, horizontal_t<float>{4.0f, 2.0f}, 0.25, 0.25, 0.25);
  // Out, hold and return last 0.25 s each over two cells, 10 units. The checks fall at 0.125 s
  // half-way out, 0.375 s in the middle of the hold, 0.625 s half-way back and 0.75 s at the end.
  step(0.125);
  EXPECT_NEAR(actor->base_position().x, home.x + 5.0f, 1e-4);
  step(0.25);
  EXPECT_NEAR(actor->base_position().x, home.x + 10.0f, 1e-4);
  step(0.25);
  EXPECT_NEAR(actor->base_position().x, home.x + 5.0f, 1e-4);
  step(0.125);
  EXPECT_TRUE(move->finished());
  EXPECT_EQ(actor->base_position(), home);

  // An axis of the point that is not given keeps the figure's own.
  actor->set_base_position(stratum::grid_to_world({2, 4}));
  auto along = start<Interface::recipro_t>(horizontal_t<int>{2, 4}, horizontal_t<float>{NAN, 2.0f}, 0.25, 0.25, 0.25);
  // The middle of the hold, when the figure stands at the far point: its row has become 2 while
  // the column, given as NaN, has stayed the figure's own.
  step(0.375);
  EXPECT_EQ(actor->base_position().x, stratum::grid_to_world({2, 4}).x);
  EXPECT_EQ(actor->base_position().z, stratum::grid_to_world({2, 2}).z);
}

TEST_F(actor_moves_test_t, UnitWaitLastsWhileItsHandleLives) {
  actor_on({2, 2});
  auto token = std::make_shared<int>(0);
  auto wait = start<Interface::unit_wait_t>(std::weak_ptr<void>(token));
  step(0.1);
  EXPECT_FALSE(wait->finished());
  // Letting the object go doesn't end the wait by itself; the command looks at its weak handle
  // when stepped.
  token.reset();
  step(0.1);
  EXPECT_TRUE(wait->finished());
}

}  // namespace
