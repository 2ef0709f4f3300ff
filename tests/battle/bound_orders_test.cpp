// The orders bound to units on the battle's recording interface over a hand-stepped core: what each
// class pushes and whether it runs beside its units' chains or extends them; the makers' forms and
// flags; empty discards, delayed discards, expired hides, the unhug before the unit's next order,
// the mirror image without a run, the enemy phase's barrier after a warp, a unit's entry; and the
// marker flush that remembers what it sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/act/bound_orders.h"
#include "battle/act/marker_orders.h"
#include "battle/act/order_run.h"
#include "battle/act/rule_orders.h"
#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"
#include "present_bench.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::act;
using lines_t = std::vector<std::string>;

// The recorded speech lines print this value in decimal, so 0x01000400 appears below as 16778240.
// The same number serves as the id of the fixture's one added unit record and as the kind of each
// unit that unit_at makes.
constexpr std::int32_t kind = 0x01000400;
constexpr std::uint32_t enemy_side = 0x100;

// The battle only supplies units that orders can point at. The orders themselves run on a separate
// bench with its own drivers and timeline, so nothing a test runs there shows up in the battle.
class BoundOrders : public battle_test::battle_test_t {
 protected:
  // This body runs after the member initializer of battle, so the battle already exists when the
  // record is added. The record has to be in place before the first unit_at call, which makes a
  // unit of that kind.
  BoundOrders() { add_unit(data_test::unit(kind, 2).set<std::int32_t>(0, kind)); }

  // Makes an enemy on the given cell and returns it shared with the battle. The coordinates are
  // set before insert_unit, so the battle receives the unit already in its place, and tests read
  // the id only after the insertion.
  std::shared_ptr<unit::enemy_unit_t> unit_at(int x, int z) {
    auto e = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, kind, enemy_side));
    e->x = x;
    e->z = z;
    battle->insert_unit(e);
    return e;
  }

  // The timeline of the orders run on a fresh bench over `seconds`.
  static lines_t played(const order_list& orders, double seconds = 1.0) {
    // A new bench for each call restarts the time at 0.00 and leaves no chain from an earlier
    // case. The default of one second is enough for the longest delay in the table, the log line
    // at 0.40.
    battle_test::present_bench_t b;
    run_orders(b.ui, orders);
    b.run_for(seconds);
    return b.actors.timeline;
  }

  std::shared_ptr<system_t> battle = make();
};

