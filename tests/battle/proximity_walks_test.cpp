// The proximity-watch walks: watched units only, gone entries erased, the state read with force;
// inside an action a unit near the player hides through a sub-order and one the player left hands
// its hide handle to the action.
#include <gtest/gtest.h>

#include "battle/act/action.h"
#include "battle/act/bound_orders.h"
#include "battle/logic/proximity_walks.h"
#include "battle/logic/records.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using namespace sorvane::battle::unit;

using battle_test::race;

class ProximityWalks : public battle_test::battle_test_t {
 protected:
  ProximityWalks() {
    add_unit(data_test::unit(race, 0));
    proximity_watch_list().clear();
  }
  ~ProximityWalks() override { proximity_watch_list().clear(); }
  // An enemy in the watch list at (x, 10); watched: it has the proximity-watch passive.
  std::shared_ptr<enemy_unit_t> listed(bool watched, int x = 40) {
    auto u = battle_test::add_unit_of<enemy_unit_t>(*battle, race, 0x100, [x](unit_make_t& m) {
      m.x = x;
      m.z = 10;
    });
    u->has_passive_91 = watched;
    u->watch_state = -1;
    u->watch_proximity();
    return u;
  }
  // The player at (20, 10), past the first turn: a watched unit 1 to 4 cells from it is near.
  void player_in_sight() {
    battle->turn = 5;
    battle_test::add_unit_of<player_unit_t>(*battle, data_test::player_id, 0x1, [](unit_make_t& m) {
      m.x = 20;
      m.z = 10;
    });
  }
  std::vector<std::int32_t> listed_ids() {
    std::vector<std::int32_t> ids;
    for (const auto& entry : proximity_watch_list()) ids.push_back(entry.lock() ? entry.lock()->id() : 0);
    return ids;
  }

  std::shared_ptr<system_t> battle = make();
};

TEST_F(ProximityWalks, HidingVisitsWatchedUnitsWithForceAndErasesGoneOnes) {
  // Far from the player: forced, each watched unit shows itself again (show, waited release, release).
  const auto a = listed(true);
  const auto quiet = listed(false);
  auto gone = listed(true);
  const auto b = listed(true);
  for (const auto& u : {a, quiet, gone, b}) u->hide_node = std::make_shared<int>(u->id());
  battle->units.erase(gone->id());
  const std::int32_t gone_id = gone->id();
  gone.reset();

  act::order_list orders;
  refresh_proximity_hiding(orders);
  EXPECT_EQ(orders.size(), 6u);
  EXPECT_EQ(a->hide_node, nullptr);
  EXPECT_EQ(b->hide_node, nullptr);
  // The unit without the passive is skipped but kept; the gone one is erased.
  EXPECT_NE(quiet->hide_node, nullptr);
  EXPECT_EQ(listed_ids(), (std::vector<std::int32_t>{a->id(), quiet->id(), b->id()}));
  EXPECT_NE(gone_id, 0);
}

TEST_F(ProximityWalks, HidingNearThePlayer) {
  player_in_sight();
  const auto near = listed(true, 22);
  act::order_list orders;
  refresh_proximity_hiding(orders);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_NE(dynamic_cast<const act::hide_t*>(orders[0].get()), nullptr);
  EXPECT_NE(near->hide_node, nullptr);
  EXPECT_TRUE(ai_of(*near).hidden_near);
}

TEST_F(ProximityWalks, ReleaseInsideAnAction) {
  player_in_sight();
  const auto near = listed(true, 22);
  const auto left = listed(true);
  const auto left_unhidden = listed(true);
  const auto quiet = listed(false);
  auto token = std::make_shared<int>(5);
  left->hide_node = token;
  ai_of(*left).hidden_near = true;
  ai_of(*left_unhidden).hidden_near = true;
  ai_of(*quiet).hidden_near = true;

  act::action_t action;
  refresh_proximity_release(action);

  // The near unit hides through a sub-order of the action; the hide handle of the one the player
  // left went into the action; the unit keeps none.
  ASSERT_EQ(action.suborders().size(), 2u);
  EXPECT_NE(near->hide_node, nullptr);
  EXPECT_TRUE(ai_of(*near).hidden_near);
  const auto* held = dynamic_cast<const act::discard_object_t<3>*>(action.suborders()[1].get());
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->object, token);
  EXPECT_EQ(left->hide_node, nullptr);
  EXPECT_FALSE(ai_of(*left).hidden_near);
  EXPECT_FALSE(ai_of(*left_unhidden).hidden_near);  // state 2 clears the mark without a handle too
  EXPECT_TRUE(ai_of(*quiet).hidden_near);           // no passive: not visited
}

}  // namespace
