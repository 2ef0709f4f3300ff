// What the units answer the rules engine: parameters with passive 1, the passive 27/28 checks, the
// skill list with the passive-94 substitute and the btRemover rule, the party resources, the saved
// unit records of every class, and the battle's named streams.
#include <gtest/gtest.h>

#include "battle/unit/enemy_unit.h"
#include "battle/unit/party_resources.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit_records.h"
#include "battle/unit/valet_unit.h"
#include "battle_fixture.h"
#include "data/state/game_variables.h"
#include "data/valets/valets.h"

#include <limits>

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::unit;
using data_test::passive;
using data_test::record_t;

using battle_test::race_a;
using battle_test::race_b;
using battle_test::race_c;
constexpr std::int32_t skill_s = 0x22000050;

// Builds a btMaster record: skill entries of 12 bytes from offset 8, each with the skill id, the
// first and last level 1 and 99 and a rate. The second entry starts at 8 + 12 = 20 and has the
// rate 0.5. The 128 bytes have room for ten entries, so skills must not be longer.
record_t master(std::int32_t race, const std::vector<std::int32_t>& skills) {
  record_t r(128, race);
  for (std::size_t i = 0; i < skills.size(); ++i) {
    const std::size_t at = 8 + 12 * i;
    r.set<std::int32_t>(at, skills[i]).set<std::int16_t>(at + 4, 1).set<std::int16_t>(at + 6, 99);
    r.set<float>(at + 8, 0.25f * static_cast<float>(i + 1));
  }
  return r;
}

class UnitRules : public battle_test::battle_test_t {
 protected:
  UnitRules() {
    for (std::int32_t race : {race_a, race_b, race_c}) add_unit(data_test::unit(race, 2));
  }

  // Makes a new enemy of side 0x100 at each call and enters it in the battle. A test that changes
  // an enemy and looks at it again must keep the returned pointer, because a second call with the
  // same race gives another unit.
  std::shared_ptr<enemy_unit_t> enemy(std::int32_t race) {
    auto e = std::make_shared<enemy_unit_t>(battle_test::make_of(*battle, race, 0x100));
    battle->insert_unit(e);
    return e;
  }

  std::shared_ptr<system_t> battle = make();
};

TEST_F(UnitRules, PassiveOneAddsToItsParameter) {
  // Offset 16 picks one of the four parameters, counted from 0; offset 32 is a flat addition and
  // offset 36 a share of the parameter. For race_a that makes 5 + 0.5 * 100 = 55 on the first one.
  // Index 4 lies outside the four, so race_b gets nothing.
  put_passives({passive(race_a, 1, 1).set<std::int32_t>(16, 0).set<float>(32, 5.0f).set<float>(36, 0.5f),
                passive(race_b, 1, 1).set<std::int32_t>(16, 4).set<float>(32, 5.0f).set<float>(36, 0.5f)});
  EXPECT_EQ(enemy(race_a)->passive_param_additions({100.0, 10.0, 10.0, 10.0}), (stats4_t{55.0, 0.0, 0.0, 0.0}));
  EXPECT_EQ(enemy(race_b)->passive_param_additions({100.0, 10.0, 10.0, 10.0}), (stats4_t{}));
}

TEST_F(UnitRules, Passives27And28) {
  put_passives({passive(race_a, 1, 27).set<std::int32_t>(16, 3), passive(race_a, 2, 27).set<std::int32_t>(16, 0),
                passive(race_b, 1, 27).set<std::int32_t>(16, 3), passive(race_b, 2, 27).set<std::int32_t>(16, 4),
                passive(race_c, 1, 27).set<std::int32_t>(16, 0), passive(race_c, 2, 28).set<std::int32_t>(16, 0)});
  // race_a has a row of passive 27 whose value is 0, and the answer is 1. The rows of race_b hold
  // 3 and 4, and the answer is -1. race_c has 27 and 28 both at 0, and the answer is 0. With the
  // two kinds exchanged, the same row of race_a gives 0.
  EXPECT_EQ(enemy(race_a)->check_passive_27_28(), 1);
  EXPECT_EQ(enemy(race_b)->check_passive_27_28(), -1);
  EXPECT_EQ(enemy(race_c)->check_passive_27_28(), 0);
  EXPECT_EQ(enemy(race_a)->check_passive_28_27(), 0);
}