// A waited order of a unit starts in the secondary driver once its units' earlier commands ended
// (the token of that wait is released by a "discard").
TEST_F(BoundOrders, EachClassPushesItsCommandsBehindWhereItStarts) {
  action_serial() = 0;  // the serial a log line keeps when it is made
  const auto watched = std::make_shared<int>(0);
  // The temporary shared_ptr is the only owner and dies at the end of this statement, so gone is
  // already expired when the cases are built. watched stays owned by the test, so entries made
  // from it remain live.
  const auto gone = std::weak_ptr<int>(std::make_shared<int>(0));
  const auto foe = unit_at(5, 6);
  const std::string f = std::to_string(foe->id());
  struct step_case_t {
    const char* what;
    std::shared_ptr<order_t> order;
    lines_t expected;
  };
  // An expected line reads time, driver, command, arguments. The waited discard with a delay of
  // 0.3 gives two lines: at 0.00 the release of its wait token, at 0.30 the discard of its one
  // object. Ids print in decimal, so 0x24000001 becomes 603979777, and the marker units {4, 2}
  // come out in ascending order as 2,4. Among the hides, 7 and 9 appear while the expired 8 leaves
  // no line.
  const step_case_t cases[] = {
      {"discard: the objects released", new_discard_t_units({}, {watched}), {"0.00 primary discard_list 1"}},
      {"waited discard: after its delay",
       std::make_shared<waited_discard_t>(9, watched, 0.3),
       {"0.00 secondary discard", "0.30 secondary discard_list 1"}},
      {"scope", new_scope_t_for(9, 3, watched, true), {"0.00 secondary discard", "0.00 secondary scope 3 1"}},
      {"hide", make_hide_t_plain(9, 9, {watched, true, false, -1}), {"0.00 primary hide_actor 9 1 0 -1"}},
      {"show",
       make_show_t(9, 9, {watched, false, true, 2}),
       {"0.00 secondary discard", "0.00 secondary show_actor 9 0 1 2"}},
      {"hides: expired entries skipped, the flag handed on",
       new_hides_t_units({}, {{7, watched}, {8, gone}, {9, watched}}, true),
       {"0.00 secondary hide_actor 7 1 0 -1", "0.00 secondary hide_actor 9 1 0 -1"}},
      {"marker", new_marker_t_units({}, {4, 2}), {"0.00 primary marker 2,4"}},
      {"marker blind", new_marker_blind_t_units_waited({}, true), {"0.00 secondary marker_blind 1"}},
      {"marker mode, then the update",
       new_upd_marker_t(unit_ids{}, 6),
       {"0.00 primary set_marker_mode 6", "0.00 primary update_marker"}},
      {"end of a hug: placed, turned, unhugged",
       std::make_shared<end_hug_t>(binding_t::free(), 9, sorvane::horizontal_t<int>{3, 4}, 6),
       {"0.00 primary locate_actor 9 3,4", "0.00 primary turn_actor 9 6 0 0", "0.00 primary end_hug 9"}},
      {"speech", new_speak_t({}, {{0x01000400, 0, 12}}), {"0.00 primary speak_subject 16778240 0 12 0"}},
      {"sound and speech",
       new_se_speak_t({}, 9, {{0x01000400, 0, 3}}, "sb024"),
       {"0.00 primary play_se_text sb024 1", "0.00 primary speak_subject 16778240 0 3 0"}},
      {"a sound only: no speech", std::make_shared<se_speak_t>(9, "sc016"), {"0.00 primary play_se_text sc016 1"}},
      {"erased actor", new_del_unit_actor_t(unit_ids{}, 9), {"0.00 primary erase_actor 9"}},
      {"footer", new_footer_t({}, 9, "Slime"), {"0.00 primary footer 9 Slime"}},
      {"condition icons",
       new_actor_condition_t({}, 9, {0x24000001, 0x24000002}, {{95, 0.5f}}),
       {"0.00 primary actor_condition 9 603979777,603979778 1"}},
      {"aura", new_change_aura_t({}, 9, {2, 1.5f}, true), {"0.00 primary change_aura 9 2 1.5 1"}},
      {"flash: effect kind 25", new_flash_unit_t(9), {"0.00 primary flash_unit 25 9"}},
      {"alert", new_show_alert_t(0, true), {"0.00 secondary show_alert 1"}},
      {"loss: not at once", new_show_loss_t(0, true), {"0.00 secondary show_loss 1 0"}},
      {"log line after its delay", new_log_t_delayed({}, "line", 0.4), {"0.40 primary show_log 0 line -"}},
      {"mirror image: its sound and effect 46 over the copied unit",
       new_mirror_t({}, *foe),
       {"0.00 primary play_se ef906 1", "0.00 primary range_effect_one 46 " + f}},
  };
  // Each order runs as a list of one, so no earlier order can delay it, and the driver named in
  // its lines follows from its own form alone.
  for (const step_case_t& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(played({c.order}), c.expected);
  }
}

