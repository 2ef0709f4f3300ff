// Warping and ousting: the party warped along in chain order, each valet landing behind the one
// ahead of it; of two destination objects the near one dropped; a random warp landing away from
// where the unit stood; the units lifted off the grid while a destination is fitted; the player
// never landing on the unit it is hugged with; and an ousted condition named by the oust line alone. The grid of units
// by cell answers as a walk over the unit map after each warp and lift.
#include "battle/actions/warp_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "battle/act/action.h"
#include "battle/act/suborders.h"
#include "battle/act/unit_suborders.h"
#include "battle/logic/condition_apply.h"
#include "battle/logic/target.h"
#include "battle/logic/unit_lift.h"
#include "battle/unit/lower.h"
#include "condition_row.h"
#include "data/state/dungeon.h"
#include "floor_fixture.h"
#include "log_fixture.h"
#include "unit_grid_check.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using battle_test::race;

constexpr std::int32_t wfx_trap = 0x01000250;  // a trap of the counted kind 4

effect_row_t wfx_row(std::int32_t destination, std::int32_t line = 0, bool quiet = false) {
  effect_row_t row{};
  make_builtin_record(row, 7, false);
  std::memcpy(row.data() + 32, &line, 4);
  std::memcpy(row.data() + 36, &destination, 4);
  row[81] = quiet ? 0x02 : 0x00;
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

TEST_F(WarpEffects, TheLineSaysWhoWarpedAndHow) {
  sorvane::battle::bt_text_reset();
  put("btText", vdlc::compile(R"(document {
    "1": { "16777217": "Ari", "16777472": "Slime" }
    "2": { "168": "168 <unit>", "169": "169 <unit>", "195": "195 <unit>", "268": "268 <unit>" }
  })"));
  struct case_t {
    bool player, own;
    std::int32_t line;
    bool quiet;
    const char* text;
  };
  const case_t cases[] = {
      {true, true, 2, false, "195"},   {true, true, 3, false, "268"},  {true, true, 2, true, "169"},
      {true, true, 0, false, "169"},   {false, true, 0, false, "168"}, {false, true, 3, true, "168"},
      {false, false, 2, false, "169"},
  };
  const auto hero = add_player();
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.text);
    const std::size_t before = order.suborders().size();
    std::shared_ptr<unit::unit_t> warped;
    if (c.player) {
      warped = hero;
    } else {
      warped = enemy_at(2, 4);
    }
    warped->x = 2;
    warped->z = 4;
    const auto other = enemy_at(12, 7);
    auto user = target_t::make_for(c.own ? warped : other);
    auto target = target_t::make_for(warped);
    target_list targets{c.own ? user.get() : target.get()};
    warp(wfx_row(0, c.line, c.quiet), *user, targets);
    std::vector<std::string> lines;
    for (std::size_t i = before; i < order.suborders().size(); ++i)
      if (const auto* line = dynamic_cast<const act::show_log_t<3>*>(order.suborders()[i].get()))
        lines.push_back(line->text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().substr(0, 3), c.text);
    if (!c.player) battle->units.erase(warped->id());
    battle->units.erase(other->id());
  }
  sorvane::battle::bt_text_reset();
}

// A warped enemy's marker hides while its move shows: the hide-marker sub-order watches a token that
// a discard sub-order of kind 3 holds; a warped player gets neither.
TEST_F(WarpEffects, AWarpedEnemysMarkerHidesUntilKind3) {
  const auto hero = add_player();
  hero->x = 12;
  hero->z = 7;
  for (const bool enemy : {true, false}) {
    SCOPED_TRACE(enemy ? "enemy" : "player");
    const std::size_t before = order.suborders().size();
    const std::shared_ptr<unit::unit_t> warped = enemy ? std::shared_ptr<unit::unit_t>(enemy_at(2, 4)) : hero;
    auto user = target_t::make_for(warped);
    target_list targets{user.get()};
    warp(wfx_row(0), *user, targets);
    const act::hide_marker_t* hidden = nullptr;
    int discards = 0;
    for (std::size_t i = before; i < order.suborders().size(); ++i) {
      if (const auto* h = dynamic_cast<const act::hide_marker_t*>(order.suborders()[i].get())) hidden = h;
      if (dynamic_cast<const act::discard_object_t<3>*>(order.suborders()[i].get()) != nullptr) ++discards;
    }
    EXPECT_EQ(hidden != nullptr, enemy);
    EXPECT_EQ(discards, enemy ? 1 : 0);
    if (hidden != nullptr) {
      EXPECT_EQ(hidden->unit, warped->id());
      EXPECT_FALSE(hidden->object.expired());  // held by the discard until kind 3
    }
  }
}

