// The records the rules engine fills for the presentation from a battle unit: the step order and the
// records of the units an action involves (who the unit is, its cells, and for the acting unit its
// facing, chain place, passive-86 entries and, on request, its listed ids and passive-95 values).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "battle/act/move.h"
#include "battle/act/unit_records.h"
#include "battle/logic/records.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"

namespace {

using namespace sorvane::battle;
using data_test::passive;
using sorvane::battle::unit::enemy_unit_t;
using sorvane::battle::unit::player_unit_t;

constexpr std::int32_t walker = 0x01000200;  // 45 frames a step
constexpr std::int32_t still = 0x01000201;   // no pace of its own
constexpr std::int32_t muted_condition = 0x24000005;

class ActRecords : public battle_test::battle_test_t {
 protected:
  ActRecords() {
    add_unit(data_test::unit(walker, 2).set<std::int32_t>(24, 45));
    add_unit(data_test::unit(still, 2));
  }

  // The type defaults to 0x100, which the unit record test reads back as the side.
  std::shared_ptr<enemy_unit_t> enemy(std::int32_t race, std::uint32_t type = 0x100) {
    auto e = std::make_shared<enemy_unit_t>(battle_test::make_of(*battle, race, type));
    battle->insert_unit(e);
    return e;
  }

  // This initialiser runs before the constructor body, so the battle exists before the two unit
  // records are added. Units must be made after that, as the tests do through enemy().
  std::shared_ptr<system_t> battle = make();
};

TEST_F(ActRecords, AMoveTakesTheUnitsPlaceAndItsArgumentsInFieldOrder) {
  struct case_t {
    std::int32_t race;
    std::uint32_t type;
    bool hold;
    std::int32_t regard, speed;
    // 45 frames come out as 1.5, that is, 45 / 30. Speeds 2 and 1 both expect 1.5, so speed is
    // carried along without scaling the step time.
    double step_time;  // NaN: none
    bool is_player, is_valet;
  };
  // The types tell the two flags apart: 0x3 is player and valet, 0x2 is valet only, and 0x100 is
  // neither.
  const case_t cases[] = {
      {walker, 0x100, true, 7, 2, 1.5, false, false},
      {walker, 0x3, false, 0, 1, 1.5, true, true},
      {still, 0x2, false, 9, 0, NAN, false, true},
  };
  for (const case_t& c : cases) {
    auto e = enemy(c.race, c.type);
    e->x = 3;
    e->z = 4;
    e->dir = 5;
    const act::move_t move(*e, c.hold, c.regard, c.speed);
    EXPECT_EQ(move.unit, e->id());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(move.cell, (sorvane::horizontal_t<int>{3, 4}));
    EXPECT_EQ(move.direction, 5);
    // NaN never compares equal, even to itself, so the case without a pace needs its own check.
    if (std::isnan(c.step_time))
      EXPECT_TRUE(std::isnan(move.step_time));
    else
      EXPECT_DOUBLE_EQ(move.step_time, c.step_time);
    EXPECT_EQ(move.is_player, c.is_player);
    EXPECT_EQ(move.is_valet, c.is_valet);
    EXPECT_EQ(move.hold, c.hold);
    EXPECT_EQ(move.speed, c.speed);
    EXPECT_EQ(move.regard, c.regard);
  }
}

TEST_F(ActRecords, AUnitRecordCopiesWhoTheUnitIsAndItsCells) {
  auto plain = enemy(walker);
  plain->x = 2;
  plain->z = 6;
  plain->size = 2;
  auto muted = enemy(still);
  // The condition goes straight into this unit's passive table, so it is muted while the plain
  // unit is not.
  muted->passive_table().emplace(0, sorvane::data::condition_entry_t{muted_condition, 0, {}, {}, 3.0});
  // Watched and hidden near the player.
  muted->has_passive_91 = true;
  logic::ai_of(*muted).hidden_near = true;

  const act::unit_t a(*plain);
  EXPECT_EQ(a.unit, plain->id());
  EXPECT_EQ(a.record_id, walker);
  EXPECT_EQ(a.record, plain->record());
  EXPECT_EQ(a.side, 0x100u);
  EXPECT_FALSE(a.muted);
  EXPECT_FALSE(a.hidden);
  // The far corner is the near one plus the size: 2 + 2 = 4 and 6 + 2 = 8.
  EXPECT_EQ(a.cells_before, (sorvane::stratum::cell_rect_t{2, 6, 4, 8}));
  EXPECT_EQ(a.cells_after, a.cells_before);
  EXPECT_TRUE(a.speak_lines.empty() && a.speak_extra.empty() && a.speak_candidates.empty());
  EXPECT_FALSE(a.centre_cache.computed);
  EXPECT_EQ(a.fate, 0);
  EXPECT_EQ(a.reason, 0);
  EXPECT_EQ(a.capture, 0);
  EXPECT_EQ(a.hp_change, nullptr);
  EXPECT_EQ(a.drained, 0.0);
  EXPECT_TRUE(a.moved_others.empty());
  EXPECT_FALSE(a.struck);

  act::unit_t b(*muted);
  EXPECT_TRUE(b.muted);
  EXPECT_TRUE(b.hidden);
  // A copy works its centre out afresh.
  b.centre_cache.computed = true;
  // An ordinary field set beside the cache flag shows that copying drops only the cached centre
  // and keeps the rest.
  b.speak_lines = {4};
  const act::unit_t copy(b);
  EXPECT_FALSE(copy.centre_cache.computed);
  EXPECT_EQ(copy.speak_lines, b.speak_lines);
  act::unit_t assigned(*plain);
  assigned.centre_cache.computed = true;
  // Both sides have the flag set here, so a false result means assignment clears it, rather than
  // keeping the old value or taking the source's.
  assigned = b;
  EXPECT_FALSE(assigned.centre_cache.computed);
  EXPECT_EQ(assigned.unit, muted->id());
  // This empties b, so it has to stay the last use of it.
  const act::unit_t moved(std::move(b));
  EXPECT_FALSE(moved.centre_cache.computed);
  EXPECT_EQ(moved.speak_lines, (std::vector<std::int32_t>{4}));
}

TEST_F(ActRecords, TheUserRecordTakesTheListsOnlyWhenAskedByTheLowByte) {
  // The two 32 rows list 9 and 3, then 3 again. The expected {3, 9} shows the ids come out in
  // ascending order with the duplicate dropped.
  put_passives({passive(walker, 1, 86), passive(walker, 2, 32).set<std::int32_t>(16, 9).set<std::int32_t>(20, 3),
                passive(walker, 3, 32).set<std::int32_t>(16, 3), passive(walker, 4, 95).set<std::int32_t>(16, 7)});
  auto e = enemy(walker);
  e->dir = 6;
  // 0x100 is not zero, but its low byte is, so the two lists stay empty. The argument is still
  // stored whole, and the passive-86 entries are filled without being asked for.
  const act::user_t bare(*e, 0x101, 0x100);
  EXPECT_EQ(bare.system, battle.get());
  EXPECT_EQ(bare.direction, 6);
  EXPECT_EQ(bare.pause_after_turn, 0x101);
  EXPECT_EQ(bare.refresh_conditions, 0x100);
  ASSERT_EQ(bare.passives86.size(), 1u);
  EXPECT_EQ(bare.passives86[0].key(), 1);
  EXPECT_TRUE(bare.condition_ids.empty());
  EXPECT_TRUE(bare.passive95_values.empty());

  // Here the low byte is 1, which turns both lists on.
  const act::user_t full(*e, 0, 1);
  EXPECT_EQ(full.condition_ids, (std::vector<std::int32_t>{3, 9}));
  EXPECT_EQ(full.passive95_values, (std::vector<std::pair<std::int32_t, float>>{{7, 1.0f}}));
}

// The key is 0 for an enemy without an AI record and follows chain_depth once there is one. A
// player unit gives 0 even when its record holds a depth of 5.
TEST_F(ActRecords, TheChainKeyIsAnAiUnitsChainDepth) {
  auto e = enemy(walker);
  EXPECT_EQ(act::user_t(*e, 0, 0).chain_key, 0);
  EXPECT_EQ(e->ai_record, nullptr);  // reading it makes no record
  logic::ai_of(*e).chain_depth = 3;
  EXPECT_EQ(act::user_t(*e, 0, 0).chain_key, 3);

  auto p = std::make_shared<player_unit_t>(battle_test::make_of(*battle, data_test::player_id, 0x1));
  battle->insert_unit(p);
  logic::ai_of(*p).chain_depth = 5;  // only an AI unit has a place in a chain
  EXPECT_EQ(act::user_t(*p, 0, 0).chain_key, 0);
}

}  // namespace

