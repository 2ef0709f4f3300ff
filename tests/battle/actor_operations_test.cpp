// The interface's actor operations: nodes that find their actor when a driver reaches them.
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "actor_fixture.h"
#include "interface_fixture.h"
#include "stratum/grid.h"

namespace {

using namespace sorvane;
using Interface::actor_t;

// Puts one actor on a 20 by 20 floor and drives the interface's nodes against it, then compares
// the actor's position, pose and held objects with what was asked. actor_on registers the actor
// under the unit id that the nodes look up, and reach starts a node at once, so an operation
// without duration can be checked on the next line. Operations that last are moved on with step
// until their node is finished. The floor size lives outside the fixture, so the destructor sets
// it back to 0 by 0 for whatever runs next.
class actor_operations_test_t : public interface_test::interface_test_t {
 protected:
  actor_operations_test_t() { stratum::set_floor_size(20, 20); }
  ~actor_operations_test_t() override { stratum::set_floor_size(0, 0); }

  // The default id 5 is the unit that the tests address. The caller shares ownership of the actor,
  // so it stays readable after the interface has erased it.
  std::shared_ptr<actor_t> actor_on(horizontal_t<int> cell, gameid::UNIT_ID id = 5) {
    auto made = actor_test::make_actor(impl, id, stratum::grid_to_world(cell));
    impl.insert_actor(made);
    return made;
  }
  // Runs the node in the primary driver now.
  std::shared_ptr<driver::node_t> reach(const Interface::node_ptr& node) {
    return driver::push_into(impl.primary, node);
  }
};

TEST_F(actor_operations_test_t, NodesFindTheirActorWhenReachedNotWhenMade) {
  std::shared_ptr<actor_t> added;
  auto adder = std::make_shared<Interface::callback_t>(&impl, [&] { added = actor_on({3, 3}); });
  // Made before the actor exists, chained after the node that adds it: the height is set.
  auto gate = std::make_shared<driver::node_t>();
  // A plain node stays open until end() is called, which keeps the nodes chained behind it
  // waiting.
  reach(gate);
  // The inner push gives back the adder's node, so the height change waits for the adder and does
  // not run beside it.
  driver::push(driver::push(gate, adder), ui.set_actor_height(5, 7.0f));
  // Ending the gate carries both chained nodes through within this call; the checks follow without
  // a step.
  gate->end();
  ASSERT_TRUE(added);
  EXPECT_EQ(added->base_position().y, 7.0f);

  // After erase_actor nothing runs, and the node ends at once.
  reach(ui.erase_actor(5));
  auto after = reach(ui.set_actor_height(5, 9.0f));
  EXPECT_TRUE(after->finished());
  // The test's own pointer still reaches the erased actor: 7.0 and not 9.0 shows that the node did
  // not touch it.
  EXPECT_EQ(added->base_position().y, 7.0f);
  auto run = reach(ui.run(5, {6, 6}, 0.2));
  EXPECT_TRUE(run->finished());
}

TEST_F(actor_operations_test_t, UnsetOrNaNArgumentsChangeNothing) {
  auto actor = actor_on({3, 3});
  const D3DXVECTOR3 at = actor->base_position();
  const horizontal_t<int> marked = actor->marker.cell;
  // INT_MIN marks an unset coordinate. Each cell lacks just one of the two, so either alone must
  // be enough to leave the actor and its marker where they are.
  for (const horizontal_t<int> cell : {horizontal_t<int>{INT_MIN, 4}, horizontal_t<int>{4, INT_MIN}}) {
    reach(ui.locate_actor(5, cell));
    EXPECT_EQ(actor->base_position(), at);
    EXPECT_EQ(actor->marker.cell, marked);
  }
  // NaN compares unequal even to itself, so the equality below would fail if it had reached the
  // position.
  reach(ui.set_actor_height(5, std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(actor->base_position(), at);

  reach(ui.locate_actor(5, {4, 6}));
  EXPECT_EQ(actor->base_position(), stratum::grid_to_world({4, 6}));
  EXPECT_EQ(actor->marker.cell, (horizontal_t<int>{4, 6}));
}

TEST_F(actor_operations_test_t, TurnLeansByTheScreenQuarterAndTurnsOnlyToADirection) {
  layer.camera().step(0.0);
  const D3DVIEWPORT9 full = layer.camera().viewport();
  const auto w = static_cast<LONG>(full.Width);
  const auto h = static_cast<LONG>(full.Height);
  struct row_t {
    POINT screen;
    float tilt;
  };
  const float lean = 0.0174532924f;
  // The quarters of the viewport, also of one that a letterboxed screen offsets and narrows (points
  // just off its centre lines lean as the quarter they lie in).
  D3DVIEWPORT9 boxed = full;
  // The box keeps the centre of the full viewport. At 800 by 600 it starts at (200, 75) and
  // measures 400 by 450, so its centre is (400, 300), which is cx, cy.
  boxed.X = static_cast<DWORD>(w / 4);
  boxed.Y = static_cast<DWORD>(h / 8);
  boxed.Width = static_cast<DWORD>(w / 2);
  boxed.Height = static_cast<DWORD>(h * 3 / 4);
  const LONG cx = w / 2, cy = h / 2;
  // Upper left and lower right lean by the negative amount, the other two quarters by the positive
  // one.
  std::vector<std::pair<D3DVIEWPORT9, std::vector<row_t>>> screens = {
      {full,
       {{{w / 4, h / 4}, -lean},
        {{w * 3 / 4, h / 4}, lean},
        {{w / 4, h * 3 / 4}, lean},
        {{w * 3 / 4, h * 3 / 4}, -lean}}},
      {boxed,
       {{{cx - 8, cy - 8}, -lean}, {{cx + 8, cy - 8}, lean}, {{cx - 8, cy + 8}, lean}, {{cx + 8, cy + 8}, -lean}}}};
  auto actor = actor_on({3, 3});
  for (const auto& [viewport, rows] : screens)
    for (const row_t& row : rows) {
      // The viewport has to be set before the pick, so that the screen point and the later turn
      // are judged by the same quarters.
      layer.camera().set_viewport(viewport);
      const D3DXVECTOR3 ground = layer.camera().pick_ground(row.screen);
      ASSERT_FALSE(std::isnan(ground.x));
      actor->set_base_position(ground);
      actor->facing = 0.25f;
      // Direction 8 lies outside 0 to 7, so the lean is applied while the facing keeps its 0.25.
      reach(ui.turn_actor(5, 8, true, true));
      EXPECT_FLOAT_EQ(actor->tilt, row.tilt) << row.screen.x << "," << row.screen.y;
      EXPECT_FLOAT_EQ(actor->figure().body().figure().angle_offset, row.tilt);
      EXPECT_EQ(actor->facing, 0.25f);
    }
  // A direction counts in eighths of a turn: 2 gives 2 × π/4 = π/2. The figure's own yaw adds the
  // actor's turn_offset to that.
  reach(ui.turn_actor(5, 2, false, false));
  EXPECT_FLOAT_EQ(actor->facing, std::numbers::pi_v<float> / 2.0f);
  EXPECT_FLOAT_EQ(actor->figure().body().figure().direction, actor->turn_offset + actor->facing);
  reach(ui.turn_actor(5, -1, false, false));
  EXPECT_FLOAT_EQ(actor->facing, std::numbers::pi_v<float> / 2.0f);
}

TEST_F(actor_operations_test_t, EmptyHandlesAttachNothing) {
  auto actor = actor_on({3, 3});
  // Counted first, because the checks are about what is added to the motions the actor starts
  // with.
  const std::size_t motions = actor->start_motions.size();
  ui.attach_to_actor(5, nullptr);
  reach(ui.hold_with_actor(5, nullptr));
  EXPECT_EQ(actor->start_motions.size(), motions);
  EXPECT_TRUE(actor->held.empty());

  auto token = std::make_shared<int>(0);
  ui.attach_to_actor(5, token);
  reach(ui.hold_with_actor(5, token));
  EXPECT_EQ(actor->start_motions.size(), motions + 1);
  EXPECT_EQ(actor->held.size(), 1u);
  ui.attach_to_actor(6, token);
  // The three owners are token itself, start_motions and held. Unit 6 has no actor, so attaching
  // to it keeps no reference.
  EXPECT_EQ(token.use_count(), 3);
}

TEST_F(actor_operations_test_t, MotionReplacesTheHeldMotionsEvenWhenItsWatchedObjectHasGone) {
  auto actor = actor_on({3, 3});
  actor->hold_motions.push_back(std::make_shared<int>(1));
  auto hold = std::make_shared<int>(2);
  // The temporary owner dies at the end of this statement, so the pointer has already expired when
  // the motion starts.
  std::weak_ptr<void> gone = std::make_shared<int>(3);
  reach(ui.motion(5, 3, gone, hold));
  ASSERT_EQ(actor->hold_motions.size(), 1u);
  EXPECT_EQ(actor->hold_motions.front(), hold);

  auto watched = std::make_shared<int>(4);
  // The watched object is alive here, yet the empty hold still clears the list: the replacement
  // does not depend on it.
  reach(ui.motion(5, 3, watched, nullptr));
  EXPECT_TRUE(actor->hold_motions.empty());
  // The passive pose's hold takes the held motions' place too; an empty one leaves none.
  auto pose_hold = std::make_shared<int>(5);
  reach(ui.passive_default(5, pose_hold, 0.5));
  ASSERT_EQ(actor->hold_motions.size(), 1u);
  EXPECT_EQ(actor->hold_motions.front(), pose_hold);
  reach(ui.passive_default(5, nullptr, 0.5));
  EXPECT_TRUE(actor->hold_motions.empty());
}

TEST_F(actor_operations_test_t, StepFormsAndTossTakeTheirArgumentsInTheirPlaces) {
  auto actor = actor_on({3, 3});
  const D3DXVECTOR3 home = stratum::grid_to_world({3, 3});
  // step_back: the explicit point, hop h1 out; step_along: no hop out, h2 back.
  Interface::interface_t::step_pace_t pace;
  pace.stride = 4.0f;
  pace.second_stride = NAN;
  pace.first_time = 0.25;
  pace.duration = 0.5;
  pace.second_time = 0.25;
  auto back = reach(ui.step_back(5, {3, 3, 4, 4}, 2, nullptr, {3.0f, 5.0f}, pace));
  step(0.125);
  // Half of first_time has passed, and the way covered is the square root of that share:
  // sqrt(0.5), about 0.71 of the two cells from (3, 3) to (3, 5).
  EXPECT_NEAR(actor->base_position().z, home.z + (stratum::grid_to_world({3, 5}).z - home.z) * std::sqrt(0.5f), 1e-3);
  EXPECT_EQ(actor->base_position().x, home.x);
  while (!back->finished()) step(0.125);
  EXPECT_EQ(actor->base_position(), home);

  // step_along (unit, cell, direction, distance, hop height, ...): the knock-back's 2.0 cells out, 0.9 high back.
  auto along = reach(ui.step_along(5, {3, 3}, 2, 2.0f, 0.9f, 0.25, 0.5, 0.25));
  step(0.125);
  EXPECT_EQ(actor->base_position().y, 0.0f);
  // A cell is 5 world units wide, so 2.0 cells are 10 units, of which about 7.07 are covered at
  // half time.
  EXPECT_NEAR(actor->base_position().x, home.x + 2.0f * 5.0f * std::sqrt(0.5f), 1e-3);
  step(0.25);
  step(0.125);
  // After 0.125 + 0.25 + 0.125 = 0.5 seconds the hop on the way back is at its full height.
  EXPECT_NEAR(actor->base_position().y, 0.9f, 1e-4);
  while (!along->finished()) step(0.125);

  // toss (unit, height, unused word, seconds, ratio): ratio 0.5 ends at the peak.
  auto toss = reach(ui.toss(5, 6.0f, 3.0, 0.5, 0.5));
  step(0.5);
  EXPECT_TRUE(toss->finished());
  EXPECT_NEAR(actor->base_position().y, 6.0f, 1e-4);
}

}  // namespace
