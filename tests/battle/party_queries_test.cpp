// The battle's party walks and unit queries: pruning only in the outermost walk, the party order
// walks, the enemy and cell questions, the exit trap, and the two stable unit orderings.
#include <gtest/gtest.h>

#include <functional>

#include "battle/logic/condition_advance.h"
#include "battle/system/party_queries.h"
#include "battle/system/unit_order.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "battle_fixture.h"
#include "data/state/containers.h"
#include "data/valets/valets.h"
#include "stratum/grid.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::unit;

constexpr std::int32_t enemy_race = 0x01000200;
constexpr std::int32_t exit_race = 0x01000300;  // a trap of class 2
// Objects of this record are the ones lower1015_cells gathers.
constexpr std::int32_t mark_race = 1015;

// Holds one battle with records for an enemy, an exit trap and a mark. The floor is 10 wide, so a
// cell's key is x + 10 * y.
class PartyQueries : public battle_test::battle_test_t {
 protected:
  PartyQueries() {
    add_unit(data_test::unit(enemy_race, 2));
    add_unit(data_test::unit(exit_race, 5).set<std::int32_t>(20, 2));
    add_unit(data_test::unit(mark_race, 3));
    sorvane::stratum::set_floor_size(10, 10);
  }
  // The floor size is global, so it is cleared here to keep it from reaching later tests.
  ~PartyQueries() override { sorvane::stratum::set_floor_size(0, 0); }

  std::shared_ptr<player_unit_t> add_player() {
    auto p = std::make_shared<player_unit_t>(battle_test::make_of(*battle, data_test::player_id, 0x1));
    battle->insert_unit(p);
    return p;
  }
  // Valets a, b, c ... at places 0, 1, 2 ...
  std::vector<std::shared_ptr<valet_unit_t>> add_valets(int count) {
    return battle_test::add_party_valets(*battle, count);
  }
  std::shared_ptr<enemy_unit_t> add_enemy(std::uint32_t type = 0x100) {
    auto e = std::make_shared<enemy_unit_t>(battle_test::make_of(*battle, enemy_race, type));
    battle->insert_unit(e);
    return e;
  }
  // The number is signed here while the tests write it as unsigned with the top bit set, hence the
  // casts at the calls.
  std::shared_ptr<ltrap_t> add_trap(std::int32_t race, int x, int z, std::int32_t no) {
    auto trap = std::make_shared<ltrap_t>(battle.get(), battle->next_object_id(), sorvane::data::find_unit_record(race),
                                          x, z, no);
    battle->lowers.add(trap);
    return trap;
  }

  std::shared_ptr<system_t> battle = make();
};

// Erasing in an inner walk could remove the entry an outer walk stands on, so only the walk at
// depth 0 may do it.
TEST_F(PartyQueries, OnlyTheOutermostWalkErasesGoneValets) {
  auto valets = add_valets(3);
  valets[1]->set_hp(0.0, false);  // dead but present: every walk visits it
  const std::weak_ptr<valet_unit_t> gone = valets[2];
  // The battle's list and the test's vector both own the valet, so both must let go before the
  // weak entry expires.
  battle->units.erase(valets[2]->id());
  valets[2].reset();
  ASSERT_TRUE(gone.expired());

  std::vector<int> inner_counts;
  std::vector<std::int32_t> visited;
  battle->walk_party([&](unit_t& valet) {
    visited.push_back(valet.id());
    battle->walk_party([](unit_t&) { return false; });
    // Both visits still count 3: the gone entry comes after the two valets, so the outer walk has
    // not reached it yet.
    inner_counts.push_back(static_cast<int>(battle->party.size()));
    EXPECT_EQ(living_party_count(*battle), 1);  // inside a walk: counts without pruning
    return false;
  });
  EXPECT_EQ(visited, (std::vector<std::int32_t>{valets[0]->id(), valets[1]->id()}));
  EXPECT_EQ(inner_counts, (std::vector<int>{3, 3}));  // the inner walks left the gone entry
  EXPECT_EQ(battle->party.size(), 2u);                // the outer walk erased it on its way
  EXPECT_EQ(battle->party_depth, 0);

  // Called outside a walk, living_party_count prunes too: this empty entry raises the size to 3
  // and the count brings it back to 2.
  battle->party[5] = std::weak_ptr<unit_t>();
  EXPECT_EQ(living_party_count(*battle), 1);
  EXPECT_EQ(battle->party.size(), 2u);
}

