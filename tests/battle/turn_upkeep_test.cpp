// The turn upkeep: the party's food and its speech, regeneration and starvation into the
// fractional-HP accumulator, DP within its cap and the skills its rise announces, the merge of
// announced skills, the passive-28 skip of the player's upkeep, the valet gauge and a valet that
// falls in its upkeep.
#include "battle/logic/turn_upkeep.h"

#include <gtest/gtest.h>

#include "battle/act/gauge_orders.h"
#include "battle/logic/hp_change.h"
#include "battle/logic/party_upkeep.h"
#include "battle/logic/records.h"
#include "battle/text/bt_text.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/party_resources.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "battle_fixture.h"
#include "data/deviltry.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "floor_fixture.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using namespace sorvane::battle::unit;

class TurnUpkeep : public battle_test::battle_test_t {
 protected:
  TurnUpkeep() { set_player(data_test::player_id); }
  std::shared_ptr<player_unit_t> add_player() {
    return battle_test::add_unit_of<player_unit_t>(*battle, data_test::player_id, 0x1);
  }
  static bool has_order(const act::order_list& list, const std::string& name) {
    for (const auto& order : list)
      if (order->describe().rfind(name, 0) == 0) return true;
    return false;
  }

  std::shared_ptr<system_t> battle = make();
};

TEST_F(TurnUpkeep, FoodSpentWithItsSpeech) {
  // A player whose record has lines to speak (flag 0x20): its hunger speech names their kind.
  constexpr std::int32_t speaking_player = 0x01000009;
  add_unit(data_test::unit(speaking_player, 0).set<std::uint8_t>(70, 0x20));
  set_player(speaking_player);
  const auto pc = battle_test::add_unit_of<player_unit_t>(*battle, speaking_player, 0x1);
  const struct {
    std::int32_t tp;
    bool speaks;
    const char* kind;
  } cases[] = {{21, true, "33"}, {11, true, "33"}, {1, true, "34"}, {15, false, ""}};
  for (const auto& c : cases) {
    set_player_tp(c.tp);
    battle->general_b = 190;  // one more turn's consumption (20) fills the meter
    act::order_list orders;
    hunger_step(*pc, orders);
    EXPECT_EQ(player_raw_tp(), c.tp - 1) << c.tp;
    EXPECT_EQ(battle->general_b, 0) << c.tp;
    EXPECT_TRUE(has_order(orders, "change_tp")) << c.tp;
    EXPECT_EQ(has_order(orders, "speak"), c.speaks) << c.tp;
    // The speech is the player's line of that kind (record id:kind).
    for (const auto& order : orders) {
      const std::string text = order->describe();
      if (text.rfind("speak", 0) != 0) continue;
      EXPECT_NE(text.find(std::to_string(speaking_player) + ":" + c.kind), std::string::npos) << text;
    }
  }
}

TEST_F(TurnUpkeep, RegenerationAccumulatesAndWholeHpComesOut) {
  const auto pc = add_player();
  pc->general = 0;
  regenerate(*pc, 100.0);
  EXPECT_EQ(pc->general, 9950);  // 0.995 HP at level 1
  hp_change_t first;
  take_accumulated_hp(*pc, first, true);
  EXPECT_EQ(first.total, 0);
  regenerate(*pc, 100.0);
  hp_change_t second;
  take_accumulated_hp(*pc, second, true);
  EXPECT_EQ(second.total, 1);  // the first whole HP on the second turn
  EXPECT_EQ(pc->general, 9900);
  EXPECT_TRUE(second.deltas.empty());
  // A drain clears what was gained first, and a whole loss is a change of kind 3.
  starve(*pc, 100.0, 3);
  EXPECT_EQ(pc->general, -15000);
  hp_change_t loss;
  take_accumulated_hp(*pc, loss, true);
  EXPECT_EQ(loss.total, -1);
  EXPECT_EQ(loss.kind, 3);
  EXPECT_EQ(loss.deltas, std::vector<std::int32_t>{-1});
}

TEST_F(TurnUpkeep, StarvingOnAMiasmaFloorDoesNotRegenerate) {
  const auto pc = add_player();
  battle->danger_flag = true;
  set_player_tp(0);
  pc->general = 0;
  act::order_list orders;
  hunger_step(*pc, orders);
  const double m = pc->max_hp();
  EXPECT_EQ(pc->general, static_cast<std::int32_t>(0.05 * m * -1000.0 * 3));
  EXPECT_EQ(battle->general_b, 0);
  // With food the floor still doubles starvation and regeneration stays off.
  set_player_tp(1);
  pc->general = 0;
  hunger_step(*pc, orders);
  EXPECT_EQ(pc->general, static_cast<std::int32_t>(0.05 * m * -1000.0 * 2));
}

