// The sub-orders of an action playing on the battle's recording interface over a hand-stepped core:
// one table row per sub-order, executed on a stage with kinds 1 to 7 at 0.1, 0.05, 0.3, 0.5, 0.6, 0.8
// and 1.0 and figures whose DEAD motion lasts 0.6 s, compared as the timing log of the actors' double.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "battle/act/action.h"
#include "battle/act/aftermath_suborders.h"
#include "battle/act/detect_suborders.h"
#include "battle/act/stage.h"
#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"
#include "present_bench.h"
#include "timing_of.h"

namespace {

using namespace sorvane::battle;
using battle_test::present_bench_t;
using lines_t = std::vector<std::string>;

// An ordinary kind without the death bit, used for the player, the valet and most enemies alike;
// the side passed to unit_at tells them apart.
constexpr std::int32_t kind = 0x01000200;
// A kind whose DEAD motion plays out before its death command (byte 70 bit 0x04).
constexpr std::int32_t slow_kind = 0x01000201;
constexpr std::uint32_t player_side = 0x1, valet_side = 0x2, enemy_side = 0x100;

class SuborderSteps : public battle_test::battle_test_t {
 protected:
  // Member initialisers run before this body, so battle already exists when the two unit records
  // are added. The units themselves are built later, when a test calls unit_at.
  SuborderSteps() {
    add_unit(data_test::unit(kind, 2));
    add_unit(data_test::unit(slow_kind, 2).set<std::uint8_t>(70, 0x04));
  }

  // Builds an enemy_unit_t for any side, since the side travels in the make data. The cell is set
  // before the unit is inserted into the battle, and the caller shares ownership of the result.
  std::shared_ptr<unit::enemy_unit_t> unit_at(std::uint32_t side, int x, int z, std::int32_t race = kind) {
    auto e = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, race, side));
    e->x = x;
    e->z = z;
    battle->insert_unit(e);
    return e;
  }

  std::shared_ptr<system_t> battle = make();
};

// What one row executes: the sub-orders its maker appends to the action, played at the timing.
struct step_case_t {
  const char* what;
  std::function<void(act::action_t&)> make;
  lines_t expected;
  // Element i is the time of kind i + 1, so kind 3 is at 0.3, the hit (kind 4) at 0.5, kind 5 at
  // 0.6, kind 6 at 0.8 and kind 7 at 1.0. Rows that leave this out get these times.
  std::array<double, 7> kinds = {0.1, 0.05, 0.3, 0.5, 0.6, 0.8, 1.0};
};

// Executes the action's sub-orders in list order on a fresh bench and runs it for 2.5 s.
lines_t played(const act::action_t& action, const std::array<double, 7>& kinds) {
  // A new bench for each call starts with an empty timeline at time 0, so no row sees commands of
  // the row before. It is declared before the stage that uses its parts and so outlives it.
  present_bench_t b;
  const act::timing_t timing = battle_test::timing_of(kinds);
  act::stage_t stage(b.impl, sorvane::driver::push_into(b.impl.primary, nullptr));
  // All sub-orders are executed before time moves, so a line's place in the log comes from its
  // moment rather than from its place in the action's list.
  for (const auto& suborder : action.suborders()) suborder->execute(b.ui, stage, timing);
  // 2.5 s reaches past the latest command expected in these tables, the release at 2.10 after a
  // slow death.
  b.run_for(2.5);
  return b.actors.timeline;
}