// The walk returns true when a visitor does and false when it runs to the end. It also visits
// fallen members, so a visitor that needs living ones has to test the HP itself.
TEST_F(PartyQueries, StoppingVisitorsAnswerWhetherOneMatched) {
  auto valets = add_valets(1);
  valets[0]->set_hp(0.0, false);
  const auto any_alive = [](unit_t& v) { return v.hp() >= 1.0; };
  const auto any_present = [](unit_t&) { return true; };
  EXPECT_FALSE(battle->walk_party(any_alive));
  EXPECT_TRUE(battle->walk_party(any_present));
}

// In party_ahead_of the first flag asks for a living player and the second for living valets. With
// valet 1 fallen, valet 2 finds valet 0, or valet 1 once the second flag is false. Ahead of the
// first valet stands the player. The flag of party_behind_of skips fallen valets in the same way,
// and nothing stands behind the last one.
TEST_F(PartyQueries, AheadAndBehindInThePartyOrder) {
  auto p = add_player();
  auto valets = add_valets(3);
  EXPECT_EQ(party_ahead_of(*battle, *valets[2], true, true), valets[1]);
  valets[1]->set_hp(0.0, false);
  EXPECT_EQ(party_ahead_of(*battle, *valets[2], true, true), valets[0]);
  EXPECT_EQ(party_ahead_of(*battle, *valets[2], true, false), valets[1]);
  EXPECT_EQ(party_ahead_of(*battle, *valets[0], true, true), p);
  EXPECT_EQ(party_behind_of(*battle, *valets[0], true), valets[2]);
  EXPECT_EQ(party_behind_of(*battle, *valets[2], false), nullptr);
  EXPECT_EQ(party_first(*battle, false), valets[0]);
  p->set_hp(0.0, false);
  EXPECT_EQ(party_ahead_of(*battle, *valets[0], true, true), nullptr);
  EXPECT_EQ(party_ahead_of(*battle, *valets[0], false, true), p);
  EXPECT_EQ(valets[0]->chain_ahead(), nullptr);  // the chain slot asks with the player's HP needed
  EXPECT_EQ(valets[2]->chain_ahead(), valets[0]);
  EXPECT_EQ(valets[2]->chain_ahead_of(), valets[0]);
  EXPECT_EQ(p->chain_ahead_of(), nullptr);
  EXPECT_FALSE(valets[1]->is_alive());
  EXPECT_TRUE(valets[2]->is_alive());
  // The player's slot is -1 whatever fallback is passed; a unit outside the party, such as an
  // enemy, gets the fallback, here 7.
  EXPECT_EQ(party_slot_of(*battle, *p, 7), -1);
  EXPECT_EQ(party_slot_of(*battle, *add_enemy(), 7), 7);
  EXPECT_EQ(player(*battle), p);
  EXPECT_EQ(player_id(*battle), p->id());
}

// On turn 1 the answer is true even with no enemy on the floor. From turn 2 it takes a living
// enemy. count_enemies ignores HP, so the fallen enemy gives a count of 1 while is_stay_enemy
// stays false.
TEST_F(PartyQueries, StayEnemyByTurnAndLivingEnemies) {
  add_valets(1);
  EXPECT_TRUE(is_stay_enemy(*battle));  // turn 1, no enemies
  battle->turn = 2;
  EXPECT_FALSE(is_stay_enemy(*battle));  // a valet never counts
  auto e = add_enemy();
  e->set_hp(0.0, false);
  EXPECT_FALSE(is_stay_enemy(*battle));
  EXPECT_EQ(count_enemies(*battle), 1);  // whatever its HP
  add_enemy();
  EXPECT_TRUE(is_stay_enemy(*battle));
}

// 0x300 contains the bit 0x200 and so matches. The unit of type 0x200 added earlier has fallen and
// is passed over; the one added later comes second.
TEST_F(PartyQueries, LivingBossIsTheFirstStandingUnitWithBit0x200) {
  add_enemy();
  EXPECT_EQ(find_living_0x200(*battle), nullptr);
  auto fallen = add_enemy(0x200);
  fallen->set_hp(0.0, false);
  EXPECT_EQ(find_living_0x200(*battle), nullptr);
  auto standing = add_enemy(0x300);
  add_enemy(0x200);
  EXPECT_EQ(find_living_0x200(*battle), standing);
}

