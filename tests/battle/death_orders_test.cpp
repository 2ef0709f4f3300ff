// Deaths and the defeat event on the battle's recording interface over a hand-stepped core, with
// figures whose DEAD motion lasts 0.6 s: the whole death by party, quiet, kill, seize, mutant and
// the record flags that wait for the motion; the three death orders' steps beside the prior
// position; and the script variables the defeat function sets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adv/variables/script_variables.h"
#include "battle/act/death_orders.h"
#include "battle/act/rule_orders.h"
#include "battle/act/unit_orders.h"
#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"
#include "present_bench.h"

namespace {

using namespace sorvane::battle;
using battle_test::present_bench_t;
using lines_t = std::vector<std::string>;

// Three kinds that differ in two record flags: none, the wait bit, and the wait bit together with
// the exact bit.
constexpr std::int32_t plain_kind = 0x01000200;
constexpr std::int32_t waiting_kind = 0x01000201;  // byte 70 bit 0x04
constexpr std::int32_t exact_kind = 0x01000202;    // and byte 69 bit 0x20
// The mutant side contains the enemy bit: 0x500 is 0x100 with 0x400 added.
constexpr std::uint32_t enemy_side = 0x100, mutant_side = 0x500, valet_side = 0x2;

class DeathOrders : public battle_test::battle_test_t {
 protected:
  DeathOrders() {
    add_unit(data_test::unit(plain_kind, 2));
    add_unit(data_test::unit(waiting_kind, 2).set<std::uint8_t>(70, 0x04));
    add_unit(data_test::unit(exact_kind, 2).set<std::uint8_t>(70, 0x04).set<std::uint8_t>(69, 0x20));
  }

  // Builds the unit from its kind's record and enters it in the battle. Every unit gets the same
  // cell, since these tests look at times and calls and not at places.
  std::shared_ptr<unit::enemy_unit_t> unit_of(std::int32_t race, std::uint32_t side) {
    auto e = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, race, side));
    e->x = 3;
    e->z = 3;
    battle->insert_unit(e);
    return e;
  }

  std::shared_ptr<system_t> battle = make();
};

struct death_case_t {
  const char* what;
  bool is_party, mutant, quiet;
  std::int32_t capture;
  std::int32_t race;
  // The expected lines carry ID as a placeholder, because a unit gets its number when it is made,
  // after the table was written. One replacement per line is enough: no line holds it twice.
  lines_t expected;
  const char* label;  // the posted label, empty for none
  std::int32_t result;
};

