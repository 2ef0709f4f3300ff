// The effects of a changed condition set (the record and HP of a transformation, end lines), the
// AI's chance draw and the proximity state of watched units.
#include "battle/logic/condition_changes.h"

#include <gtest/gtest.h>

#include "battle/logic/departure.h"
#include "battle/logic/proximity_hiding.h"
#include "battle/logic/records.h"
#include "battle/services/interface.h"
#include "battle/text/bt_text.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using namespace sorvane::battle::unit;

using battle_test::race;
constexpr std::int32_t large_race = 0x01000201;  // size 2
constexpr std::int32_t one_hp_race = 0x01000202;
constexpr std::int32_t changed_poison = 0x24000003;

class ConditionChanges : public battle_test::battle_test_t {
 protected:
  ConditionChanges() {
    bt_text_reset();
    put("btText", vdlc::compile(R"(document {
      "1": { "16777728": "Slime" }
      "2": { "46": "<unit> is no longer poisoned.", "49": "<unit> wakes up.", "92": "<unit> returns to its form.",
             "199": "<unit> is let go." }
    })"));
    add_unit(data_test::unit(race, 2).set<float>(44, 50.0f));
    add_unit(data_test::unit(large_race, 2).set<float>(44, 50.0f).set<std::int32_t>(16, 2));
    add_unit(data_test::unit(one_hp_race, 2).set<float>(44, 50.0f).set<std::uint8_t>(69, 0x40));
    for (const std::int32_t form : {0x122, 0x123, 0x124, 0x125})
      add_unit(data_test::unit(form, 2).set<float>(44, 50.0f).set<std::int32_t>(8, 0x21ffffff));
  }
  ~ConditionChanges() override { bt_text_reset(); }

  std::shared_ptr<enemy_unit_t> enemy(std::int32_t kind, std::uint32_t type = 0x100) {
    return battle_test::add_unit_of<enemy_unit_t>(*battle, kind, type);
  }

  // Runs the departure's condition changes in the logged or the played flavour and answers what
  // they said.
  static std::string release_entries(unit_t& unit, bool log) {
    if (log) {
      act::action_t action;
      apply_param7_stat_changes(action, unit);
      std::string said;
      for (const auto& so : action.suborders()) said += so->describe() + "\n";
      return said;
    }
    act::order_list list;
    apply_param7_entries(list, unit);
    return act::describe_orders(list);
  }

  std::shared_ptr<system_t> battle = make();
};

TEST_F(ConditionChanges, TransformationRecordBySizeAndSide) {
  const struct {
    std::int32_t race;
    std::uint32_t type;
    std::int32_t expected;
  } cases[] = {
      {race, 0x100, 0x122},        // an ordinary enemy
      {large_race, 0x100, 0x122},  // whatever its size
      {large_race, 0x300, 0x124},  // a boss of size 2
      {race, 0x300, 0x123},        // a boss of size 1
  };
  for (const auto& c : cases) {
    const auto e = enemy(c.race, c.type);
    act::order_list list;
    apply_stat_changes_play(list, *e, {}, {condition_transform}, {}, nullptr);
    EXPECT_EQ(e->record_id(), c.expected) << std::hex << c.race << " " << c.type;
    // The look follows: HP bar, new look (record id of its own for 0x21ffffff), aura.
    ASSERT_GE(list.size(), 3u);
    EXPECT_NE(act::describe_orders(list).find("modify_actor"), std::string::npos);
    EXPECT_NE(act::describe_orders(list).find(") " + std::to_string(c.expected) + " "), std::string::npos);
  }
}

TEST_F(ConditionChanges, HpFollowsAGainOfMaximumButNotALoss) {
  // From a one-HP record to the transformation: the maximum grows by 49, and so does HP.
  const auto gains = enemy(race);
  gains->set_record(sorvane::data::find_unit_record(one_hp_race), false);
  gains->set_hp(1.0, false);
  act::order_list list;
  apply_stat_changes_play(list, *gains, {}, {condition_transform}, {}, nullptr);
  EXPECT_EQ(gains->record_id(), 0x122);
  EXPECT_DOUBLE_EQ(gains->hp(), 50.0);

  // Back from the transformation to the one-HP record: the maximum shrinks, HP stays.
  add_unit(data_test::unit(0x122, 2).set<float>(44, 50.0f).set<std::uint8_t>(69, 0x40));
  const auto loses = enemy(race);
  loses->set_hp(40.0, false);
  apply_stat_changes_play(list, *loses, {}, {condition_transform}, {}, nullptr);
  EXPECT_EQ(loses->record_id(), 0x122);
  EXPECT_DOUBLE_EQ(loses->hp(), 40.0);
}

