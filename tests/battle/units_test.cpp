// The battle object and its units: ids and revisions, the null services, HP and can_do rules,
// labels, hugs, the enemy level record, valets and the floor objects.
#include <gtest/gtest.h>

#include <limits>

#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit_factories.h"
#include "battle/unit/valet_unit.h"
#include "battle_fixture.h"
#include "data/state/player_records.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::unit;
using battle_test::battle_test_t;

constexpr std::int32_t spawned_race = 0x01000100;

// The battle is built by its member initializer, before the constructor body adds the two unit
// records. Units may be made only after that body has run, so the tests and enemy() make them,
// never an initializer.
class BattleUnits : public battle_test_t {
 protected:
  BattleUnits() {
    add_unit(data_test::unit(spawned_race, 2).set<float>(44, 50.0f));
    add_unit(data_test::unit(123, 2));
  }

  // The battle_test:: prefix is needed: inside the class the plain name finds this two-argument
  // member, not the helper it forwards to.
  unit_make_t make_of(std::int32_t race, std::uint32_t type) { return battle_test::make_of(*battle, race, type); }
  // Each call makes a separate unit and puts it in the fixture's battle, so two calls in one test
  // give two units with ids of their own. The battle and the caller share ownership.
  std::shared_ptr<enemy_unit_t> enemy(int level = 1) {
    unit_make_t m = make_of(spawned_race, 0x100);
    m.start_level = level;
    auto e = std::make_shared<enemy_unit_t>(m);
    battle->insert_unit(e);
    return e;
  }

  std::shared_ptr<system_t> battle = make();
};

// The serial 16777216 is 0x1000000. Added plainly to 0x20000000 it would give 0x21000000, but the
// id expected is 0x20000000, so the serial must not spill into the id's top byte.
TEST_F(BattleUnits, IdsAndRevisions) {
  auto fresh = make();
  EXPECT_EQ(fresh->next_object_id(), 0x20000001);
  *fresh->serial = 16777216;
  EXPECT_EQ(fresh->next_object_id(), 0x20000000);
  // From -1 a plain increment would give 0. The expected 1 shows that 0 is skipped. The second
  // insert of the same unit is refused and must leave the revision alone.
  fresh->units_revision = -1;
  auto e = std::make_shared<enemy_unit_t>(make_of(spawned_race, 0x100));
  EXPECT_TRUE(fresh->insert_unit(e));
  EXPECT_EQ(fresh->units_revision, 1);
  EXPECT_FALSE(fresh->insert_unit(e));
  EXPECT_EQ(fresh->units_revision, 1);
}

TEST_F(BattleUnits, TeardownHandsTheActorsOver) {
  // This must drop the last reference, or the battle's destructor would not run here. The call
  // list belongs to the fixture's maker, so it can still be read afterwards.
  battle.reset();
  EXPECT_NE(std::find(maker.calls->begin(), maker.calls->end(), "gather_figures"), maker.calls->end());
}

TEST_F(BattleUnits, CanDoAtTheEdgeOfLife) {
  auto player = std::make_shared<player_unit_t>(make_of(data_test::player_id, 1));
  struct case_t {
    double hp;
    bool condition;
    int kind;
    bool allowed;
  };
  // Life is judged against 1.0, so 0.999 already refuses kind 1. Kinds 16 and 17 pass below 1.0,
  // but only without the condition. Kind 22 is the reverse: it ignores the condition and needs at
  // least 1.0. At full 1.0 the condition still refuses kind 1.
  const case_t cases[] = {
      {1.0, false, 1, true},    {0.999, false, 1, false}, {0.999, false, 16, true},  {0.999, false, 17, true},
      {0.999, true, 16, false}, {0.999, true, 17, false}, {0.999, false, 22, false}, {0.999, true, 22, false},
      {1.0, true, 22, true},    {1.0, true, 1, false},    {1.0, false, 22, true},
  };
  for (const case_t& c : cases) {
    // The player's HP and conditions are read from the shared status, so one player serves all the
    // cases. The conditions have to be cleared each time, or an earlier case's entry would carry
    // over.
    auto& status = sorvane::data::status().get_mutable();
    status.hp = c.hp;
    status.conditions.clear();
    if (c.condition) {
      sorvane::data::condition_entry_t entry;
      entry.passive_id = 0x24000005;
      status.conditions.emplace(0, entry);
    }
    EXPECT_EQ(player->can_do(c.kind), c.allowed) << c.hp << " " << c.condition << " " << c.kind;
  }
}