TEST_F(SuborderSteps, EachSimpleSuborderPushesItsCommandsAtItsMoment) {
  const auto player = unit_at(player_side, 1, 1);
  const auto enemy = unit_at(enemy_side, 4, 4);
  const auto valet = unit_at(valet_side, 2, 2);
  const std::string p = std::to_string(player->id()), e = std::to_string(enemy->id()), v = std::to_string(valet->id());
  // Stands for an object that sub-orders watch. What counts is whether it still exists when they
  // play, so the test keeps it for the whole table; the number inside is never compared.
  const auto live = std::make_shared<int>(1);
  // A shake starts at its base time minus lead × length, not before 0. From kind 3, 0.3 - 0.5 ×
  // 1.0 = -0.2 becomes 0.00; from the hit, 0.5 - 0.25 × 0.4 gives 0.40. The expected text is the
  // recorder's line: time, timeline, command and arguments.
  const step_case_t cases[] = {
      {"a shake with lead 0.5 over 1.0 s starts 0.5 s before kind 3, at -0.2: at once",
       [](act::action_t& a) { a.push_owned(std::make_unique<act::shake_so>(1.5, 1.0, false, 0.5)); },
       {"0.00 secondary shake 1.5 1"}},
      {"a late shake with lead 0.25 over 0.4 s: 0.1 s before the hit",
       [](act::action_t& a) { a.push_owned(std::make_unique<act::shake_so>(2.0, 0.4, true, 0.25)); },
       {"0.40 secondary shake 2 0.4"}},
      {"a range effect 0.1 s after kind 7",
       [&](act::action_t& a) { a.push_singly(345, enemy->id(), enemy->area(), 0.1, true); },
       {"1.10 secondary range_effect_one 345 " + e}},
      {"a sound at kind 3, a late one at the hit",
       [](act::action_t& a) {
         // For sounds the last argument true means the later moment: false plays at kind 3, true
         // at the hit.
         a.push_sound("se010", 0.5f, false);
         a.push_sound_sc165(1.0f, true);
       },
       {"0.30 secondary play_se_text se010 0.5", "0.50 secondary play_se_text sc165 1"}},
      {"a footer at kind 7",
       [&](act::action_t& a) { a.push_footer(enemy->id(), "Slime"); },
       {"1.00 secondary footer " + e + " Slime"}},
      {"the scope at the hit", [&](act::action_t& a) { a.push_scope_so(2, live, true); }, {"0.50 secondary scope 2 1"}},
      {"markers: early at kind 3, else at the hit; the blind state at the hit",
       [&](act::action_t& a) {
         // Here true means the earlier moment, the reverse of the sounds above: the second call,
         // with two units, is logged at 0.30 and the first at 0.50.
         a.push_marker({enemy->id()}, false);
         a.push_marker({enemy->id(), valet->id()}, true);
         a.push_marker_blind(true);
       },
       {"0.30 secondary marker " + e + "," + v, "0.50 secondary marker " + e, "0.50 secondary marker_blind 1"}},
      {"a hug begins at kind 3",
       [&](act::action_t& a) { a.push_begin_hug(enemy->id(), valet->id(), true); },
       {"0.30 secondary begin_hug " + e + " " + v + " 1"}},
      {"a hug begins at 0 when kind 3 is negative",
       [&](act::action_t& a) { a.push_begin_hug(enemy->id(), valet->id(), false); },
       {"0.00 secondary begin_hug " + e + " " + v + " 0"},
       {0.1, 0.05, -0.2, 0.5, 0.6, 0.8, 1.0}},
      {"a hug ends on the main timeline: placed, turned, ended",
       [&](act::action_t& a) {
         // The three commands share 0.30, so their order is what the row checks: the actor is
         // placed and turned before the hug is ended.
         a.push_end_hug(enemy->id(), {6, 7}, 3);
       },
       {"0.30 primary locate_actor " + e + " 6,7", "0.30 primary turn_actor " + e + " 3 0 0",
        "0.30 primary end_hug " + e}},
      {"an actor erased at kind 3",
       [&](act::action_t& a) { a.push_erase_actor(enemy->id()); },
       {"0.30 secondary erase_actor " + e}},
      {"a new look on the main timeline with its footer text, another with its HP footer",
       [&](act::action_t& a) {
         // The name in the last argument picks the footer: Ghost gives a plain text footer, while
         // an empty name gives the HP footer with 5 of 9.
         a.push_modify_actor(enemy->id(), enemy->area(), 77, 1.5f, 1, 0, 4, {"Ghost", 5.0, 9.0, 1});
         a.push_modify_actor(valet->id(), valet->area(), 78, 0.5f, 0, 1, 2, {"", 5.0, 9.0, 1});
       },
       {"0.30 primary modify_actor " + e + " 77 1.5 1 4", "0.30 primary footer " + e + " Ghost",
        "0.30 primary modify_actor " + v + " 78 0.5 0 2", "0.30 primary footer_hp " + v + " 1 5 9"}},
      {"markers reset with the marker mode first",
       [&](act::action_t& a) {
         // The mode has to be set before the markers are reset; both fall on 0.30, so the order of
         // the lines is the proof.
         a.push_owned(std::make_unique<act::reset_marker_t>(std::set<gameid::UNIT_ID>{enemy->id()}, 3));
       },
       {"0.30 secondary set_marker_mode 3", "0.30 secondary reset_marker " + e}},
      {"a lit actor with its sound 0.1 s later; put out, no sound",
       [&](act::action_t& a) {
         // Both calls ask for a sound, but just the lighting one gets it, 0.1 s after kind 3, at
         // 0.40. Putting an actor out stays silent even with the sound asked for.
         a.push_ignite_actor(enemy->id(), true, true);
         a.push_ignite_actor(valet->id(), false, true);
       },
       {"0.30 secondary ignite_actor " + e + " 1 0", "0.30 secondary ignite_actor " + v + " 0 0",
        "0.40 secondary play_se sb050 1"}},
      {"a dash at kind 6 behind the camera: regard ended, camera on the cell, turned, placed",
       [&](act::action_t& a) {
         // The last argument adds the camera steps. With true, the regard ends and the camera goes
         // to the target cell before the actor is turned and placed; with false, just the turn and
         // the placing remain.
         a.push_dash_actor(enemy->id(), {5, 6}, 2, true);
         a.push_dash_actor(valet->id(), {3, 3}, 4, false);
       },
       {"0.80 secondary end_regard", "0.80 secondary camera_default 0 5,6", "0.80 secondary turn_actor " + e + " 2 0 0",
        "0.80 secondary locate_actor " + e + " 5,6", "0.80 secondary turn_actor " + v + " 4 0 0",
        "0.80 secondary locate_actor " + v + " 3,3"}},
      {"condition icons at the hit, late at kind 6",
       [&](act::action_t& a) {
         // 0x24000001 is logged in decimal as 603979777. An empty condition list leaves its field
         // blank, hence the two spaces after the valet's id. The last argument moves the command
         // from the hit to kind 6.
         a.push_actor_condition(enemy->id(), {0x24000001}, {}, false);
         a.push_actor_condition(valet->id(), {}, {}, true);
       },
       {"0.50 secondary actor_condition " + e + " 603979777 0", "0.80 secondary actor_condition " + v + "  0"}},
      {"an aura at the hit",
       [&](act::action_t& a) {
         a.push_change_aura(enemy->id(), {2, 1.5f}, true);
       },
       {"0.50 secondary change_aura " + e + " 2 1.5 1"}},
      {"the marker mode and the markers' refresh at kind 3",
       [](act::action_t& a) { a.push_update_marker(5); },
       {"0.30 secondary set_marker_mode 5", "0.30 secondary update_marker"}},
      {"the detection display's mode comes before the other commands of kind 3",
       [&](act::action_t& a) {
         // The detection sub-order is pushed last on purpose: its marker mode still comes out
         // before the alert of the same moment, which list order alone would not give. The footer,
         // pushed first, waits for kind 7.
         a.push_footer(enemy->id(), "late");
         a.push_show_alert(true);
         a.push_owned(std::make_unique<act::update_detect_so>(6));
       },
       {"0.30 secondary set_marker_mode 6", "0.30 secondary show_alert 1", "1.00 secondary footer " + e + " late"}},
      {"radar cells just before kind 5",
       [](act::action_t& a) {
         // The log line is pushed first, yet the radar cells come out ahead of it. Their lead on
         // kind 5 is too small for two decimals, so both lines read 0.60 and the order alone shows
         // it.
         a.push_show_log5_copy("five");
         a.push_touch_ladar({{1, 1}, {2, 1}});
       },
       {"0.60 secondary touch_radar 2", "0.60 secondary show_log 1 five -"}},
      {"a valet's cockpit gauge at the hit",
       [](act::action_t& a) { a.push_add_valet_cockpit(0x01000002, 3, 10.0, 20.0, 1, 4); },
       {"0.50 secondary add_valet_cockpit 16777218 3 1 4 0 10 20"}},
      {"DP and the valet turn at kind 7; valet 0 shows no turn",
       [](act::action_t& a) {
         // The record 0x01000002 is logged as 16777218. A record of 0 means no valet, so the third
         // call leaves no line.
         a.push_show_dp(4);
         a.push_show_valet_turn(0x01000002, 3, 9);
         a.push_show_valet_turn(0, 3, 9);
       },
       {"1.00 secondary change_dp 4 0", "1.00 secondary change_valet_turn 16777218 3 9"}},
      {"the alert and the loss at kind 3",
       [](act::action_t& a) {
         a.push_show_alert(false);
         a.push_show_loss(true);
       },
       {"0.30 secondary show_alert 0", "0.30 secondary show_loss 1 0"}},
      {"a marker hidden 0.1 s before kind 3 while its object lives; an expired object hides nothing",
       [&](act::action_t& a) {
         // The command is due at 0.3 - 0.1 = 0.20 and looks at the watched object. live still
         // exists then; the temporary given for the valet has no other owner and is gone once the
         // maker returns, so the valet's marker stays.
         a.push_hide_marker(enemy->id(), live);
         a.push_hide_marker(valet->id(), std::make_shared<int>(2));
       },
       {"0.20 secondary hide_marker " + e}},
      {"the valet gauges relaid out alone",
       [](act::action_t& a) { a.push_update_valet3(true); },
       {"1.00 secondary update_valet 1"}},
      {"a valet's turn gauge behind the relayout, the shown turn standing for the turn",
       [&](act::action_t& a) {
         // The turn 3 is passed along with a shown turn of 7, and the gauge is logged with 7 of 9.
         // The relayout comes first, at the same moment.
         a.push_owned(std::make_unique<act::update_valet_so>(valet->record_id(), 3, 9, 7, false));
       },
       {"1.00 secondary update_valet 0",
        "1.00 secondary change_valet_turn " + std::to_string(valet->record_id()) + " 7 9"}},
  };
  for (const step_case_t& c : cases) {
    SCOPED_TRACE(c.what);
    // A new action for each row keeps sub-orders from adding up, while the units are shared by the
    // whole table. The full log is compared, so an extra command fails the row just as a missing
    // one does.
    act::action_t action;
    c.make(action);
    EXPECT_EQ(played(action, c.kinds), c.expected);
  }
}

