#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/items/item_lists.h"
#include "data/items/passive_index.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "items_fixture.h"

namespace {

using namespace sorvane::data;
using namespace data_test;

class PassiveIndex : public items_test_t {};

TEST_F(PassiveIndex, CarriedStacksFoldTheirCountIntoThePredicateCalls) {
  put_passives({passive(charm, 1, 30), passive(charm, 2, 30)});
  set_player(player_id);
  belongings().get_mutable().items = {make(charm, 3)};
  int calls = 0;
  EXPECT_FALSE(any_passive(30, passive_index(), [&](const passive_record_t&) {
    ++calls;
    return false;
  }));
  EXPECT_EQ(calls, 6);  // two records, three units each
  passive_counts_t counts;
  merge_passive_counts(counts, 30, passive_index());
  ASSERT_EQ(counts.size(), 2u);
  for (const auto& [record, n] : counts) EXPECT_EQ(n, 3u);
}

TEST_F(PassiveIndex, EquipmentWornByAnotherUnit) {
  constexpr std::int32_t shared_sword = 0x21000050;  // flags bit 5: records with flag bit 1 shared
  constexpr std::int32_t kind61_sword = 0x21000051;  // second flags bit 2: kind-61 entries shared
  add_unit(unit(shared_sword, 7).set<std::uint8_t>(68, 0x20));
  add_unit(unit(kind61_sword, 7).set<std::uint8_t>(69, 0x04));
  put_passives({passive(sword, 1, 50), passive(shared_sword, 1, 51),
                passive(shared_sword, 2, 52).set<std::uint8_t>(44, 0x02), passive(kind61_sword, 1, 61),
                passive(kind61_sword, 2, 53)});
  set_player(player_id);
  belongings().get_mutable().items = {worn(sword, valet_a), worn(shared_sword, valet_a), worn(kind61_sword, valet_a)};
  const passive_index_t& index = passive_index();
  EXPECT_FALSE(has_passive(50, index));
  EXPECT_FALSE(has_passive(51, index));
  EXPECT_TRUE(has_passive(52, index));
  EXPECT_TRUE(has_passive(61, index));
  EXPECT_FALSE(has_passive(53, index));
  // Worn by the player, everything counts.
  belongings().get_mutable().items = {worn(sword, player_id)};
  reset_passive_index();
  EXPECT_TRUE(has_passive(50, passive_index()));
}

TEST_F(PassiveIndex, AppendedValuesAddTheirOwnersBySlotCount) {
  const std::int32_t owner3 = 0x24000001 | 0x800000;
  put_passives({passive(owner3, 1, 70), passive(0x24810001, 1, 71)});
  item_t blade = worn(twin_blade, player_id);
  blade.set_appended(0, 3);
  blade.set_appended(1, 3);
  blade.set_flags(blade.flags() | item_t::extra_passive_bit);
  const passive_index_t index = item_passives(blade, player_id, false);
  ASSERT_EQ(index.count(70), 1u);
  EXPECT_EQ(index.find(70)->second.second, 2u);
  EXPECT_EQ(index.count(71), 1u);
  // Not worn by the unit asked about, and not forced: nothing.
  EXPECT_TRUE(item_passives(blade, valet_a, false).empty());
}

TEST_F(PassiveIndex, ThePlayerIndexLooksAtTheSavedConditionsOnlyWhenAStatusExists) {
  put_passives({passive(0x24000099, 1, 80)});
  set_player(player_id);
  EXPECT_FALSE(has_status());
  EXPECT_FALSE(has_passive(80, passive_index()));
  EXPECT_FALSE(has_status());  // asking creates no record
  condition_entry_t entry;
  entry.passive = find_passive_record(0x24000099, 1);
  status().get_mutable().conditions.emplace(80, entry);
  EXPECT_TRUE(has_passive(80, passive_index()));
  const passive_index_t other;
  EXPECT_FALSE(has_passive(80, other));
}

TEST_F(PassiveIndex, TheQuestionsWalkTheRowsTheyFoundWhateverThePredicateChanges) {
  // A condition taking hold while its passives are asked adds to the list asked about and drops the
  // index: the walk asks about the rows it started with, the index's (by count) before the list's.
  put_passives({passive(charm, 1, 40), passive(0x24000099, 1, 40)});
  set_player(player_id);
  belongings().get_mutable().items = {make(charm, 2)};
  condition_entry_t entry;
  entry.passive = find_passive_record(0x24000099, 1);
  status().get_mutable().conditions.emplace(40, entry);
  std::vector<std::int32_t> asked;
  const auto take_hold = [&](const passive_record_t& row) {
    asked.push_back(row.id());
    status().get_mutable().conditions.emplace(40, entry);
    belongings().get_mutable().items.push_back(make(charm, 1));
    reset_passive_index();
    passive_index();  // built again in the same map
    return false;
  };
  EXPECT_FALSE(any_passive_ex(40, passive_index(), nullptr, take_hold));
  EXPECT_EQ(asked, (std::vector<std::int32_t>{charm, charm, 0x24000099}));
  // Now five charms and four saved conditions. any_passive asks the index only; any_passive2 the
  // list it is given and no other.
  int calls = 0;
  const auto count_calls = [&](const passive_record_t&) {
    ++calls;
    return false;
  };
  EXPECT_FALSE(any_passive(40, passive_index(), count_calls));
  EXPECT_EQ(calls, 5);
  const unit_conditions_t none;
  calls = 0;
  EXPECT_FALSE(any_passive2(40, passive_index(), &none, count_calls));
  EXPECT_EQ(calls, 5);
  calls = 0;
  EXPECT_TRUE(any_passive2(40, passive_index(), &status().get().conditions, [&](const passive_record_t& row) {
    ++calls;
    return row.id() == 0x24000099;
  }));
  EXPECT_EQ(calls, 5 + 1);  // the charms, then the first saved condition

  // More rows than a question keeps in place: the walk still asks about those it started with, in
  // order, while the predicate keeps adding.
  for (int n = 0; n < 10; ++n) status().get_mutable().conditions.emplace(40, entry);
  std::vector<std::int32_t> many;
  EXPECT_FALSE(any_passive2(40, passive_index(), &status().get().conditions, [&](const passive_record_t& row) {
    many.push_back(row.id());
    status().get_mutable().conditions.emplace(40, entry);
    return false;
  }));
  ASSERT_EQ(many.size(), 5u + 14u);
  EXPECT_EQ(std::count(many.begin(), many.begin() + 5, charm), 5);
  EXPECT_EQ(std::count(many.begin() + 5, many.end(), 0x24000099), 14);
}

TEST_F(PassiveIndex, ConditionCountdownAndHalving) {
  put_table("btCondition", 46,
            {record_t(46, 0x24000004), record_t(46, 0x24000005), record_t(46, 0x24000006).set<std::uint8_t>(42, 0x20)});
  put_passives(
      {passive(0x24000077, 1, 5), passive(0x24000078, 1, 90).set<std::int32_t>(16, 0x24000005).set<float>(32, 1.0f)});
  const auto entry = [](std::int32_t condition, double remaining) {
    condition_entry_t e;
    e.passive = find_passive_record(0x24000077, 1);
    e.condition = find_condition_record(condition);
    e.value = remaining;
    return e;
  };
  unit_conditions_t map;
  map.emplace(5, entry(0x24000004, 1.0));  // exempt from halving
  map.emplace(5, entry(0x24000005, 1.0));
  map.emplace(7, entry(0x24000006, 0.0));  // no countdown
  map.emplace(9, condition_entry_t{});     // no passive record: removed
  passive_counts_t none;
  condition_change_t change = tick_conditions(map, none, true);
  EXPECT_TRUE(change.removed);
  EXPECT_EQ(change.keys, (std::vector<std::int32_t>{5, 7, 9}));
  ASSERT_EQ(map.size(), 3u);
  auto it = map.begin();
  EXPECT_DOUBLE_EQ(it->second.value, 0.0);  // the full step
  EXPECT_DOUBLE_EQ((++it)->second.value, 0.5);
  EXPECT_DOUBLE_EQ((++it)->second.value, 0.0);
  // A duration modifier naming the condition adds to its step: (1 + 1) × 0.5.
  passive_counts_t counts;
  counts[find_passive_record(0x24000078, 1).data()] = 1;
  change = tick_conditions(map, counts, true);
  // 0x24000004: 0 - 1 is gone; 0x24000005: 0.5 - 1 is gone (without the modifier 0.5 - 0.5 stays).
  EXPECT_EQ(map.count(5), 0u);
  EXPECT_EQ(map.size(), 1u);
}

TEST_F(PassiveIndex, StatModifiersUseTheBaseBeforeAnyEntry) {
  put_passives({passive(player_id, 1, 1).set<float>(32, 10.0f).set<float>(36, 0.5f),
                passive(player_id, 2, 1).set<std::int32_t>(16, 2).set<float>(32, 1.0f)});
  passive_index_t index;
  add_object(index, player_id, 2);
  const stats4_t out = stats_with_passives({100.0, 0.0, 20.0, 0.0}, index);
  EXPECT_EQ(out, (stats4_t{100.0 + 2 * (50.0 + 10.0), 0.0, 22.0, 0.0}));
  EXPECT_DOUBLE_EQ(hp_with_passives(100.0, index), 220.0);
}

TEST_F(PassiveIndex, UnitIndexesByRequiredSkillAndYoukonLevels) {
  constexpr std::int32_t skill = 0x10000005;
  put_passives({passive(valet_a, 1, 20).set<std::int32_t>(8, skill),
                passive(valet_a, 2, 21).set<std::int32_t>(8, skill).set<std::uint8_t>(44, 0x04),
                passive(0x24010003, 1, 22), passive(0x2C010102, 1, 23), passive(0x2C010103, 1, 24)});
  valets_mutable()[valet_a].youkon = {0, 2, 0, 0};
  passive_index_ptr with_skill;
  const passive_index_t& index = unit_passive_map_cached(with_skill, find_unit_record(valet_a), {skill});
  EXPECT_TRUE(has_passive(20, index));
  EXPECT_FALSE(has_passive(21, index));
  EXPECT_TRUE(has_passive(22, index));  // the extra unit passive
  EXPECT_TRUE(has_passive(23, index));  // youkon kind 1, level 2
  EXPECT_FALSE(has_passive(24, index));
  passive_index_ptr without_skill;
  const passive_index_t& other = unit_passive_map(without_skill, find_unit_record(valet_a), {}, false);
  EXPECT_FALSE(has_passive(20, other));
  EXPECT_TRUE(has_passive(21, other));
  EXPECT_FALSE(has_passive(22, other));
  // A holder keeps the index it has.
  EXPECT_EQ(&unit_passive_map(without_skill, find_unit_record(valet_a), {skill}, true), &other);
}

TEST_F(PassiveIndex, CarriedItemsComingAndGoingRenewThePlayersIndex) {
  put_passives({passive(charm, 1, 30)});
  set_player(player_id);
  EXPECT_FALSE(has_passive(30, passive_index()));
  add_item(belongings().get_mutable(), make(charm, 2));
  EXPECT_TRUE(has_passive(30, passive_index()));
  EXPECT_EQ(passive_index().find(30)->second.second, 2u);
  erase_one(belongings().get_mutable(), 0, false);
  EXPECT_EQ(passive_index().find(30)->second.second, 1u);
  erase_one(belongings().get_mutable(), 0, false);
  EXPECT_FALSE(has_passive(30, passive_index()));
}

TEST_F(PassiveIndex, AChangeOfThePlayersUnitPutsTheDerivedStatusFieldsBack) {
  // What the battle derived from the old player's passives (its weapon's attack, its markers) must
  // not outlive a change of the player's unit or of the unit whose passives it shares.
  for (const std::size_t variable : {var::active_player, var::passive_unit, var::passive_player}) {
    std::int32_t* fields = status().get_mutable().passive_cache;
    fields[0] = 7;
    fields[1] = 3;
    fields[2] = 2;
    status().blob_for_save();
    set_int_var(static_cast<std::int64_t>(variable), 0x08000042);
    const std::int32_t* after = status().get().passive_cache;
    EXPECT_EQ(after[0], 0) << variable;
    EXPECT_EQ(after[1], -1) << variable;
    EXPECT_EQ(after[2], 0) << variable;
    EXPECT_FALSE(status().blob_current()) << variable;
    // The same value again changes nothing.
    status().get_mutable().passive_cache[0] = 7;
    set_int_var(static_cast<std::int64_t>(variable), 0x08000042);
    EXPECT_EQ(status().get().passive_cache[0], 7) << variable;
  }
  // A free variable leaves them alone.
  set_int_var(20, 5);
  EXPECT_EQ(status().get().passive_cache[0], 7);
}

}  // namespace