// The warp breaks the hug, so the unit in the hug with the player stays where it stands: whether
// the player holds it or it holds the player, the player lands near the destination it occupies,
// never on its cell.
TEST_F(WarpEffects, ThePlayerNeverLandsOnTheUnitItIsHuggedWith) {
  trap_at(10, 4);
  for (const bool player_holds : {true, false}) {
    SCOPED_TRACE(player_holds);
    const auto hero = add_player();
    hero->x = 2;
    hero->z = 4;
    const auto partner = enemy_at(10, 4);
    auto link = std::make_shared<unit::hug_t>();
    unit::unit_t& first = player_holds ? static_cast<unit::unit_t&>(*hero) : *partner;
    unit::unit_t& second = player_holds ? static_cast<unit::unit_t&>(*partner) : *hero;
    link->first = first.weak_unit();
    link->second = second.weak_unit();
    first.hug = link;
    second.hugged = link;
    auto user = target_t::make_for(hero);
    target_list targets{user.get()};
    warp(wfx_row(2), *user, targets);
    EXPECT_FALSE(hero->x == partner->x && hero->z == partner->z) << hero->x << "," << hero->z;
    EXPECT_LE(wfx_distance(*hero, 10, 4), 3);
    battle->units.erase(hero->id());
    battle->units.erase(partner->id());
  }
}

// The user takes the target's ousting condition: the oust line names it, and neither unit writes
// the condition's own end line for it; a condition without a name writes no oust line and ends on
// the target as any condition does.
TEST_F(WarpEffects, AnOustedConditionIsNamedByTheOustLineAlone) {
  constexpr std::int32_t poison = 0x24000001;  // its end line is text 40
  const battle_test::condition_row_t ousting(poison, 0x40);
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "named" : "without a name");
    sorvane::battle::bt_text_reset();
    put("btText", vdlc::compile(named ? R"(document {
      "1": { "16777217": "Ari", "16777728": "Imp", "603979777": "Poison" }
      "2": { "40": "40 <unit>", "178": "178 <unit> <str>" }
    })"
                                      : R"(document {
      "1": { "16777217": "Ari", "16777728": "Imp" }
      "2": { "40": "40 <unit>", "178": "178 <unit> <str>" }
    })"));
    act::action_t used;
    const auto hero = add_player();
    const auto foe = enemy_at(3, 3);
    add_condition_entries(*foe, ousting.view(), 5);
    auto user = target_t::make_for(hero);
    auto target = target_t::make_for(foe);
    effect_row_t row{};
    make_builtin_record(row, 23, false);
    oust_t effect(used, *user, nullptr, effect_record_t(row.data()), effect_record_t());
    effect.system = battle.get();
    act::subject_t& subject = effect.subject_of(*foe);
    subject.hit = 2;
    ASSERT_TRUE(effect.compute(subject, *target));
    EXPECT_TRUE(hero->has_condition(poison));
    EXPECT_FALSE(foe->has_condition(poison));
    std::vector<std::string> lines;
    for (const auto& so : used.suborders()) {
      const std::string text = so->describe();
      if (text.rfind("show_log", 0) == 0) lines.push_back(text.substr(text.find(' ') + 1));
    }
    if (named) {
      EXPECT_EQ(lines, std::vector<std::string>{"178 [ff8000]Imp[] Poison"});
    } else {
      EXPECT_EQ(lines, std::vector<std::string>{"40 [ff8000]Imp[]"});
    }
    battle->units.clear();
  }
  sorvane::battle::bt_text_reset();
}

// Which ousting conditions move is decided by the side of the unit that gives them up: a valet
// keeps a guarded one (flag 0x04) that an enemy's oust would take from an enemy.
TEST_F(WarpEffects, AValetKeepsAGuardedOustingConditionAgainstAnEnemysOust) {
  constexpr std::int32_t poison = 0x24000001;
  const battle_test::condition_row_t guarded(poison, 0x44);
  add_player();
  const struct {
    bool valet;
    bool moved;
  } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.valet ? "a valet ousted" : "an enemy ousted");
    act::action_t used;
    const auto acting = enemy_at(6, 6);
    std::shared_ptr<unit::unit_t> held;
    if (c.valet) {
      held = add_valet();
    } else {
      held = enemy_at(3, 3);
    }
    add_condition_entries(*held, guarded.view(), 5);
    auto user = target_t::make_for(acting);
    auto target = target_t::make_for(held);
    effect_row_t row{};
    make_builtin_record(row, 23, false);
    oust_t effect(used, *user, nullptr, effect_record_t(row.data()), effect_record_t());
    effect.system = battle.get();
    act::subject_t& subject = effect.subject_of(*held);
    subject.hit = 2;
    ASSERT_TRUE(effect.compute(subject, *target));
    EXPECT_EQ(acting->has_condition(poison), c.moved);
    EXPECT_EQ(held->has_condition(poison), !c.moved);
    battle->units.erase(acting->id());
    battle->units.erase(held->id());
  }
}

}  // namespace
