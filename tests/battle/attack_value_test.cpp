// The attack value of one attack on one target: the base, defence before the clamp, sure kills and
// what guards against them, the critical check and its stream, the infinite value, the never-lethal
// cap, the element scale and the final scale that is not a number; the attacker's own element, a
// thrown item's power, a trap's growth, the standing aura's scales and the species immunity.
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
#include "data/state/containers.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using namespace sorvane::battle::unit;

using battle_test::race;
constexpr std::int32_t species = 0x28000007;

using battle_test::attack_row_t;

// The table comes first, in a base, so that the units the fixture's members make read their rows
// from it as loaded for the test.
class AttackValueTables : public battle_test::battle_test_t {
 protected:
  AttackValueTables() {
    add_unit(data_test::unit(race, 2).set<float>(44, 50.0f).set<float>(48, 7.0f).set<float>(52, 6.0f).set<std::int32_t>(
        28, species));
  }
};

class AttackValue : public AttackValueTables {
 protected:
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

  // Makes the player anew, after a test reloaded the tables its rows are read from.
  void remake_player() {
    battle->units.clear();
    player = add_player();
    user = target_t{player};
    passives = passive_source_t{*player};
  }

  // The value of the row from the player on a target of the type.
  attack_value_t value_of(const attack_row_t& row, std::uint32_t type, double target_hp, bool with_subject = true,
                          bool basic_attack = false) {
    target = std::make_unique<target_t>(enemy(type));
    subject = std::make_unique<act::subject_t>(target->unit());
    attack_inputs_t in;
    in.user = &user;
    in.passives = &passives;
    in.target = target.get();
    in.record = row.view();
    in.subject = with_subject ? subject.get() : nullptr;
    in.basic_attack = basic_attack;
    in.target_hp = target_hp;
    in.lethal_out = &lethal_out;
    return compute_attack_value(in);
  }