// The id in the fallback label is written in decimal. The unit is never inserted into the battle,
// so a label must not depend on its being there.
TEST_F(BattleUnits, LabelFallsBackToTheRecordId) {
  unit_make_t m = make_of(123, 0x100);
  auto e = std::make_shared<enemy_unit_t>(m);
  EXPECT_EQ(e->label(), "R(123)");
}

TEST_F(BattleUnits, HugWithoutItsPartnerIsDropped) {
  auto first = enemy();
  auto second = enemy();
  first->hug = std::make_shared<hug_t>();
  first->hug->first_id = 0x20000050;
  first->hug->second_id = 0x20000051;
  // The hug holds ids that belong to no live unit; this map leads from them to the units' present
  // ids. relink must find both sides, then lets the partner refer to the same hug object through a
  // weak pointer.
  id_map_t ids{{0x20000050, first->id()}, {0x20000051, second->id()}};
  EXPECT_TRUE(first->relink(ids));
  EXPECT_EQ(second->hugged.lock(), first->hug);

  auto lonely = enemy();
  lonely->hug = std::make_shared<hug_t>();
  lonely->hug->first_id = 0x20000060;
  lonely->hug->second_id = 0x20000061;
  // Only the unit's own id is in the map. With 0x20000061 unresolved, relink reports false and
  // clears the hug, so no half-linked hug is left on the unit.
  EXPECT_FALSE(lonely->relink({{0x20000060, lonely->id()}}));
  EXPECT_EQ(lonely->hug, nullptr);
}

TEST_F(BattleUnits, GeneralAccumulatorDivisor) {
  auto e = enemy();
  // With a divisor of 10000 the whole part is cut towards zero: -25000 gives -2 and leaves -5000.
  // Rounding down would give -3 and leave 5000.
  e->general = -25000;
  EXPECT_EQ(e->take_general_whole(), -2);
  EXPECT_EQ(e->general, -5000);
  put_config([](vdl::writer_t& w) {
    // Entries 0 to 90 are filled with 1 so that the 0 lands at index 91, the divisor's entry. A
    // divisor of 0 is logged and 10000 is used in its place: 30001 gives 3 and leaves 1.
    for (int i = 0; i < 91; ++i) w.put_int(1);
    w.put_int(0);
  });
  e->general = 30001;
  EXPECT_EQ(e->take_general_whole(), 3);
  EXPECT_EQ(e->general, 1);
  EXPECT_NE(log().find("btConfig 91"), std::string::npos);
}

TEST_F(BattleUnits, EnemyDyingThresholdGrowsWithLevel) {
  struct case_t {
    int level;
    double ratio;
    bool dying;
  };
  // The bounds fit a straight line from 0.10 at level 1 to 0.40 at level 100. At level 50 that is
  // 0.10 + 0.30 * 49 / 99, about 0.2485, which falls between the 0.248 and 0.249 cases.
  for (const case_t c : {case_t{1, 0.10, true}, case_t{1, 0.11, false}, case_t{50, 0.248, true},
                         case_t{50, 0.249, false}, case_t{100, 0.40, true}, case_t{100, 0.41, false}}) {
    auto e = enemy(c.level);
    const double m = e->max_hp();
    e->set_hp_capped(m * c.ratio, false, m);
    EXPECT_EQ(e->is_dying(), c.dying) << c.level << " " << c.ratio;
    const sorvane::battle::unit::unit_t& plain = *e;  // the rules ask through the unit's slot
    EXPECT_EQ(plain.is_dying(), c.dying) << c.level << " " << c.ratio;
  }
}

