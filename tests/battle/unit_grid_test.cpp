// The battle's grid of units by cell, held against a walk over the unit map after every way a unit's
// place or presence changes, and the lists of the units an action changed.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"
#include "unit_grid_check.h"

namespace {

using namespace sorvane::battle;
using sorvane::stratum::cell_rect_t;

// Checks that the battle's grid by cell stays in step with its unit map. The fixture registers a
// race that stands on one cell and one on 2 x 2, and makes a battle. The first test moves, grows,
// removes and re-adds units, comparing grid and walk after each step. The second opens two nested
// change lists, reads and closes the inner one, then does the same with the outer.
constexpr std::int32_t single = 0x01000301;
constexpr std::int32_t large = 0x01000302;  // stands on 2 x 2 cells

class UnitGrid : public battle_test::battle_test_t {
 protected:
  UnitGrid() {
    add_unit(data_test::unit(single, 1));
    add_unit(data_test::unit(large, 1).set<std::int32_t>(16, 2));
  }
  std::shared_ptr<unit::enemy_unit_t> add(std::int32_t race, int x, int z) {
    return battle_test::add_unit_of<unit::enemy_unit_t>(*battle, race, 0x100u, [x, z](unit::unit_make_t& m) {
      m.x = x;
      m.z = z;
    });
  }
  void expect_grid_agrees(const std::string& step) { EXPECT_TRUE(battle_test::grid_agrees_with_walk(*battle)) << step; }
  // This initialiser runs before the constructor body, so the battle already exists when the two
  // unit records are added.
  std::shared_ptr<system_t> battle = make();
};

TEST_F(UnitGrid, AnswersAsAWalkOverTheUnitMapAfterEveryKindOfChange) {
  const auto a = add(single, 3, 3);
  const auto b = add(single, 5, 3);
  const auto big = add(large, 8, 8);
  expect_grid_agrees("placed");

  a->x = 4;
  a->z += 2;
  expect_grid_agrees("stepped");
  {
    // The coordinates are written one at a time: a, from (4, 5), arrives on (5, 3) while b still
    // stands there, so the grid must bear two units on one cell.
    const int x = a->x;
    const int z = a->z;
    a->x = b->x;
    a->z = b->z;
    b->x = x;
    b->z = z;
  }
  expect_grid_agrees("swapped");
  big->x = 1;
  big->z = 12;
  expect_grid_agrees("warped");
  a->x = -1;
  a->z = -1;
  expect_grid_agrees("lifted off the floor");
  a->x = 30;
  a->z = 70;
  expect_grid_agrees("set down beyond the cells asked so far");
  a->x = 2;
  a->z = 2;
  // Growing changes the covered cells with no write to x or z, so a change of size has to reach
  // the grid too.
  big->size = 3;
  expect_grid_agrees("grown");

  // The test's own pointer keeps b alive after the erase. Moving it then must not put it back into
  // the grid.
  battle->units.erase(b->id());
  b->x = 2;
  b->z = 2;
  expect_grid_agrees("killed, then moved while off the map");
  battle->units.empty_entry(battle->units.find(a->id()));
  expect_grid_agrees("emptied during a walk");
  battle->insert_unit(b);
  const auto c = add(large, 15, 15);
  expect_grid_agrees("placed again and anew");
  battle->units.clear();
  expect_grid_agrees("cleared");
  c->x = 0;
  EXPECT_TRUE(battle->units.grid().units().empty());
}

TEST_F(UnitGrid, AnActionsChangeListHasEachMappedUnitOnceWithTheAreaItHadFirst) {
  const auto a = add(single, 3, 3);
  const auto b = add(single, 5, 3);
  const auto c = add(single, 7, 3);
  const auto d = add(single, 9, 3);
  unit_changes_t& changes = battle->units.changes();
  const std::size_t outer = changes.open();
  a->x = 4;
  a->x = 5;
  b->z = 4;
  b->z = 3;  // back where it stood: in the list, though it did not move
  const auto late = add(single, 1, 1);
  late->x = 2;
  const std::size_t inner = changes.open();
  a->z = 9;
  c->x = 8;
  battle->units.erase(d->id());
  // Packs the first corner as x * 100 + y, so cell (5, 3) reads 503.
  const auto list = [&changes](std::size_t at) {
    std::vector<std::pair<std::int32_t, std::pair<int, bool>>> out;
    for (const unit_changes_t::change_t& change : changes.changes(at))
      out.push_back({change.unit.lock()->id(), {change.before.x0 * 100 + change.before.y0, change.was_mapped}});
    return out;
  };
  using entry = std::pair<std::int32_t, std::pair<int, bool>>;
  // The inner list was opened when a stood at (5, 3), hence 503; the outer list below keeps a's
  // earlier (3, 3) as 303.
  EXPECT_EQ(list(inner), (std::vector<entry>{{a->id(), {503, true}}, {c->id(), {703, true}}, {d->id(), {903, true}}}));
  changes.close(inner);
  EXPECT_EQ(list(outer), (std::vector<entry>{{a->id(), {303, true}},
                                             {b->id(), {503, true}},
                                             {late->id(), {101, false}},
                                             {c->id(), {703, true}},
                                             {d->id(), {903, true}}}));
  changes.close(outer);
  EXPECT_FALSE(changes.any_open());
  EXPECT_TRUE(changes.changes(outer).empty());
}

}  // namespace
