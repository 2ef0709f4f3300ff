// The gauge, level and look orders on the battle's recording interface over a hand-stepped core:
// the HP gauges of the player, a valet and another unit with the footer and the pop-up that shows
// only a change that is not 0; the TP, DP and valet-turn gauges; the level picture, gauge and
// level-up effect with the footer beside; the new look at once or animated, also while fading; and
// a range effect on one unit after its delay.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/act/gauge_orders.h"
#include "battle/act/order_run.h"
#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"
#include "present_bench.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::act;
using lines_t = std::vector<std::string>;

constexpr std::int32_t kind = 0x01000500;
constexpr std::uint32_t player_side = 0x1, valet_side = 0x2, enemy_side = 0x100;

class GaugeOrders : public battle_test::battle_test_t {
 protected:
  // The battle member is built before this body runs; the tests create their units later, when the
  // kind is known.
  GaugeOrders() { add_unit(data_test::unit(kind, 2)); }

  std::shared_ptr<unit::enemy_unit_t> unit_of(std::uint32_t side) {
    auto e = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, kind, side));
    // This position comes back in the logged pop-ups as "2 3 3 4": x and z, then each plus one.
    e->x = 2;
    e->z = 3;
    battle->insert_unit(e);
    return e;
  }

  // The timeline of the order run free of any unit, on a fresh bench.
  static lines_t played(const std::shared_ptr<order_t>& order, std::set<std::int32_t> fading = {}) {
    // A new bench for each call starts the clock at 0.00 with an empty timeline, so cases cannot
    // see each other's lines.
    battle_test::present_bench_t b;
    // Has to be set before the orders run, since they may start at time 0 and look at who is
    // fading.
    b.ui.fading = std::move(fading);
    run_orders(b.ui, {order});
    // Long enough for the longest delay used with this helper, 1.0 second.
    b.run_for(1.5);
    return b.actors.timeline;
  }

  std::shared_ptr<system_t> battle = make();
};

// The gauge depends on the side: the player and a valet have one, another unit gets the footer
// alone. The pop-up shows the second value of the change minus the first, not the amount asked
// for: from 55 to 60 it shows 5 although 20 was asked, and from 0 to 0 nothing pops up.
TEST_F(GaugeOrders, AnHpChangeMovesTheGaugesOfItsSideAndPopsUpOnlyAChangeThatShows) {
  const auto player = unit_of(player_side), valet = unit_of(valet_side), enemy = unit_of(enemy_side);
  const std::string p = std::to_string(player->id()), v = std::to_string(valet->id()), e = std::to_string(enemy->id());
  struct hp_case_t {
    const char* what;
    std::shared_ptr<unit::enemy_unit_t> unit;
    // In order: the HP before, the HP after, the maximum and the amount asked for. The last number
    // is passed on to the footer, where it follows the unit's id.
    stat_change_t change;
    bool pop;
    double delay;
    lines_t expected;
  };
  const hp_case_t cases[] = {
      {"the player: its gauge and the footer",
       player,
       {50, 40, 60, -10, false, 0},
       false,
       0.0,
       {"0.00 primary change_pc_hp 40 60 0", "0.00 primary footer_hp " + p + " 0 40 60"}},
      {"a valet, after the delay, with the pop-up",
       valet,
       {50, 40, 60, -10, false, 1},
       true,
       0.3,
       {"0.30 primary change_valet_hp " + v + " 40 60 0", "0.30 primary footer_hp " + v + " 1 40 60",
        "0.30 primary hp_effect 2 3 3 4 " + v + " 1 -10"}},
      {"neither player nor valet: the footer only",
       enemy,
       {50, 40, 60, -10, false, 0},
       false,
       0.0,
       {"0.00 primary footer_hp " + e + " 0 40 60"}},
      {"a pop-up asked for, but the change took nothing: no pop-up",
       enemy,
       {0, 0, 60, -10, true, 0},
       true,
       0.0,
       {"0.00 primary footer_hp " + e + " 0 0 60"}},
      {"a gain limited to the room left",
       enemy,
       {55, 60, 60, 20, true, 0},
       true,
       0.0,
       {"0.00 primary footer_hp " + e + " 0 60 60", "0.00 primary hp_effect 2 3 3 4 " + e + " 0 5"}},
  };
  for (const hp_case_t& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(played(new_change_hp_t({}, *c.unit, c.change, c.pop, c.delay)), c.expected);
  }
}