TEST_F(BattleUnits, EnemyHpAndMoney) {
  auto e = enemy();
  const double m = e->max_hp();
  e->set_hp_capped(10.0, false, m);
  e->set_hp(100000.0, true);
  EXPECT_EQ(e->hp(), m);
  e->set_hp_capped(5.0, true, m);
  EXPECT_EQ(e->hp(), 5.0);
  e->mutable_level_record().money = 2147483640;
  e->mutable_level_record().has_money = true;
  // Only 7 fits between 2147483640 and the largest 32-bit value, so the sum stops there instead of
  // overflowing, and the return value is what was really added, not what was asked.
  EXPECT_EQ(e->add_carried_money(10), 7);
  EXPECT_EQ(e->level_record().money, 2147483647);
  EXPECT_TRUE(e->take_carried_item([](const sorvane::data::item_t&) { return false; }).empty());
}

// An effect record of 44 bytes: the type at 28 and the count rule (mode, fixed, rate) at 32.
static std::vector<std::uint8_t> money_effect(std::int32_t type, std::int32_t mode, std::int32_t fixed) {
  // Everything not written stays 0, including the rate at 40. The put helper writes the low byte
  // first, so 30 becomes 1E 00 00 00, and it shifts an unsigned copy so that negative values split
  // cleanly.
  std::vector<std::uint8_t> bytes(44, 0);
  auto put = [&bytes](std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
  };
  put(28, type);
  put(32, mode);
  put(36, fixed);
  return bytes;
}

TEST_F(BattleUnits, CarriedMoneyComesFromTheHeldMoneyOrTheMoneyEffectsRule) {
  // The two records differ only in their type: 62 counts as a money effect and 61 does not.
  const auto money = money_effect(62, 0, 30);
  const auto other = money_effect(61, 0, 30);
  const sorvane::data::record_view_t money_record(money.data());
  const sorvane::data::record_view_t other_record(other.data());
  auto e = enemy();
  // Nothing held: a money effect gives its rule's amount, any other effect nothing.
  EXPECT_EQ(e->carried_money(money_record), 30);
  EXPECT_EQ(e->carried_money(other_record), 0);
  // A loss through another effect must not turn "nothing held" into a held amount of 0, so
  // has_money stays false.
  EXPECT_EQ(e->lose_carried_money(other_record, 10), 0);
  EXPECT_FALSE(e->level_record().has_money);
  // Losing takes at most the rule's amount and never goes below 0.
  EXPECT_EQ(e->lose_carried_money(money_record, 10), 10);
  // The loss of 10 from the rule's 30 left 20 as held money. From here on the held amount answers
  // for every effect, so even the other record now gives 20.
  EXPECT_EQ(e->carried_money(other_record), 20);
  e->mutable_level_record().money = 100;
  // Three limits apply to a loss. Here the rule's 30 is below the 50 asked and the 100 held,
  // leaving 70. Further down, a request of -4 takes nothing, and with 5 held only 5 can go.
  EXPECT_EQ(e->lose_carried_money(money_record, 50), 30);
  EXPECT_EQ(e->level_record().money, 70);
  e->mutable_level_record().money = 5;
  EXPECT_EQ(e->lose_carried_money(money_record, -4), 0);
  EXPECT_EQ(e->lose_carried_money(money_record, 50), 5);
  EXPECT_EQ(e->level_record().money, 0);
  // A negative held amount reads as 0.
  e->mutable_level_record().money = -3;
  EXPECT_EQ(e->carried_money(money_record), 0);
}

TEST_F(BattleUnits, NpcDocumentRoundTrip) {
  // The three counts cover the three shapes of the items node: null for none, the item itself
  // without a list around it for one, and an array for several. The decoder has to tell them
  // apart.
  for (int count : {0, 1, 3}) {
    enemy_level_record_t r;
    r.level = 7;
    r.best_level = 9;
    r.hp = 12.5;
    r.base_level = 4;
    for (int i = 0; i < count; ++i) r.items.push_back(items_test_t::make(data_test::potion, i + 1));
    const auto bytes = encode_npc(r);
    vdl::node_t root;
    // The parser gets its own copy because the same bytes are decoded again below.
    ASSERT_TRUE(vdl::parse_blob(root, std::vector<std::uint8_t>(bytes)));
    const vdl::node_t& items = root[8];
    if (count == 0) {
      EXPECT_TRUE(items.value().is_null());
    } else if (count == 1) {
      EXPECT_FALSE(items[0].is_array());
    } else {
      EXPECT_EQ(items.size(), 3u);
    }
    enemy_level_record_t back;
    decode_npc(back, bytes);
    EXPECT_EQ(back.level, 7);
    EXPECT_EQ(back.best_level, 9);
    EXPECT_EQ(back.hp, 12.5);
    EXPECT_EQ(back.base_level, 4);
    ASSERT_EQ(back.items.size(), static_cast<std::size_t>(count));
    // Each item was made with a different count, so this also checks that the order is kept.
    for (int i = 0; i < count; ++i) EXPECT_EQ(back.items[static_cast<std::size_t>(i)].count(), i + 1);
    EXPECT_FALSE(back.has_money);
  }
}