TEST_F(UnitRules, Passive119Rate) {
  put_passives({passive(race_a, 1, 119).set<float>(32, 0.5f), passive(race_a, 2, 119).set<float>(32, 1.5f),
                passive(race_b, 1, 119).set<float>(32, -2.0f)});
  // Rows do not add up or multiply: 0.5 and 1.5 give 1.5, neither 2.0 nor 0.75. A negative rate is
  // raised to 0, and a unit without the passive has the neutral rate 1.
  EXPECT_EQ(enemy(race_a)->passive119_rate(), 1.5f);
  EXPECT_EQ(enemy(race_b)->passive119_rate(), 0.0f);
  EXPECT_EQ(enemy(race_c)->passive119_rate(), 1.0f);
}

TEST_F(UnitRules, SkillListSubstitutesThePlaceholderAndDropsSupersededSkills) {
  put_table("btMaster", 128,
            {master(race_a, {0x22000060, 0x10000001, 0x22000061}), master(race_b, {0x22000061, 0x22000062})});
  // The record's key 0x22000061 is the skill that goes, and offset 4 names the skill whose
  // presence removes it.
  put_table("btRemover", 8, {record_t(8, 0x22000061).set<std::int32_t>(4, 0x22000062)});
  put_passives({passive(race_a, 1, 94).set<std::int32_t>(16, skill_s)});
  // The list comes back by reference and the pointer returned by enemy() is gone after this line,
  // so the reference relies on the battle keeping the unit.
  const skill_list_t& list = enemy(race_a)->skill_list();
  ASSERT_EQ(list.items.size(), 3u);
  // Passive 94 puts its own skill where 0x10000001 stood, and the entry keeps its place, level
  // range and rate. 0x22000061 stays in this list because race_a does not have 0x22000062.
  EXPECT_EQ(list.items[1].entry.skill, skill_s);
  EXPECT_EQ(list.items[1].entry.first, 1);
  EXPECT_EQ(list.items[1].entry.last, 99);
  EXPECT_EQ(list.items[1].entry.rate, 0.5f);
  const skill_list_t& superseded = enemy(race_b)->skill_list();
  ASSERT_EQ(superseded.items.size(), 1u);
  EXPECT_EQ(superseded.items[0].entry.skill, 0x22000062);
}

TEST_F(UnitRules, PartyResources) {
  sorvane::data::set_int_var(sorvane::data::var::max_mp, 20);
  set_player_mp(30);
  // The reader answers within 0 and the maximum of 20. The raw reader still shows -5 further down,
  // so the lower limit is applied on reading and the stored value is left negative.
  EXPECT_EQ(player_mp(), 20);
  set_player_mp(-5);
  EXPECT_EQ(player_mp(), 0);
  EXPECT_EQ(player_raw_mp(), -5);
  set_player_tp(3);
  EXPECT_EQ(player_tp(), 1);  // btConfig 3 defaults to 1
  set_player_dp(4);
  // The argument is the cap, so 4 points are answered as 2.
  EXPECT_EQ(player_dp(2), 2);
  EXPECT_EQ(player_dp_capped(*battle), 0);
}

TEST_F(UnitRules, UnitRecordsRoundTripPerClass) {
  // The valet class works on the entry of the valet table, so the entry must exist before the unit
  // is made.
  sorvane::data::valets_mutable()[data_test::valet_a].id = data_test::valet_a;
  struct case_t {
    std::int32_t race;
    std::uint32_t type;
  };
  for (const case_t c : {case_t{data_test::player_id, 0x1}, case_t{data_test::valet_a, 0x2}, case_t{race_a, 0x100}}) {
    unit_make_t m = battle_test::make_of(*battle, c.race, c.type);
    // The values differ from each other, so a field saved or loaded in the place of another is
    // noticed.
    m.x = 3;
    m.z = 4;
    m.dir = 6;
    m.valet_place = 2;
    m.start_level = 5;
    std::shared_ptr<unit_t> saved;
    if (c.type == 0x1) saved = std::make_shared<player_unit_t>(m);
    if (c.type == 0x2) saved = std::make_shared<valet_unit_t>(m);
    if (c.type == 0x100) saved = std::make_shared<enemy_unit_t>(m);
    saved->general = 1234;
    vdl::writer_t writer;
    saved->save(writer);
    vdl::node_t root;
    // The blob has to be closed before it can be parsed, and the parsed tree is what load_unit
    // reads.
    ASSERT_TRUE(vdl::parse_blob(root, writer.close()));
    const loaded_unit_t loaded = load_unit(*battle, root);
    ASSERT_NE(loaded.unit, nullptr);
    // A loaded unit gets a new id, and the old one is handed back beside it, so a caller can
    // translate references that were saved with the old id.
    EXPECT_EQ(loaded.saved_id, saved->id());
    EXPECT_NE(loaded.unit->id(), saved->id());
    // typeid on the dereferenced pointers compares the real classes, not the common base: the
    // loader has to choose the class again from the saved data.
    EXPECT_EQ(typeid(*loaded.unit), typeid(*saved));
    EXPECT_EQ(loaded.unit->x, 3);
    EXPECT_EQ(loaded.unit->z, 4);
    EXPECT_EQ(loaded.unit->dir, 6);
    EXPECT_EQ(loaded.unit->type, c.type);
    // The random state comes from the save, so the unit goes on in its old sequence although its
    // id is new.
    EXPECT_EQ(loaded.unit->seeds.state(), saved->seeds.state());
    EXPECT_EQ(loaded.unit->general, 1234);
    if (c.type == 0x2) {
      EXPECT_EQ(std::static_pointer_cast<valet_unit_t>(loaded.unit)->valet, 2);
    }
    if (c.type == 0x100) {
      EXPECT_EQ(loaded.unit->level(), 5);
    }
  }
}

