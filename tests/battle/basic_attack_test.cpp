// The basic attack on one target: a miss that leaves the target alone, the joint attack of the
// valets beside the target, the unit spared at 1 HP that later attacks pass over, the damage line
// and the call for help of passive 48 at and above its threshold.
#include "battle/actions/attack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <sstream>

#include "attack_row.h"
#include "battle/act/action.h"
#include "battle/logic/defeat_rules.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/records.h"
#include "battle/logic/stat_change.h"
#include "battle/logic/target.h"
#include "battle/text/bt_text.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "core/random/xorshift.h"
#include "data/record_tables.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using namespace sorvane::battle::unit;
using battle_test::attack_row_t;

using battle_test::race;
constexpr std::int32_t spared_race = 0x01000201;  // record byte 69 bit 6
constexpr std::int32_t caller_race = 0x01000202;  // passive 48
constexpr std::int32_t called_race = 0x01000203;
constexpr std::int32_t interp_race = 0x01000204;  // passive 48 with value 0 above the threshold
constexpr std::int32_t mirror_race = 0x01000205;  // passive 101
constexpr std::int32_t leech_race = 0x01000206;   // passive 19: half the damage, always
constexpr std::int32_t thorn_race = 0x01000207;   // passive 46: skill 0x10000046 strikes back
constexpr std::int32_t thorn_skill = 0x10000046;
constexpr std::int32_t shaken_condition = 0x24000019;
constexpr std::int32_t kin_race = 0x01000208;  // of species 0x28000007
constexpr std::int32_t kin = 0x28000007;
constexpr std::int32_t shaker_race = 0x01000209;  // passive 55: shakes off poison when hit
constexpr std::int32_t poison = 0x24000003;

// A plain attack row: fixed base, no defence, class bit 0.
attack_row_t plain_row(float base) {
  attack_row_t row(base);
  row.flag(32, 0x80);
  return row;
}

// The tables come first, in a base, so that the units the fixture's members make read their rows
// from the tables as loaded for the test.
class BasicAttackTables : public battle_test::battle_test_t {
 protected:
  BasicAttackTables() {
    for (const std::int32_t id : {race, caller_race, called_race, interp_race, mirror_race, leech_race, thorn_race})
      add_unit(data_test::unit(id, 2).set<float>(44, 50.0f));
    add_unit(data_test::unit(kin_race, 2).set<float>(44, 50.0f).set<std::int32_t>(28, kin));
    add_unit(data_test::unit(spared_race, 2).set<float>(44, 50.0f).set<std::uint8_t>(69, 0x40));
    add_unit(data_test::unit(shaker_race, 2).set<float>(44, 50.0f));
    put_passives({
        // key0 the called record, key3 the threshold 2; value 0 at the threshold, values 1 and 2 the rates
        data_test::passive(caller_race, 1, 48)
            .set<std::int32_t>(16, called_race)
            .set<std::int32_t>(28, 2)
            .set<float>(32, 2.0f)
            .set<float>(36, 0.0f)
            .set<float>(40, 1.0f),
        data_test::passive(interp_race, 1, 48)
            .set<std::int32_t>(16, called_race)
            .set<std::int32_t>(28, 2)
            .set<float>(32, 6.0f)
            .set<float>(36, 0.0f)
            .set<float>(40, 1.0f),
        data_test::passive(mirror_race, 1, 101),
        // key0 0: every hit; key1 the percent of the damage; chance 1 for every kind of target
        data_test::passive(leech_race, 1, 19)
            .set<std::int32_t>(20, 50)
            .set<float>(32, 1.0f)
            .set<float>(36, 1.0f)
            .set<float>(40, 1.0f),
        data_test::passive(thorn_race, 1, 46).set<std::int32_t>(16, thorn_skill),
        data_test::passive(shaker_race, 1, 55)
            .set<std::int32_t>(16, poison)
            .set<float>(32, 1.0f)
            .set<float>(36, 1.0f)
            .set<float>(40, 1.0f),
    });
    // The retaliation skill: a shown fixed strike of 7.
    attack_row_t thorn = plain_row(7.0f);
    thorn.put<std::int32_t>(0, thorn_skill).put<std::uint32_t>(8, 0x30000001u);
    data_test::record_t skill(84);
    for (std::size_t i = 0; i < thorn.bytes.size(); ++i) skill.set<std::uint8_t>(i, thorn.bytes[i]);
    put_table("btSkill", 84, {skill});
    sorvane::data::reset_record_tables();
  }
};