// 0x80000002 beats 0x80000001 in either order, and 0x80000003 and 0x80000007 beat 0x80000002. With
// the top bit set, 4 and 6 are never taken, nor is 5 without it. 0x80000007 is both ahead of
// 0x80000005 and larger, so that row does not show which of the two decides.
TEST_F(PartyQueries, ExitTrapPrecedence) {
  struct case_t {
    std::vector<std::uint32_t> numbers;
    std::uint32_t chosen;
  };
  const case_t cases[] = {
      {{0x80000002u, 0x80000001u}, 0x80000002u},
      {{0x80000001u, 0x80000002u}, 0x80000002u},
      {{0x80000001u}, 0x80000001u},
      {{0x80000003u, 0x80000002u}, 0x80000003u},
      {{0x80000002u, 0x80000007u, 0x80000005u}, 0x80000007u},
      {{0x80000004u, 0x80000006u, 5u}, 0u},
  };
  for (const case_t& c : cases) {
    battle->lowers = lower_index_t();
    std::vector<std::shared_ptr<ltrap_t>> traps;
    int x = 0;
    for (std::uint32_t n : c.numbers) traps.push_back(add_trap(exit_race, x++, 1, static_cast<std::int32_t>(n)));
    // The struct passed in is the result so far. The search fills trap, number and kind (4 when
    // found), while value 3 and the true flag must come back untouched.
    const exit_trap_t found = find_exit_trap(*battle, {nullptr, -1, 0, 3, true});
    EXPECT_EQ(static_cast<std::uint32_t>(found.number), c.chosen);
    EXPECT_EQ(found.kind, c.chosen != 0 ? 4 : -1);
    EXPECT_EQ(found.value, 3);
    EXPECT_TRUE(found.flag);
    if (c.chosen != 0) {
      // A fatal check, because the next line reads through the pointer.
      ASSERT_NE(found.trap, nullptr);
      EXPECT_EQ(static_cast<std::uint32_t>(found.trap->no), c.chosen);
    } else {
      EXPECT_EQ(found.trap, nullptr);
    }
  }
  // A trap of another class is never taken.
  battle->lowers = lower_index_t();
  // 0x80000003 would win among exit traps, so an empty answer here comes from the record's class
  // and not from the number.
  add_trap(mark_race, 0, 0, static_cast<std::int32_t>(0x80000003u));
  EXPECT_EQ(find_exit_trap(*battle, {}).trap, nullptr);
}

// Starts the same search from a blank result, which is why value stays 0 and flag false even when
// a trap is found.
TEST_F(PartyQueries, ExitTargetAsksWithNoResultYet) {
  const exit_trap_t none = exit_target(*battle);
  EXPECT_EQ(none.trap, nullptr);
  EXPECT_EQ(none.kind, -1);
  EXPECT_EQ(none.number, 0);
  auto skip = add_trap(exit_race, 0, 1, static_cast<std::int32_t>(0x80000002u));
  add_trap(exit_race, 1, 1, static_cast<std::int32_t>(0x80000001u));
  const exit_trap_t found = exit_target(*battle);
  EXPECT_EQ(found.trap, skip);
  EXPECT_EQ(found.kind, 4);
  EXPECT_EQ(static_cast<std::uint32_t>(found.number), 0x80000002u);
  EXPECT_EQ(found.value, 0);
  EXPECT_FALSE(found.flag);
}

TEST_F(PartyQueries, Record1015CellsAndAreas) {
  add_trap(mark_race, 3, 4, 0);
  add_trap(mark_race, -1, 0, 0);  // off the grid: keyed -1
  // The keys come in ascending order: (3, 4) gives 3 + 4 * 10 = 43, behind the -1 of the object
  // off the grid.
  EXPECT_EQ(lower1015_cells(*battle), (std::vector<std::int32_t>{-1, 43}));
  struct case_t {
    sorvane::stratum::cell_rect_t area;
    bool hit;
  };
  const case_t cases[] = {
      {{2, 3, 4, 5}, true},   // 2 x 2, the object at its bottom-right cell
      {{3, 4, 4, 5}, true},   // its one cell
      {{4, 4, 5, 5}, false},  // the right neighbour
      {{2, 3, 3, 5}, false},  // the right edge is outside
      {{3, 4, 3, 4}, false},  // empty
  };
  for (const case_t& c : cases) EXPECT_EQ(area_has_lower1015(*battle, c.area), c.hit) << c.area.x0 << "," << c.area.y0;
  add_trap(mark_race, 5, 5, 0);
  EXPECT_EQ(lower1015_cells(*battle).size(), 3u);  // the addition dropped what was gathered
}

