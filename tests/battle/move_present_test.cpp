// Moves and stand-stills on the battle's recording interface: the seconds per cell a step takes
// (the kind's own pace, or a quarter second matched to the player's last step and the faster
// paces), the move streak the player's steps leave and the turn's end resets, the commands a move
// pushes behind its start, and how long a still unit runs in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/act/move.h"
#include "battle/act/order_run.h"
#include "battle/act/rule_orders.h"
#include "battle/act/standalone_action.h"
#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"
#include "present_bench.h"

namespace {

using namespace sorvane::battle;
using lines_t = std::vector<std::string>;

constexpr std::int32_t plain_kind = 0x01000300;  // no pace of its own
constexpr std::int32_t paced_kind = 0x01000301;  // 15 frames a cell
constexpr std::uint32_t player_side = 0x1, enemy_side = 0x100;

// The move streak is shared state reached by reference through act::move_streak(), so the fixture
// zeroes it before and after a test; otherwise a player's step in one test could change the pace
// an enemy gets in the next.
class MovePresent : public battle_test::battle_test_t {
 protected:
  MovePresent() {
    add_unit(data_test::unit(plain_kind, 2));
    // The 15 written at offset 24 is the kind's pace in frames; with the 0.5 s a cell that the
    // cases below expect, that means 30 frames a second.
    add_unit(data_test::unit(paced_kind, 2).set<std::int32_t>(24, 15));
    act::move_streak() = 0;
  }
  ~MovePresent() override { act::move_streak() = 0; }

  // Places the unit on cell 3,4, the cell named by the run lines of the expected timelines. A loop
  // over cases keeps adding units there, since the tests take none out in between.
  std::shared_ptr<unit::enemy_unit_t> unit_of(std::int32_t race, std::uint32_t side, std::int32_t dir) {
    auto e = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, race, side));
    e->x = 3;
    e->z = 4;
    e->dir = dir;
    battle->insert_unit(e);
    return e;
  }

  // This initialiser runs before the constructor's body, so the battle already exists when the two
  // kinds are added and the streak is zeroed.
  std::shared_ptr<system_t> battle = make();
};