TEST_F(UnitRules, MissingRaceLoadsNothing) {
  vdl::writer_t writer;
  writer.put_string("unit");
  // Names and values alternate in the blob. No unit record has this race, and the loader then
  // answers neither a unit nor the saved id: saved_id is 0, not 0x20000009.
  writer.put_int(0x20000009);
  writer.put_string("race");
  writer.put_int(0x01999999);
  vdl::node_t root;
  ASSERT_TRUE(vdl::parse_blob(root, writer.close()));
  const loaded_unit_t loaded = load_unit(*battle, root);
  EXPECT_EQ(loaded.unit, nullptr);
  EXPECT_EQ(loaded.saved_id, 0);
}

TEST_F(UnitRules, PlayerLevelsAndHp) {
  auto player = std::make_shared<player_unit_t>(battle_test::make_of(*battle, data_test::player_id, 1));
  sorvane::data::player_record_item().get();
  const auto before = sorvane::data::player_record_item().blob_current();
  // Adding nothing must leave the stored player record alone down to its bytes, which is why the
  // encoded form is compared as well as the result.
  EXPECT_EQ(player->add_exp(0), level_result_t{});
  EXPECT_EQ(sorvane::data::player_record_item().blob_current(), before);

  // The row number is the level and offset 8 the experience total at which it starts: level 5
  // begins at 100 and level 6 at 150. Row 0 is a blank that keeps the numbering right.
  put_table("btLevel", 12,
            {record_t(12), record_t(12).set<std::int32_t>(8, 0), record_t(12).set<std::int32_t>(8, 10),
             record_t(12).set<std::int32_t>(8, 30), record_t(12).set<std::int32_t>(8, 60),
             record_t(12).set<std::int32_t>(8, 100), record_t(12).set<std::int32_t>(8, 150)});
  sorvane::data::reset_record_tables();
  sorvane::data::player_record_mutable() = {5, 5, 140};
  // The experience of 140 lies within level 5, so the level stays, but the total is set back to
  // the level's start, 100.
  EXPECT_EQ(player->normalize_level(1), 5);
  EXPECT_EQ(sorvane::data::player_record().exp, sorvane::data::level_exp(5));

  sorvane::data::status().get_mutable().hp = 0.5;
  EXPECT_EQ(player->hp_capped(0.5), 0.0);
  sorvane::data::status().get_mutable().hp = 3.0;
  EXPECT_EQ(player->hp_capped(0.5), 1.0);

  put_passives({passive(data_test::player_id, 1, 29)});
  // The passives were replaced after the player had already been used, so the index must be built
  // anew. Variable 0 names the player's race. Passive 29 then gives the rate 0 in spite of the
  // battle's 5.
  sorvane::data::reset_passive_index();
  sorvane::data::set_int_var(0, data_test::player_id);
  battle->move_rate_value = 5;
  EXPECT_EQ(player->move_rate(), (move_rate_t{0, true}));
}