namespace {

// A target record holds a pointer to itself, so a memberwise copy would leave owner aimed at the
// source. Copies, moves and assignments must each aim it at the new object. The crash and the
// spending are duplicated, while the next link is shared.
TEST_F(ActRecords, ATargetRecordCopiedOrMovedPointsAtItselfAndOwnsItsOwnCrashAndSpending) {
  auto e = enemy(walker);
  act::subject_t first(*e);
  EXPECT_EQ(first.owner, &first);
  EXPECT_EQ(first.direction, -1);
  EXPECT_FALSE(first.has_subject());
  first.crash = std::make_unique<act::crash_t>(*e);
  first.crash->delta = -3;
  first.next = act::make_pileup(*e, 3, e->area(), e->area(), 12);
  // The first spending creates the consumed record, which gives the copy below something to
  // duplicate.
  act::add_mp(first, 5, 4, 5, -1);
  first.centre_cache.computed = true;
  EXPECT_TRUE(first.has_subject());

  act::subject_t copy(first);
  EXPECT_EQ(copy.owner, &copy);
  ASSERT_NE(copy.crash, nullptr);
  EXPECT_NE(copy.crash.get(), first.crash.get());
  EXPECT_EQ(copy.crash->delta, -3);
  EXPECT_EQ(copy.next, first.next);  // the chain is shared
  ASSERT_NE(copy.consumed, nullptr);
  EXPECT_NE(copy.consumed.get(), first.consumed.get());
  EXPECT_FALSE(copy.centre_cache.computed);

  std::vector<act::subject_t> moved_along;
  moved_along.push_back(std::move(copy));
  // On growth a vector moves its elements only if their move constructor cannot throw, and
  // otherwise copies them. Either way the first record gets a new address, which owner must
  // follow.
  moved_along.emplace_back(*e);  // the vector grows: the first record moves
  EXPECT_EQ(moved_along[0].owner, &moved_along[0]);
  EXPECT_EQ(moved_along[1].owner, &moved_along[1]);
  EXPECT_EQ(moved_along[0].crash->delta, -3);
  EXPECT_EQ(copy.crash, nullptr);  // NOLINT(bugprone-use-after-move): a move leaves the source empty
  EXPECT_EQ(copy.next, nullptr);   // NOLINT(bugprone-use-after-move)

  act::subject_t assigned(*e);
  // The target has no spending of its own beforehand, so the 4 read below can only come from
  // first.
  assigned = first;
  EXPECT_EQ(assigned.owner, &assigned);
  EXPECT_EQ(assigned.consumed->mp_filled, 4);
  // A pile-up says its speech id and belongs to itself.
  EXPECT_EQ(first.next->speak_lines, (std::vector<std::int32_t>{12}));
  EXPECT_EQ(first.next->owner, first.next.get());
  EXPECT_EQ(first.next->direction, 3);
  EXPECT_EQ(first.next->share, 1.0);
}

// Repeated changes fold into one record: the starting value stays from the first call, the deltas
// are summed, and the other fields take the latest call's values. For hit points, 30 to 25 and
// then 25 to 18 reads as 30 to 18 with a delta of -5 - 7 = -12.
TEST_F(ActRecords, TheSettersKeepTheFirstValueAndAddTheDeltas) {
  auto e = enemy(walker);
  act::subject_t s(*e);
  act::add_stat_change(s, 30, 25, 0, 40, -5);
  act::add_stat_change(s, 25, 18, 1, 41, -7);
  ASSERT_NE(s.hp_change, nullptr);
  EXPECT_EQ(s.hp_change->before, 30);
  EXPECT_EQ(s.hp_change->after, 18);
  EXPECT_EQ(s.hp_change->maximum, 41);
  EXPECT_EQ(s.hp_change->kind, 1);
  EXPECT_EQ(s.hp_change->delta, -12);
  EXPECT_FALSE(s.hp_change->limited);

  EXPECT_EQ(s.consumed, nullptr);
  act::add_tp(s, 90, 80, 100, -10);
  // The reference is held across the later calls, so they must add to this same record and not
  // replace it.
  const act::consumed_t& c = *s.consumed;
  // One record serves all three meters, so spending on one must leave the others marked unset with
  // a sum of zero.
  EXPECT_EQ(c.mp_first, act::consumed_t::unset);
  EXPECT_EQ(c.mp_sum, 0);
  EXPECT_EQ(c.dp_first, act::consumed_t::unset);
  act::add_tp(s, 80, 70, 99, -10);
  act::add_mp(s, 5, 4, 5, -1);
  act::add_dp(s, 3, 2, 3, -1);
  // Two calls give first 90, value 70, the later maximum 99 and the sum -10 - 10 = -20.
  EXPECT_EQ((std::array{c.tp_first, c.tp_value, c.tp_max, c.tp_sum}), (std::array{90, 70, 99, -20}));
  EXPECT_EQ((std::array{c.mp_first, c.mp_filled, c.mp_total, c.mp_sum}), (std::array{5, 4, 5, -1}));
  EXPECT_EQ((std::array{c.dp_first, c.dp_value, c.dp_max, c.dp_sum}), (std::array{3, 2, 3, -1}));
}

}  // namespace
