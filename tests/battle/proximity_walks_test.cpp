// The proximity-watch walks: watched units only, gone entries erased, the state read with force;
// inside an action state 1 reaches the first handler and state 2 hands the hide handle to the action.
#include <gtest/gtest.h>

#include "battle/act/action.h"
#include "battle/logic/proximity_walks.h"
#include "battle/logic/records.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/rules_hooks.h"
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
  ~ProximityWalks() override {
    proximity_watch_list().clear();
    unit_rules_hooks().proximity_state = nullptr;
    proximity_rules() = {};
  }
  // An enemy in the watch list; watched: it has the proximity-watch passive.
  std::shared_ptr<enemy_unit_t> listed(bool watched) {
    auto u = std::make_shared<enemy_unit_t>(battle_test::make_of(*battle, race, 0x100));
    battle->insert_unit(u);
    u->has_passive_91 = watched;
    u->watch_state = -1;
    u->watch_proximity();
    return u;
  }
  std::vector<std::int32_t> listed_ids() {
    std::vector<std::int32_t> ids;
    for (const auto& entry : proximity_watch_list()) ids.push_back(entry.lock() ? entry.lock()->id() : 0);
    return ids;
  }

  std::shared_ptr<system_t> battle = make();
};

TEST_F(ProximityWalks, HidingVisitsWatchedUnitsWithForceAndErasesGoneOnes) {
  const auto a = listed(true);
  const auto quiet = listed(false);
  auto gone = listed(true);
  const auto b = listed(true);
  battle->units.erase(gone->id());
  const std::int32_t gone_id = gone->id();
  gone.reset();

  std::vector<std::string> calls;
  unit_rules_hooks().proximity_state = [&calls](unit_t& u, order_list_t& orders, bool force) {
    calls.push_back(std::to_string(u.id()) + (force ? " forced" : ""));
    orders.push_back(nullptr);
  };
  act::order_list orders;
  refresh_proximity_hiding(orders);
  EXPECT_EQ(calls,
            (std::vector<std::string>{std::to_string(a->id()) + " forced", std::to_string(b->id()) + " forced"}));
  EXPECT_EQ(orders.size(), 2u);
  // The unit without the passive is skipped but kept; the gone one is erased.
  EXPECT_EQ(listed_ids(), (std::vector<std::int32_t>{a->id(), quiet->id(), b->id()}));
  EXPECT_NE(gone_id, 0);
}

TEST_F(ProximityWalks, ReleaseInsideAnAction) {
  const auto near = listed(true);
  const auto left = listed(true);
  const auto left_unhidden = listed(true);
  const auto still = listed(true);
  const auto quiet = listed(false);
  auto token = std::make_shared<int>(5);
  left->hide_node = token;
  ai_of(*left).hidden_near = true;
  ai_of(*left_unhidden).hidden_near = true;
  ai_of(*still).hidden_near = true;
  still->hide_node = std::make_shared<int>(6);

  const std::map<std::int32_t, std::int32_t> states{
      {near->id(), 1}, {left->id(), 2}, {left_unhidden->id(), 2}, {still->id(), 0}, {quiet->id(), 2}};
  std::vector<std::int32_t> asked;
  std::vector<std::int32_t> handled;
  act::action_t action;
  proximity_rules().state = [&](npc_unit_t& u, bool force) {
    EXPECT_TRUE(force);
    asked.push_back(u.id());
    return states.at(u.id());
  };
  proximity_rules().first_handler = [&](npc_unit_t& u, act::action_t& in) {
    EXPECT_EQ(&in, &action);
    handled.push_back(u.id());
  };
  refresh_proximity_release(action);

  EXPECT_EQ(asked, (std::vector<std::int32_t>{near->id(), left->id(), left_unhidden->id(), still->id()}));
  EXPECT_EQ(handled, (std::vector<std::int32_t>{near->id()}));
  // The hide handle went into the action; the unit keeps none.
  ASSERT_EQ(action.suborders().size(), 1u);
  const auto* held = dynamic_cast<const act::discard_object_t<3>*>(action.suborders()[0].get());
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->object, token);
  EXPECT_EQ(left->hide_node, nullptr);
  EXPECT_FALSE(ai_of(*left).hidden_near);
  EXPECT_FALSE(ai_of(*left_unhidden).hidden_near);  // state 2 clears the mark without a handle too
  EXPECT_TRUE(ai_of(*still).hidden_near);
  EXPECT_NE(still->hide_node, nullptr);
}

TEST_F(ProximityWalks, WithoutTheConditionRulesNothingHappens) {
  // The battle fills the slots when it is made: empty them.
  unit_rules_hooks().proximity_state = nullptr;
  proximity_rules() = {};
  const auto u = listed(true);
  u->hide_node = std::make_shared<int>(1);
  act::action_t action;
  refresh_proximity_release(action);
  act::order_list orders;
  refresh_proximity_hiding(orders);
  EXPECT_TRUE(action.suborders().empty());
  EXPECT_TRUE(orders.empty());
  EXPECT_NE(u->hide_node, nullptr);
}

}  // namespace