TEST_F(UnitRules, AWornPiecesPassive58GivesThePlayerItsAttack) {
  // vA the piece, 0x22000666 where the equipment triple's third key stands, vC the attack.
  put_passives({passive(data_test::player_id, 1, 58)
                    .set<std::int32_t>(16, data_test::sword)
                    .set<std::int32_t>(24, 0x22000666)
                    .set<std::int32_t>(28, 0x22000777)});
  sorvane::data::set_int_var(0, data_test::player_id);
  auto player = std::make_shared<player_unit_t>(battle_test::make_of(*battle, data_test::player_id, 1));
  struct case_t {
    std::int32_t wearer;
    std::int32_t skill;
    std::int32_t action;
  };
  // A worn sword brings in the passive's attack. With wearer 0 the sword is still among the
  // belongings but nobody wears it, so the standard action comes back with skill 0.
  for (const case_t c : {case_t{data_test::player_id, 0x220000F0, 0x22000777}, case_t{0, 0, 0x220000F1}}) {
    sorvane::data::belongings().get_mutable().items = {worn(data_test::sword, c.wearer)};
    // Whether the piece's passive counts depends on the belongings just replaced, so the index is
    // reset after them and before the attack is asked for.
    sorvane::data::reset_passive_index();
    basic_attack_t attack;
    // Starts at a value neither case expects, so a skill of 0 shows that the method wrote it.
    std::int32_t skill = -1;
    player->basic_attack_of(attack, skill);
    EXPECT_EQ(skill, c.skill) << c.wearer;
    EXPECT_EQ(attack.action, c.action) << c.wearer;
    EXPECT_EQ(player->player_flag(), c.wearer != 0);
  }
}

TEST_F(UnitRules, ALoweredLevelStartsAtItsExperienceTotal) {
  put_table("btLevel", 12,
            {record_t(12), record_t(12).set<std::int32_t>(8, 0), record_t(12).set<std::int32_t>(8, 10),
             record_t(12).set<std::int32_t>(8, 30), record_t(12).set<std::int32_t>(8, 60),
             record_t(12).set<std::int32_t>(8, 100), record_t(12).set<std::int32_t>(8, 150)});
  constexpr std::int32_t capped_valet = 0x01000006;  // the catalogue's valets have no level cap
  add_unit(data_test::unit(capped_valet, 1).set<std::int16_t>(34, 20));
  sorvane::data::valets_mutable()[capped_valet] = {};
  sorvane::data::valets_mutable()[capped_valet].id = capped_valet;
  sorvane::data::valets_mutable()[capped_valet].level = {5, 5, 140};
  auto valet = std::make_shared<valet_unit_t>(battle_test::make_of(*battle, capped_valet, 2));
  auto foe = enemy(race_a);
  foe->set_level(5);
  // The enemy is brought to the same state as the valet, level 5 with 140 experience. Its level
  // record belongs to the unit, while the valet's is in the shared valet table, so the checks
  // below read from two places.
  foe->mutable_level_record().exp = 140;
  // Raised, the experience is kept as far as the level allows; lowered, it starts at the level's total.
  EXPECT_EQ(valet->set_level(3).kind, -1);
  EXPECT_EQ(sorvane::data::valets().at(capped_valet).level.exp, 30);
  EXPECT_EQ(foe->set_level(3).kind, -1);
  EXPECT_EQ(foe->level_record().exp, 30);
  // The 30 left from level 3 is below the start of level 4, so it is lifted to 60.
  valet->set_level(4);
  EXPECT_EQ(sorvane::data::valets().at(capped_valet).level.exp, 60);
}

// An enemy whose passives serial the test can read: it moves whenever the level record is handed out
// for writing, which also marks the saved bytes for encoding again.
class watched_enemy_t final : public enemy_unit_t {
 public:
  using enemy_unit_t::enemy_unit_t;
  std::uint64_t serial() const { return passives_serial_; }
};

TEST_F(UnitRules, AnEnemySetToItsOwnLevelChangesNothing) {
  const auto foe = std::make_shared<watched_enemy_t>(battle_test::make_of(*battle, race_a, 0x100));
  foe->set_level(5);
  // The base level is read through level_record(); mutable_level_record() would move the serial
  // that is compared below.
  const int base = foe->level_record().base_level;
  const std::uint64_t serial = foe->serial();
  EXPECT_EQ(foe->set_level(5), level_result_t{});
  EXPECT_EQ(foe->serial(), serial) << "the record and its saved bytes are left as they were";
  EXPECT_EQ(foe->level_record().base_level, base);
  // Kind 2 reports a rise, where a lowered level gives -1 and an unchanged one the default result.
  // The rise also moves the base level by one.
  EXPECT_EQ(foe->set_level(6).kind, 2);
  EXPECT_NE(foe->serial(), serial);
  EXPECT_EQ(foe->level_record().base_level, base + 1);
}