TEST_F(ConditionChanges, EndLinesWithoutARecordChange) {
  const auto e = enemy(race);
  act::order_list list;
  // Without a change of transformation, disguise or binding the standing state is not looked at.
  apply_stat_changes_play(list, *e, {}, {}, {}, nullptr);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(log_of(*e).aura_state, 0);
  apply_stat_changes_play(list, *e, {changed_poison, 0x24000013}, {}, {}, nullptr);
  EXPECT_EQ(e->record_id(), race);
  ASSERT_EQ(list.size(), 1u);  // 0x24000013 has no end line
  EXPECT_NE(list[0]->describe().find("is no longer poisoned."), std::string::npos);
  // A skipped id writes nothing.
  list.clear();
  apply_stat_changes_play(list, *e, {changed_poison}, {}, {changed_poison}, nullptr);
  EXPECT_TRUE(list.empty());
}

// The flagged end line (0x24000004) of an enemy beside a party member shows a second after the orders
// before it; beside another enemy, or unflagged, it shows at once.
TEST_F(ConditionChanges, AFlaggedEndLineBesideThePartyWaitsASecond) {
  const auto e = enemy(race);
  const auto ally = enemy(race, 0x2);
  const auto other = enemy(race);
  const struct {
    std::int32_t id;
    const unit_t* companion;
    double delay;
  } cases[] = {{0x24000004, ally.get(), 1.0}, {0x24000004, other.get(), 0.0}, {changed_poison, ally.get(), 0.0}};
  for (const auto& c : cases) {
    act::order_list list;
    apply_stat_changes_play(list, *e, {c.id}, {}, {}, c.companion);
    ASSERT_EQ(list.size(), 1u) << std::hex << c.id;
    EXPECT_DOUBLE_EQ(std::static_pointer_cast<act::log_t>(list[0])->delay, c.delay) << std::hex << c.id;
  }
}

// A hug released on departure takes the condition off and presents the change without the hug's
// own end line, in both flavours.
TEST_F(ConditionChanges, AReleasedHugWritesNoEndLineOfItsOwn) {
  for (const bool log : {false, true}) {
    const auto e = enemy(race);
    sorvane::data::condition_entry_t entry;
    entry.passive_id = condition_hug;
    e->passive_table().emplace(0, entry);
    const std::string said = release_entries(*e, log);
    EXPECT_FALSE(e->has_condition(condition_hug));
    EXPECT_EQ(said.find("is let go."), std::string::npos) << said;
    battle->units.erase(e->id());
  }
}

// The release takes off the hug and nothing else: a condition without a passive record stays, with
// no end line, in both flavours.
TEST_F(ConditionChanges, AReleasedHugLeavesTheOtherConditionsHeld) {
  for (const bool log : {false, true}) {
    const auto e = enemy(race);
    for (const std::int32_t id : {changed_poison, condition_hug}) {
      sorvane::data::condition_entry_t entry;
      entry.passive_id = id;
      e->passive_table().emplace(0, entry);
    }
    const std::string said = release_entries(*e, log);
    EXPECT_EQ(e->condition_ids(), std::vector<std::int32_t>{changed_poison}) << log;
    EXPECT_EQ(said.find("is no longer poisoned."), std::string::npos) << said;
    battle->units.erase(e->id());
  }
}