TEST_F(SuborderSteps, SuborderswithChainsOfTheirOwnPlayThemInOrder) {
  const auto player = unit_at(player_side, 1, 1);
  const auto enemy = unit_at(enemy_side, 4, 4);
  const auto valet = unit_at(valet_side, 2, 2);
  // Differs from enemy in its kind alone, which is what selects the delayed death in the rows
  // below.
  const auto slow = unit_at(enemy_side, 6, 6, slow_kind);
  const std::string p = std::to_string(player->id()), e = std::to_string(enemy->id()), v = std::to_string(valet->id());
  const std::string s = std::to_string(slow->id());
  const auto live = std::make_shared<int>(1);
  const step_case_t cases[] = {
      {"a dead-like end without animation: only the death command at kind 7",
       [&](act::action_t& a) {
         // Without animation there is no motion, no hold on the actor and no release, just the
         // death command. The last argument, true for an instant end, is the 1 at the end of the
         // logged line.
         a.push_owned(std::make_unique<act::dead_to_hide_like_so>(enemy->id(), kind, false, true));
       },
       {"1.00 secondary dead " + e + " 1"}},
      {"a dead-like end of a kind that plays its motion out: DEAD, then death 0.6 + 0.5 s later",
       [&](act::action_t& a) {
         // The death waits for the motion: kind 7 at 1.0, plus 0.6 s of DEAD, plus 0.5 s, gives
         // 2.10. The actor is held from the start of the motion, and the hold is released after
         // the death command.
         a.push_owned(std::make_unique<act::dead_to_hide_like_so>(slow->id(), slow_kind, true, false));
       },
       {"1.00 secondary motion " + s + " 4", "1.00 secondary hold_with_actor " + s, "2.10 secondary dead " + s + " 0",
        "2.10 secondary discard"}},
      {"a dead-like end of another kind: DEAD and the death command together; instant: no motion",
       [&](act::action_t& a) {
         // The first unit's kind lacks the bit, so motion and death share 1.00. The second has it,
         // but the instant flag skips the motion and with it the wait.
         a.push_owned(std::make_unique<act::dead_to_hide_like_so>(enemy->id(), kind, true, false));
         a.push_owned(std::make_unique<act::dead_to_hide_like_so>(slow->id(), slow_kind, true, true));
       },
       {"1.00 secondary motion " + e + " 4", "1.00 secondary hold_with_actor " + e, "1.00 secondary dead " + e + " 0",
        "1.00 secondary discard", "1.00 secondary dead " + s + " 1", "1.00 secondary discard"}},
      {"the player's HP at the start, a valet's and an enemy's at kind 7",
       [&](act::action_t& a) {
         // The last argument moves the player's change from kind 7 to the start. The player and
         // the valet get a gauge command of their own besides the footer, the enemy the footer
         // alone.
         a.push_show_hp(*player, 30, 40, 0, true);
         a.push_show_hp2(*valet, 20, 30, 1);
         a.push_show_hp2(*enemy, 10, 30, 0);
       },
       {"0.00 secondary change_pc_hp 30 40 0", "0.00 secondary footer_hp " + p + " 0 30 40",
        "1.00 secondary change_valet_hp " + v + " 20 30 0", "1.00 secondary footer_hp " + v + " 1 20 30",
        "1.00 secondary footer_hp " + e + " 0 10 30"}},
      {"the player's level-up with its effect; an enemy's only the footer",
       [&](act::action_t& a) {
         // Both calls carry the same numbers, so the side alone makes the difference: the player
         // gets level, HP, effect and footer, while the enemy gets just the footer, even with an
         // effect count of 1. The player's cell (1, 1) appears in the effect as the area 1 1 2 2.
         a.push_owned(
             std::make_unique<act::show_levelup_t>(player_side, player->id(), player->area(), 5, 30, 40, 0, 1, true));
         a.push_owned(
             std::make_unique<act::show_levelup_t>(enemy_side, enemy->id(), enemy->area(), 5, 30, 40, 0, 1, true));
       },
       {"1.00 secondary change_pc_level 5", "1.00 secondary change_pc_hp 30 40 0",
        "1.00 secondary levelup_effect 1 1 2 2 " + p + " 0 1", "1.00 secondary footer_hp " + p + " 0 30 40",
        "1.00 secondary footer_hp " + e + " 0 30 40"}},
      {"a valet's level-up without an effect count shows no effect",
       [&](act::action_t& a) {
         // The 0 before the last argument is the effect count, so no levelup_effect line appears,
         // while level, HP and footer are still shown.
         a.push_owned(
             std::make_unique<act::show_levelup_t>(valet_side, valet->id(), valet->area(), 3, 9, 12, 1, 0, false));
       },
       {"1.00 secondary change_valet_level " + v + " 3", "1.00 secondary change_valet_hp " + v + " 9 12 0",
        "1.00 secondary footer_hp " + v + " 1 9 12"}},
      {"the consumed points: only DP set pushes one command",
       [&](act::action_t& a) {
         // Fields that are not set push nothing, so dp alone gives one line at kind 1, 0.10. The
         // object has to be filled before the move, since shown is null afterwards.
         auto shown = act::new_show_consumed_t(a);
         shown->dp = 2;
         a.push_owned(std::move(shown));
       },
       {"0.10 secondary change_dp 2 0"}},
      {"all consumed points, and the speech a quarter second after kind 6",
       [&](act::action_t& a) {
         auto shown = act::new_show_consumed_t(a);
         shown->hp = 12;
         shown->max_hp = 40;
         shown->mp = 3;
         shown->max_mp = 5;
         shown->tp = 50;
         shown->max_tp = 100;
         // The speech has its own moment, kind 6 plus a quarter second: 0.8 + 0.25 = 1.05. The
         // point changes stay together at kind 1.
         shown->speech = std::make_shared<act::speech_list_t>(act::speech_list_t{{0x01000202, 0, 33}});
         a.push_owned(std::move(shown));
       },
       {"0.10 secondary change_pc_hp 12 40 0", "0.10 secondary change_mp 3 5", "0.10 secondary change_tp 0 50 100",
        "1.05 secondary speak_consumed 0"}},
      {"three units erased with an effect: effect, then erase, side by side behind the release",
       [&](act::action_t& a) {
         // The call with an effect plays at 0.50, where the release comes before the effect and
         // the erasing. The plain call needs no effect and runs at 0.30, in the order of its list:
         // the valet, then the player.
         a.push_erase_actors2(enemy->id(), live, true, 41);
         a.push_erase_actors({valet->id(), player->id()});
       },
       {"0.30 secondary erase_actor " + v, "0.30 secondary erase_actor " + p, "0.50 secondary discard",
        "0.50 secondary erase_actors_effect " + e + " 41", "0.50 secondary erase_actor " + e}},
      {"a hidden actor holds its token",
       [&](act::action_t& a) { a.push_hide_actor(enemy->id()); },
       {"0.30 secondary hold_with_actor " + e, "0.30 secondary hide_actor " + e + " 1 0 -1"}},
      {"shown and hidden actors skip the entries whose watch has gone",
       [&](act::action_t& a) {
         // Of the three entries just the enemy's survives: the valet's object dies at the end of
         // this statement, and the player's entry never had one. The empty watch is skipped like
         // an expired one.
         a.push_shows3({{enemy->id(), live}, {valet->id(), std::make_shared<int>(3)}, {player->id(), {}}}, true, false,
                       2);
         a.push_owned(
             std::make_unique<act::hides_so<7>>(std::vector<act::actor_entry_t>{{valet->id(), live}}, false, true, 1));
       },
       {"0.30 secondary show_actor " + e + " 1 0 2", "1.00 secondary hide_actor " + v + " 0 1 1"}},
      {"log lines at their kinds, a cancelled one not written; an object released at kind 6",
       [&](act::action_t& a) {
         // Cancelling does not take the command out of the timeline: the line for kind 7 is still
         // logged, marked cancel where the other log line has a dash. The released object at 0.80
         // falls between the two.
         a.push_show_log0_copy("start");
         a.push_show_log7_copy("end")->cancel = std::make_shared<bool>(true);
         a.push_discard_object6(std::make_shared<int>(4));
       },
       {"0.00 secondary show_log 1 start -", "0.80 secondary discard", "1.00 secondary show_log 1 end cancel"}},
  };
  for (const step_case_t& c : cases) {
    SCOPED_TRACE(c.what);
    act::action_t action;
    c.make(action);
    EXPECT_EQ(played(action, c.kinds), c.expected);
  }
}