TEST_F(TurnUpkeep, MergedSkillAnnouncements) {
  const struct {
    std::vector<std::int32_t> in;
    std::vector<std::int32_t> out;
  } cases[] = {
      {{0x12010011}, {0x12010016}},
      {{0x12010011, 0x12010014}, {0x12010016}},
      {{0x12010011, 0x12010099}, {0x12010011, 0x12010099}},
      {{0x12010013}, {0x12010019}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::int32_t> ids = c.in;
    merge_deviltry(ids);
    EXPECT_EQ(ids, c.out);
  }
}

TEST_F(TurnUpkeep, DpNeverAboveItsCap) {
  const auto pc = add_player();
  const std::int32_t cap = pc->party_count_value();
  set_player_dp(cap + 3);
  act::order_list orders;
  dp_step(*pc, orders);
  EXPECT_EQ(player_raw_dp(), cap);
  EXPECT_TRUE(has_order(orders, "change_dp"));
  orders.clear();
  dp_step(*pc, orders);
  EXPECT_EQ(player_raw_dp(), cap);
  EXPECT_TRUE(orders.empty());
}

// The DP step announces the deviltry skills its rise makes usable: a threshold of 0 is none, so such
// a skill was usable before and is not announced, even while the stored DP stood below 0.
TEST_F(TurnUpkeep, TheDpStepAnnouncesOnlyTheSkillsItsRiseMakesUsable) {
  // A second deviltry skill, out of reach, gives the DP its cap of 5.
  constexpr std::int32_t granted = 0x10000700, ceiling = 0x10000701;
  const auto pc = add_player();
  sorvane::battle::bt_text_reset();
  put("btText", vdlc::compile(R"(document { "2": { "182": "A skill is ready." } })"));
  const struct {
    std::int32_t dp_before;
    std::int16_t threshold;
    bool announced;
  } cases[] = {{-1, 0, false}, {0, 0, false}, {0, 1, true}, {-1, 1, true}, {-1, 2, false}, {1, 2, true}};
  for (const auto& c : cases) {
    put_table("btSkill", 84,
              {data_test::record_t(84, granted).set<std::int16_t>(6, c.threshold),
               data_test::record_t(84, ceiling).set<std::int16_t>(6, 5)});
    put_table("btDeviltry", 20,
              {data_test::record_t(20, granted).set<std::int32_t>(8, granted),
               data_test::record_t(20, ceiling).set<std::int32_t>(8, ceiling)});
    // Only the two changed tables are read again: the unit keeps its view of the unit table.
    sorvane::data::record_table(sorvane::data::table_id::skill).discard();
    sorvane::data::record_table(sorvane::data::table_id::deviltry).discard();
    sorvane::data::clear_deviltry_cache();
    ASSERT_EQ(pc->party_count_value(), 5);
    set_player_dp(c.dp_before);
    act::order_list orders;
    dp_step(*pc, orders);
    EXPECT_EQ(has_order(orders, "log"), c.announced) << c.dp_before << " " << c.threshold;
  }
  sorvane::battle::bt_text_reset();
}

TEST_F(TurnUpkeep, Passive28SkipsOneUpkeep) {
  const auto pc = add_player();
  log_of(*pc).passive28_count.set(*pc, -1);
  // Without passive 28 in force the count stays and the upkeep is skipped.
  begin_player_turn(*battle);
  EXPECT_EQ(log_of(*pc).passive28_count, -1);
  EXPECT_FALSE(log_of(*pc).had_turn);
  log_of(*pc).passive28_count.set(*pc, 0);
  begin_player_turn(*battle);
  EXPECT_TRUE(log_of(*pc).had_turn);
  EXPECT_TRUE(battle->first_a);
  EXPECT_TRUE(battle->first_b);
}

// The gauge grows to its limit only with a valet in the slot; every upkeep tells the cockpit, and
// the order names the slot's valet: none for an empty or a blocked slot, so that it shows nothing.
TEST_F(TurnUpkeep, ValetGaugeGrowsToItsLimitAndIsShownWithOrWithoutAValet) {
  const auto pc = add_player();
  const struct {
    const char* name;
    std::int32_t valet;
    std::int32_t gauge;
    std::int32_t named;
  } cases[] = {
      {"a valet", data_test::valet_a, 511, data_test::valet_a}, {"no valet", 0, 509, 0}, {"blocked", 0xFFFFFF, 509, 0}};
  for (const auto& c : cases) {
    sorvane::data::dung2_t::valet_slot_t& slot = sorvane::data::current_valet_slot();
    slot.id = c.valet;
    slot.set_gauge(509);
    for (int turn = 0; turn < 4; ++turn) {
      std::shared_ptr<act::change_valet_turn_t> order;
      for (const auto& o : begin_player_turn(*battle))
        if (auto found = std::dynamic_pointer_cast<act::change_valet_turn_t>(o)) order = found;
      ASSERT_TRUE(order) << c.name;
      EXPECT_EQ(order->valet, c.named) << c.name;
    }
    EXPECT_EQ(slot.gauge_value(), c.gauge) << c.name;
  }
}

// The end of the loss countdown: its line is bound to the cause, and to no unit without one.
TEST_F(TurnUpkeep, TheLossCountdownsLineIsBoundToItsCauseOnly) {
  const auto pc = add_player();
  const auto enemy = battle_test::add_unit_of<enemy_unit_t>(*battle, battle_test::race, 0x100);
  const struct {
    const unit_t* cause;
    std::int32_t bound;
  } cases[] = {{nullptr, 0}, {enemy.get(), enemy->id()}};
  for (const auto& c : cases) {
    battle->general.loss = std::make_unique<loss_record_t>(loss_record_t{1});
    act::order_list orders;
    count_down_loss(*pc, orders, c.cause);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[1]->describe().rfind("log [" + std::to_string(c.bound) + "]", 0), 0u) << orders[1]->describe();
  }
}