TEST_F(GaugeOrders, APopUpShowsTheEffectiveChangeAfterItsDelay) {
  const auto enemy = unit_of(enemy_side);
  const std::string e = std::to_string(enemy->id());
  // The amount is again the second value minus the first, -7 here, although the fourth value is 0.
  // The flag given to the order is logged just before the amount.
  EXPECT_EQ(played(new_pop_hp_t({}, *enemy, {0, -7, -7, 0, false, 0}, true, 0.0)),
            (lines_t{"0.00 primary hp_effect 2 3 3 4 " + e + " 1 -7"}));
  EXPECT_EQ(played(new_pop_hp_t({}, *enemy, {0, 4, 4, 0, false, 0}, false, 0.2)),
            (lines_t{"0.20 primary hp_effect 2 3 3 4 " + e + " 0 4"}));
}

TEST_F(GaugeOrders, TheSmallGaugesPassTheirValues) {
  struct gauge_case_t {
    const char* what;
    std::shared_ptr<order_t> order;
    lines_t expected;
  };
  // The TP order is logged on the secondary driver, the others on the primary one. The valet's id
  // 0x01000002 is printed in decimal as 16777218. With a valet id of 0 the timeline must stay
  // empty.
  const gauge_case_t cases[] = {
      {"TP", std::make_shared<change_tp_t>(0, 9, 30, 100), {"0.00 secondary change_tp 9 30 100"}},
      {"DP", new_change_dp_t(unit_ids{}, 4), {"0.00 primary change_dp 4 0"}},
      {"a valet's turn gauge",
       new_change_valet_turn_t({}, 0x01000002, 2, 5),
       {"0.00 primary change_valet_turn 16777218 2 5"}},
      {"valet 0: nothing", new_change_valet_turn_t({}, 0, 2, 5), {}},
  };
  for (const gauge_case_t& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(played(c.order), c.expected);
  }
}

TEST_F(GaugeOrders, ALevelChangeShowsPictureThenGaugeThenEffectWithTheFooterBeside) {
  const auto player = unit_of(player_side), valet = unit_of(valet_side), enemy = unit_of(enemy_side);
  const std::string p = std::to_string(player->id()), v = std::to_string(valet->id()), e = std::to_string(enemy->id());
  // Uses its own bench because played() runs straight through and cannot stop while a command is
  // held.
  battle_test::present_bench_t b;
  // Keeps the level picture from finishing until it is released, which makes visible what waits
  // for it.
  b.actors.hold = {"change_pc_level"};
  run_orders(b.ui, {new_change_lv_t({}, *player, 4, 30, 40, 0, true, 1)});
  b.run_for(0.2);
  // The footer does not wait for the level picture; the gauge and the effect do.
  EXPECT_EQ(b.actors.timeline, (lines_t{"0.00 primary change_pc_level 4", "0.00 primary footer_hp " + p + " 0 30 40"}));
  // Released at 0.20 on the bench's clock, so the gauge and the effect that waited are both
  // stamped 0.20.
  b.actors.release("change_pc_level");
  b.run_for(0.1);
  EXPECT_EQ(b.actors.timeline,
            (lines_t{"0.00 primary change_pc_level 4", "0.00 primary footer_hp " + p + " 0 30 40",
                     "0.20 primary change_pc_hp 30 40 0", "0.20 primary levelup_effect 2 3 3 4 " + p + " 0 1"}));

  // Nothing is held here, so the lines share the time 0.00 and their order alone shows the
  // sequence. The order is made with false where the player's had true, and no level-up effect
  // follows.
  EXPECT_EQ(played(new_change_lv_t({}, *valet, 3, 20, 25, 1, false, 0)),
            (lines_t{"0.00 primary change_valet_level " + v + " 3", "0.00 primary change_valet_hp " + v + " 20 25 0",
                     "0.00 primary footer_hp " + v + " 1 20 25"}));
  // A unit that is neither player nor valet has no level picture and no gauge, so the footer is
  // all that remains.
  EXPECT_EQ(played(new_change_lv_t({}, *enemy, 3, 20, 25, 0, false, 2)),
            (lines_t{"0.00 primary footer_hp " + e + " 0 20 25"}));
}