// The figure's motion takes 0.6 s. Without the wait bit the death is shown at 0.00, while the
// motion has just begun; with it at 0.6 + 0.5 = 1.10; with the exact bit as well at 0.60. A quiet
// death skips the wait even for a kind that asks for it. For a kill the result tells whether the
// victim was a mutant; a seizure gives 1 for capture 1 and 0 for capture 2, even of a mutant.
TEST_F(DeathOrders, PresentDeathPlaysTheMotionTheEventAndTheWaitItsCaseAsks) {
  const death_case_t cases[] = {
      {"a party unit: motion and death, no event",
       true,
       false,
       false,
       0,
       plain_kind,
       {"0.00 primary motion ID 4", "0.00 primary hold_with_actor ID", "0.00 primary dead ID 0",
        "0.00 primary discard"},
       "",
       0},
      {"a quiet death: no motion, no event, no wait; dead with quiet set and the token released",
       false,
       false,
       true,
       0,
       waiting_kind,
       {"0.00 primary dead ID 1", "0.00 primary discard"},
       "",
       0},
      {"kill of a plain enemy: result 0",
       false,
       false,
       false,
       0,
       plain_kind,
       {"0.00 primary motion ID 4", "0.00 primary hold_with_actor ID", "0.00 primary post_record kill",
        "0.00 primary dead ID 0", "0.00 primary discard"},
       "kill",
       0},
      {"kill of a mutant: result 1",
       false,
       true,
       false,
       0,
       plain_kind,
       {"0.00 primary motion ID 4", "0.00 primary hold_with_actor ID", "0.00 primary post_record kill",
        "0.00 primary dead ID 0", "0.00 primary discard"},
       "kill",
       1},
      {"seize with capture 1: result 1",
       false,
       false,
       false,
       1,
       plain_kind,
       {"0.00 primary motion ID 4", "0.00 primary hold_with_actor ID", "0.00 primary post_record seize",
        "0.00 primary dead ID 0", "0.00 primary discard"},
       "seize",
       1},
      {"seize with capture 2 of a mutant: result 0",
       false,
       true,
       false,
       2,
       plain_kind,
       {"0.00 primary motion ID 4", "0.00 primary hold_with_actor ID", "0.00 primary post_record seize",
        "0.00 primary dead ID 0", "0.00 primary discard"},
       "seize",
       0},
      {"the wait bit: death after the motion and half a second more",
       false,
       false,
       false,
       0,
       waiting_kind,
       {"0.00 primary motion ID 4", "0.00 primary hold_with_actor ID", "0.00 primary post_record kill",
        "1.10 primary dead ID 0", "1.10 primary discard"},
       "kill",
       0},
      {"the wait and exact bits: death after exactly the motion",
       false,
       false,
       false,
       0,
       exact_kind,
       {"0.00 primary motion ID 4", "0.00 primary hold_with_actor ID", "0.00 primary post_record kill",
        "0.60 primary dead ID 0", "0.60 primary discard"},
       "kill",
       0},
  };
  for (const death_case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dying = unit_of(c.race, enemy_side);
    present_bench_t b;
    const act::death_flags_t flags = act::death_flags(dying->record_id());
    // The token stands for whatever must live until the death is over. The weak pointer watches it
    // without keeping it alive.
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> watched = token;
    const act::position_t start = b.impl.primary;
    act::present_death(b.ui, start, dying->id(), dying->record_id(), c.is_party, c.mutant, c.quiet, token, c.capture,
                       flags.wait, flags.exact);
    // Gives up the test's own reference, so from here on the token lives through the presentation
    // alone.
    token.reset();
    // Longer than the latest step, at 1.10 s, so every case has finished before the timeline is
    // compared.
    b.run_for(1.5);
    lines_t expected = c.expected;
    for (std::string& line : expected) {
      const auto at = line.find("ID");
      if (at != std::string::npos) line.replace(at, 2, std::to_string(dying->id()));
    }
    EXPECT_EQ(b.actors.timeline, expected);
    // Expired means that the last holder has let go; a reference left in a finished order would
    // show here.
    EXPECT_TRUE(watched.expired());
    ASSERT_EQ(b.ui.posted.size(), std::string(c.label).empty() ? 0u : 1u);
    if (b.ui.posted.empty()) continue;
    // Erased first, so that the values read below can come from this case's function and not from
    // the one before.
    EraseVar("BtlParam");
    EraseVar("BtlResult");
    // The bench stores what is posted without running it, so the test calls the function itself to
    // see the variables it sets.
    b.ui.posted[0]();
    EXPECT_EQ(GetVar("BtlParam"), dying->record_id());
    EXPECT_EQ(GetVar("BtlResult"), c.result);
  }
}

TEST(DefeatFunction, SetsBtlParamAndThenBtlResultAsInts) {
  const act::defeat_function_t defeat(0x01000203, 1);
  const auto assignments = defeat.assignments();
  EXPECT_STREQ(assignments[0].first, "BtlParam");
  EXPECT_EQ(assignments[0].second, 0x01000203);
  EXPECT_STREQ(assignments[1].first, "BtlResult");
  EXPECT_EQ(assignments[1].second, 1);
  // Fills both halves of the record with 7, so the check below proves that the defeat function
  // replaces the whole record, leaving the second half 0, and not just the first number.
  SetVarB("BtlResult", 7, 7);
  defeat();
  EXPECT_EQ(GetVarRecord("BtlParam"), (ScriptVarRecord{0x01000203, 0}));
  EXPECT_EQ(GetVarRecord("BtlResult"), (ScriptVarRecord{1, 0}));
}

