// Warp and death of actors: the departure toward the eye (0.5 facing south, else 2.0) and the
// arrival at the record's own value, the route's facings, the figure copy shrinking while the actor
// grows and drawn as near the eye as the actor was, one executor per description, no arrival
// without its flag or once the interface is being torn down, the order run's warp reaching the
// executor under the run's token, a step of the warping unit holding the arrival back, a hidden
// actor's invisible copy, and the death fade that removes the actor.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "actor_registry_fixture.h"
#include "battle/act/order_run.h"
#include "battle/interface/fader.h"
#include "battle/interface/warp.h"
#include "battle/puppet/events.h"
#include "stratum/grid.h"

namespace {

using namespace sorvane;
using Interface::warp_route_t;
using Interface::warp_t;

constexpr std::int32_t kEyed = 0x01000011;      // toward-eye base 0.25
constexpr std::int32_t kEyedFree = 0x01000012;  // the same, turning freely (flag 0x08)
constexpr float kEye = 0.25f;

data_test::record_t eyed_row(std::int32_t id, std::uint8_t flags) {
  data_test::record_t r = actor_test::actor_row(id, flags);
  r.set<float>(72, kEye);
  return r;
}

class actor_warp_test_t : public actor_test::registry_test_t {
 protected:
  actor_warp_test_t() {
    put_table("btActor", 96,
              {actor_test::actor_row(actor_test::kRecord), eyed_row(kEyed, 0), eyed_row(kEyedFree, 0x08)});
  }
  static std::shared_ptr<warp_t> description(gameid::UNIT_ID unit, int departure, int arrival, bool arrive,
                                             horizontal_t<int> origin = {3, 3}, horizontal_t<int> to = {8, 2}) {
    auto d = std::make_shared<warp_t>();
    d->unit = unit;
    d->arrive = arrive;
    d->route = std::make_shared<warp_route_t>();
    d->route->origin = origin;
    d->route->departure_direction = departure;
    d->route->destination = to;
    d->route->arrival_direction = arrival;
    return d;
  }
  static float eye(const Interface::actor_t& actor) { return actor.figure().body().toward_eye_amount(); }
  static float yaw(const Interface::actor_t& actor) { return actor.figure().body().figure().direction; }
};

TEST_F(actor_warp_test_t, DepartureComesTowardTheEyeAndTheArrivalTakesTheRecordsOwn) {
  struct case_t {
    int departure;
    float departing_eye;
  };
  gameid::UNIT_ID unit = 1;
  std::vector<std::string> cues;
  puppet::set_cue_player([&](const std::string& cue, float volume) {
    if (volume == 1.0f) cues.push_back(cue);
  });
  for (const case_t c : {case_t{4, kEye + 0.5f}, case_t{0, kEye + 2.0f}, case_t{3, kEye + 2.0f}}) {
    SCOPED_TRACE(c.departure);
    cues.clear();
    const auto actor = add(unit, kEyed, {1, 1});
    auto watched = std::make_shared<int>(0);
    run(ui.warp(unit, description(unit, c.departure, 2, true), watched));
    EXPECT_FLOAT_EQ(eye(*actor), c.departing_eye);
    EXPECT_EQ(actor->base_position(), stratum::grid_to_world(horizontal_t<int>{3, 3}));
    watched.reset();
    step(0.05);
    EXPECT_FLOAT_EQ(eye(*actor), kEye);
    EXPECT_EQ(actor->base_position(), stratum::grid_to_world(horizontal_t<int>{8, 2}));
    EXPECT_FLOAT_EQ(actor->facing, std::numbers::pi_v<float> / 2.0f);
    EXPECT_EQ(cues, (std::vector<std::string>{"sb036", "sb036"}));
    ++unit;
  }
  puppet::set_cue_player(nullptr);
}

TEST_F(actor_warp_test_t, TheRouteDirectionsGiveTheFacing) {
  struct case_t {
    std::int32_t record;
    int direction;
    float facing;  // NaN: as before
    bool turns;    // the figure's yaw follows
  };
  const float nan = std::nanf("");
  const float pi = std::numbers::pi_v<float>;
  const case_t cases[] = {
      {kEyed, 0, 0.0f, true},           {kEyed, 2, pi / 2.0f, true}, {kEyed, 4, pi, true},
      {kEyed, 7, -pi / 4.0f, true},     {kEyed, 8, nan, false},      {kEyed, -1, nan, false},
      {kEyedFree, 2, pi / 2.0f, false},
  };
  gameid::UNIT_ID unit = 1;
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.direction);
    const auto actor = add(unit, c.record, {1, 1}, 4);
    const float facing_before = actor->facing;
    const float yaw_before = yaw(*actor);
    run(ui.warp(unit, description(unit, c.direction, 4, false), std::make_shared<int>(0)));
    if (std::isnan(c.facing)) {
      EXPECT_FLOAT_EQ(actor->facing, facing_before);
    } else {
      EXPECT_NEAR(actor->facing, c.facing, 1e-6);
    }
    EXPECT_FLOAT_EQ(yaw(*actor), c.turns ? actor->turn_offset + c.facing : yaw_before);
    ++unit;
  }
}

