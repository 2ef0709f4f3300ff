// The AI's steps on a floor of one room with a corridor leading east: the stay that wins ties next to
// a goal, confusion under btConfig 30 and 31, a valet's veering that keeps it beside the player, the
// step that is no step, the stop of the player's step, and the choosers' lists (the corridor's four
// directions, the track followed back, the exits of a room, the cell fled to).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ai_fixture.h"
#include "app/settings/main_settings.h"
#include "battle/act/move.h"
#include "battle/ai/ai_movement.h"
#include "battle/ai/movement_rules.h"
#include "battle/logic/area_distances.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/placement.h"
#include "battle/logic/range_table.h"
#include "battle/logic/records.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "data/bt_config.h"
#include "data/record_tables.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "floor_fixture.h"
#include "stratum/stratum.h"
#include "vdlc/vdl_text.h"
#include "vlib/vdl_writer.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using cell = sorvane::horizontal_t<int>;

constexpr std::int32_t walker_race = 0x01000300;
constexpr int confusion = 26;
constexpr int veering = 43;

// Room 1 spans x 1..7, y 1..6, with the exits (8, 3) east and (7, 7) south; a corridor runs east from
// (8, 3) to room 2 (x 12..13, y 3..4, exit (11, 3)); the south one is a dead end.
const battle_test::picture_t floor_picture{{
                                               "##############",
                                               "#1111111######",
                                               "#1111111######",
                                               "#1111111....22",
                                               "#1111111####22",
                                               "#1111111######",
                                               "#1111111######",
                                               "#######.######",
                                               "#######.######",
                                               "##############",
                                           },
                                           {{{8, 3}, {7, 7}}, {{11, 3}}}};

class AiMovement : public battle_test::battle_test_t {
 protected:
  AiMovement() {
    add_unit(data_test::unit(walker_race, 2).set<float>(44, 30.0f));
    sorvane::data::reset_record_tables();
    sorvane::data::status().get_mutable().hp = 30.0;
    sorvane::data::set_int_var(0, data_test::player_id);
    battle_test::put_floor(*battle, floor_picture);
    remembered_enemy().reset();
  }
  ~AiMovement() override {
    sorvane::settings::MainSettingValues().Set("BtlSkipEnable", 0);
    bt_config_t::instance().reset();
  }

  template <class Unit = unit::enemy_unit_t>
  std::shared_ptr<Unit> put_unit(std::int32_t race, std::uint32_t type, cell at, int dir = 4) {
    return battle_test::add_unit_of<Unit>(*battle, race, type, [&](unit::unit_make_t& m) {
      m.x = at.x;
      m.z = at.y;
      m.dir = dir;
    });
  }
  std::shared_ptr<unit::enemy_unit_t> enemy(cell at, int dir = 4) { return put_unit(walker_race, 0x100, at, dir); }
  // Tables for a race that strikes with an attack override (below).
  void put_threat_race();
  std::shared_ptr<unit::player_unit_t> hero(cell at) {
    return put_unit<unit::player_unit_t>(data_test::player_id, 0x1, at);
  }
  static void give_passive(unit::unit_t& u, int kind) {
    u.passive_table().emplace(kind, sorvane::data::condition_entry_t{});
    ASSERT_TRUE(u.has_passive(kind));
  }
  // btConfig with the confusion chance (30) and the chance that a confused step is lost (31).
  void config_confusion(double confused, double lost) {
    vdl::writer_t config(vdl::writer_t::root_t::array);
    for (int i = 0; i < 30; ++i) config.put_int(0);
    config.put_double(confused);
    config.put_double(lost);
    put("btConfig", config.close());
    bt_config_t::instance().reset();
  }
  static cell at(const unit::unit_t& u) { return {u.x, u.z}; }
  const act::move_t& last_move() const { return dynamic_cast<const act::move_t&>(*orders.back()); }

  std::shared_ptr<system_t> battle = make();
  act::order_list orders;
};