TEST_F(UnitRules, ABoundValetKeepsItsYoukonPassives) {
  // The default unit passive (kind 22) and the passive of youkon kind 1 at level 2 (kind 23).
  put_passives({passive(0x24010003, 1, 22), passive(0x2C010102, 1, 23)});
  sorvane::data::valets_mutable()[data_test::valet_a].id = data_test::valet_a;
  // The second number is youkon kind 1, here at level 2, which selects the passive record
  // 0x2C010102 put above.
  sorvane::data::valets_mutable()[data_test::valet_a].youkon = {0, 2, 0, 0};
  for (const bool bound : {false, true}) {
    SCOPED_TRACE(bound ? "bound" : "free");
    sorvane::data::unit_conditions_t& conditions =
        sorvane::data::status().raw().valets[data_test::valet_a].get_mutable().conditions;
    conditions.clear();
    if (bound) {
      sorvane::data::condition_entry_t entry;
      entry.passive_id = 0x24000012;
      conditions.emplace(0, entry);
    }
    // The valet is made after its conditions are written, and a new one is made in each pass.
    // Condition 0x24000012 sets bit 0x4 of its type; the default unit passive is then lost and the
    // youkon passive stays.
    auto valet = std::make_shared<valet_unit_t>(battle_test::make_of(*battle, data_test::valet_a, 2));
    EXPECT_EQ((valet->type & 0x4) != 0, bound);
    EXPECT_TRUE(valet->has_passive(23));
    EXPECT_EQ(valet->has_passive(22), !bound);
  }
}

TEST_F(UnitRules, ValetOutsideTheValetTable) {
  // valet_b has a unit record but no entry in the valet table. Its levels fall back to 1, and
  // setting a level changes nothing and answers the default result.
  auto valet = std::make_shared<valet_unit_t>(battle_test::make_of(*battle, data_test::valet_b, 2));
  EXPECT_EQ(valet->level(), 1);
  EXPECT_EQ(valet->best_level(), 1);
  EXPECT_EQ(valet->set_level(7), level_result_t{});
  EXPECT_EQ(valet->display_level(), valet->current_level());
}

// A plain 64-bit xorshift, to check the battle's streams against.
std::uint64_t reference_stream(std::uint32_t word, int rotation, int skip) {
  // A rotation of 0 is taken apart because it would shift the 32-bit word right by 32, which C++
  // leaves undefined. Otherwise the bits pushed out on the left come back in on the right.
  const std::uint32_t high = rotation == 0 ? word : (word << rotation) | (word >> (32 - rotation));
  std::uint64_t s = (std::uint64_t{high} << 32) | 0xCBBF7A44u;
  // One round is a single xorshift step with the shifts 13, 7 and 17. A stream starts this many
  // steps into its sequence.
  for (int i = 0; i < skip; ++i) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
  }
  return s;
}

TEST_F(UnitRules, NamedStreamsFollowTheirSaltsAndSkips) {
  const seed_words_t& w = battle->seeds;
  EXPECT_EQ(battle->rlocate.state(), reference_stream(w[0], 0, 3));
  EXPECT_EQ(battle->rtrap.state(), reference_stream(w[2], 30, 13));
  // reloc and racq share the word and the rotation and differ in the skip alone, 11 against 7, so
  // racq starts four steps earlier in the same sequence. Changing either skip moves their overlap.
  EXPECT_EQ(battle->reloc.state(), reference_stream(w[0], 16, 11));
  EXPECT_EQ(battle->ritem.state(), reference_stream(w[2], 2, 5));
  EXPECT_EQ(battle->racq.state(), reference_stream(w[0], 16, 7));
  EXPECT_EQ(battle->rbomb.state(), reference_stream(w[2], 22, 17));
}

}  // namespace