// The description shows the form of an order: "first" extends its units' chain, "second" waits for
// it and runs beside it, and no word means neither. The unsuffixed makers differ in their default:
// new_discard_t and new_marker_t give "first", new_hides_t and make_hide_t give "second". Check
// the expected text before swapping one maker for another.
TEST_F(BoundOrders, MakersGiveTheirFormsAndFlags) {
  const auto held = std::make_shared<int>(0);
  order_list list;
  // A binding to one unit prints as [3], a binding to a list of units as [0|3,4].
  list.push_back(new_on_enemy_t({3, 4}));
  list.push_back(new_on_enemy_t_for(3, 0));
  list.push_back(new_discard_t(3, {held}));
  list.push_back(new_discard_t_waited(3, {held}));
  list.push_back(new_discard_t_units({3, 4}, {held}));
  // An empty list of entries prints as nothing between two spaces, which is why the expected hides
  // lines have a double space before the flag 0.
  list.push_back(new_hides_t(3, {}, false));
  list.push_back(new_hides_t_chained(3, {}, false));
  list.push_back(new_hides_t_plain(3, {}, false));
  list.push_back(new_hides_t_units_chained({3, 4}, {}, false));
  list.push_back(new_marker_t(3, {5}));
  list.push_back(new_marker_t_waited(3, {5}));
  list.push_back(new_marker_t_units_waited({3, 4}, {5}));
  list.push_back(new_marker_blind_t(3, true));
  list.push_back(new_marker_blind_t_units({3, 4}, false));
  list.push_back(make_hide_t(3, 5, {}));
  list.push_back(new_se_speak_t_for(3, 5, {}, "x"));
  list.push_back(new_del_unit_actor_t_for(3, 5));
  list.push_back(make_del_unit_actor_t(3, 5));
  list.push_back(new_footer_t_for(3, 5, "y"));
  // A list of one unit keeps the list form, so this prints [0|3] and not [3].
  list.push_back(new_log_t_waited({3}, "w"));
  list.push_back(new_log_t_for_delayed(3, "d", 0.5));
  list.push_back(make_log_t(3, "m", {}));
  // The trailing 2 is the delay and prints as "after 2"; the 0 in second place does not appear in
  // the description.
  list.push_back(new_log_t_for(3, 0, "t", 2));
  // With two leading units, 3 and 4 become the bound list and 5 is the actor. Unlike the one-unit
  // call above, this form carries neither flag.
  list.push_back(new_footer_t_for(3, 4, 5, "pair"));
  EXPECT_EQ(describe_orders(list),
            "on_enemy [0|3,4]\n"
            "on_enemy [3] second\n"
            "discard [3] first 1\n"
            "discard [3] second 1\n"
            "discard [0|3,4] first 1\n"
            "hides [3] second  0\n"
            "hides [3] first  0\n"
            "hides [3]  0\n"
            "hides [0|3,4] first  0\n"
            "marker [3] first 5\n"
            "marker [3] second 5\n"
            "marker [0|3,4] second 5\n"
            "marker_blind [3] first 1\n"
            "marker_blind [0|3,4] first 0\n"
            "hide [3] second 5\n"
            "se_speak [3] second 5 x\n"
            "del_unit_actor [3] second 5\n"
            "del_unit_actor [3] 5\n"
            "footer [3] second 5 y\n"
            "log [0|3] second w\n"
            "log [3] second after 0.5 d\n"
            "log [3] m\n"
            "log [3] second after 2 t\n"
            "footer [0|3,4] 5 pair\n");
}

TEST_F(BoundOrders, AnEmptyDiscardTouchesNoChainAndAWaitedOneOfNoDelayIsAPlainOne) {
  const auto held = std::make_shared<int>(0);
  battle_test::present_bench_t b;
  run_context_t context(&b.ui);
  const auto empty = new_discard_t(3, {});
  EXPECT_FALSE(empty->is_needed());
  // execute is called although is_needed is false, because the order has to leave the context
  // untouched by itself and not rely on its caller to skip it.
  empty->execute(context);
  EXPECT_TRUE(context.last_nodes.empty());  // a chained order that ran records its end
  b.run_for(0.2);
  EXPECT_TRUE(b.actors.timeline.empty());

  // Whole timelines are compared, so the order without a delay must match the plain waited one in
  // driver, time and number of lines, including the release of the wait token.
  EXPECT_EQ(played({std::make_shared<waited_discard_t>(3, held, 0.0)}), played({new_discard_t_waited(3, {held})}));
}

TEST_F(BoundOrders, AHidesOrderWhoseEntriesAllExpiredReturnsThePriorPosition) {
  battle_test::present_bench_t b;
  // A wait of no length serves as a distinct node, so the comparison below can tell by identity
  // whether the step returned the prior position or built something new.
  const position_t prior = b.ui.wait_time(0.0);
  position_t result;
  // Both ways of being expired are covered: a weak_ptr that never had an object, and one whose
  // object is already destroyed.
  hides_t order(binding_t::free(), 0, {{7, std::weak_ptr<int>()}, {8, std::weak_ptr<int>(std::make_shared<int>(0))}},
                false);
  order.step(result, b.ui, prior);
  EXPECT_EQ(result, prior);
  // The returned position is also run, which shows that the step has not attached a hide to it on
  // the side.
  sorvane::driver::push(b.impl.primary, std::static_pointer_cast<sorvane::driver::node_t>(prior));
  b.run_for(0.1);
  EXPECT_TRUE(b.actors.timeline.empty());
}