TEST_F(AiMovement, NextToItsGoalAUnitStaysUnlessItMustMove) {
  struct case_t {
    bool must_move;
    int result;
  };
  for (const case_t c : {case_t{false, -1}, case_t{true, 1}}) {
    battle->units.clear();
    orders.clear();
    const auto walker = enemy({3, 3});
    const auto goal = enemy({4, 3});  // the goal cell is taken, so no step reaches it
    ai_of(*walker).goal_cell = 9;
    EXPECT_EQ(step_toward_area(orders, *walker, 0, c.must_move, false, goal->area()), c.result) << c.must_move;
    EXPECT_EQ(ai_of(*walker).goal_cell, -1);
    EXPECT_EQ(orders.size(), c.must_move ? 1u : 0u);
    // A forced step keeps to the cells beside the goal.
    EXPECT_EQ(area_distance(walker->area(), goal->area()), 1) << c.must_move;
    if (!c.must_move) {
      EXPECT_EQ(at(*walker), (cell{3, 3}));
    }
  }
}

TEST_F(AiMovement, ConfusionFollowsBtConfig30And31) {
  struct case_t {
    double confused;
    double lost;
    bool no_veer;
    const char* expect;  // "lost": never moves; "confused": never the facing; "straight": as asked
  };
  const case_t cases[] = {{1.0, 1.0, false, "lost"},
                          {1.0, 0.0, false, "confused"},
                          {1.0, 1.0, true, "straight"},
                          {0.0, 1.0, false, "straight"}};
  for (const case_t& c : cases) {
    config_confusion(c.confused, c.lost);
    battle->units.clear();
    const auto walker = enemy({4, 3}, 2);
    give_passive(*walker, confusion);
    std::set<int> taken;
    for (int i = 0; i < 24; ++i) {
      orders.clear();
      walker->x = 4;
      walker->z = 3;
      walker->dir = 2;
      EXPECT_TRUE(step_unit(orders, *walker, 0, 2, c.no_veer));
      const std::string expect = c.expect;
      if (expect == "lost") {
        EXPECT_TRUE(orders.empty());
        EXPECT_EQ(at(*walker), (cell{4, 3}));
        continue;
      }
      ASSERT_EQ(orders.size(), 1u);
      const cell offset = sorvane::stratum::dir_offset(walker->dir);
      EXPECT_EQ(at(*walker), (cell{4 + offset.x, 3 + offset.y}));
      if (expect == "straight") {
        EXPECT_EQ(walker->dir, 2);
      } else {
        EXPECT_NE(walker->dir, 2);
      }
      taken.insert(walker->dir);
    }
    if (std::string(c.expect) == "confused") {
      EXPECT_GE(taken.size(), 3u);
    }
  }
}

TEST_F(AiMovement, AValetThatVeersNeverLeavesThePlayersSide) {
  const auto player = hero({4, 3});
  const auto valet = battle_test::add_party_valets(*battle, 1, [](int, unit::unit_make_t& m) {
    m.x = 3;
    m.z = 3;
  })[0];
  const auto foe = enemy({4, 5});
  give_passive(*valet, veering);
  give_passive(*foe, veering);
  int foe_left = 0;
  for (int round = 0; round < 8; ++round) {
    for (int d = 0; d < 8; ++d) {
      valet->x = 3;
      valet->z = 3;
      if (step_ok(*valet, d, 0)) {
        step_unit(orders, *valet, 1, d, false);
        if (valet->dir != d) {
          EXPECT_TRUE(is_adjacent(valet->area(), player->area())) << d;
        }
      }
      foe->x = 4;
      foe->z = 5;
      if (step_ok(*foe, d, 0)) {
        step_unit(orders, *foe, 1, d, false);
        if (foe->dir != d && !is_adjacent(foe->area(), player->area())) ++foe_left;
      }
    }
  }
  // The same veering takes an enemy away from the player, so the valet's rule is what keeps it close.
  EXPECT_GT(foe_left, 0);
}

TEST_F(AiMovement, ADirectionOutsideTheCompassMovesByNothingAndKeepsTheFacing) {
  const auto walker = enemy({4, 3}, 5);
  for (const int direction : {8, -1, 9}) {
    orders.clear();
    EXPECT_TRUE(step_unit(orders, *walker, 0, direction, false));
    EXPECT_EQ(at(*walker), (cell{4, 3}));
    EXPECT_EQ(walker->dir, 5);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(last_move().cell, (cell{4, 3}));
    EXPECT_EQ(last_move().direction, 5);
  }
}