// Whichever way a record-1015 object leaves the floor (taken out by itself, among the objects a rule
// takes, or as a trap whose count ran out on the player's turn), its cell leaves the list at once.
TEST_F(PartyQueries, Record1015CellsForgetAnObjectAsSoonAsItIsRemoved) {
  const struct {
    const char* what;
    std::function<void(system_t&, const lower_t&)> remove;
  } paths[] = {
      {"remove", [](system_t& b, const lower_t& mark) { b.lowers.remove(mark); }},
      {"take_where",
       [](system_t& b, const lower_t& mark) {
         // Matches by address, so the other object of the same record stays on the floor.
         b.lowers.take_where([&mark](const lower_t& l) { return &l == &mark; });
       }},
      {"run out", [](system_t& b, const lower_t&) { sorvane::battle::logic::advance_player_conditions(*player(b)); }},
  };
  for (const auto& path : paths) {
    // Each way of removal starts from a fresh battle, as the one before has taken the mark away.
    battle = make();
    const auto kept = add_trap(mark_race, 6, 1, 0);
    const auto mark = add_trap(mark_race, 3, 4, 0);
    // With one turn left, the count runs out on the first advance_player_conditions, which the
    // third entry uses.
    mark->rem = 1;
    add_player();
    // This check also gathers the list before the removal, so a list that was kept too long would
    // show up below. The keys are 6 + 10 = 16 and 43.
    ASSERT_EQ(lower1015_cells(*battle), (std::vector<std::int32_t>{16, 43})) << path.what;
    path.remove(*battle, *mark);
    // The test still owns the removed object, so its area can be read after it has left the floor.
    EXPECT_FALSE(area_has_lower1015(*battle, mark->area())) << path.what;
    EXPECT_TRUE(area_has_lower1015(*battle, kept->area())) << path.what;
  }
}

// An object of record 1015 that any rule puts on the floor (a thrown one landing again, say) joins
// the cells at once, also after the list was gathered.
TEST_F(PartyQueries, Record1015CellsTakeAnObjectAsSoonAsItIsAdded) {
  add_trap(mark_race, 6, 1, 0);
  add_player();
  // Gathering the list before the second object is added is what puts the refresh to the test.
  ASSERT_EQ(lower1015_cells(*battle), (std::vector<std::int32_t>{16}));
  const auto mark = add_trap(mark_race, 3, 4, 0);
  EXPECT_EQ(lower1015_cells(*battle), (std::vector<std::int32_t>{16, 43}));
  EXPECT_TRUE(area_has_lower1015(*battle, mark->area()));
}

// With the saved list 40, 10, 30, the races 10, 50, 40, 0, 30 get the keys 1, absent, 0, absent,
// 2. Absent is 0xFFFFFFFF, the largest unsigned key, so 50 and 0 go last and keep their order.
TEST_F(PartyQueries, SavedPartyOrderIsStableWithAbsentUnitsLast) {
  for (std::int32_t id : {10, 30, 40, 50}) add_unit(data_test::unit(id, 2));
  sorvane::data::party_item().get_mutable() = {40, 10, 30};
  unit_list_t list;
  for (std::int32_t race : {10, 50, 40, 0, 30}) {
    auto e = std::make_shared<enemy_unit_t>(battle_test::make_of(*battle, race, 0x100));
    list.push_back(e);
  }
  const std::vector<std::shared_ptr<unit_t>> before = list;
  EXPECT_EQ(saved_party_sorted_until(list), list.begin() + 2);  // 50 (absent) before 40
  sort_by_saved_party(list);
  EXPECT_EQ(list, (unit_list_t{before[2], before[0], before[4], before[1], before[3]}));
  EXPECT_EQ(saved_party_sorted_until(list), list.end());
  EXPECT_EQ(saved_party_index(*before[3]), 0xFFFFFFFFu);
  // An absent unit's lower bound is the first absent entry, behind the three listed ones. Race 10
  // has key 1, so its upper bound is position 2.
  EXPECT_EQ(saved_party_lower_bound(list.begin(), list.end(), *before[1]), list.begin() + 3);
  EXPECT_EQ(saved_party_upper_bound(list.begin(), list.end(), *before[0]), list.begin() + 2);
}

// Read as unsigned, the places are 7, 0xFFFFFFFF and 2, which puts valet 2 first and valet 1 last.
// As signed numbers, -1 would come first instead.
TEST_F(PartyQueries, JoiningValetsSortByPlaceAfterDroppingEmptyEntries) {
  auto valets = add_valets(3);
  valets[0]->valet = 7;
  valets[1]->valet = -1;  // no place: the largest unsigned key
  valets[2]->valet = 2;
  unit_list_t list{valets[0], nullptr, valets[1], valets[2], nullptr};
  // The empty entries go first, so that the sort is left with real units.
  drop_empty(list);
  sort_by_party_place(list);
  EXPECT_EQ(list, (unit_list_t{valets[2], valets[0], valets[1]}));
}

}  // namespace
