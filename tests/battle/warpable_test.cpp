// The AI's placement record: what a fresh record allows, the record filter once restricted, the close
// test by cells and binding conditions, the reach test over the player's and the valets' marks, and
// the shared locate object.
#include "battle/ai/warpable.h"

#include <gtest/gtest.h>

#include <memory>

#include "battle/logic/records.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using cell = sorvane::horizontal_t<int>;

// Checks which units and skills the placement record lets through, and how it hands out its locate
// object. The fixture makes a battle for each test, put places units on chosen cells and hold
// gives a unit a condition. The reach tests start from a record that refuses, supply what is
// missing step by step, then spoil one thing at a time, so that each change of answer has one
// cause. The marks lie in global dungeon state, which the fixture clears before and after each
// test.
constexpr std::int32_t watcher_race = 0x01000310;

class Warpable : public battle_test::battle_test_t {
 protected:
  // The battle member's initialiser has already run when this body starts. The unit row is still
  // in time, because units are made only later, through put.
  Warpable() {
    add_unit(data_test::unit(watcher_race, 2).set<float>(44, 30.0f));
    sorvane::data::reset_record_tables();
    sorvane::data::status().get_mutable().hp = 30.0;
    sorvane::data::set_int_var(0, data_test::player_id);
    sorvane::data::delete_dung2();
  }
  ~Warpable() override { sorvane::data::delete_dung2(); }

  // The cell's second coordinate becomes the unit's z, so {14, 10} stands at x 14 and z 10.
  template <class Unit = unit::enemy_unit_t>
  std::shared_ptr<Unit> put(std::int32_t race, std::uint32_t type, cell at) {
    return battle_test::add_unit_of<Unit>(*battle, race, type, [&](unit::unit_make_t& m) {
      m.x = at.x;
      m.z = at.y;
    });
  }
  static void hold(unit::unit_t& u, std::int32_t condition) {
    sorvane::data::condition_entry_t entry;
    entry.passive_id = condition;
    u.passive_table().emplace(0, entry);
  }

  std::shared_ptr<system_t> battle = make();
};

// Each axis is measured by itself from {10, 10}: {13, 13} is 3 away on both and passes, while {14,
// 10} fails on its 4 columns although the rows are equal.
TEST_F(Warpable, CloseMeansWithinThreeCellsOnBothAxesAndFreeOfBindings) {
  struct case_t {
    cell aim;
    std::int32_t condition;  // 0: none
    bool close;
  };
  const case_t cases[] = {
      {{13, 13}, 0, true},           {{14, 10}, 0, false},
      {{10, 14}, 0, false},          {{7, 7}, 0, true},
      {{14, 14}, 0, false},          {{12, 11}, 0x24000007, false},
      {{10, 10}, 0x24000003, false}, {{11, 10}, 0x24000006, false},
      {{11, 10}, 0x24000005, true},
  };
  for (const case_t& c : cases) {
    battle->units.clear();
    const auto watcher = put(watcher_race, 0x100, {10, 10});
    const auto aim = put(watcher_race, 0x100, c.aim);
    // The first argument of close_and_free holds the condition. The aims of these rows are at most
    // 2 cells away, so a refusal comes from the condition; 0x24000005 still passes, so not every
    // condition binds.
    if (c.condition != 0) hold(*watcher, c.condition);
    EXPECT_EQ(close_and_free(*watcher, *aim), c.close) << c.aim.x << "," << c.aim.y << " " << c.condition;
  }
}

