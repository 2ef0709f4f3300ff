// Target records, the hit memo and the warp state.
#include <gtest/gtest.h>

#include "battle/logic/call_effect_record.h"
#include "battle/logic/target.h"
#include "battle/logic/unit_placements.h"
#include "battle/logic/visibility_flush.h"
#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using namespace sorvane::battle::unit;

using battle_test::race;

// Member initialisers run before the constructor's body, so the battle is made first and the unit
// record is added after it. Units made by a test find that record under the id in race.
class TargetRecords : public battle_test::battle_test_t {
 protected:
  TargetRecords() { add_unit(data_test::unit(race, 2).set<float>(44, 50.0f)); }
  // Makes an enemy_unit_t whatever the type bits say, so the cases differ in those bits alone. The
  // battle's unit list holds the unit as well as the returned pointer, so both must let go before
  // it dies.
  std::shared_ptr<enemy_unit_t> unit(std::uint32_t type, int x = 2, int z = 3) {
    unit_make_t m = battle_test::make_of(*battle, race, type);
    m.x = x;
    m.z = z;
    auto u = std::make_shared<enemy_unit_t>(m);
    battle->insert_unit(u);
    return u;
  }
  std::shared_ptr<system_t> battle = make();
};

TEST_F(TargetRecords, SideAndParametersComeFromTheUnit) {
  struct case_t {
    std::uint32_t type;
    bool enemy;
    std::int32_t side;
  };
  // The sides follow the bits: 0x300 and 0x1200 share 0x200 and give side 2, while 0x100 and 0x400
  // lack it and give side 1. 0x2 and 0x0 are no enemies and give side 0.
  for (const case_t k : {case_t{0x100, true, 1}, case_t{0x300, true, 2}, case_t{0x1200, true, 2}, case_t{0x2, false, 0},
                         case_t{0x0, false, 0}, case_t{0x400, true, 1}}) {
    const auto u = unit(k.type);
    const target_t t(u);
    EXPECT_EQ(t.is_enemy, k.enemy) << std::hex << k.type;
    EXPECT_EQ(t.side, k.side) << std::hex << k.type;
    EXPECT_EQ(&t.unit(), u.get());
    EXPECT_EQ(t.max_hp_at_start(), u->max_hp());
    EXPECT_EQ(t.params, u->base_stats());
  }
}

TEST_F(TargetRecords, SettingHpKeepsTheStartingMaximumUnlessHpChanged) {
  const auto u = unit(0x100);
  target_t t(u);
  const double full = t.max_hp_at_start();
  // With a maximum of at least 2, the 1.0 set below is a real drop that still leaves the unit
  // standing.
  ASSERT_GE(full, 2.0);
  t.set_hp(u->hp());  // no change
  EXPECT_EQ(t.max_hp_at_start(), full);
  t.set_hp(1.0);
  // The target keeps no HP of its own apart from the unit's: setting it writes through to the
  // unit.
  EXPECT_EQ(u->hp(), 1.0);
  EXPECT_FALSE(t.is_down());
  EXPECT_EQ(t.capped_hp(), 1.0);
  t.set_hp(0.0);
  EXPECT_TRUE(t.is_down());
  EXPECT_EQ(t.capped_hp(), 0.0);
  // A target made from another one refers to the same unit, not to a copy of it.
  EXPECT_EQ(target_t::make(t)->shared_unit(), u);
}

TEST_F(TargetRecords, ATargetAskedTwiceComputesItsHitOnce) {
  const auto a = unit(0x100);
  const auto b = unit(0x100);
  has_is_hit_t memo;
  int computed = 0;
  const auto undecided = [] { return std::optional<std::int32_t>{}; };
  // The first run gives 2 and later ones 0, so a repeated roll for the same unit would show in the
  // result as well as in the count.
  const auto roll = [&computed] { return ++computed == 1 ? 2 : 0; };
  EXPECT_EQ(memo.hit_memo(*a, undecided, roll), 2);
  EXPECT_EQ(memo.hit_memo(*a, undecided, roll), 2);
  EXPECT_EQ(computed, 1);
  EXPECT_EQ(memo.hit_memo(*b, undecided, roll), 0);  // its own roll
  EXPECT_EQ(computed, 2);
  // A deciding precheck answers without touching the memo.
  has_is_hit_t other;
  // The precheck's -1 is returned as it is. The roll isn't run, and nothing is stored that a later
  // undecided call would find.
  EXPECT_EQ(other.hit_memo(
                *a, [] { return std::optional<std::int32_t>{-1}; }, roll),
            -1);
  EXPECT_FALSE(other.remembers(*a));
  EXPECT_EQ(computed, 2);
  // Two memos of one kind keep their results apart.
  EXPECT_EQ(other.hit_memo(*a, undecided, [] { return 3; }), 3);
  // Still 2, though the other memo now holds 3 for this unit; a fresh roll would have given 0.
  EXPECT_EQ(memo.hit_memo(*a, undecided, roll), 2);
}

