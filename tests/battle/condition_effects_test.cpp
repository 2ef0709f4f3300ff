// The condition effects: the near and far rates of a skill's condition with the user's passive 100,
// the spread of its length kept within the int range, the conditions of an attacker's passives tried
// up to their count, cures of a side after the targets, the built-in condition effects a use makes
// itself, and the AI's checks.
#include "battle/actions/condition_effects.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "battle/act/action.h"
#include "battle/logic/condition_apply.h"
#include "battle/logic/context.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/records.h"
#include "battle/logic/target.h"
#include "core/random/xorshift.h"
#include "data/record_tables.h"
#include "log_fixture.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using battle_test::race;

constexpr std::int32_t cfx_poison = 0x24000003;
constexpr std::int32_t cfx_sleep = 0x24000004;
constexpr std::int32_t cfx_skill = 0x10000101;
constexpr std::int32_t cfx_stone = 0x21000071;  // a stackable plain item whose passives count per piece
constexpr float cfx_nan = std::numeric_limits<float>::quiet_NaN();

// A btSkill row of the type with its parameters set field by field.
struct cfx_row_t {
  effect_row_t bytes{};
  explicit cfx_row_t(std::int32_t type) {
    make_builtin_record(bytes, type, false);
    put<std::int32_t>(0, cfx_skill);
  }
  template <class T>
  cfx_row_t& put(std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
    return *this;
  }
  cfx_row_t& param(int i, std::int32_t v) { return put<std::int32_t>(32 + 4 * static_cast<std::size_t>(i), v); }
  cfx_row_t& fparam(int i, float v) { return put<float>(52 + 4 * static_cast<std::size_t>(i), v); }
  effect_record_t view() const { return effect_record_t(bytes.data()); }
};

// A word of a 32-bit stream whose next chance roll at p gives the answer wanted.
std::uint32_t cfx_seed_for(double p, bool wanted, std::uint32_t from = 1) {
  for (std::uint32_t seed = from;; ++seed) {
    std::uint32_t copy = seed;
    if (sorvane::Xorshift::xorshift_t<32>::chance_in(copy, p) == wanted) return seed;
  }
}
std::uint32_t cfx_stepped(std::uint32_t word, int steps) {
  for (int i = 0; i < steps; ++i) sorvane::Xorshift::xorshift_t<32>::step(word);
  return word;
}

class ConditionEffects : public battle_test::log_test_t {
 protected:
  ConditionEffects() {
    add_unit(data_test::unit(race, 2).set<float>(44, 50.0f));
    add_unit(data_test::unit(battle_test::race_b, 2).set<float>(44, 50.0f));
    add_unit(data_test::unit(cfx_stone, 6).set<std::int32_t>(24, 10).set<std::uint8_t>(68, 0x41));
    put_table("btCondition", 46,
              {data_test::record_t(46, cfx_poison).set<std::uint16_t>(44, 1), data_test::record_t(46, cfx_sleep)});
    place_units();
  }
  // The player and the foe, both at (3, 3), made anew: units read their rows from the tables as
  // loaded when they are made.
  void place_units() {
    battle->units.clear();
    hero = add_player();
    foe = enemy_at(3, 3);
    hero->x = 3;
    hero->z = 3;
  }
  std::shared_ptr<unit::enemy_unit_t> enemy_at(int x, int z) {
    auto e = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, race, 0x100));
    e->x = x;
    e->z = z;
    battle->insert_unit(e);
    return e;
  }
  void passives(const std::vector<data_test::record_t>& rows) {
    put_passives(rows);
    place_units();
  }
  // A caster (its passives are those of race_b) made after the passives were put, at (3, 3).
  std::shared_ptr<unit::enemy_unit_t> fresh_caster() {
    auto p = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, battle_test::race_b, 0x100));
    p->x = 3;
    p->z = 3;
    battle->insert_unit(p);
    return p;
  }

  std::shared_ptr<unit::player_unit_t> hero;
  std::shared_ptr<unit::enemy_unit_t> foe;
  act::action_t order;
};

