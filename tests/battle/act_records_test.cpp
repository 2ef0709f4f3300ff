// The records the rules engine fills for the presentation from a battle unit: the step order and the
// records of the units an action involves (who the unit is, its cells, and for the acting unit its
// facing, chain place, passive-86 entries and, on request, its listed ids and passive-95 values).
#include <gtest/gtest.h>

#include <cmath>

#include "battle/act/move.h"
#include "battle/act/unit_records.h"
#include "battle/logic/records.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/rules_hooks.h"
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
  ~ActRecords() override { unit::unit_rules_hooks().hidden_near_player = saved_hidden_; }

  std::shared_ptr<enemy_unit_t> enemy(std::int32_t race, std::uint32_t type = 0x100) {
    auto e = std::make_shared<enemy_unit_t>(battle_test::make_of(*battle, race, type));
    battle->insert_unit(e);
    return e;
  }

  std::shared_ptr<system_t> battle = make();

 private:
  std::function<bool(const unit::unit_t&)> saved_hidden_ = unit::unit_rules_hooks().hidden_near_player;
};

TEST_F(ActRecords, AMoveTakesTheUnitsPlaceAndItsArgumentsInFieldOrder) {
  struct case_t {
    std::int32_t race;
    std::uint32_t type;
    bool hold;
    std::int32_t regard, speed;
    double step_time;  // NaN: none
    bool is_player, is_valet;
  };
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
    EXPECT_EQ(move.cell, (sorvane::horizontal_t<int>{3, 4}));
    EXPECT_EQ(move.direction, 5);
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
  muted->passive_table().emplace(0, sorvane::data::condition_entry_t{muted_condition, 0, {}, {}, 3.0});
  unit::unit_rules_hooks().hidden_near_player = [&](const unit::unit_t& u) { return u.id() == muted->id(); };

  const act::unit_t a(*plain);
  EXPECT_EQ(a.unit, plain->id());
  EXPECT_EQ(a.record_id, walker);
  EXPECT_EQ(a.record, plain->record());
  EXPECT_EQ(a.side, 0x100u);
  EXPECT_FALSE(a.muted);
  EXPECT_FALSE(a.hidden);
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
  b.speak_lines = {4};
  const act::unit_t copy(b);
  EXPECT_FALSE(copy.centre_cache.computed);
  EXPECT_EQ(copy.speak_lines, b.speak_lines);
  act::unit_t assigned(*plain);
  assigned.centre_cache.computed = true;
  assigned = b;
  EXPECT_FALSE(assigned.centre_cache.computed);
  EXPECT_EQ(assigned.unit, muted->id());
  const act::unit_t moved(std::move(b));
  EXPECT_FALSE(moved.centre_cache.computed);
  EXPECT_EQ(moved.speak_lines, (std::vector<std::int32_t>{4}));
}

TEST_F(ActRecords, TheUserRecordTakesTheListsOnlyWhenAskedByTheLowByte) {
  put_passives({passive(walker, 1, 86), passive(walker, 2, 32).set<std::int32_t>(16, 9).set<std::int32_t>(20, 3),
                passive(walker, 3, 32).set<std::int32_t>(16, 3), passive(walker, 4, 95).set<std::int32_t>(16, 7)});
  auto e = enemy(walker);
  e->dir = 6;
  const act::user_t bare(*e, 0x101, 0x100);
  EXPECT_EQ(bare.system, battle.get());
  EXPECT_EQ(bare.direction, 6);
  EXPECT_EQ(bare.pause_after_turn, 0x101);
  EXPECT_EQ(bare.refresh_conditions, 0x100);
  ASSERT_EQ(bare.passives86.size(), 1u);
  EXPECT_EQ(bare.passives86[0].key(), 1);
  EXPECT_TRUE(bare.condition_ids.empty());
  EXPECT_TRUE(bare.passive95_values.empty());

  const act::user_t full(*e, 0, 1);
  EXPECT_EQ(full.condition_ids, (std::vector<std::int32_t>{3, 9}));
  EXPECT_EQ(full.passive95_values, (std::vector<std::pair<std::int32_t, float>>{{7, 1.0f}}));
}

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
