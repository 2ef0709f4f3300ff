// Whether a condition can and does take hold on a unit, with the side streams it draws on, and the
// confusion roll of a use.
#include "battle/logic/condition_hold.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "battle/logic/context.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "condition_row.h"
#include "core/random/xorshift.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using namespace sorvane::battle::unit;

using battle_test::race;
constexpr std::int32_t stout_race = 0x01000201;  // record byte 70 bit 1: no condition holds
constexpr std::int32_t hold_poison = 0x24000003;

using battle_test::condition_row_t;

class ConditionHold : public battle_test::battle_test_t {
 protected:
  ConditionHold() {
    add_unit(data_test::unit(race, 2).set<float>(44, 50.0f));
    add_unit(data_test::unit(stout_race, 2).set<float>(44, 50.0f).set<std::uint8_t>(70, 0x2));
  }
  std::shared_ptr<enemy_unit_t> enemy(std::int32_t kind = race) {
    auto u = std::make_shared<enemy_unit_t>(battle_test::make_of(*battle, kind, 0x100));
    battle->insert_unit(u);
    return u;
  }
  std::shared_ptr<system_t> battle = make();
};

TEST_F(ConditionHold, WhoCanBeHeld) {
  const condition_row_t plain(hold_poison);
  const condition_row_t no_valet(hold_poison, 0x04);
  const condition_row_t no_38(hold_poison, 0x08);
  const condition_row_t hold(hold_condition);
  const auto e = enemy();
  EXPECT_TRUE(can_take_hold(*e, plain.view(), false));
  EXPECT_TRUE(can_take_hold(*e, no_valet.view(), false));
  EXPECT_FALSE(can_take_hold(*enemy(stout_race), plain.view(), false));
  EXPECT_TRUE(can_take_hold(*e, hold.view(), false));
  EXPECT_FALSE(can_take_hold(*e, hold.view(), true));
  EXPECT_FALSE(can_take_hold(*e, condition_view_t{}, false));
  const auto valet = battle_test::add_party_valets(*battle, 1).front();
  EXPECT_FALSE(can_take_hold(*valet, no_valet.view(), false));
  EXPECT_TRUE(can_take_hold(*valet, no_38.view(), false));
  e->set_hp(0.0, false);
  EXPECT_FALSE(can_take_hold(*e, plain.view(), false));
  // The wear-down holds only on the player, and only with a weapon to wear.
  EXPECT_FALSE(can_take_hold(*enemy(), condition_row_t(wear_down_condition).view(), false));
}

TEST_F(ConditionHold, ResistanceAndTheFinalRollOnTheSideStream) {
  put_passives({data_test::passive(race, 1, 3).set<std::int32_t>(16, hold_poison).set<float>(36, 0.5f),
                data_test::passive(race, 2, 3).set<std::int32_t>(16, 0x24000004).set<float>(36, 1.0f)});
  const auto e = enemy();
  std::uint32_t& second = stream_word(dungeon_stream::side_second);
  std::uint32_t& first = stream_word(dungeon_stream::side_first);
  first = 5;

  // Immune: a value of 1 ends the test before any draw.
  second = 0x2468ACE;
  EXPECT_FALSE(takes_hold(*e, condition_row_t(0x24000004).view(), nullptr, false, [] { return 0; }));
  EXPECT_EQ(second, 0x2468ACEu);

  // The rate decides before the roll, and the rate-only form asks nothing else.
  EXPECT_TRUE(takes_hold(*e, condition_row_t(hold_poison).view(), nullptr, false, [] { return 1; }));
  EXPECT_FALSE(takes_hold(*e, condition_row_t(hold_poison).view(), nullptr, false, [] { return -1; }));
  EXPECT_TRUE(takes_hold(*e, condition_row_t(hold_poison).view(), nullptr, true, [] { return 0; }));
  EXPECT_FALSE(takes_hold(*e, condition_row_t(hold_poison).view(), nullptr, true, [] { return -1; }));
  EXPECT_EQ(second, 0x2468ACEu);

  // A resistance of 0.5 (side kind 1): one draw on the second side word.
  for (const std::uint32_t start : {0x2468ACEu, 0x13579BDu, 0xFEDCBA9u}) {
    second = start;
    std::uint32_t expected = start;
    const bool resisted = sorvane::Xorshift::xorshift_t<32>::chance_in(expected, 0.5);
    EXPECT_EQ(takes_hold(*e, condition_row_t(hold_poison).view(), nullptr, false, [] { return 0; }), !resisted);
    EXPECT_EQ(second, expected);
  }
  EXPECT_EQ(first, 5u);

  // No resistance: the roll of 0 draws nothing and the condition holds.
  second = 9;
  EXPECT_TRUE(takes_hold(*e, condition_row_t(0x24000009).view(), nullptr, false, [] { return 0; }));
  EXPECT_EQ(second, 9u);
}

TEST_F(ConditionHold, ConfusionOnlyForUsersWithPassive26) {
  put_passives({data_test::passive(race, 1, 26)});
  const auto e = enemy();
  auto player = std::make_shared<player_unit_t>(battle_test::make_of(*battle, data_test::player_id, 0x1));
  battle->insert_unit(player);
  const context_t context = context_t::make_plain(nullptr, 0, nullptr, false);

  std::uint32_t& word = stream_word(dungeon_stream::confusion);
  word = 0xABCDEF;
  std::uint32_t expected = 0xABCDEF;
  const bool want = sorvane::Xorshift::xorshift_t<32>::chance_in(expected, 0.5);
  const confusion_t rolled = roll_confusion(*e, context);
  EXPECT_TRUE(rolled.checked);
  EXPECT_EQ(rolled.confused, want);
  EXPECT_EQ(word, expected);

  // The player without a main record is not tested.
  const confusion_t untested = roll_confusion(*player, context);
  EXPECT_FALSE(untested.checked);
  EXPECT_FALSE(untested.confused);
  EXPECT_EQ(word, expected);
}

}  // namespace
