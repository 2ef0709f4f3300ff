// The unit records showing their results on the battle's own interface over a hand-stepped core:
// one table of actions whose records are presented at a fixed timing, compared as the timing log of
// the actors' double (gauges recorded beside the footers, pop-ups, marks and speech).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "battle/act/action.h"
#include "battle/act/stage.h"
#include "battle/act/timing.h"
#include "battle/act/unit_records.h"
#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"
#include "present_bench.h"

namespace {

using namespace sorvane::battle;
using lines_t = std::vector<std::string>;
using sorvane::stratum::cell_rect_t;

// Presents the results of actions and compares what the actors' double logs, line by line and with
// its times. Each case fills in an action and its subject records and calls present, which queues
// gauge, footer, pop-up, mark and speech commands on the stage. The bench then steps its clock and
// the timeline is compared as a whole. The units are shared by the cases, while the bench, the
// action and the stage are made anew for each.
constexpr std::int32_t kind = 0x01000200;
constexpr std::int32_t muted_condition = 0x24000005;
constexpr std::uint32_t player_side = 0x1, valet_side = 0x2, enemy_side = 0x100;

using battle_test::present_bench_t;

std::shared_ptr<logic::stat_change_t> change(double before, double after, double maximum, double delta) {
  return std::make_shared<logic::stat_change_t>(logic::stat_change_t{before, after, maximum, delta, false, 0});
}

class UnitPresent : public battle_test::battle_test_t {
 protected:
  UnitPresent() { add_unit(data_test::unit(kind, 2)); }

  std::shared_ptr<unit::enemy_unit_t> unit_at(std::uint32_t side, int x, int z) {
    auto e = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, kind, side));
    // The position is set before the unit is inserted, so it enters the battle already standing on
    // its cell.
    e->x = x;
    e->z = z;
    battle->insert_unit(e);
    return e;
  }

  // Made before the constructor body adds the unit record; the units themselves are added later,
  // inside the test.
  std::shared_ptr<system_t> battle = make();
};

// What one case builds: the action (its user set by the case) and the records it presents.
struct present_case_t {
  const char* what;
  std::function<void(UnitPresent&, act::action_t&, present_bench_t&, act::stage_t&, const act::timing_t&)> build;
  // Must reach past the last expected line, since commands due later never get into the timeline.
  double run_for;
  lines_t expected;
};

