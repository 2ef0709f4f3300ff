// The floor-object and belonging predicates: traps of kind 5, object 1014, the placement test that
// lets an item not block itself, and what a thief may take.
#include "battle/logic/floor_predicates.h"

#include <gtest/gtest.h>

#include "battle/unit/lower.h"
#include "battle_fixture.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using namespace sorvane::battle::unit;

constexpr std::int32_t pit = 0x31000005;
constexpr std::int32_t snare = 0x31000006;
constexpr std::int32_t marker = 1014;
constexpr std::int32_t thief_race = 0x01000300;
constexpr std::int32_t loose_item = 0x21000040;

// Objects are built directly on the test's stack with the battle as their owner and are never
// added to its floor, so each predicate is judged on the object and its record alone.
class FloorPredicates : public battle_test::battle_test_t {
 protected:
  FloorPredicates() {
    // Both trap records have unit kind 12. What tells them apart is the int at offset 20, which is
    // the kind that is_kind5_trap tests.
    add_unit(data_test::unit(pit, 12).set<std::int32_t>(20, 5));
    add_unit(data_test::unit(snare, 12).set<std::int32_t>(20, 3));
    add_unit(data_test::unit(marker, 12));
    // Bit 0x2 of byte 72 marks a thief that is limited in what it takes.
    add_unit(data_test::unit(thief_race, 2).set<std::uint8_t>(72, 0x2));
    add_unit(data_test::unit(loose_item, 6).set<std::int32_t>(8, 0x21000060));
  }
  static sorvane::data::unit_record_t rec(std::int32_t id) { return sorvane::data::find_unit_record(id); }
  // Initialised before the constructor body runs, so the battle exists before the records above
  // are added.
  std::shared_ptr<system_t> battle = make();
};

TEST_F(FloorPredicates, TrapsAndMarkers) {
  const ltrap_t kind5(battle.get(), 1, rec(pit), 0, 0, 0);
  const ltrap_t kind3(battle.get(), 2, rec(snare), 0, 0, 0);
  // Uses the same record as kind5 but a plain lower object, so a false answer shows that the
  // object's class counts and not just its record.
  const lower_t plain(battle.get(), 3, rec(pit), 0, 0);
  const lower_t mark(battle.get(), 4, rec(marker), 0, 0);
  EXPECT_TRUE(is_kind5_trap(kind5));
  EXPECT_FALSE(is_kind5_trap(kind3));
  EXPECT_FALSE(is_kind5_trap(plain));  // a kind-5 record that is no trap
  EXPECT_TRUE(is_trap(kind3));
  EXPECT_FALSE(is_trap(plain));
  EXPECT_TRUE(is_object_1014(mark));
  EXPECT_FALSE(is_object_1014(plain));
}

TEST_F(FloorPredicates, TheAiStepsOnEverythingButATrapThatShows) {
  ltrap_t trap(battle.get(), 1, rec(pit), 0, 0, 0);
  const lower_t mark(battle.get(), 2, rec(marker), 0, 0);
  trap.ext = true;  // hidden
  EXPECT_TRUE(ai_may_step_on(trap));
  trap.ext = false;  // revealed by detection or its placement
  EXPECT_FALSE(ai_may_step_on(trap));
  EXPECT_TRUE(ai_may_step_on(mark));
}

// The potion lets another potion be placed but blocks a herb. The marker blocks even its own id,
// because the exemption is for items alone.
TEST_F(FloorPredicates, AnItemDoesNotBlockItsOwnPlacement) {
  const litem_t potion(battle.get(), 5, items_test_t::make(data_test::potion), 0, 0);
  const lower_t mark(battle.get(), 6, rec(marker), 0, 0);
  EXPECT_FALSE(blocks_placement(potion, data_test::potion));
  EXPECT_TRUE(blocks_placement(potion, data_test::herb));
  EXPECT_TRUE(blocks_placement(mark, marker));  // not an item: always counts
}

// The valet's record stands in as a thief without the limiting bit. The limited thief is refused
// the potion yet may take the loose item, and an empty item is refused even to the free thief.
TEST_F(FloorPredicates, WhatAThiefMayTake) {
  const auto restricted = rec(thief_race);
  const auto free_thief = rec(data_test::valet_a);
  EXPECT_TRUE(thief_may_take(items_test_t::make(data_test::potion), free_thief));
  EXPECT_FALSE(thief_may_take(items_test_t::make(data_test::potion), restricted));
  EXPECT_TRUE(thief_may_take(items_test_t::make(loose_item), restricted));
  EXPECT_FALSE(thief_may_take(sorvane::data::item_t{}, free_thief));
}

}  // namespace
