// The weighted race picker (order, range and rolls), its filling from the floor's race columns, and
// the questions a random spawn batch asks: living enemies, the cap and the special chance.
#include <gtest/gtest.h>

#include "battle/system/race_distributer.h"
#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"
#include "data/record_tables.h"
#include "data/state/dungeon.h"
#include "floor_fixture.h"
#include "vlib/vdl_writer.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::unit;

using battle_test::flagged_race;  // record flag 2
using battle_test::race;
// A picker holds weighted values, turns them so that the heaviest stands last, and maps a roll to
// a value by walking the weights. The first tests drive such a picker by hand; the later ones let
// a battle fill its own from the current floor record, where a header row names the races and a
// floor row gives their weights. The fixture therefore puts its rows first, and a test enters a
// floor before asking for the picker. The remaining tests check the enemy count against the spawn
// cap and the random stream behind the special chance.
constexpr std::int32_t plain_floor = 0x26000001;
constexpr std::int32_t empty_floor = 0x26000002;

data_test::record_t distributer_floor_row(std::int32_t id, std::vector<float> columns) {
  data_test::record_t r(168, id);
  // Columns are floats packed from offset 100, so column 3 is at 112 and a 168-byte row has room
  // for 17.
  for (std::size_t c = 0; c < columns.size(); ++c) r.set<float>(100 + 4 * c, columns[c]);
  return r;
}

// Pairs compare and sort by weight first, which lets a test ignore the order the picker chose.
std::vector<std::pair<double, std::int32_t>> entries_of(const race_distributer_t& picker) {
  std::vector<std::pair<double, std::int32_t>> out;
  for (const race_entry_t& e : picker.entries) out.emplace_back(e.weight, e.value);
  return out;
}

class RaceDistributer : public battle_test::battle_test_t {
 protected:
  RaceDistributer() {
    add_unit(data_test::unit(race, 1));
    add_unit(data_test::unit(flagged_race, 1).set<std::uint8_t>(70, 0x02));
    // The header's floats lose their fraction when read as races: 12.9 names race 12 and 30.2
    // names 30.
    put_table("btFloor", 168,
              {distributer_floor_row(race_header_id, {12.9f, 7.0f, 30.2f, 44.0f}),
               distributer_floor_row(plain_floor, {2.0f, 0.0f, 1.0f, 5.0f}), distributer_floor_row(empty_floor, {})});
    sorvane::data::reset_record_tables();
  }
  void enter(std::int32_t id) {
    // A fresh holder carries only the record, which is enough for filling the picker; a test that
    // needs rooms puts a floor itself.
    battle->floor = std::make_unique<floor_holder_t>();
    battle->floor->record = sorvane::data::find_floor_record(id);
  }
  std::shared_ptr<enemy_unit_t> enemy(std::int32_t of, std::uint32_t type, double hp) {
    auto e = std::make_shared<enemy_unit_t>(battle_test::make_of(*battle, of, type));
    e->mutable_level_record().hp = hp;
    battle->insert_unit(e);
    return e;
  }
  std::shared_ptr<system_t> battle = make();
};

TEST(RacePicker, HeaviestMovesLastKeepingTheCycle) {
  struct case_t {
    std::vector<double> weights;
    std::vector<std::int32_t> order;  // values after the rotation (value i + 1 for entry i)
  };
  const case_t cases[] = {
      {{2, 1, 5}, {1, 2, 3}}, {{5, 3, 5}, {1, 2, 3}},  // the 5 nearest the end is the heaviest
      {{5, 3, 1}, {2, 3, 1}}, {{4, 9, 1, 2}, {3, 4, 1, 2}}, {{7}, {1}},
  };
  // In {4, 9, 1, 2} the 9 is second, so the first two entries go round to the back: the weights
  // become 1, 2, 4, 9 and the values 3, 4, 1, 2.
  for (const case_t& c : cases) {
    race_distributer_t picker({1, 2, 3, 4});
    for (std::size_t i = 0; i < c.weights.size(); ++i)
      picker.entries.push_back({c.weights[i], static_cast<std::int32_t>(i + 1)});
    picker.rotate_heaviest_last();
    std::vector<std::int32_t> got;
    for (const race_entry_t& e : picker.entries) got.push_back(e.value);
    EXPECT_EQ(got, c.order) << c.weights.size() << " entries, first " << c.weights[0];
  }
}

TEST(RacePicker, RangeEndsOneShortOfTheTotalAndRollsWalkTheEntries) {
  race_distributer_t picker({1, 2, 3, 4});
  EXPECT_EQ(picker.hit_chance, 0.5);
  picker.entries = {{2, 21}, {1, 22}, {5, 23}};
  picker.rotate_heaviest_last();
  picker.set_total(8.0);
  EXPECT_EQ(picker.low, 0.0);
  EXPECT_EQ(picker.high, 7.0);
  EXPECT_EQ(picker.hit_chance, 0.1);
  // With weights 2, 1 and 5, value 21 covers rolls from 0 up to 2, 22 from 2 up to 3 and 23 from 3
  // up to 8. A roll on a border belongs to the next entry, and one at the total finds nothing and
  // gives 0.
  const std::pair<double, std::int32_t> rolls[] = {{6.5, 23}, {1.5, 21}, {2.0, 22}, {0.0, 21}, {8.0, 0}};
  for (const auto& [roll, value] : rolls) EXPECT_EQ(picker.value_at(roll), value) << roll;
  // An empty total keeps the range and clears the hit chance.
  picker.set_total(0.0);
  EXPECT_EQ(picker.high, 7.0);
  EXPECT_EQ(picker.hit_chance, 0.0);
}