TEST_F(Warpable, AFreshRecordAllowsEveryRecordAndARestrictedOneOnlyTheAiUsable) {
  const auto watcher = put(watcher_race, 0x100, {1, 1});
  struct case_t {
    std::uint8_t flags77;
    std::uint8_t flags80;
    bool restricted_allows;
  };
  // Once restricted, the record needs 0x20 in byte 80 and no 0x02 in byte 77. The last row shows
  // that 0x08 and 0x40 do not matter.
  const case_t cases[] = {{0x00, 0x20, true}, {0x02, 0x20, false}, {0x00, 0x00, false}, {0x08, 0x60, true}};
  for (const case_t& c : cases) {
    const data_test::record_t row =
        data_test::record_t(84, 0x22000100).set<std::uint8_t>(77, c.flags77).set<std::uint8_t>(80, c.flags80);
    const sorvane::data::skill_record_t skill(row.bytes().data());
    warpable_t record;
    EXPECT_TRUE(record.allows(*watcher, skill));
    record.unrestricted = false;
    EXPECT_EQ(record.allows(*watcher, skill), c.restricted_allows) << int(c.flags77) << " " << int(c.flags80);
  }
}

TEST_F(Warpable, InReachNeedsTheWatchedUnitALiveAimAndANewMark) {
  const auto watcher = put(watcher_race, 0x100, {10, 10});
  const auto other = put(watcher_race, 0x100, {9, 9});
  // The hero is 2 cells from the watcher and 3 from the other unit on both axes, so distance
  // refuses neither of them.
  const auto hero = put<unit::player_unit_t>(data_test::player_id, 0x1, {12, 12});
  warpable_t record;
  record.unrestricted = false;
  EXPECT_FALSE(record.in_reach(*watcher));  // no watched unit, no aim
  record.watched = watcher;
  EXPECT_FALSE(record.in_reach(*watcher));  // no aim
  record.aim = hero;
  EXPECT_FALSE(record.in_reach(*watcher));  // the player has no mark yet
  sorvane::data::dung2().record_action(0, 6);
  EXPECT_TRUE(record.in_reach(*watcher));
  EXPECT_FALSE(record.in_reach(*other));  // not the watched unit
  EXPECT_EQ(record.watched_unit(*other), nullptr);
  EXPECT_EQ(record.watched_unit(*watcher), watcher);
  // The recorded mark was 6, so an equal seen_order_a means there is nothing new to react to.
  ai_of(*watcher).seen_order_a = 6;  // the mark it already answered
  EXPECT_FALSE(record.in_reach(*watcher));
  // The mark counts as new again, which leaves the condition as the one cause of the next refusal.
  ai_of(*watcher).seen_order_a = 0;
  hold(*watcher, 0x24000007);
  EXPECT_FALSE(record.in_reach(*watcher));
}

TEST_F(Warpable, InReachOfAValetLooksUpItsMarkByRecord) {
  const auto watcher = put(watcher_race, 0x100, {10, 10});
  const auto valet = battle_test::add_party_valets(*battle, 1, [](int, unit::unit_make_t& m) {
    m.x = 8;
    m.z = 12;
  })[0];
  warpable_t record;
  record.watched = watcher;
  record.aim = valet;
  EXPECT_FALSE(record.in_reach(*watcher));  // no mark of that valet
  sorvane::data::dung2().record_kind_action(valet->record_id(), 0, 3);
  EXPECT_TRUE(record.in_reach(*watcher));
  // A valet's mark is compared with seen_order_b, where the player's was compared with
  // seen_order_a.
  ai_of(*watcher).seen_order_b = 3;
  EXPECT_FALSE(record.in_reach(*watcher));
  ai_of(*watcher).seen_order_b = 0;
  valet->x = 6;  // four columns away
  EXPECT_FALSE(record.in_reach(*watcher));
}

TEST_F(Warpable, TheLocateObjectIsSharedUntilItsHoldersLetGo) {
  warpable_t record;
  EXPECT_EQ(record.locate(), nullptr);  // without the has-locate flag
  record.has_locate_flag = true;
  std::weak_ptr<warp_locate_t> watch;
  {
    const auto first = record.locate();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->record, &record);
    EXPECT_EQ(record.locate(), first);
    watch = first;
  }
  // The block has ended and watch owns nothing, so a strong pointer inside the record would show
  // up here.
  EXPECT_TRUE(watch.expired());  // the record itself keeps it only weakly
  EXPECT_NE(record.locate(), nullptr);
}

}  // namespace
