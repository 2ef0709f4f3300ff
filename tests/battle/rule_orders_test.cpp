// Orders bound to units and the flushes of a step's visibility changes.
#include <gtest/gtest.h>

#include "battle/act/rule_orders.h"
#include "battle/act/unit_orders.h"
#include "battle/logic/visibility_flush.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::act;
using logic::flush_visibility_orders;
using logic::marker_state_t;
using logic::visibility_changes_t;

// Makes orders through the maker functions and the visibility flushes and compares them mostly by
// the text describe_orders gives, one line per order in list order. Where an order prints its
// binding, it stands in brackets: a single unit id, 0 for none, or 0, a bar and the ids of several
// units. The flush tests lay a visibility_changes_t over a marker_state_t, which remembers what
// was last sent, so a flush is judged both by the orders it adds and by the state it leaves
// behind.
constexpr gameid::UNIT_ID hero = 0x20000001;
// The expected texts print ids in decimal: hero is 536870913 and foe is 536870914.
constexpr gameid::UNIT_ID foe = 0x20000002;

// A second id of 0 means no companion: hero stays in the unit field and the list is empty. With a
// real second id the unit field is 0 and both ids go into the list.
TEST(RuleOrders, PairFormWithAndWithoutASecondUnit) {
  const auto alone = new_log_t_for(hero, 0, "alone", 3);
  EXPECT_EQ(alone->unit, hero);
  EXPECT_TRUE(alone->units.empty());
  EXPECT_EQ(alone->delay, 3.0);
  EXPECT_EQ(alone->flags, toppable_t::waited);
  EXPECT_EQ(alone->word, 1);
  const auto pair = new_log_t_for_at(hero, foe, "pair", 0.5);
  EXPECT_EQ(pair->unit, 0);
  EXPECT_EQ(pair->units, (unit_ids{hero, foe}));
  EXPECT_EQ(pair->delay, 0.5);
  EXPECT_EQ(pair->flags, 0);

  order_list list;
  auto made = std::make_unique<log_t>(binding_t::free(), 0, "free", std::weak_ptr<void>(), 0.0);
  // append_order takes the order over from the unique_ptr, so the caller's pointer is null
  // afterwards.
  append_order(list, made);
  EXPECT_EQ(made, nullptr);
  list.push_back(pair);
  // A delay of 0.0 is left out of the text, while 0.5 prints as "after 0.5".
  EXPECT_EQ(describe_orders(list), "log [0] free\nlog [0|536870913,536870914] after 0.5 pair\n");
}

TEST(RuleOrders, AnEmptyFlushAddsNothingAndEmptiesTheShownMarks) {
  marker_state_t shown{3, {hero}};
  visibility_changes_t changes(shown);
  order_list list;
  // Blind value 3 equals the stored one, so it counts as unchanged and sends no order.
  flush_visibility_orders(list, hero, false, 3, false, changes);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(shown.blind_mode, 3);
  // The set went from hero to empty without a marker order: an empty set is stored but not sent.
  EXPECT_TRUE(shown.marked.empty());
}

TEST(RuleOrders, FlushTurnsChangesIntoOrdersInStepOrder) {
  marker_state_t shown;
  visibility_changes_t changes(shown);
  changes.hides = {{foe, {}}};
  changes.objects = {std::make_shared<int>(1)};
  changes.marked = {foe, hero};
  order_list list;
  flush_visibility_orders(list, hero, true, 1, false, changes);
  // The marked ids print in ascending order, hero before foe, although foe was given first,
  // because they are held in a set.
  EXPECT_EQ(describe_orders(list),
            "hides [536870913] first 536870914 1\n"
            "discard [536870913] first 1\n"
            "marker_blind [536870913] first 1\n"
            "marker [536870913] first 536870913,536870914\n");
  // The flush uses the changes up, so the same object can be filled again for another flush
  // without sending old entries twice.
  EXPECT_TRUE(changes.hides.empty());
  EXPECT_TRUE(changes.objects.empty());
  EXPECT_TRUE(changes.marked.empty());
  EXPECT_EQ(shown.blind_mode, 1);
  EXPECT_EQ(shown.marked, (std::set<std::int32_t>{hero, foe}));  // what was sent is remembered
}

TEST(RuleOrders, BlindValuesAndMarkedSetsGoOutOnlyWhenChanged) {
  // stored and shown are the state before the flush, blind and marked are what the flush is given,
  // and force sends the marks even when the set is equal.
  struct case_t {
    std::int32_t stored, blind;
    std::set<std::int32_t> shown, marked;
    bool force;
    const char* orders;
  };
  const case_t cases[] = {
      {2, 2, {}, {}, false, ""},                                              // blind unchanged
      {2, 0, {}, {}, false, ""},                                              // to 0: stored, no order
      {0, 2, {}, {}, false, "marker_blind [536870913] second 0\n"},           // flag byte: value = 1
      {0, 0, {hero}, {hero}, false, ""},                                      // equal set: not sent
      {0, 0, {hero}, {hero}, true, "marker [536870913] second 536870913\n"},  // unless forced
      {0, 0, {hero}, {foe}, false, "marker [536870913] second 536870914\n"},  // same size, other unit
      {0, 0, {hero}, {hero, foe}, false, "marker [536870913] second 536870913,536870914\n"},
  };
  for (const case_t& k : cases) {
    marker_state_t shown{k.stored, k.shown};
    visibility_changes_t changes(shown);
    changes.marked = k.marked;
    order_list list;
    flush_visibility_orders(list, hero, false, k.blind, k.force, changes);
    EXPECT_EQ(describe_orders(list), k.orders) << k.stored << " " << k.blind << " " << k.force;
    // The state takes the new blind value whether or not an order went out: in the second case it
    // drops from 2 to 0 with an empty list.
    EXPECT_EQ(shown.blind_mode, k.blind);
    EXPECT_EQ(shown.marked, k.marked);
    // A second flush of the same set sends nothing: the sent set was stored.
    changes.marked = k.marked;
    order_list again;
    // Force is false here even for the case that forced its first flush. The marks are filled in
    // again because the first flush emptied them; an empty set sends nothing anyway and would
    // prove nothing.
    flush_visibility_orders(again, hero, false, k.blind, false, changes);
    EXPECT_TRUE(again.empty());
  }
}