TEST_F(MovePresent, AStepTakesItsKindsPaceOrIsMatchedToThePlayersLastStep) {
  // Even directions are orthogonal and odd ones diagonal. A player's step leaves -1 or 1 for them,
  // while an enemy's step leaves the streak as it was.
  struct step_case_t {
    const char* what;
    std::int32_t streak_before;
    std::int32_t race;
    std::uint32_t side;
    std::int32_t direction, speed;
    double seconds;  // per cell of distance
    std::int32_t streak_after;
  };
  const double r2 = std::sqrt(2.0);
  // With streak 1, an enemy's orthogonal step costs 0.25 x 1.4142 x 0.9999 = 0.3535 s, just under
  // the player's diagonal cell. With streak -1, its diagonal step gets 0.1768 s per unit of
  // distance, so the cell, 1.4142 long, takes 0.249975 s. A kind's own pace is fixed per cell, so
  // on a diagonal it is divided by 1.4142: 0.5 becomes 0.3536 per unit.
  const step_case_t cases[] = {
      {"the player orthogonally", 0, plain_kind, player_side, 2, 0, 0.25, -1},
      {"the player diagonally: a diagonal cell takes about 0.3536 s", 0, plain_kind, player_side, 3, 0, 0.25, 1},
      {"the player after a diagonal step keeps its own pace", 1, plain_kind, player_side, 0, 0, 0.25, -1},
      {"an enemy's orthogonal step after a diagonal player step", 1, plain_kind, enemy_side, 4, 0, 0.25 * r2 * 0.9999,
       1},
      {"an enemy's diagonal step after an orthogonal player step", -1, plain_kind, enemy_side, 5, 0, 0.25 / r2 * 0.9999,
       -1},
      {"an enemy's step of the same kind as the player's", -1, plain_kind, enemy_side, 6, 0, 0.25 * 0.9999, -1},
      {"an enemy orthogonally with no player step remembered", 0, plain_kind, enemy_side, 0, 0, 0.25 * 0.9999, 0},
      {"an enemy diagonally with no player step remembered", 0, plain_kind, enemy_side, 7, 0, 0.25 * 0.9999, 0},
      {"two steps a turn", 0, plain_kind, player_side, 2, 1, 0.25 * 0.49, -1},
      {"three steps a turn", 0, plain_kind, enemy_side, 2, 2, 0.25 * 0.3233333333333333 * 0.9999, 0},
      {"a kind of 15 frames a cell, orthogonally", 0, paced_kind, player_side, 2, 0, 0.5, -1},
      {"a kind of 15 frames a cell, diagonally: the cell still takes 0.5 s", 0, paced_kind, player_side, 1, 0, 0.5 / r2,
       1},
      {"another unit of that kind", 0, paced_kind, enemy_side, 2, 0, 0.49995, 0},
      {"its own pace ignores the faster paces", 1, paced_kind, enemy_side, 2, 2, 0.49995, 1},
  };
  for (const step_case_t& c : cases) {
    SCOPED_TRACE(c.what);
    // Set again for each case, because a player's move in an earlier case has overwritten it.
    act::move_streak() = c.streak_before;
    const auto mover = unit_of(c.race, c.side, c.direction);
    act::move_t move(*mover, false, 0, c.speed);
    EXPECT_NEAR(move.seconds_per_cell(), c.seconds, 1e-12);
    EXPECT_EQ(act::move_streak(), c.streak_after);
  }
  // The streak still holds 1 from the last case, which changes nothing: a player's step is not
  // matched to it. Direction 1 is diagonal, so the cell takes 0.25 x 1.4142 = 0.35355 s.
  act::move_t player(*unit_of(plain_kind, player_side, 1), false, 0, 0);
  EXPECT_NEAR(player.seconds_per_cell() * std::sqrt(2.0), 0.3536, 1e-4);
  // NaN stands for a kind without a pace of its own. It compares unequal even to itself, hence
  // isnan instead of an equality check.
  EXPECT_TRUE(std::isnan(act::move_t(*unit_of(plain_kind, enemy_side, 0), false, 0, 0).step_time));
  EXPECT_EQ(act::move_t(*unit_of(paced_kind, enemy_side, 0), false, 0, 0).step_time, 0.5);
}

TEST_F(MovePresent, AMoveTurnsAndRunsBehindItsStartUnderItsHoldAndRegard) {
  const auto hero = unit_of(plain_kind, player_side, 2);
  const std::string h = std::to_string(hero->id());
  struct move_case_t {
    const char* what;
    bool hold;
    gameid::UNIT_ID regard;
    lines_t expected;
  };
  // The run line ends with the unit's cell and its seconds per cell. A regard of 0 adds no camera
  // command; under the hold, touch_nodes comes first and discard last, with the regard, turn and
  // run between them.
  const move_case_t cases[] = {
      {"neither hold nor regard: the turn and the run only",
       false,
       0,
       {"0.00 primary turn_actor " + h + " 2 0 0", "0.00 primary run " + h + " 3,4 0.25"}},
      {"a hold lasts until the unit arrived; the camera follows first",
       true,
       hero->id(),
       {"0.00 primary touch_nodes", "0.00 primary regard " + h, "0.00 primary turn_actor " + h + " 2 0 0",
        "0.00 primary run " + h + " 3,4 0.25", "0.00 primary discard"}},
  };
  for (const move_case_t& c : cases) {
    SCOPED_TRACE(c.what);
    battle_test::present_bench_t b;
    act::run_orders(b.ui, {std::make_shared<act::move_t>(*hero, c.hold, c.regard, 0)});
    b.run_for(0.5);
    EXPECT_EQ(b.actors.timeline, c.expected);
  }
}