TEST_F(BoundOrders, TheUnitsNextOrderComesAfterTheUnhug) {
  battle_test::present_bench_t b;
  // A held command does not finish until it is released, so the chain of unit 9 stops at the unhug
  // for as long as the test wants.
  b.actors.hold = {"end_hug"};
  order_list list{std::make_shared<end_hug_t>(binding_t::of(9), 9, sorvane::horizontal_t<int>{1, 2}, 3),
                  new_footer_t_for(9, 9, "after")};
  list[0]->describe();
  std::static_pointer_cast<toppable_t>(list[0])->flags = toppable_t::chained;
  // new_footer_t_for makes a waited order, as the table of makers shows. Setting the flag to
  // chained puts the footer in the same chain as the unhug, and so on the primary driver.
  std::static_pointer_cast<toppable_t>(list[1])->flags = toppable_t::chained;
  run_orders(b.ui, list);
  b.run_for(0.2);
  // After 0.2 seconds the footer is still missing: the unhug has started but not ended, and
  // starting is not enough to let the next order through.
  EXPECT_EQ(b.actors.timeline,
            (lines_t{"0.00 primary locate_actor 9 1,2", "0.00 primary turn_actor 9 3 0 0", "0.00 primary end_hug 9"}));
  b.actors.release("end_hug");
  b.run_for(0.1);
  // The first run ended at 0.20, so this stamp means that the footer starts as soon as the unhug
  // is released, with no further wait.
  EXPECT_EQ(b.actors.timeline.back(), "0.20 primary footer 9 after");
}

TEST_F(BoundOrders, AMirrorImageWithoutARunPlaysAndWaitsHalfASecond) {
  const auto foe = unit_at(2, 2);
  battle_test::present_bench_t b;
  // The order is stepped directly, without a run context. It must therefore get by without the
  // context fields that the next test checks.
  mirror_t order({}, *foe);
  position_t result;
  const position_t prior = b.impl.primary;
  order.step(result, b.ui, prior);
  // The footer is pushed behind the position that step returned, so its time of 0.50 measures the
  // wait that the mirror image adds.
  sorvane::driver::push(result, b.ui.footer(0, "on"));
  b.run_for(1.0);
  const std::string f = std::to_string(foe->id());
  EXPECT_EQ(b.actors.timeline, (lines_t{"0.00 primary play_se ef906 1", "0.00 primary range_effect_one 46 " + f,
                                        "0.50 primary footer 0 on"}));
}

TEST_F(BoundOrders, AMirrorImageMakesTheNextBeginJoinOnThePrimaryDriver) {
  const auto foe = unit_at(2, 2);
  battle_test::present_bench_t b;
  run_context_t context(&b.ui);
  // These fields start with values other than zero or empty, so that the checks below prove that
  // execute cleared them.
  context.busy_kind = 2;
  context.chain_key = 5;
  context.moved_units = {3};
  new_mirror_t({3}, *foe)->execute(context);
  EXPECT_EQ(context.busy_kind, 0);
  EXPECT_EQ(context.chain_key, 0);
  // The forced unit is the one that was copied, not unit 3, to which the order is bound.
  EXPECT_EQ(context.force_primary, foe->id());
  EXPECT_TRUE(context.moved_units.empty());
  EXPECT_EQ(context.last_nodes.count(3), 1u);  // chained: the unit's chain goes on after the wait
}

TEST_F(BoundOrders, TheEnemyPhaseWaitsForTheBarrierOnlyAfterAWarp) {
  battle_test::present_bench_t b;
  struct enemy_case_t {
    const char* what;
    bool warped, barrier;
    bool waits;
  };
  // Only the last row has both conditions. The first row shows that a barrier alone is ignored,
  // the second that a warp with no barrier has nothing to wait for.
  const enemy_case_t cases[] = {{"no warp", false, true, false},
                                {"a warp without a barrier", true, false, false},
                                {"a warp and a barrier", true, true, true}};
  for (const enemy_case_t& c : cases) {
    SCOPED_TRACE(c.what);
    run_context_t context(&b.ui);
    context.warped = c.warped;
    const auto barrier = std::make_shared<sorvane::driver::stopper_t>();
    if (c.barrier) context.barrier = barrier;
    const position_t prior = b.ui.wait_time(0.0);
    on_enemy_t order(binding_t::free(), 0);
    // The context is set by hand because step is called directly; the order reads the warp and the
    // barrier from it.
    order.context = &context;
    position_t result;
    order.step(result, b.ui, prior);
    EXPECT_EQ(result == prior, !c.waits);
    if (c.waits) {
      // The step returns the old barrier as the position to go on from and leaves a different
      // stopper in the context, so later orders do not share the one already being waited for.
      EXPECT_EQ(result, barrier);
      EXPECT_NE(context.barrier, barrier);  // a stopper of its own that waits for the barrier
    }
  }
}

