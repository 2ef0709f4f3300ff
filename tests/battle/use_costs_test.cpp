// The costs of a use: when a use pays, the TP cautions, the player's MP, TP and DP payments and the
// belonging a use consumes, found again when the list changed during the use.
#include "battle/logic/use_costs.h"

#include <gtest/gtest.h>

#include "battle/unit/party_resources.h"
#include "battle_fixture.h"
#include "data/state/game_variables.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;

class UseCosts : public battle_test::battle_test_t {
 protected:
  UseCosts() { sorvane::data::set_int_var(14, 40); }  // the party's maximum MP
};

TEST(UseCostRules, TpCautions) {
  struct row_t {
    std::int32_t before, after;
    int caution;
  };
  const row_t rows[] = {{21, 19, 33}, {11, 10, 33}, {1, 0, 34}, {0, -2, 0}, {25, 21, 0}, {15, 12, 0}, {30, 5, 33}};
  for (const row_t& r : rows) EXPECT_EQ(tp_caution_kind(r.before, r.after), r.caution) << r.before << " " << r.after;
}

TEST(UseCostRules, WhenAUsePays) {
  EXPECT_TRUE(use_pays(2, 0x40, 0));
  EXPECT_TRUE(use_pays(0, 0x00, 0));
  EXPECT_FALSE(use_pays(1, 0x40, 0));    // a flags82 bit 6 skill that hit nobody
  EXPECT_FALSE(use_pays(2, 0x00, 0x5));  // bits 0 and 2 of the option flags
  EXPECT_TRUE(use_pays(2, 0x00, 0x1));
}

TEST_F(UseCosts, ValetTpMayGoBelowZero) {
  const std::pair<std::int32_t, std::int32_t> rows[] = {{21, 19}, {11, 10}, {1, 0}, {0, -2}};
  for (const auto& [before, after] : rows) {
    set_player_tp(before);
    const auto change = pay_valet_tp(static_cast<std::int8_t>(before - after), false);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->before, before);
    EXPECT_EQ(change->after, after);
    EXPECT_EQ(player_raw_tp(), after);
  }
  set_player_tp(5);
  EXPECT_FALSE(pay_valet_tp(3, true));  // passive 68 keeps TP
  EXPECT_FALSE(pay_valet_tp(0, false));
  EXPECT_EQ(player_raw_tp(), 5);
}

TEST_F(UseCosts, PlayerCosts) {
  set_player_mp(25);
  const player_costs_t all = pay_player_costs(127, 0, 0, false, false, 10);
  ASSERT_TRUE(all.mp);
  EXPECT_EQ(all.mp->before, 25);
  EXPECT_EQ(all.mp->after, 0);  // 127 takes exactly the MP there was
  EXPECT_FALSE(all.tp);
  EXPECT_FALSE(all.dp);

  set_player_mp(25);
  EXPECT_FALSE(pay_player_costs(5, 0, 0, true, false, 10).any());  // the difficulty waives MP
  EXPECT_EQ(player_mp(), 25);

  set_player_dp(3);
  const player_costs_t dp = pay_player_costs(0, 0, 7, false, false, 10);
  ASSERT_TRUE(dp.dp);
  EXPECT_EQ(dp.dp->after, 0);  // clamped at 0

  set_player_tp(11);
  const player_costs_t tp = pay_player_costs(0, 1, 0, false, false, 10);
  ASSERT_TRUE(tp.tp);
  EXPECT_EQ(tp.tp_caution, 33);
}

TEST_F(UseCosts, UsedEntryPrefersTheIndexOnlyWhenItStillHoldsTheObject) {
  sorvane::data::item_list_t list{{items_test_t::make(data_test::potion, 3), items_test_t::make(data_test::herb, 2),
                                   items_test_t::make(data_test::potion, 1)}};
  EXPECT_EQ(used_entry(list, 2, data_test::potion), 2u);
  EXPECT_EQ(used_entry(list, 1, data_test::potion), 0u);  // the list changed: search from the start
  EXPECT_EQ(used_entry(list, 7, data_test::herb), 1u);    // outside the list
  EXPECT_EQ(used_entry(list, static_cast<std::int32_t>(0x80000000u), data_test::herb), 1u);
  EXPECT_FALSE(used_entry(list, 0, data_test::ring));

  use_up_entry(list, 0);
  EXPECT_EQ(contents(list), (std::vector<std::pair<std::int32_t, std::int32_t>>{
                                {data_test::potion, 2}, {data_test::herb, 2}, {data_test::potion, 1}}));
  use_up_entry(list, 2);
  EXPECT_EQ(list.items.size(), 2u);
}

}  // namespace
