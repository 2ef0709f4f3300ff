// Warping and ousting: the party warped along in chain order, each valet landing behind the one
// ahead of it; of two destination objects the near one dropped; a random warp landing away from
// where the unit stood; and the units lifted off the grid while a destination is fitted. The grid of
// units by cell answers as a walk over the unit map after each warp and lift.
#include "battle/actions/warp_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "battle/act/action.h"
#include "battle/logic/target.h"
#include "battle/logic/unit_lift.h"
#include "battle/unit/lower.h"
#include "data/state/dungeon.h"
#include "floor_fixture.h"
#include "log_fixture.h"
#include "unit_grid_check.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using battle_test::race;

constexpr std::int32_t wfx_trap = 0x01000250;  // a trap of the counted kind 4

effect_row_t wfx_row(std::int32_t destination) {
  effect_row_t row{};
  make_builtin_record(row, 7, false);
  const std::int32_t zero = 0;
  std::memcpy(row.data() + 32, &zero, 4);
  std::memcpy(row.data() + 36, &destination, 4);
  return row;
}

int wfx_distance(const unit::unit_t& a, int x, int y) { return std::max(std::abs(a.x - x), std::abs(a.z - y)); }

class WarpEffects : public battle_test::log_test_t {
 protected:
  WarpEffects() {
    add_unit(data_test::unit(race, 2).set<float>(44, 50.0f));
    add_unit(data_test::unit(wfx_trap, 4));
    battle_test::put_floor(
        *battle, {{"################", "#11111111111111#", "#11111111111111#", "#11111111111111#", "#11111111111111#",
                   "#11111111111111#", "#11111111111111#", "#11111111111111#", "#11111111111111#", "################"},
                  {}});
  }
  std::shared_ptr<unit::enemy_unit_t> enemy_at(int x, int z) {
    auto e = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, race, 0x100));
    e->x = x;
    e->z = z;
    battle->insert_unit(e);
    return e;
  }
  void trap_at(int x, int z) {
    auto trap = std::make_shared<unit::ltrap_t>(battle.get(), battle->next_object_id(),
                                                sorvane::data::find_unit_record(wfx_trap), x, z, 0);
    battle->lowers.add(trap);
  }
  // One use of the warp on the targets, each computed on its subject in list order. The warp owns
  // the party members it adds to the list, so it is kept as long as the test reads the list, as
  // the action keeps its effects while it uses their targets.
  void warp(const effect_row_t& row, target_t& user, target_list& targets) {
    auto& effect = *warps_.emplace_back(
        std::make_unique<warp_t>(order, user, nullptr, effect_record_t(row.data()), effect_record_t()));
    effect.system = battle.get();
    effect.global_before_compute(targets);
    for (target_t* target : targets) {
      act::subject_t& subject = effect.subject_of(target->unit());
      subject.hit = 2;
      effect.compute(subject, *target);
    }
  }
  act::action_t order;
  std::vector<std::unique_ptr<warp_t>> warps_;
};

TEST_F(WarpEffects, ThePartyWarpsAlongAndEachValetLandsBehindTheOneAhead) {
  sorvane::data::status().get_mutable().hp = 30.0;
  const auto hero = add_player();
  hero->x = 2;
  hero->z = 2;
  const auto valets = battle_test::add_party_valets(*battle, 2, [](int i, unit::unit_make_t& m) {
    m.x = 3 + i;
    m.z = 2;
  });
  auto user = target_t::make_for(hero);
  target_list targets{user.get()};
  warp(wfx_row(0), *user, targets);
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(&targets[0]->unit(), hero.get());
  EXPECT_EQ(&targets[1]->unit(), valets[0].get());
  EXPECT_EQ(&targets[2]->unit(), valets[1].get());
  EXPECT_GT(wfx_distance(*hero, 2, 2), 3);  // away from where the player stood
  EXPECT_EQ(wfx_distance(*valets[0], hero->x, hero->z), 1);
  EXPECT_EQ(wfx_distance(*valets[1], valets[0]->x, valets[0]->z), 1);
  EXPECT_TRUE(battle_test::grid_agrees_with_walk(*battle));
}

TEST_F(WarpEffects, OfTwoDestinationsTheNearOneIsDropped) {
  // From (2, 4): a trap 4 cells away and one 8 cells away; whatever the warp stream says, the unit
  // lands on or beside the far one.
  trap_at(6, 4);
  trap_at(10, 4);
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    sorvane::data::dungeon().get_mutable().stream(20) = seed * 7919u;
    const auto foe = enemy_at(2, 4);
    auto user = target_t::make_for(foe);
    target_list targets{user.get()};
    warp(wfx_row(2), *user, targets);
    EXPECT_LE(wfx_distance(*foe, 10, 4), 3);
    EXPECT_LT(wfx_distance(*foe, 10, 4), wfx_distance(*foe, 6, 4));
    battle->units.erase(foe->id());
  }
}

TEST_F(WarpEffects, ARandomWarpNeverLandsWithin3CellsOfWhereTheUnitStood) {
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const auto foe = enemy_at(7, 5);
    auto user = target_t::make_for(foe);
    target_list targets{user.get()};
    warp(wfx_row(0), *user, targets);
    EXPECT_GT(wfx_distance(*foe, 7, 5), 3);
    EXPECT_TRUE(battle_test::grid_agrees_with_walk(*battle));
    battle->units.erase(foe->id());
  }
  EXPECT_TRUE(battle_test::grid_agrees_with_walk(*battle));
}

TEST_F(WarpEffects, LiftedUnitsFreeTheirCellsUntilTheSetEnds) {
  const auto foe = enemy_at(4, 3);
  foe->dir = 2;
  const unit_place_t saved = save_unit_place(*foe);
  {
    lifted_units_t lifted;
    lift_off_grid(lifted, *foe);
    lift_off_grid(lifted, *foe);  // a second lift keeps the first place
    EXPECT_EQ(foe->area(), (sorvane::stratum::cell_rect_t{-1, -1, 0, 0}));
    EXPECT_TRUE(lifted.holds(*foe));
    EXPECT_TRUE(battle_test::grid_agrees_with_walk(*battle));
  }
  EXPECT_TRUE(battle_test::grid_agrees_with_walk(*battle));
  EXPECT_EQ(foe->area(), (sorvane::stratum::cell_rect_t{4, 3, 5, 4}));
  foe->x = 9;
  foe->dir = 5;
  restore_unit_place(*foe, saved);
  EXPECT_EQ(foe->x, 4);
  EXPECT_EQ(foe->dir, 2);
}

}  // namespace
