// Forced movement on a floor of one room: the dash that stops beside the enemy it aims at, the push
// against the wall and into a standing enemy with their collision damage, the standing guard that
// gives every HP and the units map back however the push ends, the swap with a large target, the
// walk through a valet, and a use whose effect moves its own user; after each move the grid of units
// by cell answers as a walk over the unit map.
#include <gtest/gtest.h>

#include <stdexcept>

#include "battle/act/action.h"
#include "battle/act/unit_orders.h"
#include "battle/actions/effect_classes.h"
#include "battle/logic/action_use.h"
#include "battle/logic/context.h"
#include "battle/logic/range_table.h"
#include "battle/text/bt_text.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "core/little_endian.h"
#include "data/record_tables.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "stratum/stratum.h"
#include "unit_grid_check.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using cell = sorvane::horizontal_t<int>;

constexpr std::int32_t movement_foe = 0x01000100;     // 30 base HP
constexpr std::int32_t movement_big = 0x01000230;     // a 2x2 unit
constexpr std::int32_t movement_strike = 0x22000100;  // the plain attack, type 1, with a swap row
constexpr std::int32_t movement_ahead = 0x22000001;   // the cell ahead
constexpr std::int32_t movement_aimed = 0x220000f1;

effect_row_t movement_row(std::int32_t type, std::int32_t p0 = 0, std::int32_t p1 = 0, std::int32_t p2 = 0) {
  effect_row_t row{};
  make_builtin_record(row, type, false);
  sorvane::write_le<std::int32_t>(row.data() + 32, p0);
  sorvane::write_le<std::int32_t>(row.data() + 36, p1);
  sorvane::write_le<std::int32_t>(row.data() + 40, p2);
  return row;
}

// An enemy that throws while it is asked for its area once armed: a push that fails half-way.
class movement_throwing_enemy_t final : public unit::enemy_unit_t {
 public:
  using unit::enemy_unit_t::enemy_unit_t;
  sorvane::stratum::cell_rect_t area() const override {
    if (armed && --countdown < 0) throw std::runtime_error("area");
    return unit::enemy_unit_t::area();
  }
  bool armed = false;
  mutable int countdown = 3;
};

class MovementEffects : public battle_test::battle_test_t {
 protected:
  MovementEffects() {
    bt_text_reset();
    put("btText", vdlc::compile(R"(document {
      "1": { "16777217": "Ari", "16777472": "Slime", "16777776": "Golem" }
      "2": { "23": "<unit> takes <num> damage.", "252": "<unit> is pushed.", "253": "<unit> is thrown.",
             "254": "<unit> is hit.", "255": "<unit> hits the wall<col>.", "256": "<unit> staggers." }
    })"));
    put("btRange", vdlc::compile(R"(document {
      "570425345": { "1": [0, [0,-1], [1,-1]] }
      "570425585": { "1": [0, [0,0]] }
    })"));
    sorvane::data::reset_range_table();
    add_unit(data_test::unit(movement_foe, 2).set<float>(44, 30.0f));
    add_unit(data_test::unit(movement_big, 2).set<float>(44, 30.0f).set<std::int32_t>(16, 2));
    put_table("btSkill", 84,
              {data_test::record_t(84, movement_strike)
                   .set<std::int32_t>(12, movement_ahead)
                   .set<std::int32_t>(16, movement_aimed)
                   .set<std::int32_t>(28, 1)
                   .set<std::uint8_t>(80, 0x20),
               data_test::record_t(84, movement_strike | 0x800000)
                   .set<std::int32_t>(28, 49)
                   .set<std::int32_t>(32, 0)
                   .set<std::int32_t>(36, 0)});
    sorvane::data::reset_record_tables();
    sorvane::data::status().get_mutable().hp = 30.0;
    sorvane::data::set_int_var(0, data_test::player_id);
    battle->stratum = std::make_unique<sorvane::stratum::stratum_t>();
    EXPECT_TRUE(battle->stratum->make_single_room_floor({5, 5}, nullptr, nullptr));
    corner = room_corner();
  }
  ~MovementEffects() override {
    bt_text_reset();
    sorvane::data::reset_range_table();
  }

