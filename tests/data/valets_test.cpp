#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>

#include "data/items/item_prices.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "data/valets/valets.h"
#include "data/valets/youkon.h"
#include "items_fixture.h"

namespace {

using namespace sorvane::data;
using namespace data_test;

class Valets : public items_test_t {
 protected:
  ~Valets() override { clear_build_up_cost_table(); }
  // The refinement prices (btConfig 9 to 12) at the rate 1.0, with a fresh cost table.
  void put_prices(int cap, int top, int step) {
    put_config([=](vdl::writer_t& w) {
      for (int i = 0; i < 9; ++i) w.put_int(0);
      w.put_int(cap);
      w.put_int(top);
      w.put_double(1.0);
      w.put_int(step);
    });
    clear_build_up_cost_table();
  }
  // btConfig values by index; the rest 0.
  void put_config_values(std::map<int, int> values) {
    const int last = values.rbegin()->first;
    put_config([&](vdl::writer_t& w) {
      for (int i = 0; i <= last; ++i) w.put_int(values.count(i) ? values[i] : 0);
    });
  }
};

TEST_F(Valets, PartyCappedAtThree) {
  for (const std::int32_t id : {valet_a, valet_b, valet_c}) EXPECT_TRUE(party_in_valet(id).second);
  EXPECT_EQ(party_in_valet(valet_b), (std::pair<std::size_t, bool>{1, false}));
  EXPECT_EQ(party_in_valet(valet_d), (std::pair<std::size_t, bool>{SIZE_MAX, false}));
  EXPECT_EQ(party(), (party_t{valet_a, valet_b, valet_c}));
  EXPECT_FALSE(party_in_valet(0).second);
}

TEST_F(Valets, PartySetAtSwapsOrReplaces) {
  for (const std::int32_t id : {valet_a, valet_b, valet_c}) party_in_valet(id);
  set_valet_active(valet_a, true);
  EXPECT_TRUE(party_set_at(0, valet_c));
  EXPECT_EQ(party(), (party_t{valet_c, valet_b, valet_a}));
  EXPECT_TRUE(is_valet_active(valet_a));  // a swap keeps both members
  EXPECT_TRUE(party_set_at(2, valet_d));
  EXPECT_EQ(party(), (party_t{valet_c, valet_b, valet_d}));
  EXPECT_FALSE(is_valet_active(valet_a));  // the replaced member left the active set
  EXPECT_FALSE(party_set_at(3, valet_a));
  EXPECT_FALSE(party_set_at(0, 0));
  EXPECT_TRUE(party_remove_at(0));
  EXPECT_EQ(party(), (party_t{valet_b, valet_d}));
  EXPECT_TRUE(swap_valet(valet_b, valet_d));
  EXPECT_EQ(party(), (party_t{valet_d, valet_b}));
}

TEST_F(Valets, EraseClearsEveryTrace) {
  ASSERT_TRUE(add_valet(valet_a).second);
  EXPECT_FALSE(add_valet(valet_a).second);
  EXPECT_EQ(add_valet(0x01000099).first, nullptr);
  party_in_valet(valet_a);
  set_valet_active(valet_a, true);
  set_valet_hp(valet_a, 3.0);
  current_valet_slot().id = valet_a;
  EXPECT_EQ(valet_state(valet_a, true), 3);
  EXPECT_TRUE(erase_valet(valet_a));
  EXPECT_EQ(current_valet_slot().id, 0);
  EXPECT_EQ(current_valet_slot().previous, valet_a);
  EXPECT_TRUE(party().empty());
  EXPECT_FALSE(is_valet_active(valet_a));
  EXPECT_EQ(status().get().valets.count(valet_a), 0u);
  EXPECT_FALSE(is_valet_exist(valet_a));
  EXPECT_EQ(valet_state(valet_a, false), 0);
  EXPECT_FALSE(erase_valet(0));
}

TEST_F(Valets, SharedYoukonCapacity) {
  put_config_values({{162, 30}, {163, 50}});
  add_valet(valet_a);
  valets_mutable()[valet_a].youkon = {0, 20, 20, 5};
  EXPECT_EQ(get_valet_youkon_limit(valet_a, 1), 25);
  EXPECT_EQ(get_valet_youkon_limit(valet_a, 0), 5);
  EXPECT_EQ(get_valet_youkon_limit(valet_a, 4), 50);
  EXPECT_EQ(valet_youkon(valet_a, 4), 45);
  EXPECT_EQ(set_valet_youkon(valet_a, 1, 40), 5);
  EXPECT_EQ(valet_youkon(valet_a, 1), 25);
  EXPECT_EQ(set_valet_youkon(valet_a, 4, 3), 0);  // the sum is only read
  EXPECT_EQ(youkon_cost(valet_a, 2, 10), 0);      // below the current value
  // A refund empties kinds 1 to 3 whatever the pool's room: the pool (cap 30) keeps what its cap
  // allows of the 15.
  valets_mutable()[valet_a].youkon = {3, 10, 0, 5};
  set_youkon(20);
  EXPECT_TRUE(youkon_refund(valet_a));
  EXPECT_EQ(valet_record(valet_a), (std::array<std::int32_t, 4>{3, 0, 0, 0}));
  EXPECT_EQ(get_variable(var::youkon), 30);
  EXPECT_FALSE(youkon_refund(valet_a));  // nothing left to give back
  EXPECT_EQ(get_variable(var::youkon), 30);
  EXPECT_FALSE(youkon_refund(0));
}

// Every change of the valets owned, of the party or of a valet's youkon drops the player's passive
// index: its revision moves on and what the battle derived from it is put back.
TEST_F(Valets, ChangesOfTheValetsDropThePlayersPassiveIndex) {
  put_config_values({{163, 50}});
  add_valet(valet_a);
  add_valet(valet_b);
  party_in_valet(valet_a);
  party_in_valet(valet_b);
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"a valet added", [] { add_valet(valet_c); }},
      {"a member joins", [] { party_in_valet(valet_c); }},
      {"members swap", [] { party_swap_at(0, 1); }},
      {"a member replaced", [] { party_set_at(0, valet_d); }},
      {"a member removed", [] { party_remove_at(0); }},
      {"a member leaves", [] { party_out_valet(valet_a); }},
      {"youkon set", [] { set_valet_youkon(valet_a, 1, 5); }},
      {"youkon added", [] { youkon_raise_cost(valet_a, 2, 3); }},
      {"youkon refunded", [] { youkon_refund(valet_a); }},
      {"a valet erased", [] { erase_valet(valet_b); }},
  };
  for (const auto& c : changes) {
    std::int32_t* fields = status().get_mutable().passive_cache;
    fields[0] = 7;
    fields[1] = 3;
    fields[2] = 2;
    const std::uint64_t revision = passive_index_revision();
    c.change();
    EXPECT_NE(passive_index_revision(), revision) << c.what;
    const std::int32_t* after = status().get().passive_cache;
    EXPECT_EQ((std::array<std::int32_t, 3>{after[0], after[1], after[2]}), (std::array<std::int32_t, 3>{0, -1, 0}))
        << c.what;
  }
  EXPECT_EQ(party(), (party_t{valet_c}));
}