class BasicAttack : public BasicAttackTables {
 protected:
  std::shared_ptr<enemy_unit_t> enemy(std::int32_t kind, int x, int z) {
    unit_make_t m = battle_test::make_of(*battle, kind, 0x100);
    m.x = x;
    m.z = z;
    auto u = std::make_shared<enemy_unit_t>(m);
    battle->insert_unit(u);
    return u;
  }
  std::shared_ptr<player_unit_t> add_player() {
    unit_make_t m = battle_test::make_of(*battle, data_test::player_id, 0x1);
    m.x = 4;
    m.z = 4;
    auto p = std::make_shared<player_unit_t>(m);
    battle->insert_unit(p);
    return p;
  }
  std::unique_ptr<attack_t> attack_of(const attack_row_t& row) {
    rows.push_back(row);
    return std::make_unique<attack_t>(order, user, nullptr, rows.back().view(), effect_record_t());
  }
  // One per-target step of the attack on the target, its subject marked hit by the gate.
  bool strike(attack_t& attack, target_t& target, target_list targets = {}) {
    act::subject_t& subject = attack.subject_of(target.unit());
    subject.hit = 2;
    return attack.execute(subject, target, targets);
  }

  std::shared_ptr<system_t> battle = make();
  std::shared_ptr<player_unit_t> player = add_player();
  target_t user{player};
  act::action_t order;
  std::deque<attack_row_t> rows;
};

TEST_F(BasicAttack, MissPercentHundredMissesEveryTargetAndLeavesItsHp) {
  attack_row_t row = plain_row(10.0f);
  row.bytes[41] = 100;
  auto attack = attack_of(row);
  for (int i = 0; i < 3; ++i) {
    target_t target(enemy(race, 5 + i, 4));
    stream_word(dungeon_stream::evasion) = 0x2468;
    EXPECT_FALSE(attack->is_hit(target));
    EXPECT_FALSE(strike(*attack, target));
    EXPECT_EQ(target.unit().hp(), 50.0);
    EXPECT_EQ(stream_word(dungeon_stream::evasion), 0x2468u);  // a rate of 1 draws nothing
  }
  EXPECT_FALSE(order.evade_a);
  EXPECT_FALSE(order.evade_b);
  EXPECT_TRUE(order.suborders().empty());
}

TEST_F(BasicAttack, JointAttackSumsTheAdjacentValetsInPlaceOfTheUser) {
  // Valets at (6, 5) and (4, 6) stand next to the target at (5, 5); the one at (8, 8) does not.
  const std::pair<int, int> cells[] = {{6, 5}, {4, 6}, {8, 8}};
  auto valets = battle_test::add_party_valets(*battle, 3, [&cells](int i, unit_make_t& m) {
    m.x = cells[i].first;
    m.z = cells[i].second;
  });
  attack_row_t row = plain_row(10.0f);
  row.bytes[33] = 0x10;
  struct case_t {
    int helpers;  // how many valets are among the targets of the use
    double expected_hp;
  };
  const case_t cases[] = {
      {0, 40.0},  // nobody beside the target: the user's own attack
      {1, 40.0},  // one assistant: its value in place of the user's
      {2, 30.0},
      {3, 30.0},  // the far valet does not join
  };
  for (const case_t& c : cases) {
    auto attack = attack_of(row);
    target_t target(enemy(race, 5, 5));
    std::vector<std::unique_ptr<target_t>> helpers;
    target_list targets{&target};
    for (int i = 0; i < c.helpers; ++i) {
      helpers.push_back(std::make_unique<target_t>(valets[static_cast<std::size_t>(i)]));
      targets.push_back(helpers.back().get());
    }
    EXPECT_TRUE(strike(*attack, target, targets)) << c.helpers;
    EXPECT_EQ(target.unit().hp(), c.expected_hp) << c.helpers;
    EXPECT_EQ(target.total, 50.0 - c.expected_hp) << c.helpers;
  }
}