TEST_F(GaugeOrders, ANewLookIsAnimatedUnlessAskedAtOnceOrTheActorFadesWithoutAnimate) {
  const auto enemy = unit_of(enemy_side);
  const std::string e = std::to_string(enemy->id());
  const lines_t direct{"0.00 primary modify_actor " + e + " 7 1.5 1 3", "0.00 primary footer " + e + " Fox"};
  // The four range effects and the sound start together; the look and the footer change half a
  // second later.
  const lines_t animated{"0.00 primary range_effect_one 40 " + e, "0.00 primary range_effect_one 41 " + e,
                         "0.00 primary range_effect_one 42 " + e, "0.00 primary range_effect_one 43 " + e,
                         "0.00 primary play_se sc112 1",          "0.50 primary modify_actor " + e + " 7 1.5 1 3",
                         "0.50 primary footer " + e + " Fox"};
  struct look_case_t {
    const char* what;
    // Immediate wins over animate. The animate flag makes a difference only for a fading actor
    // that is not asked at once: without it the look changes directly, with it the whole sequence
    // plays. An actor that is not fading is animated even when the flag is false.
    bool animate, immediate, fading;
    lines_t expected;
  };
  const look_case_t cases[] = {
      {"animated", false, false, false, animated},
      {"at once", true, true, false, direct},
      {"fading without animate: at once", false, false, true, direct},
      {"fading with animate: the whole sequence", true, false, true, animated},
  };
  for (const look_case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const auto order =
        std::make_shared<modify_actor_t>(binding_t::free(), *enemy, c.animate, modify_actor_t::look_t{7, 1.5f, true, 3},
                                         c.immediate, footer_value_t{"Fox", 0, 0, 0});
    // The fading set holds the enemy's own id, since fading is looked up by unit.
    EXPECT_EQ(played(order, c.fading ? std::set<std::int32_t>{enemy->id()} : std::set<std::int32_t>{}), c.expected);
  }
  // Without a text the footer shows the gauge.
  const auto gauge = std::make_shared<modify_actor_t>(
      binding_t::free(), *enemy, false, modify_actor_t::look_t{7, 1.5f, false, 0}, true, footer_value_t{"", 12, 20, 1});
  // With an empty text the footer gets the HP values instead: 12 of 20, with the trailing 1 logged
  // right after the id.
  EXPECT_EQ(played(gauge),
            (lines_t{"0.00 primary modify_actor " + e + " 7 1.5 0 0", "0.00 primary footer_hp " + e + " 1 12 20"}));
}

TEST_F(GaugeOrders, ARangeEffectOnOneUnitAfterItsDelay) {
  // The unit's id 9 is logged, while the four numbers beside it do not appear in the line.
  EXPECT_EQ(played(new_singly_od_for(0, 345, {9, {1, 2, 3, 4}}, 0)), (lines_t{"0.00 primary range_effect_one 345 9"}));
  EXPECT_EQ(played(new_singly_od({}, 345, {9, {1, 2, 3, 4}})), (lines_t{"0.00 primary range_effect_one 345 9"}));
  const auto delayed = new_singly_od_for(0, 345, {9, {1, 2, 3, 4}}, 1);
  // Checks the stored delay apart from the timeline, so a failure tells a wrong delay from a wrong
  // start.
  EXPECT_EQ(delayed->delay, 1.0);
  EXPECT_EQ(played(delayed), (lines_t{"1.00 primary range_effect_one 345 9"}));
}

}  // namespace