TEST_F(AiMovement, MoveOrdersCarryTheKindAndThePlayersRegard) {
  const auto player = hero({2, 2});
  const auto walker = enemy({5, 5});
  struct case_t {
    unit::unit_t* unit;
    int kind;
    std::int32_t scene_word;  // 1: the scene holds a relocation
    std::int32_t speed;
    bool regard;
  };
  std::shared_ptr<sorvane::battle::main_t> locked;
  const case_t cases[] = {{walker.get(), 0, 0, 0, false},
                          {walker.get(), 1, 0, 1, false},
                          {walker.get(), 2, 0, 1, false},
                          {player.get(), 1, 0, 0, true},
                          {player.get(), 0, 1, 2, true}};
  for (const case_t& c : cases) {
    locked.reset();
    locked = battle_test::locked_scene_of(*battle, c.scene_word != 0);
    orders.clear();
    step_unit(orders, *c.unit, c.kind, 4, false);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(last_move().speed, c.speed) << c.kind;
    EXPECT_EQ(last_move().regard, c.regard ? c.unit->id() : 0);
    c.unit->z -= 1;
  }
}

TEST_F(AiMovement, ThePlayersStepStopsWhereSomethingComesIntoView) {
  struct case_t {
    const char* what;
    cell place;
    int skip_enable;
    std::int32_t scene_word;  // 1: the scene holds a relocation
    bool stop;
  };
  std::shared_ptr<sorvane::battle::main_t> locked;
  // The player steps east from (3, 3) to (4, 3): the band ahead is x 4..5, y 2..4.
  const case_t cases[] = {
      {"item ahead", {5, 2}, 0, 0, true},          {"hidden trap ahead", {5, 4}, 0, 0, false},
      {"visible trap ahead", {5, 4}, 0, 0, true},  {"item out of view", {6, 3}, 0, 0, false},
      {"item underfoot", {4, 3}, 0, 0, true},      {"enemy beside", {5, 4}, 0, 0, true},
      {"enemy out of reach", {6, 5}, 0, 0, false}, {"item, skipping off", {5, 2}, 1, 0, false},
      {"item, scene locked", {5, 2}, 0, 1, false},
  };
  for (const case_t& c : cases) {
    battle->units.clear();
    battle->lowers = lower_index_t{};
    remembered_enemy().reset();
    sorvane::settings::MainSettingValues().Set("BtlSkipEnable", c.skip_enable);
    locked.reset();
    locked = battle_test::locked_scene_of(*battle, c.scene_word != 0);
    const std::string what = c.what;
    const auto player = hero({3, 3});
    if (what.find("enemy") == 0) {
      enemy(c.place);
    } else if (what.find("trap") != std::string::npos) {
      auto trap = std::make_shared<unit::ltrap_t>(battle.get(), battle->next_object_id(),
                                                  sorvane::data::unit_record_t{}, c.place.x, c.place.y, 0);
      trap->ext = what.find("hidden") == 0;
      battle->lowers.add(trap);
    } else {
      battle->lowers.add(std::make_shared<unit::lower_t>(battle.get(), battle->next_object_id(),
                                                         sorvane::data::unit_record_t{}, c.place.x, c.place.y));
    }
    orders.clear();
    step_unit(orders, *player, 0, 2, false);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(last_move().hold, c.stop) << what;
  }
}

TEST_F(AiMovement, TheRememberedEnemyStopsTheNextStepWhileItStaysNear) {
  const auto player = hero({3, 3});
  const auto foe = enemy({5, 4});
  step_unit(orders, *player, 0, 2, false);
  EXPECT_TRUE(last_move().hold);
  EXPECT_EQ(remembered_enemy().lock(), foe);
  foe->set_hp(0.0, false);
  step_unit(orders, *player, 0, 4, false);
  EXPECT_FALSE(last_move().hold);
  EXPECT_TRUE(remembered_enemy().expired());
}