namespace {

TEST_F(UnitRules, ReseedSkipsByTheMillisecondClock) {
  auto e = enemy(race_a);
  // The global counter moves with every call: two calls 55 ms apart in clock time but one step apart
  // in the counter skip amounts two apart.
  const std::uint64_t start = e->seeds.state();
  set_clock(0.0);
  e->reseed_by_clock();
  const std::uint64_t after_first = e->seeds.state();
  auto probe = sorvane::Xorshift::xorshift_t<64>(start);
  int first_skip = 0;
  // The skip cannot be read from the unit, so a copy is stepped from the old state until it meets
  // the new one. A skip lies between 0 and 12; reaching 13 means that no step matched.
  while (probe.state() != after_first && first_skip < 13) {
    probe.next();
    ++first_skip;
  }
  ASSERT_LT(first_skip, 13);
  set_clock(0.055);
  e->reseed_by_clock();
  // The second reseed goes on from the state the first one left, so the search starts there too.
  probe = sorvane::Xorshift::xorshift_t<64>(after_first);
  int second_skip = 0;
  while (probe.state() != e->seeds.state() && second_skip < 13) {
    probe.next();
    ++second_skip;
  }
  // 55 ms less the counter's one step is 54, and 54 mod 13 is 2. A search without a match ends at
  // 13, which can never equal a remainder of 13, so it fails here.
  EXPECT_EQ(second_skip, (first_skip + 2) % 13);
}

}  // namespace

namespace {

TEST_F(UnitRules, GrantsKeepTheStrongestPerSource) {
  put_passives({passive(0x24000030, 1, 40), passive(0x24000031, 1, 40)});
  auto e = enemy(race_a);
  EXPECT_TRUE(e->grant_passives(0x24000030, 2.0).has_rows);
  e->grant_passives(0x24000030, 5.0);
  e->grant_passives(0x24000030, 3.0);
  const grant_result_t other = e->grant_passives(0x24000031, 1.0);
  // before lists the kinds held ahead of this grant: kind 40 is there from the first source. A
  // passive without a record, like 0x24000032 below, reports no rows.
  EXPECT_EQ(other.before, std::vector<std::int32_t>{40});
  EXPECT_FALSE(e->grant_passives(0x24000032, 1.0).has_rows);
  const auto& map = e->conditions();
  // Four grants leave two entries, since entries of one kind are told apart by their source. The
  // first source keeps 5.0: the later 3.0 is weaker and does not replace it.
  ASSERT_EQ(map.count(40), 2u);
  for (auto it = map.lower_bound(40); it != map.upper_bound(40); ++it) {
    EXPECT_EQ(it->second.value, it->second.passive_id == 0x24000030 ? 5.0 : 1.0);
  }
}

TEST_F(UnitRules, FallenValetLeavesTheActiveSetWhole) {
  sorvane::data::valets_mutable()[data_test::valet_a].id = data_test::valet_a;
  auto valet = std::make_shared<valet_unit_t>(battle_test::make_of(*battle, data_test::valet_a, 2));
  // Making the unit is enough to put the valet in the active set; it is not entered in the battle
  // here.
  EXPECT_EQ(sorvane::data::active_valets().get().count(data_test::valet_a), 1u);
  valet->set_hp(0.0, false);
  // After both calls the unit itself stays at 0 HP, but the valet table's HP stands at the largest
  // double, so the fall is not carried over as an empty HP value.
  valet->sync_actor();
  EXPECT_TRUE(valet->fallen);
  EXPECT_EQ(valet->hp(), 0.0);
  EXPECT_EQ(sorvane::data::active_valets().get().count(data_test::valet_a), 0u);
  EXPECT_EQ(sorvane::data::valet_hp(data_test::valet_a), std::numeric_limits<double>::max());
}

TEST_F(UnitRules, EnemiesCarryTheirStartingItem) {
  put_config([](vdl::writer_t& w) {
    // Config values are found by position, so 103 zeros fill the places 0 to 102. The config has
    // to be put before the enemy is made, because its item is looked for right after that.
    for (int i = 0; i < 103; ++i) w.put_int(0);
    w.put_double(1.0);           // 103: always an item
    w.put_double(1.0);           // 104: weight
    w.put_int(data_test::herb);  // 105: the item
  });
  auto carrier = enemy(race_a);
  ASSERT_EQ(carrier->level_record().items.size(), 1u);
  EXPECT_EQ(carrier->level_record().items.front().id(), data_test::herb);
  // Type 0x300 adds bit 0x200 to an enemy's 0x100, and such a unit gets no starting item even
  // though the chance is set to 1.
  auto boss = std::make_shared<enemy_unit_t>(battle_test::make_of(*battle, race_a, 0x300));
  EXPECT_TRUE(boss->level_record().items.empty());
}

}  // namespace
