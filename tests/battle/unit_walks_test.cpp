// The walks over the battle's units: dead entries, nesting, and the questions asked through them.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::unit;

constexpr std::int32_t race = 0x01000200;

class UnitWalks : public battle_test::battle_test_t {
 protected:
  UnitWalks() { add_unit(data_test::unit(race, 0)); }
  std::shared_ptr<enemy_unit_t> unit(int x, int z) {
    unit_make_t m = battle_test::make_of(*battle, race, 0x100);
    m.x = x;
    m.z = z;
    auto u = std::make_shared<enemy_unit_t>(m);
    battle->insert_unit(u);
    return u;
  }
  std::vector<std::int32_t> visited() {
    std::vector<std::int32_t> ids;
    battle->for_each_unit([&ids](unit_t& u) { ids.push_back(u.id()); });
    return ids;
  }
  std::shared_ptr<system_t> battle = make();
};

TEST_F(UnitWalks, DeadEntriesStayDuringANestedWalkAndGoWithTheNextOutermostWalk) {
  const auto a = unit(1, 1);
  const auto b = unit(2, 1);
  const auto c = unit(3, 1);
  battle->units[b->id()] = nullptr;
  std::vector<std::int32_t> inner;
  battle->for_each_unit([&](unit_t& u) {
    if (&u != a.get()) return;
    EXPECT_EQ(battle->units_depth, 1);
    battle->for_each_unit([&inner](unit_t& v) { inner.push_back(v.id()); });
  });
  // The outer walk had already passed nothing dead when the inner one ran, so the inner one kept b,
  // and the outer walk then erased it on reaching it.
  EXPECT_EQ(inner, (std::vector<std::int32_t>{a->id(), c->id()}));
  EXPECT_EQ(battle->units.count(b->id()), 0u);
  EXPECT_EQ(battle->units_depth, 0);

  // A dead entry behind the outer walk's position is left by the inner walk and erased later.
  battle->for_each_unit([&](unit_t& u) {
    if (&u != a.get()) return;
    battle->units[c->id()] = nullptr;
    battle->any_unit([](unit_t&) { return false; });
    EXPECT_EQ(battle->units.count(c->id()), 1u);
  });
  EXPECT_EQ(battle->units.count(c->id()), 0u);
  EXPECT_EQ(visited(), (std::vector<std::int32_t>{a->id()}));
}

TEST_F(UnitWalks, AnyWalkStopsAtTheFirstTrueAndAnEmptyMapAnswersFalse) {
  EXPECT_FALSE(battle->any_unit([](unit_t&) { return true; }));
  EXPECT_EQ(battle->units_depth, 0);
  const auto a = unit(1, 1);
  const auto b = unit(2, 1);
  int calls = 0;
  EXPECT_TRUE(battle->any_unit([&](unit_t& u) {
    ++calls;
    return &u == a.get();
  }));
  EXPECT_EQ(calls, 1);
  EXPECT_THROW(battle->any_unit([](unit_t&) -> bool { throw 1; }), int);
  EXPECT_EQ(battle->units_depth, 0);
  (void)b;
}

TEST_F(UnitWalks, UnitsOnTheSameCell) {
  const auto first = unit(4, 4);
  const auto other = unit(5, 4);
  const auto second = unit(4, 4);
  const auto third = unit(4, 4);
  std::vector<std::shared_ptr<unit_t>> before;
  EXPECT_TRUE(battle->collect_units_on_cell_before(*first, before));
  EXPECT_TRUE(before.empty());  // the smallest id has nothing before it
  EXPECT_TRUE(battle->collect_units_on_cell_before(*third, before));
  EXPECT_EQ(before, (std::vector<std::shared_ptr<unit_t>>{first, second}));
  EXPECT_TRUE(battle->any_other_unit_on_cell(*first));
  EXPECT_FALSE(battle->any_other_unit_on_cell(*other));
}

TEST_F(UnitWalks, NearnessQuestions) {
  const auto a = unit(0, 0);
  std::int32_t da = 1000;
  std::int32_t db = 77;
  battle->nearest_to_two_units(*a, da, *a, db);
  EXPECT_EQ(da, 1000);  // no other unit alive: unchanged
  EXPECT_EQ(db, 77);
  const auto b = unit(3, 4);
  const auto c = unit(1, 1);
  battle->nearest_to_two_units(*a, da, *b, db);
  EXPECT_EQ(da, 2);   // c at (1, 1)
  EXPECT_EQ(db, 13);  // c at (2, 3) away from b
  std::vector<sorvane::horizontal_t<float>> centres;
  battle->collect_unit_centres(centres);
  ASSERT_EQ(centres.size(), 3u);
  EXPECT_EQ(centres[1].x, 3.0f);
  EXPECT_EQ(centres[1].y, 4.0f);

  // Area meetings: a probe meets its own area at margin 0 and nothing once shrunk by a cell.
  struct case_t {
    int x, z, margin;
    bool near;
  };
  for (const case_t k : {case_t{10, 10, 0, true}, case_t{10, 10, -1, false}}) {
    const auto probe = unit(k.x, k.z);
    EXPECT_EQ(battle->any_unit_near_area(*probe, k.margin), k.near) << k.margin;
    battle->units.erase(probe->id());
  }
  const auto far = unit(30, 30);
  battle->units.erase(far->id());
  EXPECT_FALSE(battle->any_unit_near_area(*far, 5));
  EXPECT_TRUE(battle->any_unit_near_area(*far, 27));  // reaches b's area (3..4, 4..5)

  EXPECT_TRUE(battle->any_adjacent_unit(*a, [](unit_t&) { return true; }));
  EXPECT_FALSE(battle->any_adjacent_unit(*a, [&](unit_t& u) { return &u == b.get(); }));
}

TEST_F(UnitWalks, AnUnsetAreaHasANanCentre) {
  unit(INT_MIN, INT_MIN);
  std::vector<sorvane::horizontal_t<float>> centres;
  battle->collect_unit_centres(centres);
  ASSERT_EQ(centres.size(), 1u);
  EXPECT_TRUE(std::isnan(centres[0].x));
  EXPECT_TRUE(std::isnan(centres[0].y));
}

}  // namespace