TEST_F(AiMovement, InACorridorTheChooserStepsOnlyAlongIt) {
  const auto walker = enemy({9, 3});
  const auto target = enemy({11, 3});
  bool reached = true;
  EXPECT_EQ(chase_step(orders, *walker, 0, false, false, true, -1, target->area(), reached), 1);
  EXPECT_FALSE(reached);
  EXPECT_EQ(at(*walker), (cell{10, 3}));
  // Next to the target the unit stays; forced, it can only step back along the corridor.
  EXPECT_EQ(chase_step(orders, *walker, 0, false, false, true, -1, target->area(), reached), -1);
  EXPECT_EQ(chase_step(orders, *walker, 0, true, false, true, -1, target->area(), reached), 1);
  EXPECT_EQ(at(*walker), (cell{9, 3}));
}

// A race whose passive 94 makes its attack a one-cell strike north that may hit any unit (side filter 3).
constexpr std::int32_t threat_race = 0x01000320;
constexpr std::int32_t threat_skill = 0x22000140;

void AiMovement::put_threat_race() {
  add_unit(data_test::unit(threat_race, 2).set<float>(44, 30.0f));
  put_passives({data_test::passive(threat_race, 1, 94).set<std::int32_t>(16, threat_skill)});
  put("btRange", vdlc::compile(R"(document { "570425345": { "1": [0, [0,-1]] } })"));
  sorvane::data::reset_range_table();
  put_table("btSkill", 84,
            {data_test::record_t(84, threat_skill).set<std::int32_t>(12, 0x22000001).set<std::uint8_t>(80, 0x30)});
  sorvane::data::reset_record_tables();
}

TEST_F(AiMovement, AnEnemysAttackOverrideFollowsTheConditionsThatGrantIt) {
  put_threat_race();
  const auto walker = enemy({3, 2});
  EXPECT_FALSE(walker->attack_override().record);
  // The race's rows given as a condition carry its passive 94.
  ASSERT_TRUE(walker->grant_passives(threat_race, 3.0).has_rows);
  EXPECT_EQ(walker->attack_override().skill, threat_skill);
  EXPECT_EQ(walker->attack_override().skill, threat_skill);
  walker->passive_table().clear();
  EXPECT_FALSE(walker->attack_override().record);
  sorvane::data::reset_range_table();
}

TEST_F(AiMovement, ThreatsRankAPartyUnitsStepsBeforeTheShortestWalkAndBreakAnEnemysTies) {
  put_threat_race();
  // From (3, 2) toward (3, 5): (2, 3), (3, 3) and (4, 3) bring it equally near, (3, 3) by the
  // shortest walk; a threat strikes the cell north of it. With (3, 3) taken, (2, 3) and (4, 3) tie on
  // both the distance and the walk, and only the threat tells them apart: the two mirrored rows
  // would pick the same side if it were not counted.
  struct case_t {
    bool party;
    cell threat;
    bool middle_taken;
    int x;  // the column stepped to
  };
  const case_t cases[] = {
      {false, {3, 4}, false, 3},  // an enemy takes the shortest walk though it is struck there
      {true, {3, 4}, false, -1},  // a party unit avoids the struck cell (either side)
      {false, {2, 4}, true, 4},
      {false, {4, 4}, true, 2},
  };
  for (const case_t& c : cases) {
    battle->units.clear();
    battle->party.clear();
    const auto threat = put_unit(threat_race, 0x100, c.threat);
    ASSERT_TRUE(threat->attack_override().record);
    if (c.middle_taken) enemy({3, 3});
    std::shared_ptr<unit::unit_t> walker;
    if (c.party) {
      walker = battle_test::add_party_valets(*battle, 1, [](int, unit::unit_make_t& m) {
        m.x = 3;
        m.z = 2;
      })[0];
    } else {
      walker = enemy({3, 2});
    }
    bool reached = true;
    EXPECT_EQ(chase_step(orders, *walker, 0, true, false, true, 0, one_cell_area({3, 5}), reached), 1);
    EXPECT_EQ(at(*walker).y, 3) << c.threat.x;
    if (c.x >= 0) {
      EXPECT_EQ(at(*walker).x, c.x) << c.threat.x;
    } else {
      EXPECT_NE(at(*walker).x, 3) << c.threat.x;
    }
  }
  sorvane::data::reset_range_table();
}