TEST_F(actor_warp_test_t, TheCopyShrinksWhileTheActorGrows) {
  const auto actor = add(1, kEyed, {1, 1});
  actor->scale(2.0f, 0.0);
  const std::size_t before = impl.figures.live_count();
  run(ui.warp(1, description(1, 4, 4, false), std::make_shared<int>(0)));
  EXPECT_EQ(impl.figures.live_count(), before + 1);  // the copy
  EXPECT_FLOAT_EQ(actor->extent().x, 0.0f);
  step(0.1);
  EXPECT_FLOAT_EQ(actor->extent().x, 1.0f);  // half grown: 2 × 0.5
  step(0.1);
  EXPECT_FLOAT_EQ(actor->extent().x, 2.0f);
  step(0.1);
  EXPECT_EQ(impl.figures.live_count(), before);
}

// The copy left behind is drawn as near the eye as the actor was when it left: its toward-eye base is
// the amount the actor was drawn with, a pushed toward-eye source of the actor's included.
TEST_F(actor_warp_test_t, TheCopyTakesTheTowardEyeAmountTheActorWasDrawnWith) {
  struct case_t {
    float pushed;  // NaN: none
    float copied;
  };
  const float nan = std::nanf("");
  gameid::UNIT_ID unit = 1;
  for (const case_t c : {case_t{nan, kEye}, case_t{3.0f, 3.0f}, case_t{0.0f, 0.0f}}) {
    SCOPED_TRACE(c.pushed);
    const auto actor = add(unit, kEyed, {1, 1});
    std::shared_ptr<float> held;
    if (!std::isnan(c.pushed)) held = actor->figure().push_toward_eye(c.pushed);
    actor->figure().body().update_toward_eye();
    std::vector<const puppet::implement_t*> before;
    impl.figures.for_each([&](render::node_t& n) { before.push_back(dynamic_cast<puppet::implement_t*>(&n)); });
    run(ui.warp(unit, description(unit, 4, 4, false), std::make_shared<int>(0)));
    const puppet::implement_t* copy = nullptr;
    impl.figures.for_each([&](render::node_t& n) {
      auto* figure = dynamic_cast<puppet::implement_t*>(&n);
      if (figure && std::find(before.begin(), before.end(), figure) == before.end()) copy = figure;
    });
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->toward_eye_effective(), c.copied);
    EXPECT_FLOAT_EQ(copy->toward_eye_amount(), c.copied);
    step(0.3);  // the copy is gone
    ++unit;
  }
}

TEST_F(actor_warp_test_t, ASecondNodeReusesTheExecutorAndArrivesOnce) {
  const auto actor = add(1, kEyed, {1, 1});
  const auto d = description(1, 4, 6, true);
  auto first = std::make_shared<int>(0);
  auto second = std::make_shared<int>(0);
  run(ui.warp(1, d, first));
  const warp_t::executor_t* executor = d->executor.lock().get();
  ASSERT_NE(executor, nullptr);
  run(ui.warp(1, d, second));
  EXPECT_EQ(d->executor.lock().get(), executor);
  first.reset();
  step(0.05);
  EXPECT_EQ(actor->base_position(), stratum::grid_to_world(horizontal_t<int>{3, 3}));  // still held
  second.reset();
  step(0.05);
  EXPECT_TRUE(d->executor.expired());
  EXPECT_EQ(actor->base_position(), stratum::grid_to_world(horizontal_t<int>{8, 2}));

  // A description of another unit or none: nothing moves.
  const auto other = add(2, kEyed, {5, 5});
  run(ui.warp(2, description(1, 4, 4, true), std::make_shared<int>(0)));
  EXPECT_EQ(other->base_position(), stratum::grid_to_world(horizontal_t<int>{5, 5}));
  const auto none = ui.warp(2, std::shared_ptr<warp_t>(), std::make_shared<int>(0));
  run(none);
  EXPECT_TRUE(none->finished());
}