TEST_F(MovePresent, AStillUnitRunsInPlaceForHalfItsRun2MotionWithinItsBounds) {
  const auto enemy = unit_of(plain_kind, enemy_side, 0);
  const std::string e = std::to_string(enemy->id());
  struct still_case_t {
    const char* what;
    double run2;
    std::int32_t direction;
    lines_t expected;
  };
  // The length is half of RUN2, raised to 0.375 s, then capped at RUN2 itself. 0.5 gives 0.25,
  // raised to 0.375 and seen in the timeline at 0.40; 0.3 gives 0.15, raised to 0.375 and capped
  // to 0.3. The cap has to come last, or a short motion would be outrun. Direction -1 leaves out
  // the turn.
  const still_case_t cases[] = {
      {"RUN2 of 2.0 s: half of it",
       2.0,
       -1,
       {"0.00 primary discard", "0.00 primary motion " + e + " 8", "1.00 secondary discard"}},
      {"RUN2 of 0.5 s: at least 0.375 s",
       0.5,
       -1,
       {"0.00 primary discard", "0.00 primary motion " + e + " 8", "0.40 secondary discard"}},
      {"RUN2 of 0.3 s: never longer than the motion; turned first",
       0.3,
       6,
       {"0.00 primary turn_actor " + e + " 6 0 0", "0.00 primary discard", "0.00 primary motion " + e + " 8",
        "0.30 secondary discard"}},
      {"no RUN2 motion: the run in place ends at the start",
       0.0,
       -1,
       {"0.00 primary discard", "0.00 primary motion " + e + " 8", "0.00 secondary discard"}},
  };
  for (const still_case_t& c : cases) {
    SCOPED_TRACE(c.what);
    battle_test::present_bench_t b;
    // For 0.0 the entry is left out, so that case covers an absent motion, not one of zero length.
    if (c.run2 > 0.0) b.ui.motion_lengths["RUN2"] = c.run2;
    act::run_orders(b.ui, {act::new_still_t(enemy->id(), c.direction)});
    b.run_for(1.5);
    EXPECT_EQ(b.actors.timeline, c.expected);
    for (const auto& kept : b.actors.kept) EXPECT_TRUE(kept.expired());
  }
}

TEST_F(MovePresent, TheTurnsEndForgetsThePlayersLastStepOnlyWhenItResets) {
  battle_test::present_bench_t b;
  act::move_streak() = 1;
  act::run_orders(b.ui, {act::new_turnend_t(true, false)});
  EXPECT_EQ(act::move_streak(), 1);
  act::run_orders(b.ui, {act::new_turnend_t(false, true)});
  // Checked before run_for, so the reset has to happen while the orders are run, not when a
  // presentation plays.
  EXPECT_EQ(act::move_streak(), 0);
  b.run_for(0.1);
  EXPECT_TRUE(b.actors.timeline.empty());
}

TEST_F(MovePresent, ANewBattleForgetsThePlayersLastStepOfTheBattleBefore) {
  // The player stepped diagonally and the turn ended without its reset (a held turn) when the
  // battle ended: the next battle's first enemy step keeps the plain pace.
  const auto enemy = unit_of(plain_kind, enemy_side, 2);
  act::move_streak() = 1;
  const std::shared_ptr<system_t> next = make();
  EXPECT_EQ(act::move_streak(), 0);
  act::move_t step(*enemy, false, 0, 0);
  // This is 0.249975 s; had the streak of 1 survived, the step would have been matched to the
  // diagonal at about 0.3535 s.
  EXPECT_DOUBLE_EQ(step.seconds_per_cell(), 0.25 * 0.9999);
}

TEST_F(MovePresent, AStandaloneActionShowsTheUnitsMotionOnItselfAndTellsWhereItEnds) {
  const auto enemy = unit_of(plain_kind, enemy_side, 0);
  battle_test::present_bench_t b;
  act::position_t at;
  act::present_standalone_action(at, b.ui, 0x23000001, *enemy);
  ASSERT_TRUE(at);
  // A marker command behind the end shows that the presentation's chain reaches it.
  sorvane::driver::push(at, b.ui.erase_actor(0));
  b.run_for(5.0);
  // Finds a whole line anywhere in the timeline, so the presentation's other commands and their
  // order don't affect the checks.
  const auto has = [&b](const std::string& line) {
    return std::find(b.actors.timeline.begin(), b.actors.timeline.end(), line) != b.actors.timeline.end();
  };
  EXPECT_TRUE(has("0.00 primary passive " + std::to_string(enemy->id()) + " ATTACK0 1 0"));
  // The marker's time of 0.00 shows that the end of the chain doesn't wait for the motion to play
  // out.
  EXPECT_TRUE(has("0.00 primary erase_actor 0"));
}

}  // namespace