TEST_F(BattleUnits, LegacyNpcDocumentCarriesItsItem) {
  vdl::writer_t root(vdl::writer_t::root_t::array);
  sorvane::data::encode_unit_state(root, {});
  root.put_int(3);
  root.put_int(3);
  root.put_double(8.0);
  // This layout ends in a bare item id instead of an items node, and the decoder must turn it into
  // a list of one item. The base level comes out as 3, the value of both integers written above.
  root.put_int(data_test::potion);
  enemy_level_record_t back;
  decode_npc(back, root.close());
  ASSERT_EQ(back.items.size(), 1u);
  EXPECT_EQ(back.items.front().id(), data_test::potion);
  EXPECT_EQ(back.base_level, 3);
}

TEST_F(BattleUnits, ValetEntersWithAtLeastOneHp) {
  sorvane::data::valets_mutable()[data_test::valet_a].id = data_test::valet_a;
  // The stored HP of 0 is raised to 1 when the unit is made. A later set_hp(0) is held to the
  // smallest positive normal double instead, so the HP stays above 0 yet counts as less than 1.
  sorvane::data::set_valet_hp(data_test::valet_a, 0.0);
  unit_make_t m = make_of(data_test::valet_a, 0x2);
  auto v = std::make_shared<valet_unit_t>(m);
  EXPECT_EQ(v->hp(), 1.0);
  v->set_hp(0.0, false);
  EXPECT_EQ(v->hp(), 2.2250738585072014e-308);
  EXPECT_LT(v->hp(), 1.0);
}

TEST_F(BattleUnits, PartyChainAroundEachMember) {
  sorvane::data::status().get_mutable().hp = 10.0;
  auto player = std::make_shared<player_unit_t>(make_of(data_test::player_id, 1));
  battle->insert_unit(player);
  std::vector<std::shared_ptr<valet_unit_t>> v;
  // The gap at x = 2 splits the party in two: the player with the first valet, and the second
  // valet with the third. The index is the place of the unit asked about within its own chain.
  const int xs[] = {1, 3, 4};
  for (int i = 0; i < 3; ++i) {
    const std::int32_t race = data_test::valet_a + i;
    sorvane::data::valets_mutable()[race].id = race;
    auto valet = std::make_shared<valet_unit_t>(make_of(race, 0x2));
    valet->x = xs[i];
    battle->insert_unit(valet);
    battle->party[i] = valet;
    v.push_back(valet);
  }
  auto chain = party_units(*battle, *v[0]);
  EXPECT_EQ(chain.units, (std::vector<std::shared_ptr<unit_t>>{player, v[0]}));
  EXPECT_EQ(chain.index, 1);
  chain = party_units(*battle, *v[2]);
  EXPECT_EQ(chain.units, (std::vector<std::shared_ptr<unit_t>>{v[1], v[2]}));
  EXPECT_EQ(chain.index, 1);
  chain = party_units(*battle, *v[1]);
  EXPECT_EQ(chain.index, 0);
}