TEST_F(BasicAttack, SparedUnitStaysAtOneHpAndLaterAttacksPassOver) {
  auto spared = enemy(spared_race, 5, 4);
  spared->set_hp(5.0, false);
  auto attack = attack_of(plain_row(10.0f));
  target_t target(spared);
  EXPECT_TRUE(strike(*attack, target));
  EXPECT_EQ(spared->hp(), 1.0);
  EXPECT_FALSE(attack->subject_of(*spared).down);  // it stands, so the use does not settle it
  ASSERT_TRUE(attack->subject_of(*spared).hp_change);
  EXPECT_EQ(attack->subject_of(*spared).hp_change->delta, -10.0);  // the pop-up: the whole damage
  ASSERT_TRUE(battle->history);
  EXPECT_EQ(*battle->history, std::deque<std::int32_t>{spared->id()});
  EXPECT_EQ(ai_of(*spared).chain_depth, 1);  // spared by a unit that is no NPC
  EXPECT_EQ(ai_of(*spared).times_hit, 1);

  // A later attack of another unit skips it.
  auto again = attack_of(plain_row(10.0f));
  target_t later(spared);
  EXPECT_FALSE(strike(*again, later));
  EXPECT_EQ(spared->hp(), 1.0);
  EXPECT_EQ(battle->history->size(), 1u);

  // A spared unit that hits itself to death is only marked down.
  target_t self(spared);
  act::action_t own_order;
  const attack_row_t own_row = plain_row(10.0f);  // the attack reads it while it lives
  attack_t own(own_order, self, nullptr, own_row.view(), effect_record_t());
  act::subject_t& subject = own.subject_of(*spared);
  hit_facts_t hit;
  hit.damaged_hp = 1.0;
  hit.damage = 10.0;
  EXPECT_TRUE(own.apply_hit(subject, self, self, hit));
  EXPECT_TRUE(subject.down);
  EXPECT_EQ(spared->hp(), 1.0);
  EXPECT_FALSE(subject.hp_change);
}

TEST_F(BasicAttack, HitWritesOneDamageLineAndMarksTheEarlierOneShown) {
  auto attack = attack_of(plain_row(10.0f));
  target_t target(enemy(race, 5, 4));
  ASSERT_TRUE(strike(*attack, target));
  ASSERT_EQ(order.suborders().size(), 1u);
  auto* first = dynamic_cast<act::show_log_t<4>*>(order.suborders()[0].get());
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->cancel);
  EXPECT_FALSE(*first->cancel);
  ASSERT_TRUE(strike(*attack, target));
  EXPECT_TRUE(*first->cancel);  // the newer line stands for both
  EXPECT_EQ(target.unit().hp(), 30.0);
}

TEST_F(BasicAttack, CallForHelpAtTheThresholdUsesTheSecondRate) {
  auto attack = attack_of(plain_row(10.0f));
  struct case_t {
    std::int32_t kind;
    std::int32_t hits;
    double rate;  // the chance rolled; 1 draws nothing, 0 means no roll at all
  };
  const case_t cases[] = {
      {caller_race, 1, 0.0},  // below the threshold
      {caller_race, 2, 1.0},  // value 0 equals the threshold: value 2 at every count from it
      {caller_race, 9, 1.0}, {interp_race, 2, 0.0 + 1.0 * 0.0},  // value 1 at the threshold (rate 0: no success)
      {interp_race, 4, 0.5},                                     // halfway to value 0
  };
  for (const case_t& c : cases) {
    target_t target(enemy(c.kind, 6, 6));
    ai_of(target.unit()).times_hit = c.hits;
    stream_word(dungeon_stream::call) = 0x13579;
    std::uint32_t expected = 0x13579;
    const bool called =
        c.rate >= 1.0 || (c.rate > 0.0 && sorvane::Xorshift::xorshift_t<32>::chance_in(expected, c.rate));
    attack->note_call(target);
    EXPECT_EQ(stream_word(dungeon_stream::call), expected) << c.kind << " " << c.hits;
    if (called) {
      ASSERT_TRUE(target.call_spec) << c.hits;
      ASSERT_EQ(target.call_spec->records.size(), 1u);
      EXPECT_EQ(target.call_spec->records[0].id(), called_race);
      EXPECT_EQ(ai_of(target.unit()).times_hit, 0);
    } else {
      EXPECT_TRUE(!target.call_spec || target.call_spec->records.empty()) << c.hits;
      EXPECT_EQ(ai_of(target.unit()).times_hit, c.hits);
    }
  }
}

