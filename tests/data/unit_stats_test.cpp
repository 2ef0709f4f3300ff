#include <gtest/gtest.h>

#include "data/stats/unit_stats.h"
#include "items_fixture.h"

namespace {

using namespace sorvane::data;
using namespace data_test;

class UnitStats : public items_test_t {};

TEST_F(UnitStats, GrowStatsByLevel) {
  const stats4_t base{100.0, 10.0, 8.0, 4.0};
  const stats4_t g1{0.1, 0.2, 0.0, 0.5};
  const stats4_t g2{1.0, 0.0, 2.0, 0.25};
  EXPECT_EQ(grow_stats(1, base, g1, g2), base);
  EXPECT_EQ(grow_stats(0, base, g1, g2), base);
  const stats4_t three = grow_stats(3, base, g1, g2);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(three[i], base[i] + 2 * base[i] * g1[i] + 5 * g2[i]);
  // The highest level a record holds costs no deep recursion: sum of l for l = 2..32767.
  const stats4_t top = grow_stats(32767, {1.0, 0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.0}, {1.0, 0.0, 0.0, 0.0});
  EXPECT_DOUBLE_EQ(top[0], 1.0 + (32767.0 * 32768.0 / 2.0 - 1.0));
}

TEST_F(UnitStats, BaseStatsFromTheGrowRecord) {
  record_t grow(72, 7);
  for (int i = 0; i < 4; ++i) grow.set<double>(8 + 8 * i, 0.5).set<double>(40 + 8 * i, 1.0);
  put_table("btGrow", 72, {grow});
  add_unit(unit(0x01000050, 0).set<std::int32_t>(40, 7).set<float>(44, 10.0f).set<float>(48, 2.0f));
  const unit_record_t u = find_unit_record(0x01000050);
  const stats4_t at2 = unit_base_stats(2, false, false, false, u);
  EXPECT_DOUBLE_EQ(at2[0], 10.0 + 5.0 + 2.0);
  EXPECT_DOUBLE_EQ(at2[1], 2.0 + 1.0 + 2.0);
  // Without a grow record the base holds at every level.
  EXPECT_DOUBLE_EQ(unit_base_stats(50, false, false, false, find_unit_record(player_id))[0], 0.0);
}

TEST_F(UnitStats, LevelScaledValue) {
  EXPECT_DOUBLE_EQ(level_scaled_value(1, 0, -3.0), 1.0);
  EXPECT_DOUBLE_EQ(level_scaled_value(1, 0, 3.0), 4.0);
  EXPECT_DOUBLE_EQ(level_scaled_value(1, 1, 3.0), 2.0);
}

TEST_F(UnitStats, ModifierNibblesAndSlotStats) {
  // Nibble 0: 0xC (active, scaled by base stat 0) with 0.5; nibble 1: 0x9 (active, stat 1) with 3.
  add_unit(
      unit(0x21000060, 8).set<std::int32_t>(40, 0x9C).set<float>(44, 6.0f).set<float>(48, 0.5f).set<float>(52, 3.0f));
  item_t mail = make(0x21000060);
  mail.set_refinement(2);
  const stats4_t base{33.0, 0.0, 0.0, 0.0};
  const stats4_t bonus = stat_bonus(mail, base);
  EXPECT_DOUBLE_EQ(bonus[0], static_cast<double>(0.5f * 33.0f));
  EXPECT_DOUBLE_EQ(bonus[1], 3.0);
  EXPECT_DOUBLE_EQ(bonus[2], 6.0 + 2.0);  // base value and refinement on the protector's stat
  const stat_summary_t summary = stat_summary(mail, base);
  EXPECT_DOUBLE_EQ(summary.refinement, 2.0);
  EXPECT_DOUBLE_EQ(summary.base_value, 6.0);
  const stat_summary_t accessory = stat_summary(make(ring), base);
  EXPECT_DOUBLE_EQ(accessory.base_value + accessory.refinement + accessory.slot_modifier, 0.0);
  EXPECT_EQ(plain_item_param(make(potion)), INT_MIN);
  // A plain item of kind 6 carries its base value, but no equipment passive adds to it.
  add_unit(unit(0x21000070, 6).set<float>(44, 7.0f));
  put_passives({passive(0x21000070, 1, 66).set<float>(32, 3.0f).set<float>(36, 3.0f)});
  const stat_summary_t plain = stat_summary(make(0x21000070), base);
  EXPECT_DOUBLE_EQ(plain.base_value, 7.0);
  EXPECT_DOUBLE_EQ(plain.passive_amount, 0.0);
  EXPECT_DOUBLE_EQ(stat_bonus(make(0x21000070), base)[1], 7.0);
}

TEST_F(UnitStats, SetBonusesFollowTheWornIds) {
  add_unit(unit(0x21000061, 8).set<float>(44, 4.0f));
  // Conditions [sword, 0, -ring]: wearing the sword with any accessory but the ring, or none.
  put_passives({passive(sword, 1, 60)
                    .set<std::int32_t>(16, sword)
                    .set<std::int32_t>(24, -ring)
                    .set<float>(32, 5.0f)
                    .set<float>(36, 0.5f)});
  const stats4_t base{0.0, 10.0, 0.0, 0.0};
  item_list_t list = list_of({worn(sword, player_id)});
  EXPECT_DOUBLE_EQ(sum_equipment_stats(base, player_id, list, nullptr, true)[1], 10.0);
  list.items.push_back(worn(ring, player_id));
  EXPECT_DOUBLE_EQ(sum_equipment_stats(base, player_id, list, nullptr, true)[1], 0.0);
  EXPECT_TRUE(signs_match({sword, 0, 0}, {sword, 0, -ring}));
  EXPECT_FALSE(signs_match({axe, 0, 0}, {sword, 0, -ring}));
  // A trial piece worn by another unit still counts for the unit trying it.
  const item_t trial = worn(armour, valet_a);
  const item_t trial_mail = worn(0x21000061, valet_a);
  EXPECT_DOUBLE_EQ(sum_equipment_stats(base, player_id, list, &trial_mail, true)[2], 4.0);
  // Without swap: the unit as if the piece were taken off.
  EXPECT_DOUBLE_EQ(sum_equipment_stats(base, player_id, list, &list.items[1], false)[1], 10.0);
  EXPECT_DOUBLE_EQ(sum_equipment_stats(base, player_id, list, &trial, false)[1], 0.0);
}

}  // namespace