TEST_F(ConditionEffects, RatesNearAndFarWithPassive100) {
  std::uint32_t& word = stream_word(dungeon_stream::effect_rate_other);
  struct case_t {
    const char* name;
    float near_rate, far_rate;
    int x, z;     // where the target stands; the user is at (3, 3)
    int factors;  // passive-100 entries with value 0 of `factor`
    float factor;
    std::int32_t expected;  // when no roll is due
    bool rolls;
  };
  const case_t cases[] = {
      {"both rates NaN: 0, left to the resist roll", cfx_nan, cfx_nan, 4, 4, 0, 0.0f, 0, false},
      {"a diagonal neighbour is near", 1.0f, 0.0f, 4, 4, 0, 0.0f, 0, false},
      {"the other diagonal is near too", 1.0f, 0.0f, 2, 2, 0, 0.0f, 0, false},
      {"two cells away is far", 1.0f, 0.0f, 5, 3, 0, 0.0f, -1, false},
      {"far NaN: the near rate everywhere", 0.0f, cfx_nan, 9, 9, 0, 0.0f, -1, false},
      {"100 or more is certain", 100.0f, cfx_nan, 9, 9, 0, 0.0f, 1, false},
      {"a half rolls", 0.5f, cfx_nan, 9, 9, 0, 0.0f, 0, true},
      {"passive 100 of 2 doubles a half to certain", 0.5f, cfx_nan, 9, 9, 1, 2.0f, 0, false},
      {"two such entries triple a third", 0.34f, cfx_nan, 9, 9, 2, 2.0f, 0, false},
      {"one entry leaves the third doubled, still a roll", 0.34f, cfx_nan, 9, 9, 1, 2.0f, 0, true},
      {"a factor of 0 adds nothing", 0.5f, cfx_nan, 9, 9, 1, 0.0f, 0, true},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<data_test::record_t> rows;
    for (int i = 0; i < c.factors; ++i)
      rows.push_back(data_test::passive(battle_test::race_b, i + 1, 100)
                         .set<std::int32_t>(16, static_cast<std::int32_t>(0x80000000u))
                         .set<float>(32, c.factor));
    passives(rows);
    const auto actor = fresh_caster();
    foe->x = c.x;
    foe->z = c.z;
    const cfx_row_t row = cfx_row_t(4).param(0, cfx_poison).fparam(0, c.near_rate).fparam(1, c.far_rate);
    auto user = target_t::make_for(actor);
    auto target = target_t::make_for(foe);
    condition_t effect(order, *user, nullptr, row.view(), effect_record_t());
    word = cfx_seed_for(0.5, true);
    const std::uint32_t before = word;
    const std::int32_t rate = effect.rate(*target, cfx_poison);
    if (c.rolls) {
      EXPECT_EQ(word, cfx_stepped(before, 1));
    } else {
      EXPECT_EQ(rate, c.expected);
      EXPECT_EQ(word, before);
    }
  }
}

// A passive-100 row that the user holds twice (a stack of two carried stones) adds once: a third
// doubled is still a roll, not a certainty.
TEST_F(ConditionEffects, APassive100RowHeldTwiceAddsOnce) {
  passives({data_test::passive(cfx_stone, 1, 100)
                .set<std::int32_t>(16, static_cast<std::int32_t>(0x80000000u))
                .set<float>(32, 2.0f)});
  sorvane::data::belongings().get_mutable().items = {data_test::items_test_t::make(cfx_stone, 2)};
  ASSERT_EQ(hero->find_passives(100).size(), 2u);
  foe->x = 9;
  foe->z = 9;
  const cfx_row_t row = cfx_row_t(4).param(0, cfx_poison).fparam(0, 0.34f).fparam(1, cfx_nan);
  auto user = target_t::make_for(hero);
  auto target = target_t::make_for(foe);
  condition_t effect(order, *user, nullptr, row.view(), effect_record_t());
  std::uint32_t& word = stream_word(dungeon_stream::effect_rate_other);
  word = cfx_seed_for(0.68, true);
  const std::uint32_t before = word;
  EXPECT_EQ(effect.rate(*target, cfx_poison), 0);
  EXPECT_EQ(word, cfx_stepped(before, 1));
}

