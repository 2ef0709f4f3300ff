// The start of a battle settled once its set-up is done: the camera is on the player's cell at once,
// and only the first request does anything.
#include <gtest/gtest.h>

#include <memory>

#include "battle/system/system.h"
#include "battle/system/unit_spawn.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "floor_fixture.h"

namespace {

using sorvane::battle::system_t;

class SettleStart : public battle_test::battle_test_t {
 protected:
  SettleStart() {
    set_player(data_test::player_id);
    battle_test::put_floor(*battle, {{"#######", "#11111#", "#11111#", "#11111#", "#######"}, {}});
  }
  D3DXVECTOR3 focus() const { return battle->camera().view_target(); }

  std::shared_ptr<system_t> battle = make();
};

TEST_F(SettleStart, TheCameraSnapsToThePlayersCellOnce) {
  ASSERT_TRUE(sorvane::battle::spawn_player(*battle, data_test::player_id, {4, 2}, 0, true).object);
  ASSERT_TRUE(battle->start_pending);
  battle->settle_start();
  EXPECT_FALSE(battle->start_pending);
  // A one-cell unit's centre is its cell, (4, 2) on the 7 x 5 grid: 2.5 right of the middle and,
  // z counting from the far side, 2.5 toward the near side.
  EXPECT_FLOAT_EQ(focus().x, 2.5f);
  EXPECT_FLOAT_EQ(focus().y, 0.0f);
  EXPECT_FLOAT_EQ(focus().z, -2.5f);
  EXPECT_FLOAT_EQ(battle->camera().camera_lags[0], 0.0f) << "no easing toward the player";

  battle->camera().set_camera_eye_fill({1.0f, 2.0f, 3.0f}, 1.0f);
  battle->settle_start();
  EXPECT_FLOAT_EQ(focus().x, 1.0f) << "a second request leaves the camera";
}

TEST_F(SettleStart, WithoutAPlayerTheCameraStaysAndTheStartIsSettled) {
  battle->camera().set_camera_eye_fill({1.0f, 2.0f, 3.0f}, 1.0f);
  battle->settle_start();
  EXPECT_FALSE(battle->start_pending);
  EXPECT_FLOAT_EQ(focus().x, 1.0f);
  EXPECT_FLOAT_EQ(focus().z, 3.0f);
}

}  // namespace