  cell room_corner() const {
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (battle->stratum->room_of_cell(sorvane::stratum::to_grid_no({x, y})) >= 0) return {x, y};
    return {0, 0};
  }
  template <class Unit = unit::enemy_unit_t>
  std::shared_ptr<Unit> put_unit(std::int32_t race, std::uint32_t type, cell at) {
    unit::unit_make_t m = battle_test::make_of(*battle, race, type);
    m.x = corner.x + at.x;
    m.z = corner.y + at.y;
    auto u = std::make_shared<Unit>(m);
    if (race == movement_big) u->size = 2;
    battle->insert_unit(u);
    return u;
  }
  std::shared_ptr<unit::player_unit_t> put_player(cell at, int dir) {
    auto hero = put_unit<unit::player_unit_t>(data_test::player_id, 0x1, at);
    hero->dir = dir;
    return hero;
  }
  cell at(const unit::unit_t& u) const { return {u.x - corner.x, u.z - corner.y}; }

  // The row's object for the user, with the order's aim set to the area given.
  action_t& object_of(const effect_row_t& row, const std::shared_ptr<unit::unit_t>& user_unit) {
    rows.push_back(row);
    users.push_back(std::make_unique<target_t>(user_unit));
    objects.push_back(make_action(order, *users.back(), nullptr, effect_record_t(rows.back().data()), {}));
    return *objects.back();
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& so : order.suborders()) out.push_back(so->describe());
    return out;
  }
  bool logged(const std::string& text) const {
    for (const std::string& line : lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  std::shared_ptr<system_t> battle = make();
  cell corner;
  act::action_t order;
  std::deque<effect_row_t> rows;
  std::vector<std::unique_ptr<target_t>> users;
  std::vector<std::unique_ptr<action_t>> objects;
};

TEST_F(MovementEffects, ADashStopsNextToTheEnemyItAimsAt) {
  const auto hero = put_player({2, 4}, 0);  // facing north
  const auto foe = put_unit(movement_foe, 0x100, {2, 1});
  order.focus_cells = foe->area();
  auto& dash = dynamic_cast<dash_t&>(object_of(movement_row(20, 5, 1), hero));
  target_t aimed(foe);
  target_list targets{&aimed};
  EXPECT_TRUE(dash.global_before_compute(targets));
  EXPECT_EQ(at(*hero), (cell{2, 2}));
  EXPECT_TRUE(logged("dash_actor")) << lines().back();
  // Facing a wall two cells on, the dash stops at the room's edge; without targets it answers false.
  hero->dir = 4;
  target_list none;
  EXPECT_FALSE(dash.global_before_compute(none));
  EXPECT_EQ(at(*hero), (cell{2, 4}));
  EXPECT_TRUE(battle_test::grid_agrees_with_walk(*battle));
}

TEST_F(MovementEffects, APushAgainstTheWallMovesOneCellAndCollides) {
  const auto hero = put_player({2, 2}, 2);  // facing east
  const auto foe = put_unit(movement_foe, 0x100, {3, 2});
  foe->set_hp(30.0, false);
  auto& push = dynamic_cast<knockback_t&>(object_of(movement_row(21, 0, 3), hero));
  act::subject_t& subject = push.subject_of(*foe);
  subject.hit = 2;
  target_t target(foe);
  EXPECT_TRUE(push.push_target(subject, target, {}));
  EXPECT_EQ(at(*foe), (cell{4, 2}));
  EXPECT_EQ(foe->dir, 6);  // facing back west
  EXPECT_TRUE(logged("Slime[] is thrown."));
  EXPECT_TRUE(logged("Slime[] hits the wall"));
  EXPECT_TRUE(logged("takes 1 damage."));  // 30 x 0.01 = 0.3 rounds to 0, raised to 1
  EXPECT_DOUBLE_EQ(foe->hp(), 29.0);
  EXPECT_EQ(subject.cells_after.x0, foe->x);
  EXPECT_TRUE(battle_test::grid_agrees_with_walk(*battle));
}

TEST_F(MovementEffects, APushIntoAStandingEnemyHandsThePushOn) {
  const auto hero = put_player({0, 2}, 2);
  const auto first = put_unit(movement_foe, 0x100, {1, 2});
  const auto second = put_unit(movement_foe, 0x100, {2, 2});
  first->set_hp(30.0, false);
  second->set_hp(30.0, false);
  push_results_t results;
  bool moved = false;
  const effect_row_t row = movement_row(21, 0, 2);
  EXPECT_EQ(knockback_push(*hero, *first, effect_record_t(row.data()), results, moved), 2);
  EXPECT_TRUE(moved);
  // The second enemy took the push on for both cells; the first followed into the freed cell on
  // the next pass with the entry it kept.
  EXPECT_EQ(at(*second), (cell{4, 2}));
  EXPECT_EQ(at(*first), (cell{2, 2}));
  ASSERT_EQ(results.struck.count(first.get()), 1u);
  EXPECT_EQ(results.struck.at(first.get()), std::vector<unit::unit_t*>{second.get()});

  // Through push_target the struck enemy joins the chain and both take collision damage.
  const auto hero2 = put_player({0, 0}, 2);
  const auto a = put_unit(movement_foe, 0x100, {1, 0});
  const auto b = put_unit(movement_foe, 0x100, {2, 0});
  a->set_hp(30.0, false);
  b->set_hp(30.0, false);
  auto& push = dynamic_cast<knockback_t&>(object_of(movement_row(21, 0, 2), hero2));
  act::subject_t& subject = push.subject_of(*a);
  subject.hit = 2;
  target_t target(a);
  EXPECT_TRUE(push.push_target(subject, target, {}));
  ASSERT_NE(subject.next, nullptr);
  EXPECT_EQ(subject.next->unit, b->id());
  EXPECT_LT(a->hp(), 30.0);
  EXPECT_LT(b->hp(), 30.0);
  // Already in a chain, as the struck unit or as the unit that struck: not pushed again.
  act::subject_t& again = push.subject_of(*b);
  again.hit = 2;
  target_t b_target(b);
  EXPECT_FALSE(push.push_target(again, b_target, {}));
  const cell a_at = at(*a);
  EXPECT_FALSE(push.push_target(subject, target, {}));
  EXPECT_EQ(at(*a), a_at);
  EXPECT_TRUE(battle_test::grid_agrees_with_walk(*battle));
}

TEST_F(MovementEffects, EveryHpAndTheUnitsMapComeBackAfterAPushEvenWhenItThrows) {
  const auto hero = put_player({0, 2}, 2);
  const auto downed = put_unit(movement_foe, 0x100, {4, 4});
  downed->set_hp(0.5, false);
  battle->units.erase(downed->id());  // fell earlier in the use
  const auto standing = put_unit(movement_foe, 0x100, {3, 3});
  standing->set_hp(12.5, false);
  const auto pushed = put_unit<movement_throwing_enemy_t>(movement_foe, 0x100, {1, 2});
  pushed->set_hp(7.25, false);
  const std::vector<std::int32_t> ids_before = [&] {
    std::vector<std::int32_t> ids;
    for (const auto& [id, u] : battle->units) ids.push_back(id);
    return ids;
  }();
  auto& push = dynamic_cast<knockback_t&>(object_of(movement_row(21, 0, 2), hero));
  const auto check = [&] {
    std::vector<std::int32_t> ids;
    for (const auto& [id, u] : battle->units) ids.push_back(id);
    EXPECT_EQ(ids, ids_before);
    EXPECT_DOUBLE_EQ(downed->hp(), 0.5);
    EXPECT_DOUBLE_EQ(standing->hp(), 12.5);
    EXPECT_DOUBLE_EQ(pushed->hp(), 7.25);  // a free path: no collision
  };
  {
    act::subject_t& subject = push.subject_of(*pushed);
    subject.hit = 2;
    target_t target(pushed);
    EXPECT_TRUE(push.push_target(subject, target, {downed}));
    check();
  }
  pushed->armed = true;
  pushed->set_hp(7.25, false);
  act::subject_t& subject = push.subject_of(*pushed);
  target_t target(pushed);
  EXPECT_THROW(push.push_target(subject, target, {downed}), std::runtime_error);
  pushed->armed = false;
  check();
}

TEST_F(MovementEffects, AValetVetoesAPushThatWouldMoveAnyoneAndLeavesEveryoneInPlace) {
  const auto hero = put_player({0, 0}, 2);
  const auto foe = put_unit(movement_foe, 0x100, {2, 2});
  const auto valet = put_unit(movement_foe, 0x2, {1, 2});
  valet->dir = 2;
  const effect_row_t row = movement_row(21, 0, 1);
  EXPECT_EQ(check_knockback(*valet, *foe, effect_record_t(row.data())), check_result::veto);
  EXPECT_EQ(at(*foe), (cell{2, 2}));
  EXPECT_EQ(check_knockback(*foe, *valet, effect_record_t(row.data())), check_result::use);  // not a valet
  // The check weighs the push as the use would: a unit fallen earlier still stands in the way and
  // takes the push over.
  const auto fallen = put_unit(movement_foe, 0x100, {3, 2});
  fallen->set_hp(0.0, false);
  foe->set_hp(30.0, false);
  EXPECT_EQ(check_knockback(*valet, *foe, effect_record_t(row.data())), check_result::veto);
  EXPECT_EQ(at(*fallen), (cell{3, 2}));
  EXPECT_LT(fallen->hp(), 1.0) << "its HP given back";
  // Against the wall nothing would move.
  const auto cornered = put_unit(movement_foe, 0x100, {4, 4});
  const auto beside = put_unit(movement_foe, 0x2, {3, 4});
  EXPECT_EQ(check_knockback(*beside, *cornered, effect_record_t(row.data())), check_result::use);
}

TEST_F(MovementEffects, ASwapWithALargeTargetTakesItsFarColumn) {
  const auto hero = put_player({0, 1}, 2);
  const auto big = put_unit(movement_big, 0x100, {1, 1});  // cells (1..2, 1..2)
  const swap_cells_t cells = swap_cells(*hero, *big);
  EXPECT_TRUE(cells.placeable);
  EXPECT_EQ((cell{cells.user.x - corner.x, cells.user.y - corner.y}), (cell{2, 1}));
  EXPECT_EQ((cell{cells.target.x - corner.x, cells.target.y - corner.y}), (cell{0, 1}));
  EXPECT_EQ(check_swap(*hero, *big, effect_record_t(movement_row(49).data())), check_result::use);
  auto& swap = object_of(movement_row(49), hero);
  act::subject_t& subject = swap.subject_of(*big);
  target_t target(big);
  EXPECT_TRUE(swap.compute(subject, target));
  EXPECT_EQ(at(*hero), (cell{2, 1}));
  EXPECT_EQ(at(*big), (cell{0, 1}));
  EXPECT_EQ(big->dir, (hero->dir + 4) % 8);
  EXPECT_TRUE(battle_test::grid_agrees_with_walk(*battle));
  // Not adjacent: no gain.
  const auto far = put_unit(movement_foe, 0x100, {4, 4});
  EXPECT_EQ(check_swap(*hero, *far, effect_record_t(movement_row(49).data())), check_result::no_gain);
}

TEST_F(MovementEffects, AWalkThroughAValetSwapsPlacesAndRecordsIt) {
  const auto hero = put_player({0, 0}, 2);
  sorvane::data::valets_mutable()[data_test::valet_a].id = data_test::valet_a;
  unit::unit_make_t m = battle_test::make_of(*battle, data_test::valet_a, 0x2);
  m.x = corner.x + 3;
  m.z = corner.y + 2;
  m.valet_place = 0;
  auto valet = std::make_shared<unit::valet_unit_t>(m);
  battle->insert_unit(valet);
  battle->party[0] = valet;
  const auto walker = put_unit<unit::enemy_unit_t>(movement_foe, 0x100, {0, 2});
  walker->type = 0x2;  // an ally that walks
  walker->dir = 2;
  walker->set_hp(30.0, false);
  target_t walker_target(walker);
  rows.push_back(movement_row(51, 3));
  auto walk = make_action(order, walker_target, nullptr, effect_record_t(rows.back().data()), {});
  target_list none;
  EXPECT_TRUE(dynamic_cast<walk_t&>(*walk).global_before_compute(none));
  ASSERT_NE(walker_target.walk_plan, nullptr);
  EXPECT_EQ(walker_target.walk_plan->distance, 3);
  EXPECT_EQ(walker_target.walk_plan->final_cell, (cell{corner.x + 3, corner.y + 2}));
  ASSERT_EQ(walker_target.walk_plan->displaced.count(valet->id()), 1u);
  EXPECT_EQ(walker_target.walk_plan->displaced.at(valet->id()), (cell{corner.x + 2, corner.y + 2}));
  // Everyone is back where the plan started.
  EXPECT_EQ(at(*walker), (cell{0, 2}));
  EXPECT_EQ(at(*valet), (cell{3, 2}));
  EXPECT_TRUE(battle_test::grid_agrees_with_walk(*battle));
  // The use carries the plan out once: the valet steps aside, the walker arrives, both shown.
  carry_out_walk(order, walker_target);
  EXPECT_EQ(at(*walker), (cell{3, 2}));
  EXPECT_EQ(at(*valet), (cell{2, 2}));
  EXPECT_EQ(walker_target.walk_plan, nullptr);
  EXPECT_TRUE(logged("dash_actor " + std::to_string(valet->id())));
  EXPECT_TRUE(logged("dash_actor " + std::to_string(walker->id())));
  EXPECT_TRUE(battle_test::grid_agrees_with_walk(*battle));
  carry_out_walk(order, walker_target);
  EXPECT_EQ(at(*walker), (cell{3, 2}));
}

// The walk changes places only with a member of the party list: an ally walking into the player, who
// is not on that list, stops before it and moves nobody.
TEST_F(MovementEffects, AWalkDoesNotChangePlacesWithThePlayer) {
  const auto hero = put_player({3, 2}, 2);
  const auto walker = put_unit<unit::enemy_unit_t>(movement_foe, 0x100, {0, 2});
  walker->type = 0x2;  // an ally that walks
  walker->dir = 2;
  walker->set_hp(30.0, false);
  target_t walker_target(walker);
  rows.push_back(movement_row(51, 3));
  auto walk = make_action(order, walker_target, nullptr, effect_record_t(rows.back().data()), {});
  target_list none;
  EXPECT_TRUE(dynamic_cast<walk_t&>(*walk).global_before_compute(none));
  ASSERT_NE(walker_target.walk_plan, nullptr);
  EXPECT_EQ(walker_target.walk_plan->distance, 2);
  EXPECT_EQ(walker_target.walk_plan->final_cell, (cell{corner.x + 2, corner.y + 2}));
  EXPECT_TRUE(walker_target.walk_plan->displaced.empty());
  EXPECT_EQ(at(*hero), (cell{3, 2}));
  EXPECT_EQ(at(*walker), (cell{0, 2}));
}

TEST_F(MovementEffects, AUseThatMovesItsOwnUserAnswersMinusOne) {
  const auto hero = put_player({2, 3}, 0);
  const auto foe = put_unit(movement_foe, 0x100, {2, 2});
  foe->set_hp(30.0, false);
  const sorvane::data::skill_record_t main = sorvane::data::find_skill_record_by_id(movement_strike);
  ASSERT_TRUE(main);
  context_t context = context_t::make_plain(&main, 0, nullptr, false);
  act::order_list orders;
  EXPECT_EQ(use_action(orders, *hero, context, nullptr, 0, false), -1);
  EXPECT_EQ(at(*hero), (cell{2, 2}));
  EXPECT_EQ(at(*foe), (cell{2, 3}));
}

}  // namespace