// A hug that begins inside a use that warps its user takes the warp's destination away; one that
// begins inside a use without a warp changes nothing else.
TEST_F(ConditionChanges, AHugThatBeginsLeavesTheUsesWarpNoDestination) {
  const auto holder = enemy(race);
  const auto held = enemy(race);
  auto link = std::make_shared<hug_t>();
  link->first = holder->weak_unit();
  link->second = held->weak_unit();
  holder->hug = link;
  held->hugged = link;
  for (const std::int32_t warp : {0, 7}) {
    const auto action =
        act::action_t::make(act::user_t(*holder, 0, 0), warp, 0x3, sorvane::data::skill_record_t(), nullptr);
    apply_stat_changes(*action, *holder, {}, {condition_hug}, {}, false, 0);
    EXPECT_EQ(static_cast<bool>(action->warp), warp != 0);
    if (action->warp) {
      EXPECT_EQ(action->warp->destination, 0);
    }
  }
}

TEST_F(ConditionChanges, EndTextTimingsAndFlags) {
  const auto e = enemy(race);
  const struct {
    std::int32_t id;
    bool variant;
    CL_TIMING timing;
    bool flag;
  } cases[] = {{changed_poison, false, 0, false}, {0x24000004, false, 0, true}, {0x24000015, false, 2, false}};
  for (const auto& c : cases) {
    CL_TIMING timing = -1;
    bool flag = !c.flag;
    state_change_text(*e, c.id, c.variant, timing, flag);
    EXPECT_EQ(timing, c.timing) << std::hex << c.id;
    EXPECT_EQ(flag, c.flag) << std::hex << c.id;
  }
  CL_TIMING timing = 0;
  bool flag = false;
  EXPECT_TRUE(state_change_text(*e, 0x24000013, false, timing, flag).empty());
  EXPECT_TRUE(state_change_text(*e, 0x24009999, false, timing, flag).empty());
}

TEST_F(ConditionChanges, AiChanceDrawsOnlyBetweenZeroAndOne) {
  const auto e = enemy(race);
  ai_of(*e).chance_record = std::make_unique<chance_record_t>(make_chance_record(*e));
  const struct {
    double p;
    int draws;
  } cases[] = {{0.0, 0}, {1.0, 0}, {0.5, 1}, {-1.0, 0}, {2.0, 0}};
  for (const auto& c : cases) {
    auto expected = ai_of(*e).chance_record->stream;
    expected.discard(static_cast<std::uint64_t>(c.draws));
    auto drawn = expected;
    const bool result = ai_chance(*e, c.p);
    EXPECT_EQ(ai_of(*e).chance_record->stream.state(), expected.state()) << c.p;
    if (c.draws == 1) {
      EXPECT_EQ(result, c.p > drawn.low / 4294967296.0) << c.p;
    } else {
      EXPECT_EQ(result, c.p >= 1.0) << c.p;
    }
  }
}

TEST_F(ConditionChanges, ProximityStateByDistance) {
  battle->turn = 5;
  const struct {
    int player_x;
    std::int32_t expected;
  } cases[] = {{10, 2}, {11, 1}, {12, 1}, {14, 1}, {15, 2}};
  for (const auto& c : cases) {
    battle->units.clear();
    const auto e = battle_test::add_unit_of<enemy_unit_t>(*battle, race, 0x100, [](unit_make_t& m) {
      m.x = 10;
      m.z = 10;
    });
    e->has_passive_91 = true;
    battle_test::add_unit_of<player_unit_t>(*battle, data_test::player_id, 0x1, [&c](unit_make_t& m) {
      m.x = c.player_x;
      m.z = 10;
    });
    EXPECT_EQ(proximity_state(*e, false), c.expected) << c.player_x;
  }
  // Not watched: nothing.
  auto quiet = enemy(race);
  EXPECT_EQ(proximity_state(*quiet, true), 0);
}

TEST_F(ConditionChanges, HidingHoldsOneTokenAndShowingLetsItGo) {
  const auto e = enemy(race);
  e->has_passive_91 = true;
  act::order_list list;
  show_after_leave(*e, list, true, false);
  EXPECT_TRUE(list.empty());  // no token, nothing to show
  hide_near_player(*e, list, nullptr);
  hide_near_player(*e, list, nullptr);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(hidden_near_player(*e));
  std::weak_ptr<void> token = e->hide_node;
  show_after_leave(*e, list, true, false);
  EXPECT_EQ(list.size(), 4u);  // show, waited discard, discard
  EXPECT_FALSE(hidden_near_player(*e));
  EXPECT_FALSE(e->hide_node);
  list.clear();
  EXPECT_TRUE(token.expired());
}

}  // namespace