// The node holds the watched object it was given: a caller that lets go before the driver reaches
// the node keeps the unit away for as long as the node is kept.
TEST_F(actor_warp_test_t, TheNodeHoldsTheWatchedObjectItWasGiven) {
  const auto actor = add(1, kEyed, {1, 1});
  auto watched = std::make_shared<int>(0);
  auto node = ui.warp(1, description(1, 4, 6, true), watched);
  watched.reset();
  run(node);
  step(0.05);
  EXPECT_EQ(actor->base_position(), stratum::grid_to_world(horizontal_t<int>{3, 3}));
  node.reset();
  step(0.05);
  step(0.05);
  EXPECT_EQ(actor->base_position(), stratum::grid_to_world(horizontal_t<int>{8, 2}));
}

TEST_F(actor_warp_test_t, NoArrivalWithoutItsFlagOrDuringTheTeardown) {
  const auto actor = add(1, kEyed, {1, 1});
  run(ui.warp(1, description(1, 4, 4, false), std::make_shared<int>(0)));
  step(0.05);
  EXPECT_EQ(actor->base_position(), stratum::grid_to_world(horizontal_t<int>{3, 3}));

  auto closing = std::make_unique<Interface::battle_interface_t>(core, layer, scope, nullptr);
  auto init = std::make_shared<Interface::unit_actor_init_t>(7, kEyed, 1, 1.0, 1, horizontal_t<int>{1, 1});
  const auto kept = closing->impl->add_actor(init);
  const auto watched = std::make_shared<int>(0);
  driver::push_into(closing->impl->primary, closing->warp(7, description(7, 4, 4, true), watched));
  step(0.0);
  EXPECT_EQ(kept->base_position(), stratum::grid_to_world(horizontal_t<int>{3, 3}));
  closing.reset();  // releases the executor while the actor still lives
  EXPECT_EQ(kept->base_position(), stratum::grid_to_world(horizontal_t<int>{3, 3}));
}

// An order run warps a unit through the interface under its token: the departure when the driver
// reaches the node, a second warp of the same description on the same executor, the arrival once
// the run has released its last token behind the primary driver's commands.
TEST_F(actor_warp_test_t, TheOrderRunsWarpReachesTheExecutorUnderItsToken) {
  const auto actor = add(1, kEyed, {1, 1});
  const auto d = description(1, 4, 6, true);
  battle::act::run_context_t run(&ui);
  run.warp(ui.join_primary(), 1, d);
  EXPECT_TRUE(run.warped);
  step(0.0);
  const warp_t::executor_t* executor = d->executor.lock().get();
  ASSERT_NE(executor, nullptr);
  EXPECT_EQ(actor->base_position(), stratum::grid_to_world(horizontal_t<int>{3, 3}));

  const std::weak_ptr<int> first = run.warp_token;
  run.warp(ui.join_primary(), 1, d);
  step(0.05);
  EXPECT_TRUE(first.expired());                   // released when the second warp's start was reached
  EXPECT_EQ(d->executor.lock().get(), executor);  // the second token still holds the unit away
  EXPECT_EQ(actor->base_position(), stratum::grid_to_world(horizontal_t<int>{3, 3}));

  run.finish();
  step(0.05);
  step(0.05);
  EXPECT_TRUE(d->executor.expired());
  EXPECT_EQ(actor->base_position(), stratum::grid_to_world(horizontal_t<int>{8, 2}));
  EXPECT_NEAR(actor->facing, 3.0f * std::numbers::pi_v<float> / 2.0f, 1e-5);

  // A run over an interface that is torn down while the unit is away: no arrival.
  auto closing = std::make_unique<Interface::battle_interface_t>(core, layer, scope, nullptr);
  auto init = std::make_shared<Interface::unit_actor_init_t>(7, kEyed, 1, 1.0, 1, horizontal_t<int>{1, 1});
  const auto stays = closing->impl->add_actor(init);
  {
    battle::act::run_context_t away(closing.get());
    away.warp(closing->join_primary(), 7, description(7, 4, 4, true));
    step(0.0);
    EXPECT_EQ(stays->base_position(), stratum::grid_to_world(horizontal_t<int>{3, 3}));
    closing.reset();
  }
  EXPECT_EQ(stays->base_position(), stratum::grid_to_world(horizontal_t<int>{3, 3}));
}