TEST_F(Valets, RankCodes) {
  // Three ranks requiring youriki 10, 30, 20 at a money cost of 100 each.
  put_config_values({{172, 3}, {173, 10}, {174, 100}, {175, 30}, {176, 100}, {177, 20}, {178, 100}});
  record_t master(128, valet_a);
  master.set<std::int32_t>(8, 0x1008e004).set<std::int16_t>(12, 32767).set<std::int16_t>(14, 2);
  put_table("btMaster", 128, {master});
  add_valet(valet_a);
  EXPECT_EQ(youriki_limit(), 30);
  EXPECT_EQ(youriki_rank_limit(valet_a), 2);
  set_int_var(var::money, 500);
  set_valet_youriki(valet_a, 30);
  const struct {
    int target;
    int code;
    int target_after;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 2}, {5, -1, 2}};
  for (const auto& c : cases) {
    const rank_info_t info = try_set_youriki_rank(valet_a, c.target);
    EXPECT_EQ(info.code, c.code) << c.target;
    EXPECT_EQ(info.target, c.target_after) << c.target;
  }
  EXPECT_EQ(try_set_youriki_rank(valet_a, 2).cost, 200);
  // Not enough youriki: nothing happens even though the money covers it.
  set_valet_youriki(valet_a, 5);
  EXPECT_FALSE(raise_youriki_rank(valet_a, 1).raised);
  EXPECT_EQ(try_set_youriki_rank(valet_a, 1).code, 0);
  set_valet_youriki(valet_a, 10);
  EXPECT_TRUE(raise_youriki_rank(valet_a, 1).raised);
  EXPECT_EQ(valet_youriki_rank(valet_a), 1);
  EXPECT_EQ(get_variable(var::money), 400);
  // Youriki 0 erases the entry.
  set_valet_youriki(valet_a, 0);
  EXPECT_EQ(youriki_values().get().count(valet_a), 0u);
  EXPECT_EQ(get_valet_youriki_rank_skill(valet_a, 2), 0x1008e004);
  EXPECT_TRUE(youriki_rank_allowed(valet_a, 1, 2));
  EXPECT_FALSE(youriki_rank_allowed(valet_a, 1, 1));
}

// Tuning values at the int range's end: a rank count beyond the table reads only the ranks the table
// holds (a walk to the count would take every defeat seconds and wrap into other values), and a
// shared budget of the largest int gives the largest limit, not a wrapped negative one.
TEST_F(Valets, YourikiAndYoukonLimitsAtTheIntRangesEnd) {
  put_config_values({{5, 999}, {163, INT_MAX}, {172, INT_MAX}, {173, 10}, {174, 100}, {175, 30}});
  EXPECT_EQ(youriki_limit(), 30);
  add_valet(valet_a);
  valets_mutable()[valet_a].youkon = {3, 0, 0, 0};
  EXPECT_EQ(get_valet_youkon_limit(valet_a, 0), INT_MAX);
  EXPECT_EQ(set_valet_youkon(valet_a, 0, 1000), 997);
  valets_mutable()[valet_a].youkon = {0, 7, 5, 0};
  EXPECT_EQ(get_valet_youkon_limit(valet_a, 1), INT_MAX - 5);
}