TEST_F(BasicAttack, AiCheckVetoesHeldCandidatesForValetsAndItemUsesInAHug) {
  auto foe = enemy(race, 6, 6);
  auto valets = battle_test::add_party_valets(*battle, 1);
  const attack_row_t plain = plain_row(10.0f);
  attack_row_t keeps_hold = plain_row(10.0f);
  keeps_hold.bytes[34] = 0x08;
  attack_row_t item_use = plain_row(10.0f);
  item_use.bytes[80] = 0x80;
  EXPECT_EQ(attack_t::check_attack(*valets[0], *foe, plain.view()), check_result::use);
  EXPECT_EQ(attack_t::check_attack(*player, *foe, item_use.view()), check_result::use);
  player->hug = std::make_shared<hug_t>();
  EXPECT_EQ(attack_t::check_attack(*player, *foe, item_use.view()), check_result::veto);
  EXPECT_EQ(attack_t::check_attack(*player, *foe, plain.view()), check_result::use);
}

TEST_F(BasicAttack, TurnedBackDamageHitsTheAttackerThroughItsOwnSubject) {
  auto attacker = enemy(race, 4, 5);
  target_t striker(attacker);
  attack_row_t row = plain_row(10.0f);
  row.flag(80, 0x20);
  attack_t attack(order, striker, nullptr, row.view(), effect_record_t());
  target_t target(enemy(mirror_race, 5, 5));
  act::subject_t& subject = attack.subject_of(target.unit());
  subject.hit = 2;
  target_list targets;
  EXPECT_TRUE(attack.execute(subject, target, targets));
  EXPECT_TRUE(subject.reflected);
  EXPECT_EQ(target.unit().hp(), 50.0);
  EXPECT_EQ(attacker->hp(), 40.0);
  ASSERT_TRUE(attack.subject_of(*attacker).hp_change);
  EXPECT_EQ(attack.subject_of(*attacker).hp_change->effective_delta(), -10);
  EXPECT_EQ(striker.total, 10.0);
}

TEST_F(BasicAttack, DrainFeedsTheAttackerAfterOneStepOfTheDrainStream) {
  auto leech = enemy(leech_race, 4, 5);
  leech->set_hp(20.0, false);
  target_t striker(leech);
  const attack_row_t attack_row = plain_row(9.0f);  // the attack reads it while it lives
  attack_t attack(order, striker, nullptr, attack_row.view(), effect_record_t());
  target_t target(enemy(race, 5, 5));
  stream_word(dungeon_stream::drain) = 0x777;
  std::uint32_t expected = 0x777;
  sorvane::Xorshift::xorshift_t<32>::step(expected);
  act::subject_t& subject = attack.subject_of(target.unit());
  subject.hit = 2;
  target_list targets;
  EXPECT_TRUE(attack.execute(subject, target, targets));
  EXPECT_EQ(target.unit().hp(), 41.0);
  EXPECT_EQ(leech->hp(), 24.0);  // floor(4.5)
  EXPECT_EQ(stream_word(dungeon_stream::drain), expected);
}

TEST_F(BasicAttack, AHitShakesOffTheReleasedConditionAndMarksThePassivesForRebuilding) {
  auto attack = attack_of(plain_row(10.0f));
  target_t target(enemy(race, 5, 5));
  sorvane::data::condition_entry_t shaken;
  shaken.passive_id = shaken_condition;
  target.unit().passive_table().emplace(0, shaken);
  ASSERT_TRUE(target.unit().has_condition(shaken_condition));
  EXPECT_TRUE(strike(*attack, target));
  EXPECT_FALSE(target.unit().has_condition(shaken_condition));
  EXPECT_TRUE(target.rebuild_passives);
}

// A unit that shakes off poison (0x24000003) whenever it is hit (passive 55 with chance 1; its
// tables are the basic attack's), with the end line of poison in the battle texts.
class ReleaseOnHit : public BasicAttack {
 protected:
  ReleaseOnHit() {
    bt_text_reset();
    put("btText", vdlc::compile(R"(document {
      "1": { "16777737": "Shaker" }
      "2": { "46": "<unit> is cured." }
    })"));
  }
  ~ReleaseOnHit() override { bt_text_reset(); }

  // A shaker standing poisoned, its record made after the poison came.
  std::unique_ptr<target_t> poisoned_shaker() {
    auto shaker = enemy(shaker_race, 5, 5);
    sorvane::data::condition_entry_t entry;
    entry.passive_id = poison;
    shaker->passive_table().emplace(0, entry);
    return std::make_unique<target_t>(shaker);
  }
  // The lines of the order that end the poison.
  static std::vector<std::string> cure_lines(const act::action_t& order) {
    std::vector<std::string> lines;
    std::istringstream all(order.describe());
    for (std::string line; std::getline(all, line);)
      if (line.find("is cured.") != std::string::npos) lines.push_back(line);
    return lines;
  }
};