TEST(RuleOrders, UnblindFlushClearsTheBlindValueWithoutAnOrder) {
  marker_state_t shown{2, {}};
  visibility_changes_t changes(shown);
  changes.hides = {{foe, {}}};
  changes.objects = {std::make_shared<int>(1)};
  order_list list;
  // This flush takes no blind value: the stored 2 becomes 0, while the hides and discard orders
  // still go out.
  logic::flush_visibility_orders_unblind(list, hero, false, changes);
  EXPECT_EQ(describe_orders(list), "hides [536870913] 536870914 0\ndiscard [536870913] second 1\n");
  EXPECT_EQ(shown.blind_mode, 0);
}

// The last argument picks the binding: true binds the order to hero, false leaves it with unit 0.
// It is also printed as the closing 1 or 0.
TEST(RuleOrders, ScopeOrderFormFollowsTheByte) {
  order_list list;
  auto target = std::make_shared<int>(4);
  logic::push_scope_order(list, hero, 6, target, true);
  logic::push_scope_order(list, hero, 6, target, false);
  EXPECT_EQ(describe_orders(list), "scope [536870913] 6 1\nscope [0] second 6 0\n");
  // The order holds its target through a weak link, so lock finds it only because the test still
  // owns it.
  EXPECT_EQ(static_cast<const scope_t&>(*list[0]).watch.lock(), target);
}

TEST(RuleOrders, UnitOrderMakersBindTheUnitAndTheCompanion) {
  order_list list;
  list.push_back(make_log_order(hero, 0, "marked"));
  list.push_back(make_change_dp_order(hero, foe, 5));
  list.push_back(make_change_valet_turn_order(foe, 0, 0x01000002, 1, 2));
  // The 345 is printed before the unit and its four numbers, although it is passed after them.
  list.push_back(make_singly_order(hero, 0, {foe, {1, 2, 3, 4}}, 345, 0.1, true));
  list.push_back(make_discard_order(hero, foe, std::make_shared<int>(1)));
  EXPECT_EQ(describe_orders(list),
            "log [536870913] second marked\n"
            "change_dp [0|536870913,536870914] 5\n"
            "change_valet_turn [536870914] second 16777218 1 2\n"
            "singly [536870913] 345 536870914 (1,2,3,4) 0.1\n"
            "discard [0|536870913,536870914] first 1\n");
}

TEST(RuleOrders, RuleMadeOrdersTakeTheirBindingAndFlags) {
  order_list list;
  list.push_back(new_show_loss_t(hero, true));
  list.push_back(new_show_alert_t(0, false));
  list.push_back(new_upd_marker_t(hero, 6));
  // This form leaves the order unbound and names foe only as its content; the make form after it
  // also binds the order to its first argument.
  list.push_back(new_del_unit_actor_t(foe));
  list.push_back(make_del_unit_actor_t(foe, foe));
  list.push_back(new_change_dp_t(4));
  list.push_back(new_flash_unit_t(foe));
  list.push_back(new_dead_anime_t(foe, foe, 0.5));
  // A list of units is bound in the order given, so foe stands before hero here, unlike the sorted
  // marks of a flush.
  list.push_back(new_dead_anime_t(unit_ids{foe, hero}, foe, 0.5));
  list.push_back(new_end_hug_t({hero, foe}, foe, {3, 4}, 6));
  // The still and turnend orders print no bracketed binding, just their own values.
  list.push_back(new_still_t(hero, 1));
  list.push_back(new_turnend_t(true, false));
  list.push_back(new_change_aura_t_for(hero, 0, {2, 1.5f}, true));
  list.push_back(new_upd_marker_t_for(hero, foe, 1));
  list.push_back(new_del_unit_actor_t_for(hero, 0, foe));
  list.push_back(new_footer_t_for(hero, foe, foe, "Slime"));
  // The empty last list leaves nothing after the word "marks", and 0x24000001 prints as 603979777.
  list.push_back(new_actor_condition_t_for(foe, 0, {0x24000001}, {}));
  list.push_back(new_on_enemy_t_for(foe, hero));
  EXPECT_EQ(describe_orders(list),
            "show_loss [536870913] second 1\n"
            "show_alert [0] second 0\n"
            "upd_marker [536870913] second 6\n"
            "del_unit_actor [0] second 536870914\n"
            "del_unit_actor [536870914] 536870914\n"
            "change_dp [0] 4\n"
            "flash_unit [0] 536870914\n"
            "dead_anime [536870914] 536870914 0.5\n"
            "dead_anime [0|536870914,536870913] 536870914 0.5\n"
            "end_hug [0|536870913,536870914] 536870914 (3,4) 6\n"
            "still 536870913 1\n"
            "turnend 1 0\n"
            "change_aura [536870913] second 536870913 2 1.5 1\n"
            "upd_marker [0|536870913,536870914] 1\n"
            "del_unit_actor [536870913] second 536870914\n"
            "footer [0|536870913,536870914] 536870914 Slime\n"
            "actor_condition [536870914] second 536870914 603979777 marks\n"
            "on_enemy [0|536870914,536870913]\n");
}

}  // namespace