// Stepping an order hands back the prior position itself, so whatever follows starts at the same
// time as the death instead of after it. The motion, the wait and the end run on from there by
// themselves.
TEST_F(DeathOrders, TheDeathOrdersRunBesideTheirPriorPosition) {
  const auto plain = unit_of(plain_kind, enemy_side);
  const auto waiting = unit_of(waiting_kind, mutant_side);
  const auto valet = unit_of(plain_kind, valet_side);
  const std::string p = std::to_string(plain->id()), w = std::to_string(waiting->id()), v = std::to_string(valet->id());
  struct order_case_t {
    const char* what;
    std::shared_ptr<act::toppable_t> order;
    std::string described;
    lines_t expected;
  };
  // The times add up from the parts: the mutant's whole death ends at 0.6 + 0.5 = 1.10, and the
  // dead-like end at 0.2 + 0.6 + 0.5 = 1.30. The latter still measures the motion's length
  // although it plays none. In the quiet case the order is bound to the valet while the enemy is
  // the one that dies, so the described ids differ.
  const order_case_t cases[] = {
      {"the DEAD motion at the prior position with delay 0",
       act::new_dead_anime_t(plain->id(), plain->id(), 0.0),
       "dead_anime [" + p + "] " + p + " 0",
       {"0.00 primary motion " + p + " 4", "0.00 primary hold_with_actor " + p}},
      {"the DEAD motion after its delay",
       act::new_dead_anime_t(act::unit_ids{plain->id(), valet->id()}, plain->id(), 0.3),
       "dead_anime [0|" + p + "," + v + "] " + p + " 0.3",
       {"0.30 primary motion " + p + " 4", "0.30 primary hold_with_actor " + p}},
      {"a whole death, free: a mutant's kill, the wait of its kind",
       act::make_dead_to_hide_order(*waiting),
       "dead_to_hide [0] " + w + " record " + std::to_string(waiting_kind) + " mutant",
       {"0.00 primary motion " + w + " 4", "0.00 primary hold_with_actor " + w, "0.00 primary post_record kill",
        "1.10 primary dead " + w + " 0", "1.10 primary discard"}},
      {"a valet's death bound to the unit, waited: no event",
       act::make_dead_to_hide_order(valet->id(), *valet, false),
       "dead_to_hide [" + v + "] second " + v + " record " + std::to_string(plain_kind) + " party",
       {"0.00 primary motion " + v + " 4", "0.00 primary hold_with_actor " + v, "0.00 primary dead " + v + " 0",
        "0.00 primary discard"}},
      {"a quiet whole death",
       act::make_dead_to_hide_order(valet->id(), *plain, true),
       "dead_to_hide [" + v + "] second " + p + " record " + std::to_string(plain_kind) + " quiet",
       {"0.00 primary dead " + p + " 1", "0.00 primary discard"}},
      {"a dead-like end waits its delay, then the motion's length and half a second, without motion or event",
       act::new_dead_to_hide_like_t(*waiting, plain.get(), true, 2, true, false, 0.2),
       "dead_to_hide_like [0|" + w + "," + p + "] second join 2 " + w + " " + std::to_string(waiting_kind) + " 1 0 0.2",
       {"1.30 primary dead " + w + " 0", "1.30 primary discard"}},
  };
  for (const order_case_t& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.order->describe(), c.described);
    // A new bench for each order, so its clock starts at 0.00 and its timeline is empty.
    present_bench_t b;
    const act::position_t prior = b.impl.primary;
    act::position_t result;
    c.order->step(result, b.ui, prior);
    // Compared before any time has passed: the order must give its position at once, not when the
    // death has ended.
    EXPECT_EQ(result, prior);
    b.run_for(1.5);
    EXPECT_EQ(b.actors.timeline, c.expected);
    // Nothing an order handed to the actors may outlive it, or the dead unit's figure could be
    // held for good.
    for (const auto& kept : b.actors.kept) EXPECT_TRUE(kept.expired());
  }
}

}  // namespace