// A step of the warping unit asks the warp for its executor and keeps it: the arrival waits for the
// step's end even when the watched object goes first. A step of another unit holds nothing.
TEST_F(actor_warp_test_t, AStepOfTheWarpingUnitHoldsBackTheArrivalUntilItEnds) {
  std::vector<std::string> cues;
  puppet::set_cue_player([&](const std::string& cue, float) { cues.push_back(cue); });
  const horizontal_t<int> destination{8, 2};
  const Interface::interface_t::step_pace_t pace{0.0f, 0.0f, 0.1, 0.3, 0.1};
  const auto actor = add(1, kEyed, {1, 1});
  const auto other = add(2, kEyed, {5, 5});
  const auto d = description(1, 4, 6, true);
  auto watched = std::make_shared<int>(0);
  run(ui.warp(1, d, watched));
  const auto stepping = ui.step(1, stratum::cell_rect_t{3, 3, 4, 4}, 2, d, 1.0f, pace);
  const auto beside = ui.step(2, stratum::cell_rect_t{5, 5, 6, 6}, 2, d, 1.0f, pace);
  run(stepping);
  run(beside);
  watched.reset();
  step(0.05);
  step(0.05);
  EXPECT_FALSE(d->executor.expired());
  EXPECT_EQ(cues, std::vector<std::string>{"sb036"});
  EXPECT_NE(actor->base_position(), stratum::grid_to_world(destination));
  for (int n = 0; n < 20 && !stepping->finished(); ++n) step(0.05);
  ASSERT_TRUE(stepping->finished());
  EXPECT_TRUE(d->executor.expired());
  EXPECT_EQ(actor->base_position(), stratum::grid_to_world(destination));
  EXPECT_EQ(cues, (std::vector<std::string>{"sb036", "sb036"}));
  puppet::set_cue_player(nullptr);
}

TEST_F(actor_warp_test_t, AHiddenActorLeavesAnInvisibleCopyAndShowsWhileItWarps) {
  const auto actor = add(1, kEyed, {1, 1});
  const auto hider = std::make_shared<int>(0);
  Interface::fade_request_t hide;
  hide.watched = hider;
  hide.instant = true;
  actor->hide(hide);
  ASSERT_TRUE(ui.is_fading(1));
  auto watched = std::make_shared<int>(0);
  const auto d = description(1, 4, 4, true);
  run(ui.warp(1, d, watched));
  EXPECT_FALSE(ui.is_fading(1));  // the copy's show request leads
  EXPECT_EQ(actor->fader->requests().front().priority, -2);
  EXPECT_DOUBLE_EQ(*actor->fader->alpha(), 1.0);
  watched.reset();
  step(0.05);
  EXPECT_TRUE(ui.is_fading(1));  // the hold went with the executor
}

TEST_F(actor_warp_test_t, DeathFadesOutAndRemovesTheActor) {
  struct case_t {
    bool at_once;
    int steps_alive;  // steps of 0.125 s after which the actor is still there
  };
  gameid::UNIT_ID unit = 1;
  for (const case_t c : {case_t{true, 0}, case_t{false, 3}}) {
    SCOPED_TRACE(c.at_once);
    std::weak_ptr<Interface::actor_t> actor = add(unit);
    const auto node = ui.dead(unit, c.at_once);
    run(node);
    // A step that carries no time takes nothing off, not even the death at once.
    step(0.0);
    ASSERT_TRUE(impl.find_actor(unit));
    EXPECT_GT(alphas(*actor.lock()).back(), 0.0);
    for (int i = 0; i < c.steps_alive; ++i) {
      step(0.125);
      ASSERT_TRUE(impl.find_actor(unit));
      EXPECT_NEAR(alphas(*actor.lock()).back(), 1.0 - 0.25 * (i + 1), 1e-12);
    }
    step(0.125);
    EXPECT_FALSE(impl.find_actor(unit));
    EXPECT_TRUE(node->finished());
    ++unit;
  }
  // A missing actor: the command ends at once.
  const auto missing = ui.dead(9, false);
  run(missing);
  EXPECT_TRUE(missing->finished());
}

}  // namespace