TEST_F(BattleUnits, LowerIndexKeepsDuplicates) {
  // The floor size decides which cells exist. On a 10 by 10 floor the object at x = 12 lies
  // outside and is filed under cell -1.
  sorvane::stratum::set_floor_size(10, 10);
  auto item = std::make_shared<lower_t>(battle.get(), battle->next_object_id(),
                                        sorvane::data::find_unit_record(data_test::potion), 2, 3);
  lower_index_t index;
  EXPECT_TRUE(index.add(item));
  EXPECT_TRUE(index.add(item));
  EXPECT_FALSE(index.add(nullptr));
  EXPECT_TRUE(index.any_in({2, 3, 3, 4}));
  EXPECT_TRUE(index.any_in({1, 3, 3, 4}));
  int calls = 0;
  // The predicate counts its calls and always refuses, so the search cannot stop early. any_match
  // sees the item once per entry, twice here, while any_match_once sees it a single time.
  const auto never = [&calls](const lower_t&) { return ++calls, false; };
  EXPECT_FALSE(index.any_match({1, 3, 3, 4}, never));
  EXPECT_EQ(calls, 2);
  calls = 0;
  EXPECT_FALSE(index.any_match_once({1, 3, 3, 4}, never));
  EXPECT_EQ(calls, 1);
  auto outside = std::make_shared<lower_t>(battle.get(), battle->next_object_id(),
                                           sorvane::data::find_unit_record(data_test::potion), 12, 0);
  index.add(outside);
  EXPECT_EQ(index.lowers_at(-1), std::vector<lower_ptr>{outside});
  // One remove takes out both entries of the duplicate and returns how many went.
  EXPECT_EQ(index.remove(*item), 2u);
  std::int32_t revision = -1;
  EXPECT_EQ(bump_revision(revision), 1);
}

TEST_F(BattleUnits, TrapNamesShowTheirUsesLeft) {
  ltrap_t trap(battle.get(), battle->next_object_id(), sorvane::data::find_unit_record(data_test::potion), 0, 0, 0);
  trap.rem = 3;
  EXPECT_EQ(trap.full_name(), trap.short_name() + "(3)");
  // The unlimited mark is not a number of uses, so the name must leave it out.
  trap.rem = ltrap_t::unlimited;
  EXPECT_EQ(trap.full_name(), trap.short_name());
}

// The makers copy a trap's own fields from what they are given, whatever its record says; a fresh
// trap's fields come from its record.
TEST_F(BattleUnits, FactoriesMakeObjectsFromTheirMakeRecords) {
  // The record's 9 at offset 40 becomes rem and its byte at 71 becomes ext, while no is the 7
  // passed in. The make record below differs in all three, so a value taken from the wrong source
  // would show.
  add_unit(data_test::unit(0x01000302, 5).set<std::int32_t>(20, 5).set<std::int32_t>(40, 9).set<std::uint8_t>(71, 1));
  const sorvane::data::unit_record_t record = sorvane::data::find_unit_record(0x01000302);
  const ltrap_t::fields_t fresh = ltrap_t::fresh_fields(record, 7);
  EXPECT_TRUE(fresh.ext);
  EXPECT_EQ(fresh.rem, 9);
  EXPECT_EQ(fresh.no, 7);

  lower_make_t make{battle.get(), battle->next_object_id(), record, 2, 3, {false, 3, 5}};
  const std::shared_ptr<ltrap_t> trap = make_trap(make);
  EXPECT_EQ(trap->rem, 3);
  EXPECT_EQ(trap->no, 5);
  EXPECT_FALSE(trap->ext);
  EXPECT_EQ(trap->x, 2);
  EXPECT_EQ(trap->z, 3);
  // The id travels in the make record, so making a second object from it draws no new id.
  EXPECT_EQ(make_lower(make)->id(), make.id);

  const auto e = make_enemy_unit(make_of(spawned_race, 0x100));
  EXPECT_EQ(e->shared_unit(), e);  // the weak self-reference is set
}