TEST_F(TargetRecords, AWarpMovesTheUnitForItsLifeAndBack) {
  const auto user = unit(0x1, 0, 0);
  auto warped = unit(0x100, 5, 6);
  warped->dir = 2;
  {
    // Each placement is x, z and facing: first the one to go back to, then the one to hold while
    // the record lives.
    warping_t w(user, warped, {5, 6, 2}, {9, 1, 7});
    // The far edges of an area are exclusive, so a unit of one cell at 9, 1 covers 9, 1 to 10, 2.
    EXPECT_EQ(warped->area(), (sorvane::stratum::cell_rect_t{9, 1, 10, 2}));
    EXPECT_EQ(warped->dir, 7);
    EXPECT_EQ(w.acting_unit(), user);
    EXPECT_TRUE(w.active);
  }
  EXPECT_EQ(warped->area(), (sorvane::stratum::cell_rect_t{5, 6, 6, 7}));
  EXPECT_EQ(warped->dir, 2);
  {
    warping_t w(user, warped, {5, 6, 2}, {9, 1, 7});
    // An early restore uses up the record. Its destructor must not move the unit again, which the
    // 11 set below would reveal.
    w.restore_now();
    EXPECT_EQ(warped->x, 5);
    warped->x = 11;  // moved on after the restore: the end of the record leaves it
  }
  EXPECT_EQ(warped->x, 11);
  {
    warping_t w(user, warped, {5, 6, 2}, {9, 1, 7});
    // The list and the local pointer are the unit's two owners here. Its expiry shows that the
    // warp record doesn't keep it alive.
    battle->units.erase(warped->id());
    std::weak_ptr<enemy_unit_t> gone = warped;
    warped.reset();
    EXPECT_TRUE(gone.expired());
  }  // the warped unit died: nothing to move back, no fault
  {
    auto fallen = unit(0x100, 5, 6);
    warping_t w(user, fallen, {5, 6, 2}, {9, 1, 7});
    // HP of 0 makes restore_now leave the unit at the warp's destination, and the destructor that
    // follows gets the same fallen unit.
    fallen->set_hp(0.0, false);
    w.restore_now();
    EXPECT_EQ(fallen->area(), (sorvane::stratum::cell_rect_t{9, 1, 10, 2}));  // it fell there and stays
  }
}

TEST_F(TargetRecords, PassiveAuraOrderNamesTheUnitTwice) {
  const auto u = unit(0x100);
  sorvane::battle::act::order_list list;
  push_passive119_aura(list, *u, true);
  ASSERT_EQ(list.size(), 1u);
  const auto& aura = static_cast<const sorvane::battle::act::change_aura_t&>(*list[0]);
  EXPECT_EQ(aura.units, (sorvane::battle::act::unit_ids{u->id(), u->id()}));
  EXPECT_EQ(aura.aura.first, 2);
  EXPECT_EQ(aura.aura.second, 1.0f);  // no passive 119: rate 1
  EXPECT_TRUE(aura.aura_flag);
}

// A unit's placement is its facing and area origin with the flag clear, and marks the units of a
// hug, the holder and its second member alike.
TEST_F(TargetRecords, APlacementNotesTheFacingTheAreaOriginAndAHug) {
  const auto holder = unit(0x100, 2, 3);
  // The facing of this unit and the next is never set, so the 4 expected for them is the one they
  // were made with.
  const auto held = unit(0x100, 5, 6);
  const auto alone = unit(0x100, 7, 2);
  holder->dir = 6;
  holder->hug = std::make_shared<hug_t>();
  // The second member is tied to the hug only through this field and the holder only through its
  // own, so the placement has to look at both.
  held->hugged = holder->hug;
  unit_placement_list_t list;
  for (const auto& u : {holder, held, alone}) push_unit_placement(list, u);
  ASSERT_EQ(list.size(), 3u);
  const struct {
    std::int32_t facing, x, y;
    bool hugged;
  } expected[] = {{6, 2, 3, true}, {4, 5, 6, true}, {4, 7, 2, false}};
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].facing, expected[i].facing) << i;
    EXPECT_EQ(list[i].x, expected[i].x) << i;
    EXPECT_EQ(list[i].y, expected[i].y) << i;
    EXPECT_FALSE(list[i].flag) << i;
    EXPECT_EQ(list[i].hugged, expected[i].hugged) << i;
  }
  EXPECT_EQ(list[0].unit, holder);
}

// The call effect's record keeps its values in order; its second flag is set only when the kind's
// low byte is 0.
TEST_F(TargetRecords, TheCallEffectRecordsSecondFlagNegatesTheKindsLowByte) {
  const auto caller = unit(0x100);
  // 0x100 is not zero but its low byte is, so it counts as plain; -1 has a low byte of 0xFF and
  // doesn't. Testing the whole kind against 0 would fail on 0x100.
  for (const auto& [kind, plain] :
       {std::pair{0, true}, std::pair{1, false}, std::pair{0x100, true}, std::pair{-1, false}}) {
    // The numbers checked below all differ, so two arguments swapped on the way into the record
    // would show.
    const call_effect_record_t r = make_effect_record(0.5, 1.0, 1.5, 2.0, kind, caller, 7, 8, nullptr, 9, {1, 2, 3, 4},
                                                      {5, 6, 7, 8}, 10, 11, 12, 13, true);
    EXPECT_EQ(r.plain, plain) << kind;
    EXPECT_TRUE(r.flag) << kind;
    EXPECT_EQ(r.times, (std::array<double, 4>{0.5, 1.0, 1.5, 2.0}));
    EXPECT_EQ(r.unit.lock(), caller);
    EXPECT_EQ(r.values, (std::array<std::int32_t, 2>{7, 8}));
    EXPECT_EQ(r.value, 9);
    EXPECT_EQ(r.to.x0, 5);
    EXPECT_EQ(r.extra, (std::array<std::int32_t, 4>{10, 11, 12, 13}));
  }
}

}  // namespace
