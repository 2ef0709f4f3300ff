// The attack value of one attack on one target: the base, defence before the clamp, sure kills and
// what guards against them, the critical check and its stream, the infinite value, the never-lethal
// cap, the element scale and the final scale that is not a number.
#include "battle/logic/attack_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "attack_row.h"
#include "battle/act/unit_records.h"
#include "battle/actions/effect_values.h"
#include "battle/logic/attack_numbers.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/target.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "core/random/xorshift.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using namespace sorvane::battle::unit;

using battle_test::race;
constexpr std::int32_t species = 0x28000007;

using battle_test::attack_row_t;

class AttackValue : public battle_test::battle_test_t {
 protected:
  AttackValue() {
    add_unit(data_test::unit(race, 2).set<float>(44, 50.0f).set<float>(48, 7.0f).set<float>(52, 6.0f).set<std::int32_t>(
        28, species));
  }
  std::shared_ptr<enemy_unit_t> enemy(std::uint32_t type = 0x100) {
    auto u = std::make_shared<enemy_unit_t>(battle_test::make_of(*battle, race, type));
    battle->insert_unit(u);
    return u;
  }
  std::shared_ptr<player_unit_t> add_player() {
    auto p = std::make_shared<player_unit_t>(battle_test::make_of(*battle, data_test::player_id, 0x1));
    battle->insert_unit(p);
    return p;
  }

  // The value of the row from the player on a target of the type.
  attack_value_t value_of(const attack_row_t& row, std::uint32_t type, double target_hp, bool with_subject = true,
                          std::function<bool(target_t&, bool)> critical = {}) {
    target = std::make_unique<target_t>(enemy(type));
    subject = std::make_unique<act::subject_t>(target->unit());
    attack_inputs_t in;
    in.user = &user;
    in.passives = &passives;
    in.target = target.get();
    in.record = row.view();
    in.subject = with_subject ? subject.get() : nullptr;
    in.critical_check = std::move(critical);
    in.target_hp = target_hp;
    in.lethal_out = &lethal_out;
    return compute_attack_value(in);
  }

  std::shared_ptr<system_t> battle = make();
  std::shared_ptr<player_unit_t> player = add_player();
  target_t user{player};
  passive_source_t passives{*player};
  std::unique_ptr<target_t> target;
  std::unique_ptr<act::subject_t> subject;
  bool lethal_out = false;
};

TEST_F(AttackValue, DefenceComesBeforeTheClampToOne) {
  target_t probe(enemy());
  const double defence = target_value(probe, user, 3);
  ASSERT_GT(defence, 0.0);
  struct row_t {
    float base;
    bool no_defence;
    double expected;
  };
  const row_t rows[] = {
      {40.0f, true, 40.0},
      {40.0f, false, std::trunc(std::max(40.0 - 0.5 * defence, 1.0))},
      {1.0f, false, 1.0},  // a weak attack still deals 1
  };
  for (const row_t& r : rows) {
    attack_row_t row(r.base);
    if (r.no_defence) row.flag(32, 0x80);
    EXPECT_EQ(value_of(row, 0x100, 50.0).value, r.expected) << r.base;
  }
}

TEST_F(AttackValue, InfiniteStopsJustShortOfTheStoredMaximumPlusOne) {
  attack_row_t row(40.0f);
  row.flag(33, 0x08);
  const attack_value_t v = value_of(row, 0x100, 50.0, true, [](target_t&, bool) { return true; });
  ASSERT_EQ(target->max_hp_at_start(), 50.0);
  EXPECT_EQ(v.value, 50.99999999999999);
  EXPECT_FALSE(v.lethal);
  EXPECT_EQ(subject->hit, 3);  // the critical check still applies
}