TEST_F(BattleUnits, LowersComeBackFromTheirRecords) {
  // The document is a flat run of names, each followed by its value. The check inside is an EXPECT
  // because gtest's ASSERT macros return nothing and cannot be used in a lambda that returns a
  // value.
  const auto load = [this](std::int32_t race, std::int32_t rem) {
    vdl::writer_t writer;
    writer.put_string("unit");
    writer.put_int(0x20000033);
    writer.put_string("race");
    writer.put_int(race);
    writer.put_string("x");
    writer.put_int(5);
    writer.put_string("rem");
    writer.put_int(rem);
    vdl::node_t root;
    EXPECT_TRUE(vdl::parse_blob(root, writer.close()));
    return load_lower(*battle, root);
  };
  add_unit(data_test::unit(0x01000301, 5));
  const loaded_lower_t trap = load(0x01000301, 2);
  ASSERT_NE(trap.lower, nullptr);
  EXPECT_EQ(trap.saved_id, 0x20000033);
  EXPECT_EQ(trap.lower->x, 5);
  EXPECT_EQ(std::dynamic_pointer_cast<ltrap_t>(trap.lower)->rem, 2);
  const loaded_lower_t item = load(data_test::potion, 0);
  EXPECT_NE(std::dynamic_pointer_cast<litem_t>(item.lower), nullptr);
  // No record exists for this race, so neither an object nor the saved id comes back, though the
  // document does hold an id.
  const loaded_lower_t none = load(0x01999999, 0);
  EXPECT_EQ(none.lower, nullptr);
  EXPECT_EQ(none.saved_id, 0);
}

TEST_F(BattleUnits, RemoverDropsSupersededSkills) {
  // The row says that 0x22000001 gives way to the skill at offset 4, 0x22000002. It acts only when
  // both are in the list, so the second list, which lacks 0x22000002, keeps its two entries.
  put_table("btRemover", 8, {data_test::record_t(8, 0x22000001).set<std::int32_t>(4, 0x22000002)});
  // Tables read earlier have to be dropped, or the new row might not be seen.
  sorvane::data::reset_record_tables();
  const auto entry = [](std::int32_t id) { return skill_item_t{{id, 1, 2, 0.5f}, true}; };
  std::vector<skill_item_t> items{entry(0x22000001), entry(0x22000002)};
  apply_remover(items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].entry.skill, 0x22000002);
  std::vector<skill_item_t> kept{entry(0x22000001), entry(0x22000003)};
  apply_remover(kept);
  EXPECT_EQ(kept.size(), 2u);
}

}  // namespace

namespace {

TEST_F(BattleUnits, MissingSubsystemsAreLoggedOnce) {
  // The interface is removed before the battles are made, so each falls back on its own. Three
  // rounds are run so that a message logged per battle would be counted more than once.
  sorvane::battle::battle_services().interfaces.Use(nullptr);
  for (int n = 0; n < 3; ++n) {
    auto plain = make();
    // The battle's own interface: its commands act when a driver starts them; a wait really waits.
    sorvane::driver::push(plain->ui().primary_driver(), plain->ui().log("x"));
    sorvane::driver::push(plain->ui().primary_driver(), plain->ui().change_mp(1, 2));
    EXPECT_FALSE(sorvane::driver::push(plain->ui().primary_driver(), plain->ui().wait_time(1.0))->finished());
    EXPECT_FALSE(plain->ui().is_fading(1));
    EXPECT_FALSE(sorvane::battle::battle_services().camp->open_camp());
  }
  const auto count = [this](const std::string& text) {
    std::size_t n = 0;
    // The search resumes one character after each match, so every occurrence in the log is
    // counted.
    for (std::size_t at = log().find(text); at != std::string::npos; at = log().find(text, at + 1)) ++n;
    return n;
  };
  // The battle's own interface stands in, so no null interface or actors answer; is_fading answers
  // from the actors' faders.
  EXPECT_EQ(count("no battle interface in this run"), 0u);
  EXPECT_EQ(count("no battle actors and puppets in this run"), 0u);
  EXPECT_LE(count("no camp in this run"), 1u);  // once per program: another test may have met it first
  EXPECT_LE(count("no battle 3D layer in this run"), 1u);
  EXPECT_LE(count("no battle script scope in this run"), 1u);
}

}  // namespace

namespace {

TEST_F(BattleUnits, AttachmentsReachTheInterface) {
  auto e = enemy();
  e->sync_actor();
  const auto collected = "attach_to_actor " + std::to_string(e->id());
  EXPECT_EQ(std::count(maker.calls->begin(), maker.calls->end(), collected), 0);
  // sync_actor makes the attach call only when an attachment is set. What it points to does not
  // matter here, so a shared int will do.
  e->attachment = std::make_shared<int>(1);
  e->sync_actor();
  EXPECT_EQ(std::count(maker.calls->begin(), maker.calls->end(), collected), 1);
}

}  // namespace