  // The value of the row from the player with a thrown item or from a trap, on a plain enemy.
  attack_value_t value_with(target_t& attacker, passive_source_t& attacker_passives, const attack_row_t& row,
                            const sorvane::data::item_t* item, const sorvane::data::unit_record_t& source) {
    target = std::make_unique<target_t>(enemy());
    subject = std::make_unique<act::subject_t>(target->unit());
    const attack_row_t plain(1.0f);
    attack_inputs_t in;
    in.user = &attacker;
    in.passives = &attacker_passives;
    in.target = target.get();
    in.record = row.view();
    if (item != nullptr) in.attack_record = plain.view();
    in.item = item;
    in.source_record = source;
    in.subject = subject.get();
    in.target_hp = 500.0;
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
  row.flag(33, 0x08).put<std::int8_t>(40, 100);  // a critical percent of 100: always critical
  const attack_value_t v = value_of(row, 0x100, 50.0, true, true);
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

  attack_row_t always_critical = row;
  always_critical.put<std::int8_t>(40, 100);
  for (const std::uint32_t guarded : {0x300u, 0x500u}) {  // a boss, a mutant
    stream_word(dungeon_stream::critical) = 0x1234567u;
    std::uint32_t one_step = 0x1234567u;
    sorvane::Xorshift::xorshift_t<32>::step(one_step);
    const attack_value_t spared = value_of(always_critical, guarded, 50.0, true, true);
    EXPECT_FALSE(spared.lethal) << std::hex << guarded;
    EXPECT_EQ(spared.value, 40.0);
    EXPECT_EQ(stream_word(dungeon_stream::critical), one_step);  // the critical check still runs, once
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
  remake_player();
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

// The cases of the attack value that hang on records beyond the attack row: an element of -2 is
// the attacker's (the player's worn weapon's), a thrown item's power is the one status value its
// kind raises, a trap's bases grow to the floor level, and passive 79 counts only while the
// attacker's aura counter is positive.
TEST_F(AttackValue, OwnElementThrownPowerTrapGrowthAndTheStandingAura) {
  constexpr std::int32_t ice_blade = 0x21000050;   // weapon of element 1
  constexpr std::int32_t fire_blade = 0x21000051;  // weapon of element 2
  constexpr std::int32_t dart = 0x21000052;        // weapon, base 10, 5 more on status value 1
  constexpr std::int32_t trinket = 0x21000053;     // accessory, 5 on status value 1
  constexpr std::int32_t trap = 0x01000260;        // bases 10 on status value 2, btGrow row 9
  add_unit(data_test::unit(ice_blade, 7).set<std::int32_t>(4, 1).set<std::int32_t>(24, 0x1));
  add_unit(data_test::unit(fire_blade, 7).set<std::int32_t>(4, 2).set<std::int32_t>(24, 0x1));
  add_unit(
      data_test::unit(dart, 7).set<std::int32_t>(4, -1).set<std::int32_t>(40, 0x8).set<float>(44, 10.0f).set<float>(
          48, 5.0f));
  add_unit(data_test::unit(trinket, 9).set<std::int32_t>(4, -1).set<std::int32_t>(40, 0x8).set<float>(48, 5.0f));
  add_unit(data_test::unit(trap, 0).set<std::int32_t>(40, 9).set<float>(48, 10.0f));
  data_test::record_t grow(72, 9);
  grow.set<double>(40 + 8, 1.0);  // status value 2 grows by the level at each level
  put_table("btGrow", 72, {grow});
  // The target resists element 1 by half and takes half again from element 2; its passive 79 adds
  // 0.25 to the damage scale while the attacker's aura counter is positive.
  put_passives({data_test::passive(race, 1, 5).set<std::int32_t>(16, 1).set<std::int32_t>(20, 0).set<float>(36, 0.5f),
                data_test::passive(race, 2, 5).set<std::int32_t>(16, 2).set<std::int32_t>(20, 0).set<float>(36, -0.5f),
                data_test::passive(race, 3, 79).set<float>(36, 0.25f)});
  set_player(data_test::player_id);
  battle->floor = std::make_unique<floor_holder_t>();
  // A player made over the tables as they now stand.
  const auto me = add_player();
  target_t attacker(me);
  passive_source_t source_of_me(*me);

  struct case_t {
    const char* name;
    std::int32_t weapon;  // worn by the player, 0 none
    std::int32_t thrown;  // the thrown item, 0 none
    bool from_trap;
    int floor_level;
    std::int32_t aura;
    double expected;
  };
  const case_t cases[] = {
      {"own element resisted", ice_blade, 0, false, 1, 0, 20.0},
      {"own element against a weakness", fire_blade, 0, false, 1, 0, 60.0},
      {"thrown weapon: its slot only", 0, dart, false, 1, 0, 10.0},
      {"thrown accessory: no slot", 0, trinket, false, 1, 0, 0.0 + 1.0},  // (0 + 0) x 1, clamped to 1
      {"trap on floor 1", 0, 0, true, 1, 0, 10.0},
      {"trap on floor 20", 0, 0, true, 20, 0, 10.0 + (20 * 21 / 2 - 1)},
      {"aura counter 0", 0, 0, false, 1, 0, 40.0},
      {"aura counter 1", 0, 0, false, 1, 1, 40.0 * (1.0 + 0.25)},
  };
  for (const case_t& c : cases) {
    sorvane::data::item_list_t worn;
    if (c.weapon != 0) worn = list_of({this->worn(c.weapon, data_test::player_id)});
    sorvane::data::belongings().get_mutable() = worn;
    sorvane::data::reset_passive_index();
    battle->floor->base_level = c.floor_level;
    log_of(*me).aura_state = c.aura;
    attack_row_t row(40.0f);
    row.flag(32, 0x80);
    if (c.weapon != 0) row.put<std::int32_t>(68, -2);
    const sorvane::data::item_t thrown = data_test::items_test_t::make(c.thrown != 0 ? c.thrown : dart);
    if (c.thrown != 0) row.flag(33, 0x20).put<float>(56, 0.0f);
    if (c.from_trap) row.put<std::uint8_t>(32, 0x81).put<float>(56, 0.0f);  // status value 2 as the base
    const sorvane::data::unit_record_t source =
        c.from_trap ? sorvane::data::find_unit_record(trap) : sorvane::data::unit_record_t{};
    EXPECT_EQ(value_with(attacker, source_of_me, row, c.thrown != 0 ? &thrown : nullptr, source).value, c.expected)
        << c.name;
  }
}

// A weapon of the player that spares the target's species deals nothing and says so on the
// target's log, once per passive-67 row of the weapon that names the species.
TEST_F(AttackValue, ASpeciesImmuneWeaponDealsNothingAndNamesItself) {
  constexpr std::int32_t blunt = 0x21000054;
  add_unit(data_test::unit(blunt, 7).set<std::int32_t>(24, 0x1));
  put_passives({data_test::passive(blunt, 1, 67).set<std::int32_t>(16, species)});
  put("btText", vdlc::compile(R"(document { "2": { "222": "<item> spares <unit>." } })"));
  set_player(data_test::player_id);
  sorvane::data::belongings().get_mutable() = list_of({worn(blunt, data_test::player_id)});
  sorvane::data::reset_passive_index();
  const auto me = add_player();
  target_t attacker(me);
  passive_source_t source_of_me(*me);
  attack_row_t row(40.0f);
  row.flag(32, 0x80);
  EXPECT_EQ(value_with(attacker, source_of_me, row, nullptr, {}).value, 0.0);
  ASSERT_EQ(target->log_lines.size(), 1u);
  EXPECT_NE(target->log_lines.front().find(" spares "), std::string::npos) << target->log_lines.front();
}

}  // namespace