// The rate of a skill's condition rolls on the effect-rate stream only when the take-hold test
// reaches it: a target immune by passive 3 ends the test first and leaves the stream as it was, so
// later rolls of the run draw what they would have drawn.
TEST_F(ConditionEffects, TheRateRollsOnlyWhenTheResistanceLetsTheTestReachIt) {
  struct case_t {
    const char* name;
    float resistance;  // the foe's passive-3 value for its side kind
    bool rate_rolls;
  };
  const case_t cases[] = {
      {"immune: a value of 1 ends the test before the rate", 1.0f, false},
      {"a resistance of 0 lets the rate roll", 0.0f, true},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    passives({data_test::passive(race, 1, 3).set<std::int32_t>(16, cfx_poison).set<float>(36, c.resistance)});
    const cfx_row_t row = cfx_row_t(4).param(0, cfx_poison).fparam(0, 0.5f).fparam(1, cfx_nan);
    auto user = target_t::make_for(hero);
    auto target = target_t::make_for(foe);
    condition_t effect(order, *user, nullptr, row.view(), effect_record_t());
    std::uint32_t& word = stream_word(dungeon_stream::effect_rate_other);
    word = 0x1234567u;
    const bool held = effect.takes_hold(*target, effect.condition(), false);
    if (!c.rate_rolls) {
      EXPECT_FALSE(held);
    }
    EXPECT_EQ(word, c.rate_rolls ? cfx_stepped(0x1234567u, 1) : 0x1234567u);
  }
}