TEST_F(ReleaseOnHit, AShakenOffConditionEndsAtTheTimingOfTheModeAndOnlyOnce) {
  struct case_t {
    int mode;
    const char* line;
  };
  const case_t cases[] = {{0, "show_log<4> [ff8000]Shaker[] is cured."},   // an attack
                          {2, "show_log<6> [ff8000]Shaker[] is cured."}};  // a collision
  for (const case_t& c : cases) {
    act::action_t hit_order;
    const auto shaker = poisoned_shaker();
    attack_t::release_on_hit(hit_order, shaker->unit(), *shaker, c.mode, nullptr);
    EXPECT_FALSE(shaker->unit().has_condition(poison)) << c.mode;
    EXPECT_TRUE(shaker->rebuild_passives) << c.mode;
    EXPECT_EQ(cure_lines(hit_order), std::vector<std::string>{c.line});
    // The use's own presentation of the target's changes does not show it again.
    EXPECT_FALSE(shaker->stat_changes_pending()) << c.mode;
    present_stat_changes(hit_order, *shaker);
    EXPECT_EQ(cure_lines(hit_order).size(), 1u) << c.mode;
  }
}

TEST_F(ReleaseOnHit, AnAttacksHitShakesOffThroughItsOwnParams) {
  auto attack = attack_of(plain_row(10.0f));
  const auto shaker = poisoned_shaker();
  EXPECT_TRUE(strike(*attack, *shaker));
  EXPECT_FALSE(shaker->unit().has_condition(poison));
  EXPECT_EQ(cure_lines(order).size(), 1u);
}

TEST_F(BasicAttack, RetaliationStrikesTheHitterAndShowsItsSkill) {
  auto attacker = enemy(race, 4, 5);
  target_t striker(attacker);
  const attack_row_t attack_row = plain_row(10.0f);  // the attack reads it while it lives
  attack_t attack(order, striker, nullptr, attack_row.view(), effect_record_t());
  auto thorny = enemy(thorn_race, 5, 5);
  target_t target(thorny);
  act::subject_t& subject = attack.subject_of(*thorny);
  subject.hit = 2;
  target_list targets;
  EXPECT_TRUE(attack.execute(subject, target, targets));
  EXPECT_EQ(thorny->hp(), 40.0);
  EXPECT_EQ(attacker->hp(), 43.0);
  EXPECT_EQ(ai_of(*thorny).struck_by, attacker->type);
  bool shown = false;
  for (const auto& so : order.suborders()) {
    if (const auto* singly = dynamic_cast<const act::singly_so*>(so.get()))
      shown = singly->effect == 0x30000001 && singly->target.unit == attacker->id();
  }
  EXPECT_TRUE(shown);

  // A skill with the no-retaliation bit draws none.
  attack_row_t quiet = plain_row(10.0f);
  quiet.flag(33, 0x02);
  attack_t calm(order, striker, nullptr, quiet.view(), effect_record_t());
  act::subject_t& again = calm.subject_of(*thorny);
  EXPECT_TRUE(calm.execute(again, target, targets));
  EXPECT_EQ(thorny->hp(), 30.0);
  EXPECT_EQ(attacker->hp(), 43.0);
}

TEST_F(BasicAttack, SureKillLineComesBeforeTheDamageLine) {
  bt_text_reset();
  put("btText", vdlc::compile(R"(document {
    "1": { "16777736": "Imp" }
    "2": { "21": "A fatal blow!", "23": "<unit> takes <num> damage." }
  })"));
  attack_row_t row = plain_row(10.0f);
  row.flag(33, 0x01).put<std::int32_t>(36, kin);  // a sure kill of the species
  auto attack = attack_of(row);
  target_t target(enemy(kin_race, 5, 4));
  ASSERT_TRUE(strike(*attack, target));
  EXPECT_LT(target.unit().hp(), 1.0);  // 99.99999999999999 against 50 HP
  std::vector<std::string> lines;
  for (const auto& so : order.suborders()) lines.push_back(so->describe());
  EXPECT_EQ(lines,
            (std::vector<std::string>{"show_log<4> A fatal blow!", "show_log<4> [ff8000]Imp[] takes 50 damage."}));
  bt_text_reset();
}

}  // namespace