TEST_F(BoundOrders, AnAddedUnitEntersWithALiftAndASinkOnEntry1) {
  const auto added = unit_at(4, 4);
  const std::string a = std::to_string(added->id());
  // The last argument is the entry: 0 here for the plain case, 1 below for the lift and sink.
  const auto plain = played({std::make_shared<add_unit_actor_t>(0, added, 0)});
  const auto lifted = played({std::make_shared<add_unit_actor_t>(0, added, 1)});
  EXPECT_EQ(std::count(plain.begin(), plain.end(), "0.00 secondary subside " + a + " 1"), 0);
  // std::search wants these three lines next to each other and in this order: raised to height 10,
  // the sinking started, then effect 41. Other lines of the entry may stand before or after them.
  const lines_t entry{"0.00 secondary set_actor_height " + a + " 10", "0.00 secondary subside " + a + " 1",
                      "0.00 secondary range_effect_one 41 " + a};
  EXPECT_TRUE(std::search(lifted.begin(), lifted.end(), entry.begin(), entry.end()) != lifted.end());
  // A unit that is gone makes nothing.
  std::weak_ptr<unit::unit_t> gone;
  EXPECT_TRUE(played({std::make_shared<add_unit_actor_t>(0, gone, 1)}).empty());
}

// A state is written as {blind mode, marked set}. The last two rows differ only in dirty: with
// nothing marked, the set {5} is forgotten in both, but only the dirty batch sends an empty marker
// order to say so.
TEST(MarkerOrders, TheFlushSendsWhatChangedAndRemembersWhatItSent) {
  struct marker_case_t {
    const char* what;
    marker_state_t before;
    std::set<gameid::UNIT_ID> marked;
    std::int32_t blind;
    bool force;
    bool dirty;
    const char* orders;
    marker_state_t after;
  };
  const marker_case_t cases[] = {
      {"the same set: no order", {2, {5}}, {5}, 2, false, false, "", {2, {5}}},
      {"the same set with force: one", {2, {5}}, {5}, 2, true, false, "marker [3] first 5\n", {2, {5}}},
      {"another set", {2, {5}}, {6}, 2, false, false, "marker [3] first 6\n", {2, {6}}},
      {"blind mode back to 0: stored, no order", {1, {}}, {}, 0, false, false, "", {0, {}}},
      {"blind mode 1: erratic", {2, {}}, {}, 1, false, false, "marker_blind [3] first 1\n", {1, {}}},
      {"nothing marked: the sent set is forgotten", {2, {5}}, {}, 2, false, false, "", {2, {}}},
      {"nothing marked after a look: the empty set is sent",
       {2, {5}},
       {},
       2,
       false,
       true,
       "marker [3] first \n",
       {2, {}}},
  };
  for (const marker_case_t& c : cases) {
    SCOPED_TRACE(c.what);
    marker_state_t state = c.before;
    // The batch works on the state it was given, so the flush updates this local variable and the
    // checks below can read the result from it.
    marker_batch_t batch(state);
    batch.marked = c.marked;
    batch.dirty = c.dirty;
    order_list list;
    // The true asks for chained marker orders, hence "first" in the expected text; the next test
    // passes false and gets "second".
    append_marker_orders(list, batch, binding_t::of(3), true, c.blind, c.force);
    EXPECT_EQ(describe_orders(list), c.orders);
    EXPECT_EQ(state.blind_mode, c.after.blind_mode);
    EXPECT_EQ(state.marked, c.after.marked);
    // The batch is emptied even in the rows that send no order, so marks do not carry over into
    // the next flush.
    EXPECT_TRUE(batch.marked.empty());
  }
}

TEST(MarkerOrders, HidesAndObjectsGoFirstInTheFormsOfTheFlush) {
  marker_state_t state;
  marker_batch_t batch(state);
  const auto token = std::make_shared<int>(0);
  batch.hides = {{7, token}};
  batch.objects = {token};
  batch.marked = {7};
  order_list list;
  // The false makes both marker orders waited, while the discard stays chained. Mode 2 differs
  // from the fresh state and sends marker_blind with 0, whereas mode 1 in the table above sends 1.
  append_marker_orders(list, batch, binding_t::of(3), false, 2, false);
  EXPECT_EQ(describe_orders(list),
            "hides [3] second 7 0\n"
            "discard [3] first 1\n"
            "marker_blind [3] second 0\n"
            "marker [3] second 7\n");
  // The flush hands the hides and objects over to the orders and clears them here, so a second
  // flush of the same batch would not send them again.
  EXPECT_TRUE(batch.hides.empty());
  EXPECT_TRUE(batch.objects.empty());
}

}  // namespace
