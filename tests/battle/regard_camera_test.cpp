// The regard camera: regarding an actor that stands at the view target snaps, the follow step's
// lead while the actor runs and its end with the run, holds that freeze the camera, the eased
// follow factors near the target, and the scope target.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "battle/actor_registry_fixture.h"
#include "battle/interface/implement.h"
#include "core/scene/driver.h"

namespace {

using namespace sorvane;

// Puts one actor, the view target and the camera's lags under the test's control. The usual order
// is to place the actor, aim the camera, regard the unit, then move the actor and run follow
// steps, because the regard picks its mode from where the view target is at that moment.
class regard_camera_test_t : public actor_test::registry_test_t {
 protected:
  regard_camera_test_t() {
    stratum::set_floor_size(20, 20);
    // All six default factors are equal, so an expected lag is simply 0.4 times a share, and
    // reading the first one is enough.
    layer.camera().default_camera_lags = {0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f};
  }
  // The floor size is set through a free function and outlasts the fixture, so it goes back to
  // zero for the tests that follow.
  ~regard_camera_test_t() override { stratum::set_floor_size(0, 0); }

  // The actor of unit 5, standing at the world point.
  std::shared_ptr<Interface::actor_t> actor_at(const D3DXVECTOR3& at) {
    auto actor = add(5);
    actor->set_base_position(at);
    return actor;
  }
  void follow() { impl.advance(advancer::step_t{}); }
  D3DXVECTOR3 view() const { return layer.view_target(); }
  float lag() const { return layer.camera().camera_lags[0]; }
  void look_at(const D3DXVECTOR3& at, float lag_value = 0.0f) { layer.set_camera_eye_fill(at, lag_value); }
};

void expect_near(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(regard_camera_test_t, AnActorAtTheViewTargetIsFollowedWithoutEasing) {
  auto actor = actor_at({10.0f, 0.0f, 10.0f});
  // The target is 0.0005 off the actor, near enough to count as on it. The lag of 0.7 is there to
  // be overwritten: the 0 expected at the end can then only come from the follow step.
  look_at(actor->position() + D3DXVECTOR3(0.0005f, 0.0f, 0.0f), 0.7f);
  impl.regard(5);
  EXPECT_EQ(impl.regard_mode, 1);
  actor->set_base_position({30.0f, 0.0f, 10.0f});
  follow();
  expect_near(view(), actor->position());
  EXPECT_EQ(lag(), 0.0f) << "a snap, however far the actor went";
}

TEST_F(regard_camera_test_t, TheFarCameraEasesInByDistance) {
  struct case_t {
    float distance;
    float share;  // of the default factor 0.4; 0 a snap
  };
  // At 1.25 units the lag is 0.4 * 0.5 = 0.2, at 0.1 units 0.4 * 0.25 = 0.1, and from 5 units on
  // it is the full 0.4.
  const case_t cases[] = {{20.0f, 1.0f}, {5.0f, 1.0f}, {1.25f, 0.5f}, {0.1f, 0.25f}, {0.0005f, 0.0f}};
  for (const case_t& c : cases) {
    auto actor = actor_at({10.0f, 0.0f, 10.0f});
    look_at({10.0f, 0.0f, 10.0f - c.distance}, 0.9f);
    // Drops the actor of the previous case, so that the regard below starts anew with this case's
    // actor and distance.
    impl.regarded.reset();
    impl.regard(5);
    if (c.distance >= 0.001f) {
      EXPECT_EQ(impl.regard_mode, -1);
    }
    // The nearest case would be regarded in the snapping mode, as in the test above. Forcing -1
    // sends it through the easing as well, which must reach a lag of 0 by itself.
    impl.regard_mode = -1;
    follow();
    expect_near(view(), actor->position());
    EXPECT_NEAR(lag(), 0.4f * c.share, 1e-6f) << "D = " << c.distance;
  }
}

TEST_F(regard_camera_test_t, ARunningActorIsLedByTwoAndAHalfUnitsUntilTheRunEnds) {
  auto actor = actor_at({0.0f, 0.0f, 0.0f});
  look_at({0.0f, 0.0f, -20.0f});
  impl.regard(5);
  auto run = std::make_shared<int>(0);
  // The run lasts as long as this token does; the actor's list does not keep it alive, so
  // resetting it here ends the run.
  actor->moves.push_back(run);

  actor->set_base_position({1.0f, 0.0f, 0.0f});  // running along +x
  follow();
  EXPECT_EQ(impl.leading, 1);
  expect_near(view(), actor->position() + D3DXVECTOR3(2.5f, 0.0f, 0.0f));
  // The direction comes from the last step alone: from (1, 0, 0) to (1, 0, 1) is pure +z, so the
  // view goes to (1, 0, 3.5) with nothing left of the earlier +x lead.
  actor->set_base_position({1.0f, 0.0f, 1.0f});  // turning to +z
  follow();
  expect_near(view(), actor->position() + D3DXVECTOR3(0.0f, 0.0f, 2.5f));
  follow();  // standing still while the run lasts keeps the lead
  expect_near(view(), actor->position() + D3DXVECTOR3(0.0f, 0.0f, 2.5f));

  run.reset();
  follow();
  EXPECT_EQ(impl.leading, 0);
  expect_near(impl.lead, {0.0f, 0.0f, 0.0f});
  expect_near(view(), actor->position());
  EXPECT_TRUE(actor->moves.empty());
}

TEST_F(regard_camera_test_t, ARunTakesItsLeadFromWhereTheActorStoodWhenItStarted) {
  auto actor = actor_at({0.0f, 0.0f, 0.0f});
  look_at({0.0f, 0.0f, -20.0f});
  impl.regard(5);
  follow();
  actor->set_base_position({5.0f, 0.0f, 0.0f});  // put there while nothing runs
  follow();
  EXPECT_EQ(impl.leading, 0);
  // The last position has to be kept up to date even when nothing runs. If it had stayed at the
  // origin, the step below would count as (5, 0, 1) and the lead would point almost wholly along
  // x, about (2.45, 0, 0.49).
  expect_near(impl.last_position, actor->position());

  auto run = std::make_shared<int>(0);
  actor->moves.push_back(run);
  actor->set_base_position({5.0f, 0.0f, 1.0f});  // one step along +z
  follow();
  expect_near(view(), actor->position() + D3DXVECTOR3(0.0f, 0.0f, 2.5f));
}

TEST_F(regard_camera_test_t, ALiveHoldFreezesTheCameraAndTheModeIsDecidedAgainAfterIt) {
  auto actor = actor_at({0.0f, 0.0f, 0.0f});
  look_at({0.0f, 0.0f, 0.0f});
  impl.regard(5);
  ASSERT_EQ(impl.regard_mode, 1);
  EXPECT_TRUE(impl.regard_free());
  auto hold = std::make_shared<int>(0);
  impl.regard_holds.push_back(hold);
  EXPECT_FALSE(impl.regard_free());

  // The actor leaves while the hold lives, so the view target is 20 units behind it when the hold
  // ends. That distance makes the new mode -1 with the full lag of 0.4, where the old mode 1 would
  // have snapped.
  actor->set_base_position({20.0f, 0.0f, 0.0f});
  follow();
  EXPECT_EQ(impl.regard_mode, 0);
  expect_near(view(), {0.0f, 0.0f, 0.0f});

  hold.reset();
  follow();
  EXPECT_EQ(impl.regard_mode, -1) << "the camera was no longer on the actor";
  expect_near(view(), actor->position());
  EXPECT_NEAR(lag(), 0.4f, 1e-6f);
  EXPECT_TRUE(impl.regard_free());
}

TEST_F(regard_camera_test_t, EndingTheRegardOrAMissingActorLeavesTheCameraAlone) {
  auto actor = actor_at({0.0f, 0.0f, 0.0f});
  look_at({0.0f, 0.0f, -3.0f});
  impl.regard(5);
  driver::push_into(impl.primary, ui.end_regard());
  EXPECT_FALSE(impl.regard_free());
  follow();
  expect_near(view(), {0.0f, 0.0f, -3.0f});
  impl.regard(5);
  // Regarding a unit without an actor clears the regard of unit 5 instead of keeping it, unlike
  // the scope target in the next test.
  impl.regard(77);
  EXPECT_TRUE(impl.regarded.expired());
}

TEST_F(regard_camera_test_t, TheScopeTargetIsKeptByIdAndMeasuredOnTheScreen) {
  layer.camera().set_viewport({0, 0, 1280, 720, 0.0f, 1.0f});
  layer.camera().step(0.0);
  auto actor = actor_at({0.0f, 0.0f, 0.0f});
  EXPECT_EQ(impl.scope_target_offset(), D3DXVECTOR2(0.0f, 0.0f)) << "no target";
  driver::push_into(impl.primary, ui.keep_actor(5));
  ASSERT_EQ(impl.scope_target.lock(), actor);
  driver::push_into(impl.primary, ui.keep_actor(77));
  EXPECT_EQ(impl.scope_target.lock(), actor) << "a missing actor changes nothing";

  look_at(actor->position());
  // The camera is stepped after the look so that the projections below are taken with the new view
  // target.
  layer.camera().step(0.0);
  EXPECT_EQ(impl.scope_target_offset(), D3DXVECTOR2(0.0f, 0.0f)) << "on the view target";
  // No follow step runs after this, so the view target stays at the origin and the two projected
  // points come apart.
  actor->set_base_position({5.0f, 0.0f, 0.0f});
  const D3DXVECTOR3 a = layer.camera().project(actor->position());
  const D3DXVECTOR3 b = layer.camera().project(view());
  const D3DXVECTOR2 offset = impl.scope_target_offset();
  EXPECT_FLOAT_EQ(offset.x, a.x - b.x);
  EXPECT_FLOAT_EQ(offset.y, a.y - b.y);
  // Keeps the comparison above from passing with two equal projections, where both sides would be
  // 0.
  EXPECT_NE(offset.x, 0.0f);
}

}  // namespace