TEST_F(SuborderSteps, EnteringUnitsShowByModeAndDroppedItemsFallBeside) {
  const auto enemy = unit_at(enemy_side, 4, 4);
  const std::string e = std::to_string(enemy->id());
  // Returns the maker for a row. It runs later, from the table's std::function, so mode and unit
  // are captured by value; references to the parameters would dangle by then.
  const auto added = [](std::int32_t mode, const std::shared_ptr<unit::unit_t>& unit) {
    return [mode, unit](act::action_t& a) {
      // 20 and 30 are the HP shown in the footer_hp lines. The empty condition list gives the
      // blank field in the actor_condition lines.
      a.push_owned(std::make_unique<act::add_actor_t>(unit, unit->id(), 20.0, 30.0, std::vector<std::int32_t>{},
                                                      act::mark_pairs{}, mode, 0, std::make_shared<int>(5)));
    };
  };
  const auto held_item = std::make_shared<sorvane::driver::dummy_t>();
  // Every mode starts at kind 3. Mode 2 shows its effect there and the actor's footer 0.2 s later,
  // at 0.50; mode 4 hides the actor for 1 s, so its release comes at 0.3 + 1.0 = 1.30.
  const step_case_t cases[] = {
      {"mode 1 falls in from 10 above from kind 3: offset, release, subside, then effect 41",
       added(1, enemy),
       {"0.30 secondary set_actor_height " + e + " 10", "0.30 secondary discard_list 1",
        "0.30 secondary subside " + e + " 1", "0.30 secondary range_effect_one 41 " + e,
        "0.30 secondary footer_hp " + e + " 0 20 30", "0.30 secondary actor_condition " + e + "  0"}},
      {"mode 2: effect 34 at kind 3, the actor 0.2 s later, at 0.5",
       added(2, enemy),
       {"0.30 secondary range_effect_one 34 " + e, "0.30 secondary discard_list 1",
        "0.50 secondary footer_hp " + e + " 0 20 30", "0.50 secondary actor_condition " + e + "  0"}},
      {"mode 4: hidden for a second",
       added(4, enemy),
       {"0.30 secondary discard_list 1", "0.30 secondary hide_actor " + e + " 1 0 -1",
        "0.30 secondary footer_hp " + e + " 0 20 30", "0.30 secondary actor_condition " + e + "  0",
        "1.30 secondary discard"}},
      {"a unit gone before the action plays: nothing, not even the footer",
       [&](act::action_t& a) {
         auto gone = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, kind, enemy_side));
         added(1, gone)(a);
         // The sub-order just pushed is an add_actor_t, which makes the cast valid. Once its hold
         // is dropped, the local gone is the last owner, and it ends with this maker, before
         // played runs; the sub-order then finds no unit and pushes nothing.
         static_cast<act::add_actor_t&>(*a.suborders().back()).unit_hold.reset();
       },
       {}},
      {"dropped items: lifted at the hit behind the release (an item's own node gone), down over a second",
       [&](act::action_t& a) {
         // The entry without a node is lifted to 1.5 and sinks over 1 s. The other entry has a
         // node that the test keeps alive, and no line appears for its id.
         a.push_drop_items({{enemy->id(), {}}, {enemy->id() + 1, held_item}}, std::make_shared<int>(6));
       },
       {"0.50 secondary discard", "0.50 secondary set_actor_height " + e + " 1.5",
        "0.50 secondary subside " + e + " 1"}},
  };
  for (const step_case_t& c : cases) {
    SCOPED_TRACE(c.what);
    act::action_t action;
    c.make(action);
    // An empty expected list is a real check here: the row with the vanished unit passes when not
    // a single command was logged.
    EXPECT_EQ(played(action, c.kinds), c.expected);
  }
}

}  // namespace
