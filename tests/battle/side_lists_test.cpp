// The turn's lists of valets and enemies: each entry's acted mark says what the turn's acted set says
// of its unit, through units going into the set, the set losing units, and the lists taken again when a
// unit comes into the map. A selection trusts the mark in place of the set.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "battle/system/system.h"
#include "battle/turn/side_lists.h"
#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"

namespace {

using namespace sorvane::battle;
using logic::side_lists_t;
using logic::side_unit_t;

constexpr std::int32_t side_foe = 0x01000301;
constexpr int valets_of_phase = 0;
constexpr int enemies_of_phase = 2;

class SideLists : public battle_test::battle_test_t {
 protected:
  SideLists() { add_unit(data_test::unit(side_foe, 1)); }
  std::shared_ptr<unit::enemy_unit_t> add_enemy() {
    return battle_test::add_unit_of<unit::enemy_unit_t>(*battle, side_foe, 0x100u);
  }
  // Every entry of both lists against the set, and the lists against the map's valets and enemies.
  void expect_marks_agree(side_lists_t& lists, std::size_t valets, std::size_t enemies, const std::string& step) {
    const std::vector<side_unit_t>& valet_list = lists.of_side(*battle, valets_of_phase, acted);
    const std::vector<side_unit_t>& enemy_list = lists.of_side(*battle, enemies_of_phase, acted);
    EXPECT_EQ(valet_list.size(), valets) << step;
    EXPECT_EQ(enemy_list.size(), enemies) << step;
    for (const std::vector<side_unit_t>* list : {&valet_list, &enemy_list})
      for (const side_unit_t& entry : *list) {
        EXPECT_EQ(entry.id, entry.unit->id()) << step;
        EXPECT_EQ(entry.acted, acted.contains(entry.id)) << step << ": unit " << entry.id;
      }
  }
  std::shared_ptr<system_t> battle = make();
  std::set<std::int32_t> acted;
};

TEST_F(SideLists, MarksFollowTheActedSetThroughActionsNewUnitsAndASecondCycle) {
  const auto valets = battle_test::add_party_valets(*battle, 2);
  std::vector<std::shared_ptr<unit::enemy_unit_t>> enemies;
  for (int i = 0; i < 4; ++i) enemies.push_back(add_enemy());
  acted.insert(enemies[1]->id());  // acted before the lists were taken
  side_lists_t lists;
  expect_marks_agree(lists, 2, 4, "taken");

  for (const std::int32_t id : {enemies[3]->id(), valets[0]->id(), enemies[0]->id()}) {
    acted.insert(id);
    lists.acted(id);
  }
  expect_marks_agree(lists, 2, 4, "acted");

  // A unit that is neither a valet nor an enemy of the lists changes no mark.
  acted.insert(9999);
  lists.acted(9999);
  expect_marks_agree(lists, 2, 4, "an id outside the lists");

  enemies.push_back(add_enemy());
  acted.insert(enemies.back()->id());
  lists.acted(enemies.back()->id());
  expect_marks_agree(lists, 2, 5, "a unit came into the map");

  acted.erase(enemies[3]->id());
  acted.erase(valets[0]->id());
  lists.reread(acted);
  expect_marks_agree(lists, 2, 5, "a second cycle let units go from the set");
}

}  // namespace