TEST_F(TurnUpkeep, TenPlayerTurnsWithTheDefaults) {
  const auto pc = add_player();
  set_player_tp(1);
  pc->set_hp(10.0, false);
  const double m = pc->max_hp();
  for (int turn = 0; turn < 10; ++turn) begin_player_turn(*battle);
  const auto applied = static_cast<std::int32_t>(pc->hp() - 10.0);
  // The first upkeep of a unit placed on the floor neither eats nor regenerates: nine turns of
  // consumption (20 each) leave the meter short of 200, and nine turns of regeneration (9950 units
  // of 1/10000 HP for each 100 HP of maximum at level 1) come out as whole HP.
  EXPECT_EQ(player_raw_tp(), 1);
  EXPECT_EQ(battle->general_b, 180);
  const auto per_turn = static_cast<std::int32_t>(0.5 * 199.0 * m);
  EXPECT_EQ(applied, 9 * per_turn / 10000);
  EXPECT_EQ(pc->general, 9 * per_turn % 10000);
  EXPECT_EQ(player_raw_dp(), std::min(9, pc->party_count_value()));
  act::order_list orders = begin_player_turn(*battle);
  EXPECT_EQ(player_raw_tp(), 0);
  EXPECT_TRUE(has_order(orders, "speak"));
}

// A valet that falls of its own upkeep (here the whole HP it owes in its accumulator) departs and
// is hidden; it is no defeat of the enemy side: no reward, no kill record of its kind.
TEST_F(TurnUpkeep, AValetThatFallsInItsUpkeepIsHiddenWithoutASettlement) {
  add_player();
  const auto valet = battle_test::add_unit_of<unit::valet_unit_t>(*battle, data_test::valet_a, 0x2);
  valet->set_hp(5.0, false);
  ai_of(*valet).had_turn = true;
  set_player_tp(0);              // no regeneration to clear the debt
  valet->general = -10000 * 50;  // 50 HP owed
  sorvane::data::defeated_kinds().get_mutable().clear();
  battle->reward_flag = false;
  act::order_list orders;
  valet_upkeep(*valet, orders, nullptr, false);
  EXPECT_LT(valet->hp(), 1.0);
  EXPECT_EQ(battle->find_unit(valet->id()), nullptr);
  EXPECT_FALSE(battle->reward_flag);
  EXPECT_EQ(sorvane::data::defeated_kinds().get().count(valet->record_id()), 0u);
  EXPECT_TRUE(has_order(orders, "dead_to_hide"));
}

// An enemy with passive 84 (chance 0.5 at offset 36) in room 1 draws its disguise chance only while
// neither the player nor a valet sees it in its room (the player's sight: its move rate).
TEST_F(TurnUpkeep, AnEnemySeenInItsRoomDoesNotTryToDisguise) {
  constexpr std::int32_t mimic = 0x01000230;
  add_unit(data_test::unit(mimic, 2));
  put_passives({data_test::passive(mimic, 1, 84).set<float>(36, 0.5f)});
  battle_test::put_floor(*battle, {{"##########", "#111#2222#", "#111#2222#", "#111#2222#", "##########"}, {}});
  const struct {
    const char* name;
    int player_x;
    bool seen;
  } cases[] = {{"the player in the room", 1, true}, {"the player in another room", 7, false}};
  for (const auto& c : cases) {
    battle->units.clear();
    const auto e = battle_test::add_unit_of<unit::enemy_unit_t>(*battle, mimic, 0x100, [](unit_make_t& m) {
      m.x = 2;
      m.z = 2;
    });
    battle_test::add_unit_of<player_unit_t>(*battle, data_test::player_id, 0x1, [&c](unit_make_t& m) {
      m.x = c.player_x;
      m.z = 2;
    });
    ASSERT_TRUE(e->has_passive(84)) << c.name;
    act::order_list orders;
    try_disguise(*e, orders, nullptr);
    EXPECT_EQ(ai_of(*e).gauge_stream == nullptr, c.seen) << c.name;
    // The draw comes from the unit's gauge stream: its own stream three steps on, then one draw.
    sorvane::Xorshift::xorshift_t<64> expected(e->seeds);
    expected.discard(4);
    if (!c.seen) {
      EXPECT_EQ(ai_of(*e).gauge_stream->state(), expected.state()) << c.name;
    }
  }
}

}  // namespace