TEST(RacePicker, PreparationShufflesOnACopyAndPicksFollowTheEngine) {
  const sorvane::battle::seed_words_t seeds{5, 6, 7, 8};
  race_distributer_t picker(seeds);
  EXPECT_EQ(picker.engine.state(), derive_rng(seeds, 1, 0).state());
  EXPECT_EQ(picker.check_engine.state(), picker.engine.state());
  for (int i = 1; i <= 6; ++i) picker.entries.push_back({static_cast<double>(i), 100 + i});
  const std::uint64_t before = picker.engine.state();
  picker.prepare();
  EXPECT_EQ(picker.engine.state(), before) << "the shuffle uses a copy";
  // The weight 6 entry ends last whatever the shuffle did, so the rotation has to follow it. The
  // weights sum to 21, which makes the upper end 20.
  EXPECT_EQ(picker.entries.back().value, 106);
  EXPECT_EQ(picker.high, 20.0);
  // Two entries: rotated, never shuffled.
  race_distributer_t two(seeds);
  two.entries = {{3, 1}, {1, 2}};
  two.prepare();
  EXPECT_EQ(two.entries[0].value, 2);
  for (int i = 0; i < 20; ++i) {
    // A copy of the engine foretells the roll. Comparing the states afterwards also proves that a
    // pick draws exactly once.
    auto engine = picker.engine;
    const double roll = engine.next_unit() * 20.0;
    EXPECT_EQ(picker.pick(), picker.value_at(roll));
    EXPECT_EQ(picker.engine.state(), engine.state());
  }
}

TEST_F(RaceDistributer, FillsFromTheFloorsColumnsNamedByTheHeader) {
  enter(plain_floor);
  race_distributer_t& picker = race_distributer(*battle);
  auto got = entries_of(picker);
  std::sort(got.begin(), got.end());
  // Race 7 has weight 0 on this floor and gets no entry. The others sum to 8, hence the upper end
  // of 7.
  EXPECT_EQ(got, (std::vector<std::pair<double, std::int32_t>>{{1.0, 30}, {2.0, 12}, {5.0, 44}}));
  EXPECT_EQ(picker.entries.back().value, 44);
  EXPECT_EQ(picker.high, 7.0);
  EXPECT_EQ(&race_distributer(*battle), &picker);
}

TEST_F(RaceDistributer, AFloorWithoutWeightsLeavesThePickerEmptyAndIsLookedAtAgain) {
  enter(empty_floor);
  EXPECT_TRUE(race_distributer(*battle).entries.empty());
  EXPECT_EQ(race_distributer(*battle).pick(), 0);
  enter(plain_floor);
  EXPECT_EQ(race_distributer(*battle).entries.size(), 3u);
}

TEST_F(RaceDistributer, LivingEnemiesAndTheSpawnCap) {
  enemy(race, 0x100, 10.0);
  enemy(race, 0x400, 1.0);
  enemy(race, 0x100, 0.5);          // dying
  enemy(flagged_race, 0x100, 9.0);  // record flag 2
  enemy(race, 0x002, 9.0);          // party side
  // Hit points of 1.0 still count as living, 0.5 does not.
  EXPECT_EQ(count_living_enemies(battle->units), 2);

  battle_test::put_floor(*battle, {{"#############", "#111#222#333#", "#############"}, {}});
  struct case_t {
    double factor;  // btConfig 74, 0 = absent
    int cap;
  };
  // The map has three numbered stretches, and the caps fit three times the factor: 1.5 gives 2,
  // 2.52 gives 3 and 0.9 gives 1. An absent factor leaves 3.
  const case_t cases[] = {{0.0, 3}, {0.5, 2}, {0.84, 3}, {0.3, 1}};
  for (const case_t& c : cases) {
    vdl::writer_t config(vdl::writer_t::root_t::array);
    if (c.factor > 0.0) {
      // Zeros fill places 0 to 73 so that the factor lands at place 74; the absent case keeps the
      // array empty.
      for (int i = 0; i < 74; ++i) config.put_int(0);
      config.put_double(c.factor);
    }
    put("btConfig", config.close());
    bt_config_t::instance().reset();
    EXPECT_EQ(enemy_spawn_cap(*battle), c.cap) << c.factor;
    // Two enemies are alive, so a cap of 3 has room and a cap of 2 is already full. Passing true
    // allows the spawn even at a cap of 1.
    EXPECT_EQ(may_spawn_enemy(*battle, false), 2 < c.cap) << c.factor;
    EXPECT_TRUE(may_spawn_enemy(*battle, true));
  }

  // Condition 0x24000019 makes an enemy answer as flagged, but its record is not: it counts.
  sorvane::data::condition_entry_t shaken;
  shaken.passive_id = 0x24000019;
  enemy(race, 0x100, 9.0)->passive_table().emplace(0, shaken);
  EXPECT_EQ(count_living_enemies(battle->units), 3);
}

TEST_F(RaceDistributer, SpecialChanceDrawsOnlyStrictlyBetweenTheEnds) {
  // Streams are numbered from 1 here but stored from 0, so this reference is the same word as
  // streams[0] read at the end.
  std::uint32_t& word = sorvane::data::dungeon().get_mutable().stream(1);
  word = 0x12345678u;
  EXPECT_FALSE(special_chance(0.0));
  EXPECT_TRUE(special_chance(1.0));
  EXPECT_EQ(word, 0x12345678u);
  std::uint32_t x = word;
  // The three shifts repeat one step of the generator by hand, to foretell both the answer and the
  // word left behind.
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  // Dropping the lowest bit leaves 31 bits, and dividing by 2 to the 31st gives a roll from 0 up
  // to but not including 1.
  const bool expected = 0.5 > (x >> 1) / 2147483648.0;
  EXPECT_EQ(special_chance(0.5), expected);
  EXPECT_EQ(sorvane::data::dungeon().get().streams[0], x);
}

}  // namespace