TEST_F(AttackValue, SureKillsGiveTheLargestValueBelowTheNextPowerOfTenButNotOnBosses) {
  attack_row_t row(40.0f);
  row.flag(33, 0x01).flag(32, 0x80).put<std::int32_t>(36, species);
  const attack_value_t kill = value_of(row, 0x100, 50.0);
  EXPECT_TRUE(kill.lethal);
  EXPECT_TRUE(lethal_out);
  EXPECT_TRUE(subject->lethal);
  EXPECT_EQ(kill.value, 99.99999999999999);  // max(50, 50, 40) has two digits

  for (const std::uint32_t guarded : {0x300u, 0x500u}) {  // a boss, a mutant
    int checks = 0;
    const attack_value_t spared = value_of(row, guarded, 50.0, true, [&checks](target_t&, bool) {
      ++checks;
      return true;
    });
    EXPECT_FALSE(spared.lethal) << std::hex << guarded;
    EXPECT_EQ(spared.value, 40.0);
    EXPECT_EQ(checks, 1);  // the critical check still runs
    EXPECT_EQ(subject->hit, 3);
  }
  // Without a subject there are neither sure kills nor critical hits.
  EXPECT_FALSE(value_of(row, 0x100, 50.0, false).lethal);
}

TEST_F(AttackValue, NeverLethalLeavesOneHp) {
  attack_row_t row(40.0f);
  row.flag(32, 0x80).flag(34, 0x01);
  EXPECT_EQ(value_of(row, 0x100, 30.0).value, 29.0);
  EXPECT_EQ(value_of(row, 0x100, 60.0).value, 40.0);
}

TEST_F(AttackValue, AFinalScaleThatIsNoNumberLeavesOne) {
  attack_row_t row(40.0f);
  row.flag(32, 0x80).put<float>(60, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(value_of(row, 0x100, 50.0).value, 1.0);
  attack_row_t halved(40.0f);
  halved.flag(32, 0x80).put<float>(60, 0.5f);
  EXPECT_EQ(value_of(halved, 0x100, 50.0).value, 20.0);
  attack_row_t raised(40.0f);
  raised.flag(32, 0x80).put<float>(60, 1.5f);
  EXPECT_EQ(value_of(raised, 0x100, 50.0).value, 60.0);
}

TEST_F(AttackValue, ElementScaleOfZeroLeavesTheValue) {
  put_passives({data_test::passive(race, 1, 44).set<std::int32_t>(16, 0).set<float>(32, 0.0f),
                data_test::passive(race, 2, 44).set<std::int32_t>(16, 1).set<float>(32, 2.5f)});
  attack_row_t fire(40.0f);
  fire.flag(32, 0x80).put<std::int32_t>(68, 0);
  EXPECT_EQ(value_of(fire, 0x100, 50.0).value, 40.0);
  attack_row_t ice(40.0f);
  ice.flag(32, 0x80).put<std::int32_t>(68, 1);
  EXPECT_EQ(value_of(ice, 0x100, 50.0).value, 100.0);
}

TEST_F(AttackValue, CriticalCheckTakesTheNormalisedPercentAfterOneStep) {
  attack_row_t row(40.0f);
  row.put<std::int8_t>(40, 60).put<std::int8_t>(42, 60);
  target_t t(enemy());
  critical_inputs_t in;
  in.record = row.view();
  in.passives = &passives;
  in.target = &t;

  for (const std::uint32_t start : {0x1234567u, 0x9ABCDEFu, 0x55AA55AAu}) {
    stream_word(dungeon_stream::critical) = start;
    std::uint32_t expected = start;
    sorvane::Xorshift::xorshift_t<32>::step(expected);
    const bool want = sorvane::Xorshift::xorshift_t<32>::chance_in(expected, 0.5);
    EXPECT_EQ(critical_check(in), want);
    EXPECT_EQ(stream_word(dungeon_stream::critical), expected);
  }
  // A plain attack record or a trap never hits critically and draws nothing.
  in.has_attack_record = true;
  stream_word(dungeon_stream::critical) = 77;
  EXPECT_FALSE(critical_check(in));
  EXPECT_EQ(stream_word(dungeon_stream::critical), 77u);
}

}  // namespace