TEST_F(Valets, BuildUpCosts) {
  // Cap 10, top price 1000, rate 1.0, step 100: levels 6 to 10 cost 1400, 1300, 1200, 1100, 1000.
  put_prices(10, 1000, 100);
  std::vector<std::int64_t> costs;
  build_up_costs(costs, 10, false, 5);
  EXPECT_EQ(costs, (std::vector<std::int64_t>{0, 1400, 2700, 3900, 5000, 6000}));
  set_int_var(var::money, 3000);
  build_up_costs(costs, 10, true, 5);
  EXPECT_EQ(costs, (std::vector<std::int64_t>{0, 1400, 2700}));
  build_up_costs(costs, 10, false, 10);
  EXPECT_TRUE(costs.empty());
  clear_build_up_cost_table();
}

TEST_F(Valets, BuildUpKeepsTheProgressInsideTheLevel) {
  std::vector<record_t> levels;
  for (int n = 0; n <= 12; ++n) levels.push_back(record_t(12).set<std::int32_t>(8, n <= 1 ? 0 : (n - 1) * 100));
  put_table("btLevel", 12, levels);
  // Level cap 10, start level 5; every build-up level costs 100.
  add_unit(unit(0x01000060, 1).set<std::int8_t>(33, 5).set<std::int16_t>(34, 10));
  put_prices(20, 100, 0);
  ASSERT_TRUE(add_valet(0x01000060).second);
  EXPECT_EQ(find_valet(0x01000060)->level.level, 5);
  set_valet_exp(0x01000060, 430);
  set_int_var(var::money, 1000);
  const build_up_result_t result = build_up_valet(0x01000060, 2);
  EXPECT_TRUE(result.done);
  EXPECT_EQ(result.change, (level_change_t{2, 5, 7}));
  EXPECT_EQ(find_valet(0x01000060)->level.level, 7);
  EXPECT_EQ(find_valet(0x01000060)->level.exp, 630);
  EXPECT_EQ(get_variable(var::money), 800);
  EXPECT_EQ(valet_remaining_exp(0x01000060), 70);
  // Past the limit, or beyond the money: nothing.
  EXPECT_FALSE(build_up_valet(0x01000060, 4).done);
  set_int_var(var::money, 50);
  EXPECT_FALSE(build_up_valet(0x01000060, 1).done);
  set_valet_level(0x01000060, 10);
  EXPECT_EQ(valet_remaining_exp(0x01000060), 0);  // at the limit
  clear_build_up_cost_table();
}

// A new valet's start level is held by the limit of the valet it becomes: level 1, no youriki
// rank. A kind whose btMaster grants the cap-raising skill from level 1 on starts above its base cap.
TEST_F(Valets, ANewValetStartsWithinTheLimitOfItsFirstLevel) {
  std::vector<record_t> levels;
  for (int n = 0; n <= 12; ++n) levels.push_back(record_t(12).set<std::int32_t>(8, n <= 1 ? 0 : (n - 1) * 100));
  put_table("btLevel", 12, levels);
  constexpr std::int32_t raised = 0x01000061;  // the cap-raising skill from level 1
  constexpr std::int32_t later = 0x01000062;   // the same from level 2
  add_unit(unit(raised, 1).set<std::int8_t>(33, 8).set<std::int16_t>(34, 5).set<std::int16_t>(36, 10));
  add_unit(unit(later, 1).set<std::int8_t>(33, 8).set<std::int16_t>(34, 5).set<std::int16_t>(36, 10));
  record_t from_one(128, raised);
  from_one.set<std::int32_t>(8, cap_raising_skill).set<std::int16_t>(12, 1).set<std::int16_t>(14, 50);
  record_t from_two(128, later);
  from_two.set<std::int32_t>(8, cap_raising_skill).set<std::int16_t>(12, 2).set<std::int16_t>(14, 50);
  put_table("btMaster", 128, {from_one, from_two});
  ASSERT_TRUE(add_valet(raised).second);
  EXPECT_EQ(find_valet(raised)->level.level, 8);
  ASSERT_TRUE(add_valet(later).second);
  EXPECT_EQ(find_valet(later)->level.level, 5);
}

TEST_F(Valets, StateAndHp) {
  add_valet(valet_a);
  EXPECT_EQ(valet_state(valet_a, true), 3);  // no status entry: full health
  set_valet_hp(valet_a, 0.5);
  EXPECT_EQ(valet_state(valet_a, true), 1);
  party_in_valet(valet_a);
  EXPECT_EQ(valet_state(valet_a, true), 2);
  EXPECT_EQ(valet_state(0, true), 0);
  EXPECT_DOUBLE_EQ(valet_max_hp(0x01000099), 1.0);
}

}  // namespace