TEST_F(AiMovement, OutOfSightTheChaseFollowsTheRouteAndTheCorridor) {
  struct case_t {
    cell from;
    cell target;
    int room;
    bool no_path;
    int result;
    cell to;
  };
  const case_t cases[] = {
      {{3, 3}, {12, 3}, 0, true, 1, {4, 3}},   // toward the room's exit on the route to room 2
      {{3, 3}, {12, 3}, 0, false, 1, {4, 3}},  // the same
      {{10, 3}, {8, 3}, -1, true, 1, {9, 3}},  // back along the corridor
      {{3, 3}, {6, 3}, 0, true, 0, {3, 3}},    // same room, no path wanted: no step
      {{3, 3}, {6, 3}, 0, false, 1, {4, 3}},   // same room: the plain step toward it
  };
  for (const case_t& c : cases) {
    battle->units.clear();
    const auto walker = enemy(c.from);
    bool reached = true;
    EXPECT_EQ(chase_step(orders, *walker, 0, false, c.no_path, false, c.room, one_cell_area(c.target), reached),
              c.result)
        << c.from.x << "->" << c.target.x;
    EXPECT_FALSE(reached);
    EXPECT_EQ(at(*walker), c.to) << c.from.x << "->" << c.target.x;
  }
}

TEST_F(AiMovement, FollowingItsHistoryAUnitGoesToTheCellItLeftLongestAgo) {
  const auto walker = enemy({9, 3});
  EXPECT_EQ(follow_history(orders, *walker, 0), 0);
  // East was visited a moment ago, west long ago.
  ai_of(*walker).history = {sorvane::stratum::to_grid_no({10, 3}), sorvane::stratum::to_grid_no({8, 3})};
  EXPECT_EQ(follow_history(orders, *walker, 0), 1);
  EXPECT_EQ(at(*walker), (cell{8, 3}));
  // Cells never visited come before those in the history.
  walker->x = 9;
  ai_of(*walker).history = {sorvane::stratum::to_grid_no({8, 3})};
  EXPECT_EQ(follow_history(orders, *walker, 0), 1);
  EXPECT_EQ(at(*walker), (cell{10, 3}));
}

TEST_F(AiMovement, InARoomAUnitHeadsForTheExitItLeftLongestAgoAndKeepsItAsGoal) {
  const auto walker = enemy({4, 2});
  const std::int32_t east = sorvane::stratum::to_grid_no({8, 3});
  const std::int32_t south = sorvane::stratum::to_grid_no({7, 7});
  ASSERT_EQ(battle->stratum->room_cells(0), (std::vector<std::int32_t>{east, south}));
  ai_of(*walker).recent_exits = {east, south};  // the south exit was left longer ago
  EXPECT_TRUE(step_in_room(orders, *walker, 0, 0));
  EXPECT_EQ(ai_of(*walker).goal_cell, south);
  EXPECT_EQ(at(*walker), (cell{5, 3}));
  // The goal is kept over the next steps, whatever the remembered exits say.
  ai_of(*walker).recent_exits = {south, east};
  EXPECT_TRUE(step_in_room(orders, *walker, 0, 0));
  EXPECT_EQ(ai_of(*walker).goal_cell, south);
  EXPECT_EQ(at(*walker), (cell{6, 4}));
  // A goal outside the room's exits is dropped; an exit never left wins.
  ai_of(*walker).goal_cell = sorvane::stratum::to_grid_no({4, 4});
  ai_of(*walker).recent_exits = {south};
  EXPECT_TRUE(step_in_room(orders, *walker, 0, 0));
  EXPECT_EQ(ai_of(*walker).goal_cell, east);
}