TEST_F(UnitPresent, RecordsShowTheirResultsAtTheHitTime) {
  // kind 1 at 0.1, kind 3 at 0.2, kind 4 (the hit) at 0.3.
  const auto player = unit_at(player_side, 1, 1);
  const auto enemy = unit_at(enemy_side, 4, 4);
  const auto valet = unit_at(valet_side, 2, 2);
  const std::string p = std::to_string(player->id()), e = std::to_string(enemy->id()), v = std::to_string(valet->id());
  // The hit pop-up shows the gain less the drain. From 10 to 17 with 5 drained leaves 2 at the hit
  // and 5 later; from 10 to 15 leaves 0, so that pop-up is dropped. The amounts are captured by
  // value because the returned function outlives this call's parameters.
  const auto drained_user = [&](double after, double delta) {
    return [&, after, delta](UnitPresent&, act::action_t& action, present_bench_t& b, act::stage_t& stage,
                             const act::timing_t& timing) {
      action.user->hp_change = change(10, after, 40, delta);
      action.user->drained = 5.0;
      action.user->present(b.ui, stage, timing, action);
    };
  };
  const present_case_t cases[] = {
      {"a loss of 12: gauge, footer and pop-up together at the hit, what follows 0.4 s later",
       [&](UnitPresent&, act::action_t& action, present_bench_t& b, act::stage_t& stage, const act::timing_t&) {
         // The record is local and is gone before the clock runs, so the queued commands must
         // carry their own values. The same holds for the records in the other cases.
         act::subject_t target(*player);
         target.hp_change = change(30, 18, 40, -12);
         target.hit = 2;
         // present_result starts from this node and moves it on. The footer pushed afterwards
         // therefore comes at 0.3 + 0.4 = 0.70, not together with the hit.
         sorvane::Interface::node_ptr node = stage.parallel.wait_at(0.3);
         EXPECT_TRUE(target.present_result(b.ui, node, action, 0.0));
         sorvane::driver::push(node, b.ui.footer(player->id(), "next"));
       },
       0.8,
       {"0.30 secondary change_pc_hp 18 40 0", "0.30 secondary footer_hp " + p + " 0 18 40",
        "0.30 secondary hp_effect_between 1 1 2 2 1 1 2 2 " + p + " 0 -12", "0.70 secondary footer " + p + " next"}},
      {"a valet's loss updates the valet gauge, an enemy's only its footer",
       [&](UnitPresent&, act::action_t& action, present_bench_t& b, act::stage_t& stage, const act::timing_t& timing) {
         // Both records go onto the same stage and fall due at 0.30, so their lines follow the
         // order of the two present calls.
         act::subject_t hurt(*valet);
         hurt.hp_change = change(30, 25, 40, -5);
         act::subject_t other(*enemy);
         other.hp_change = change(30, 26, 40, -4);
         hurt.present(b.ui, stage, timing, action);
         other.present(b.ui, stage, timing, action);
       },
       0.5,
       {"0.30 secondary change_valet_hp " + v + " 25 40 0", "0.30 secondary footer_hp " + v + " 0 25 40",
        "0.30 secondary hp_effect_between 2 2 3 3 2 2 3 3 " + v + " 0 -5", "0.30 secondary footer_hp " + e + " 0 26 40",
        "0.30 secondary hp_effect_between 4 4 5 5 4 4 5 5 " + e + " 0 -4"}},
      {"a drain of 5 beside a gain of 5: only the drain, 0.4 s after the hit",
       drained_user(15, 5),
       0.8,
       {"0.30 secondary change_pc_hp 15 40 0", "0.30 secondary footer_hp " + p + " 0 15 40",
        "0.70 secondary hp_effect_between 1 1 2 2 1 1 2 2 " + p + " 0 5"}},
      {"a drain of 5 beside a gain of 7: +2 at the hit, +5 0.4 s later",
       drained_user(17, 7),
       0.8,
       {"0.30 secondary change_pc_hp 17 40 0", "0.30 secondary footer_hp " + p + " 0 17 40",
        "0.30 secondary hp_effect_between 1 1 2 2 1 1 2 2 " + p + " 0 2",
        "0.70 secondary hp_effect_between 1 1 2 2 1 1 2 2 " + p + " 0 5"}},
      {"a centred action shows at the acting unit's cells: before them with bit 0x40 of byte 79, else after",
       [&](UnitPresent&, act::action_t& action, present_bench_t& b, act::stage_t& stage, const act::timing_t& timing) {
         action.centred = true;
         action.user->cells_after = {7, 7, 8, 8};
         act::subject_t target(*enemy);
         target.hp_change = change(30, 29, 40, -1);
         target.present(b.ui, stage, timing, action);
         // The bit is set only after the first present, and that pop-up still comes at 7 7 8 8:
         // the cells are chosen when present is called, not when the command runs. The second call
         // uses the cells before the action, 1 1 2 2.
         action.skill_bytes[79] = 0x40;
         target.present(b.ui, stage, timing, action);
       },
       0.5,
       {"0.30 secondary footer_hp " + e + " 0 29 40", "0.30 secondary hp_effect_between 7 7 8 8 7 7 8 8 " + e + " 0 -1",
        "0.30 secondary footer_hp " + e + " 0 29 40",
        "0.30 secondary hp_effect_between 1 1 2 2 1 1 2 2 " + e + " 0 -1"}},
      {"bit 0x04 of byte 79: the result at kind 1, a crash at the hit plus its pile-up's delay",
       [&](UnitPresent&, act::action_t& action, present_bench_t& b, act::stage_t& stage, const act::timing_t& timing) {
         action.skill_bytes[79] = 0x04;
         act::subject_t target(*enemy);
         target.hp_change = change(30, 20, 40, -10);
         const auto pileup = act::make_pileup(*valet, 2, valet->area(), {3, 2, 5, 4}, 0);
         // The crash is timed by the hit at 0.3 plus this delay, which gives 0.50. The target's
         // own result moves forward to kind 1, at 0.10.
         pileup->delay = 0.2;
         pileup->crash = std::make_unique<act::crash_t>(*valet);
         // The crash reaches its delay through this handle, which does not keep the pile-up alive,
         // so the two pointing at each other make no ownership cycle.
         pileup->crash->pileup = pileup;
         pileup->crash->cells_from = valet->area();
         pileup->crash->cells_to = {3, 2, 5, 4};
         pileup->crash->before = 30;
         pileup->crash->after = 27;
         pileup->crash->maximum = 40;
         pileup->crash->delta = -3;
         target.next = pileup;
         target.present(b.ui, stage, timing, action);
       },
       0.6,
       {"0.10 secondary footer_hp " + e + " 0 20 40",
        "0.10 secondary hp_effect_between 4 4 5 5 4 4 5 5 " + e + " 0 -10",
        "0.50 secondary change_valet_hp " + v + " 27 40 0", "0.50 secondary footer_hp " + v + " 0 27 40",
        "0.50 secondary hp_effect_between 3 2 5 4 3 2 5 4 " + v + " 1 -3"}},
      {"a missed target of the other side: the mark at the hit, line 14 at kind 3",
       [&](UnitPresent&, act::action_t& action, present_bench_t& b, act::stage_t& stage, const act::timing_t& timing) {
         // With no stat change and no hit set, the record counts as missed: present returns false,
         // and the mark and the spoken line stand in for a result.
         act::subject_t target(*enemy);
         EXPECT_FALSE(target.present(b.ui, stage, timing, action));
       },
       0.5,
       {"0.20 secondary speak_subject " + std::to_string(kind) + " 0 14 0",
        "0.30 secondary subject_effect 4 4 5 5 " + e}},
      {"a muted missed target and one of the acting unit's side show only the mark",
       [&](UnitPresent&, act::action_t& action, present_bench_t& b, act::stage_t& stage, const act::timing_t& timing) {
         // This condition on the enemy takes away the spoken line but leaves the mark. The unit is
         // shared, so the loop below clears the table before each case.
         enemy->passive_table().emplace(0, sorvane::data::condition_entry_t{muted_condition, 0, {}, {}, 3.0});
         act::subject_t muted(*enemy);
         act::subject_t friendly(*valet);
         friendly.hit = 1;
         muted.present(b.ui, stage, timing, action);
         friendly.present(b.ui, stage, timing, action);
       },
       0.5,
       {"0.30 secondary subject_effect 4 4 5 5 " + e, "0.30 secondary subject_effect 2 2 3 3 " + v}},
      {"the acting unit's MP and TP use on a missed target count as shown: no mark",
       [&](UnitPresent&, act::action_t& action, present_bench_t& b, act::stage_t& stage, const act::timing_t& timing) {
         act::subject_t target(*player);
         // Two changes on one record both show at the hit, and they are enough for present to
         // return true although the target was not hit.
         act::add_mp(target, 5, 3, 5, -2);
         act::add_tp(target, 90, 80, 100, -10);
         EXPECT_TRUE(target.present(b.ui, stage, timing, action));
       },
       0.5,
       {"0.30 secondary change_mp 3 5", "0.30 secondary change_tp " + p + " 80 100"}},
      {"a DP change ends the presentation at once with true",
       [&](UnitPresent&, act::action_t& action, present_bench_t& b, act::stage_t& stage, const act::timing_t& timing) {
         act::subject_t target(*player);
         act::add_dp(target, 3, 2, 3, -1);
         EXPECT_TRUE(target.present(b.ui, stage, timing, action));
       },
       0.5,
       {"0.30 secondary change_dp 2 0"}},
      {"the target's own crash 0.05 s after the hit, one cell back when it did not move; another unit's at "
       "the hit, and a released pile-up's with no delay",
       [&](UnitPresent&, act::action_t& action, present_bench_t& b, act::stage_t& stage, const act::timing_t& timing) {
         act::subject_t target(*enemy);
         target.hit = 2;
         target.crash = std::make_unique<act::crash_t>(*enemy);
         // The unit did not move, so the pop-up needs a start of its own: direction 2 runs towards
         // larger x, and one cell back from 4 4 5 5 is 3 4 4 5. The time is 0.3 + 0.05 = 0.35.
         target.crash->cells_from = target.crash->cells_to = {4, 4, 5, 5};
         target.crash->direction = 2;
         target.crash->before = 30;
         target.crash->after = 28;
         target.crash->maximum = 40;
         target.crash->delta = -2;
         // A second pile-up, used only for its delay. Were it still alive, the valet's crash would
         // come at 0.3 + 0.3 = 0.60, past the end of this run.
         auto gone = act::make_pileup(*valet, 2, valet->area(), valet->area(), 0);
         target.next = act::make_pileup(*valet, 2, valet->area(), valet->area(), 0);
         target.next->crash = std::make_unique<act::crash_t>(*valet);
         target.next->crash->pileup = gone;
         gone->delay = 0.3;
         // Releases the only owner before present is called. The crash then finds no pile-up and
         // shows at the hit itself, at 0.30.
         gone.reset();
         target.next->crash->cells_from = {2, 2, 4, 4};
         target.next->crash->cells_to = {3, 2, 5, 4};
         target.next->crash->before = 30;
         target.next->crash->after = 1;
         target.next->crash->maximum = 40;
         target.next->crash->delta = -29;
         target.present(b.ui, stage, timing, action);
       },
       0.5,
       {"0.30 secondary change_valet_hp " + v + " 1 40 0", "0.30 secondary footer_hp " + v + " 0 1 40",
        "0.30 secondary hp_effect_between 3 2 5 4 3 2 5 4 " + v + " 1 -29",
        "0.35 secondary footer_hp " + e + " 0 28 40",
        "0.35 secondary hp_effect_between 3 4 4 5 4 4 5 5 " + e + " 1 -2"}},
  };
  for (const present_case_t& c : cases) {
    SCOPED_TRACE(c.what);
    // A new bench gives each case an empty timeline and a clock that starts at zero.
    present_bench_t b;
    player->passive_table().clear();
    enemy->passive_table().clear();
    act::action_t action;
    // The acting unit is always the player, so the valet counts as its own side and the enemy as
    // the other.
    action.user.emplace(*player, 0, 0);
    const act::timing_t timing(0.1, 0.2, 0.3, 0.8, 0.0);
    act::stage_t stage(b.impl, sorvane::driver::push_into(b.impl.primary, nullptr));
    // Building only queues the commands; they are logged while the bench runs, so a case's
    // expected times count from the start of the run below.
    c.build(*this, action, b, stage, timing);
    b.run_for(c.run_for);
    // Compares the whole list, so an extra line, a missing one or a swap of two lines at the same
    // time fails the case.
    EXPECT_EQ(b.actors.timeline, c.expected);
  }
}

}  // namespace