TEST_F(ConditionEffects, TheLengthSpreadStaysInsideTheIntRange) {
  std::uint32_t& word = stream_word(dungeon_stream::length);
  struct case_t {
    const char* name;
    std::int32_t length;
    float spread;
    bool draws;
  };
  const case_t cases[] = {
      {"a spread of 3 adds 0 to 3", 5, 3.0f, true},
      {"a huge spread saturates at the largest int", 0x7FFF0000, 1e20f, true},
      {"a length of 0x7FFF is spread like any other", 0x7FFF, 50.0f, true},
      {"the largest length draws and stays the largest", std::numeric_limits<std::int32_t>::max(), 3.0f, true},
      {"a spread below 1 adds nothing", 5, 0.9f, false},
      {"NaN adds nothing", 5, cfx_nan, false},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    foe->passive_table().clear();
    word = 0x1234567u;
    const cfx_row_t row = cfx_row_t(4).param(0, cfx_poison).param(2, c.length).fparam(0, 100.0f).fparam(2, c.spread);
    auto user = target_t::make_for(hero);
    auto target = target_t::make_for(foe);
    condition_t effect(order, *user, nullptr, row.view(), effect_record_t());
    act::subject_t& subject = effect.subject_of(*foe);
    subject.hit = 2;
    ASSERT_TRUE(effect.compute(subject, *target));
    double kept = -1.0;
    for (const auto& [kind, entry] : foe->conditions())
      if (entry.passive_id == cfx_poison) kept = entry.value;
    EXPECT_GE(kept, static_cast<double>(c.length));
    EXPECT_LE(kept, static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    if (c.draws) {
      EXPECT_NE(word, 0x1234567u);
    } else {
      EXPECT_EQ(kept, static_cast<double>(c.length));
      EXPECT_EQ(word, 0x1234567u);
    }
  }
}

TEST_F(ConditionEffects, InflictTriesARowUpToItsCountAndStopsAtTheFirstHold) {
  // A plain attack with a stack of three stones whose passive 2 puts poison on an enemy at a half:
  // the row counts three times.
  passives({data_test::passive(cfx_stone, 1, 2)
                .set<std::int32_t>(16, cfx_poison)
                .set<float>(32, 0.5f)
                .set<float>(36, 0.5f)
                .set<float>(40, 0.5f)});
  const auto caster = fresh_caster();
  const cfx_row_t plain(1);
  const sorvane::data::skill_record_t plain_row(plain.bytes.data());
  context_t context = context_t::make_with_target(0, &plain_row, 0);
  context.item = data_test::items_test_t::make(cfx_stone, 3);
  std::uint32_t& word = stream_word(dungeon_stream::effect_rate_other);
  struct case_t {
    const char* name;
    std::vector<bool> rolls;  // the answers the seed gives, in order
    bool added;
  };
  const case_t cases[] = {
      {"the first roll holds: one draw", {true}, true},
      {"the second roll holds: two draws", {false, true}, true},
      {"none holds: three draws", {false, false, false}, false},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    foe->passive_table().clear();
    // A seed whose successive rolls at a half give the listed answers.
    std::uint32_t seed = 1;
    for (;; ++seed) {
      std::uint32_t copy = seed;
      bool fits = true;
      for (const bool r : c.rolls) fits = fits && sorvane::Xorshift::xorshift_t<32>::chance_in(copy, 0.5) == r;
      if (fits) break;
    }
    word = seed;
    auto user = target_t::make_for(caster);
    auto target = target_t::make_for(foe);
    inflict_t effect(order, *user, &context, builtin_inflict_record(), plain.view());
    act::subject_t& subject = effect.subject_of(*foe);
    subject.hit = 2;
    EXPECT_EQ(effect.compute(subject, *target), c.added);
    EXPECT_EQ(foe->has_condition(cfx_poison), c.added);
    EXPECT_EQ(word, cfx_stepped(seed, static_cast<int>(c.rolls.size())));
  }
}

// A thrown weapon's rows, its appended values' among them, are tried in the passive table's order:
// value 3's row (owner 0x24800001) before value 1's (owner 0x24810002), though the weapon lists
// value 1 first.
TEST_F(ConditionEffects, AThrownWeaponsRowsAreTriedInThePassiveTablesOrder) {
  const auto half = [](std::int32_t owner, std::int32_t condition) {
    return data_test::passive(owner, 1, 2)
        .set<std::int32_t>(16, condition)
        .set<float>(32, 0.5f)
        .set<float>(36, 0.5f)
        .set<float>(40, 0.5f);
  };
  passives({half(0x24800001, cfx_sleep), half(0x24810002, cfx_poison)});
  const auto caster = fresh_caster();
  const cfx_row_t plain(1);
  const sorvane::data::skill_record_t plain_row(plain.bytes.data());
  context_t context = context_t::make_with_target(0, &plain_row, 0);
  context.item = data_test::items_test_t::make(data_test::sword);
  context.item.set_appended(0, 1);
  context.item.set_appended(1, 3);
  // The first roll at a half holds, the second fails.
  std::uint32_t seed = 1;
  for (;; ++seed) {
    std::uint32_t copy = seed;
    if (sorvane::Xorshift::xorshift_t<32>::chance_in(copy, 0.5) &&
        !sorvane::Xorshift::xorshift_t<32>::chance_in(copy, 0.5))
      break;
  }
  stream_word(dungeon_stream::effect_rate_other) = seed;
  auto user = target_t::make_for(caster);
  auto target = target_t::make_for(foe);
  inflict_t effect(order, *user, &context, builtin_inflict_record(), plain.view());
  act::subject_t& subject = effect.subject_of(*foe);
  subject.hit = 2;
  EXPECT_TRUE(effect.compute(subject, *target));
  EXPECT_TRUE(foe->has_condition(cfx_sleep));
  EXPECT_FALSE(foe->has_condition(cfx_poison));
  EXPECT_EQ(stream_word(dungeon_stream::effect_rate_other), cfx_stepped(seed, 2));
}

// The line of a held object: an object on the floor names itself, an item used from the belongings
// is named by its record; a use without an object writes none.
TEST_F(ConditionEffects, TheHeldObjectLineNamesAnItemUsedFromTheBelongings) {
  const cfx_row_t row =
      cfx_row_t(4).param(0, cfx_poison).param(1, 5).param(2, 5).param(3, 5).fparam(2, cfx_nan).fparam(3, 4.0f);
  std::array<std::uint8_t, 84> bytes{};
  std::memcpy(bytes.data(), &cfx_stone, sizeof cfx_stone);
  const sorvane::data::skill_record_t stone(bytes.data());
  struct case_t {
    const char* name;
    context_t context;
    bool line;
  };
  case_t cases[] = {
      {"an item from the belongings", context_t::make_with_target(0, &stone, 0), true},
      {"no object", context_t::make_plain(&stone, 0, nullptr, false), false},
  };
  for (case_t& c : cases) {
    SCOPED_TRACE(c.name);
    place_units();
    act::action_t own_order;
    auto user = target_t::make_for(hero);
    auto target = target_t::make_for(foe);
    condition_t effect(own_order, *user, &c.context, row.view(), effect_record_t());
    act::subject_t& subject = effect.subject_of(*foe);
    EXPECT_TRUE(effect.apply(subject, *target, *user, {sorvane::data::find_condition_record(cfx_poison)}, nullptr));
    int lines = 0;
    for (const auto& order : own_order.suborders()) {
      const auto* log = dynamic_cast<const act::show_log_t<4>*>(order.get());
      if (log != nullptr && log->text.find("falls.") != std::string::npos) ++lines;
    }
    EXPECT_EQ(lines, c.line ? 1 : 0);
  }
}

// A bound condition put by an NPC sets the NPC's wait, whether or not the target took it anew; any
// other condition leaves the wait alone.
TEST_F(ConditionEffects, ABoundConditionFromAnNpcSetsItsWaitEvenWhenTheTargetHeldIt) {
  constexpr std::int32_t bound = 0x24000012;
  put_table("btCondition", 46,
            {data_test::record_t(46, cfx_poison).set<std::uint16_t>(44, 1), data_test::record_t(46, cfx_sleep),
             data_test::record_t(46, bound)});
  place_units();
  const cfx_row_t row = cfx_row_t(4).param(1, 5).param(2, 5).param(3, 5).fparam(2, cfx_nan).fparam(3, cfx_nan);
  struct case_t {
    const char* name;
    std::int32_t condition;
    bool held_before;
    bool added;
    std::int32_t wait;
  };
  const case_t cases[] = {
      {"bound, taken anew", bound, false, true, 12},
      {"bound, already held", bound, true, false, 12},
      {"poison", cfx_poison, false, true, 0},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    place_units();
    const sorvane::data::condition_record_t record = sorvane::data::find_condition_record(c.condition);
    ASSERT_TRUE(record);
    if (c.held_before) {
      ASSERT_TRUE(add_condition_entries(*foe, {record}, 5).added);
    }
    const auto caster = fresh_caster();
    act::action_t own_order;
    auto user = target_t::make_for(caster);
    auto target = target_t::make_for(foe);
    condition_t effect(own_order, *user, nullptr, row.view(), effect_record_t());
    act::subject_t& subject = effect.subject_of(*foe);
    EXPECT_EQ(effect.apply(subject, *target, *user, {record}, nullptr), c.added);
    EXPECT_EQ(ai_of(*caster).countdown, c.wait);
  }
}

// The user's own passive-62 conditions: a row is tried once, however many pieces carry it.
TEST_F(ConditionEffects, InflictOnTheUserTriesEachPassive62RowOnce) {
  passives({data_test::passive(cfx_stone, 1, 62)
                .set<std::int32_t>(16, cfx_poison)
                .set<float>(32, 0.5f)
                .set<float>(36, 0.5f)
                .set<float>(40, 0.5f)});
  sorvane::data::belongings().get_mutable().items = {data_test::items_test_t::make(cfx_stone, 2)};
  ASSERT_EQ(hero->find_passives(62).size(), 2u);
  std::uint32_t& word = stream_word(dungeon_stream::effect_rate_party);
  std::uint32_t seed = 1;
  for (;; ++seed) {  // a seed whose first roll at a half fails and whose second holds
    std::uint32_t copy = seed;
    if (!sorvane::Xorshift::xorshift_t<32>::chance_in(copy, 0.5) &&
        sorvane::Xorshift::xorshift_t<32>::chance_in(copy, 0.5))
      break;
  }
  word = seed;
  const cfx_row_t plain(1);
  auto user = target_t::make_for(hero);
  inflict_t effect(order, *user, nullptr, builtin_inflict_record(), plain.view());
  target_list targets;
  EXPECT_TRUE(effect.global_before_compute(targets));
  EXPECT_FALSE(hero->has_condition(cfx_poison));
  EXPECT_EQ(word, cfx_stepped(seed, 1));
}

TEST_F(ConditionEffects, RefreshAfterTheTargetsCuresAUnitOutsideThemAndAddsItsTarget) {
  const auto other = enemy_at(8, 8);
  auto user = target_t::make_for(hero);
  // A cure of any curable condition for the other side (param2).
  const cfx_row_t row = cfx_row_t(5).param(0, static_cast<std::int32_t>(0x80000000u)).param(1, 0).param(2, 1);
  const condition_view_t poison{sorvane::data::find_condition_record(cfx_poison)};
  for (const auto& unit : {foe, other}) add_condition_entries(*unit, poison, 5);
  refresh_t effect(order, *user, nullptr, row.view(), effect_record_t());
  effect.system = battle.get();
  auto first = target_t::make_for(foe);
  target_list targets{first.get()};
  EXPECT_TRUE(check_refresh(*hero, *foe, row.view()) == check_result::no_gain);  // a side cure is no AI target
  effect.global_after_compute(targets, 2);
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(&targets[0]->unit(), foe.get());
  EXPECT_EQ(&targets[1]->unit(), other.get());
  EXPECT_FALSE(foe->has_condition(cfx_poison));
  EXPECT_FALSE(other->has_condition(cfx_poison));
}

}  // namespace