// The goal drawn from a room's exits takes one draw of stream 0 even when the room has a single exit:
// the walk that follows is the one a unit already holding that goal would take after that draw.
TEST_F(AiMovement, AGoalDrawnFromARoomsOnlyExitTakesItsDraw) {
  const std::int32_t exit = sorvane::stratum::to_grid_no({11, 3});
  ASSERT_EQ(battle->stratum->room_cells(1), (std::vector<std::int32_t>{exit}));
  const auto walker = enemy({13, 4});
  ai_t& ai = ai_of(*walker);
  const std::uint64_t start = ai.streams[0].state();
  const auto walk = [&](std::int32_t goal) {
    walker->x = 13;
    walker->z = 4;
    walker->dir = 4;
    ai.goal_cell = goal;
    EXPECT_TRUE(step_in_room(orders, *walker, 0, 1));
    EXPECT_EQ(ai.goal_cell, exit);
    return std::pair{ai.streams[0].state(), at(*walker)};
  };
  const auto drawn = walk(-1);
  ai.streams[0].set_state(start);
  ai.streams[0].next();
  EXPECT_EQ(walk(exit), drawn);
}

TEST_F(AiMovement, FleeingInARoomTheUnitRunsToTheExitOnItsOwnSide) {
  const auto walker = enemy({5, 3});
  const auto chaser = enemy({2, 2});
  EXPECT_TRUE(flee_in_room(orders, *walker, 0, 0, *chaser));
  EXPECT_EQ(ai_of(*walker).goal_cell, sorvane::stratum::to_grid_no({8, 3}));
  EXPECT_EQ(at(*walker), (cell{6, 3}));
  // With the chaser nearer to every exit there is nowhere to flee.
  const auto cornered = enemy({1, 5});
  const auto between = enemy({4, 2});
  EXPECT_FALSE(flee_in_room(orders, *cornered, 0, 0, *between));
}

TEST_F(AiMovement, EvadingATargetTakesTheStepFarthestFromItAndTheParty) {
  const auto walker = enemy({4, 3});
  const auto target = enemy({3, 3});
  EXPECT_TRUE(evade_target(orders, *walker, 0, *target));
  EXPECT_EQ(walker->x, 5);
  EXPECT_EQ(ai_of(*walker).goal_cell, -1);
  EXPECT_FALSE(move_away_from_points(orders, *walker, 0, {}));
}

TEST_F(AiMovement, EqualChoicesFallInOrthogonalThenNearestOrder) {
  std::vector<int> directions{7, 3, 2, 5, 0, 1, 6, 4};
  std::sort(directions.begin(), directions.end(), direction_before);
  EXPECT_EQ(directions, (std::vector<int>{0, 2, 4, 6, 1, 3, 5, 7}));
  std::vector<cell> cells{{7, 7}, {6, 5}, {4, 6}, {5, 4}, {6, 6}};
  std::sort(cells.begin(), cells.end(), [](cell a, cell b) { return cell_before({5, 5}, a, b); });
  EXPECT_EQ(cells, (std::vector<cell>{{6, 5}, {5, 4}, {4, 6}, {6, 6}, {7, 7}}));
}

TEST_F(AiMovement, ATrailCellMustBeFloorOnTheGrid) {
  const auto walker = enemy({3, 3});
  enemy({4, 4});
  struct case_t {
    cell place;
    bool ok;
  };
  for (const case_t& c : {case_t{{4, 4}, true}, case_t{{9, 3}, true}, case_t{{9, 2}, false}, case_t{{0, 0}, false}}) {
    EXPECT_EQ(trail_cell_ok(*walker, sorvane::stratum::to_grid_no(c.place)), c.ok) << c.place.x << "," << c.place.y;
  }
  EXPECT_FALSE(trail_cell_ok(*walker, -1));
  EXPECT_FALSE(trail_cell_ok(*walker, 14 * 10));
}

TEST_F(AiMovement, ThePushChainRunsAheadWhileTheCellsAreTaken) {
  const auto walker = enemy({2, 3});
  const auto first = enemy({3, 3});
  const auto second = enemy({4, 3});
  enemy({6, 3});  // behind a gap: not in the chain
  enemy({3, 4});  // beside the line
  const auto chain = push_chain(*walker, 2);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[0], first);
  EXPECT_EQ(chain[1], second);
  EXPECT_TRUE(push_chain(*walker, 6).empty());
  EXPECT_TRUE(push_chain(*walker, 8).empty());
  const auto diagonal = push_chain(*walker, 3);
  ASSERT_EQ(diagonal.size(), 1u);
}

}  // namespace
