// Movement bookkeeping and the player's view: the exits units remember, the history and scope token
// of the player, the standing aura, the hide tokens of the view rule and the flush into an action.
#include <gtest/gtest.h>

#include "ai_fixture.h"
#include "app/settings/main_settings.h"
#include "battle/act/action.h"
#include "battle/act/bound_orders.h"
#include "battle/logic/movement_bookkeeping.h"
#include "battle/logic/view_state.h"
#include "battle/system/system.h"
#include "battle/turn/moved_units.h"
#include "battle/unit/lower.h"
#include "data/items_fixture.h"

namespace {

using namespace sorvane::battle;
using logic::scoped_t;
using logic::sight_t;
using sorvane::horizontal_t;

constexpr std::int32_t guard_race = 0x01000301;  // passive 79: the standing aura on a guard
constexpr std::int32_t guard_object = 1014;

// Width 10. Room 0 (x 1..3) has the exits (4, 1), (4, 3) and (2, 4); room 1 (x 6..8) the exit (5, 1).
// "##########"
// "#111..222#"
// "#111##222#"
// "#111.#222#"
// "##.#######"
class PlayerView : public battle_test::ai_test_t {
 protected:
  PlayerView() {
    add_unit(data_test::unit(guard_race, 2).set<float>(44, 30.0f));
    add_unit(data_test::unit(guard_object, 12));
    put_passives({data_test::passive(guard_race, 1, 79)});
    floor({"##########", "#111..222#", "#111##222#", "#111.#222#", "##.#######", "##########"},
          {{{4, 1}, {4, 3}, {2, 4}}, {{5, 1}}});
    saved_exclamation_ = values().Get("BtlExclamation");
  }
  ~PlayerView() override { values().Set("BtlExclamation", saved_exclamation_); }

  static sorvane::settings::MainSettings& values() { return sorvane::settings::MainSettingValues(); }
  static std::int32_t at(int x, int y) { return x + y * 10; }
  // A floor object of the record on the cell.
  std::shared_ptr<unit::lower_t> lower(horizontal_t<int> cell, std::int32_t record_id = 0) {
    auto made = std::make_shared<unit::lower_t>(battle.get(), battle->next_object_id(),
                                                sorvane::data::find_unit_record(record_id), cell.x, cell.y);
    battle->lowers.add(made);
    return made;
  }
  // Moves the player and runs its bookkeeping with a normal sight of 2.
  void player_step(unit::unit_t& player, horizontal_t<int> to) {
    const std::int32_t from = at(player.x, player.z);
    player.x = to.x;
    player.z = to.y;
    logic::note_player_move(player, at(to.x, to.y), from, {2, false}, [](bool) {});
  }

  std::uint32_t saved_exclamation_ = 1;
};

TEST_F(PlayerView, LastExitIsTheExitCellSteppedOntoFromItsRoom) {
  struct case_t {
    horizontal_t<int> from, to;
    std::int32_t last_exit;
  };
  const case_t cases[] = {
      {{3, 1}, {4, 1}, at(4, 1)},  // out of room 0 onto its exit
      {{6, 1}, {5, 1}, at(5, 1)},  // out of room 1 onto its exit
      {{4, 1}, {3, 1}, 77},        // from the corridor into the room: kept
      {{5, 1}, {4, 1}, 77},        // corridor to corridor: kept
      {{2, 1}, {3, 1}, 77},        // inside the room: kept
      {{4, 1}, {4, 1}, 77},        // no move
  };
  for (const case_t& c : cases) {
    const auto hero = put_player(c.from);
    logic::pc_of(*hero).last_exit = 77;
    player_step(*hero, c.to);
    EXPECT_EQ(logic::pc_of(*hero).last_exit, c.last_exit) << c.from.x << "," << c.from.y;
    battle->units.erase(hero->id());
  }
}

TEST_F(PlayerView, EnemiesOfTheRoomLeftRememberItsOtherExitsAtMostFive) {
  const auto hero = put_player({3, 1});
  const auto inside = put_enemy({1, 2});
  const auto other_room = put_enemy({7, 2});
  const auto corridor = put_enemy({5, 2 - 1});
  const auto valet = put_valets({{2, 2}}).front();
  logic::ai_of(*inside).recent_exits = {91, 92, 93, 94};
  player_step(*hero, {4, 1});
  // Every exit but the one taken, in the floor's order (most recent first), the oldest dropped.
  EXPECT_EQ(logic::ai_of(*inside).recent_exits, (std::deque<std::int32_t>{at(2, 4), at(4, 3), 91, 92, 93}));
  EXPECT_TRUE(logic::ai_of(*other_room).recent_exits.empty());
  EXPECT_TRUE(logic::ai_of(*corridor).recent_exits.empty());
  EXPECT_TRUE(logic::ai_of(*valet).recent_exits.empty());

  // A unit remembers the exit it entered a room by; one entering from inside the room does not.
  struct case_t {
    horizontal_t<int> from, to;
    std::deque<std::int32_t> exits;
  };
  const case_t cases[] = {
      {{4, 1}, {3, 1}, {at(4, 1)}},
      {{5, 1}, {6, 1}, {at(5, 1)}},
      {{3, 1}, {4, 1}, {}},  // leaving
      {{2, 1}, {3, 1}, {}},  // inside
  };
  for (const case_t& c : cases) {
    const auto walker = put_enemy(c.to);
    logic::note_npc_move(
        *walker, at(c.to.x, c.to.y), at(c.from.x, c.from.y), false, [](scoped_t&&) {}, [](bool) {});
    EXPECT_EQ(logic::ai_of(*walker).recent_exits, c.exits) << c.from.x << "," << c.from.y;
  }
}

TEST_F(PlayerView, HistoryResetComparesWithTheTurnCounter) {
  const auto hero = put_player({2, 1});
  logic::pc_t& pc = logic::pc_of(*hero);
  battle->step = 9;
  battle->turn = 6;
  pc.history = {at(1, 1)};
  pc.history_reset_turn = 6;  // marked by the effect with the turn counter
  player_step(*hero, {3, 1});
  EXPECT_EQ(pc.history, (std::deque<std::int32_t>{at(3, 1)}));
  EXPECT_EQ(pc.history_reset_turn, -1);
  EXPECT_EQ(pc.history_start_turn, 6);
  pc.history_reset_turn = 9;  // the step counter's value does not reset it
  player_step(*hero, {2, 1});
  EXPECT_EQ(pc.history, (std::deque<std::int32_t>{at(2, 1), at(3, 1)}));
  EXPECT_TRUE(pc.turn_mark);
}

TEST_F(PlayerView, FirstViewInACorridorMakesTheScopeToken) {
  const auto hero = put_player({5, 1});
  const auto far = put_enemy({8, 3});
  const auto close = put_enemy({6, 1});
  const std::uint64_t serial = action_serial();
  const act::order_list orders = logic::first_view(*hero);
  EXPECT_EQ(action_serial(), serial + 1);
  const logic::pc_t& pc = logic::pc_of(*hero);
  ASSERT_NE(pc.actor, nullptr);
  const std::int32_t distance = hero->move_rate().rate;
  EXPECT_EQ(*std::static_pointer_cast<std::uint32_t>(pc.actor), static_cast<std::uint32_t>(distance));
  int scopes = 0;
  for (const auto& order : orders) {
    if (const auto* scope = dynamic_cast<const act::scope_t*>(order.get())) {
      ++scopes;
      EXPECT_TRUE(scope->immediate);
      EXPECT_EQ(scope->kind, distance);
      EXPECT_EQ(scope->watch.lock(), pc.actor);
    }
  }
  EXPECT_EQ(scopes, 1);
  // The far enemy is hidden; the near one is shown and marked.
  EXPECT_NE(far->attachment, nullptr);
  EXPECT_EQ(close->attachment, nullptr);
  EXPECT_EQ(pc.marker.marked, (std::set<std::int32_t>{close->id()}));
  EXPECT_EQ(pc.marker.blind_mode, 2);
  // The history got -1 first, which the player's cell then replaced.
  EXPECT_EQ(pc.history, (std::deque<std::int32_t>{at(5, 1)}));
}

TEST_F(PlayerView, ANewSightDistanceReleasesTheTokenAndMakesANewOne) {
  const auto hero = put_player({5, 1});
  put_enemy({3, 3});
  struct step_t {
    sight_t sight;
    bool scope_made;
    bool released_old;
  };
  const step_t steps[] = {
      {{3, false}, true, false},   // the first radius view
      {{3, false}, false, false},  // the same sight keeps the token
      {{5, false}, true, true},    // another distance: released and made anew
      {{5, true}, false, false},   // erratic with the same distance keeps it
  };
  std::shared_ptr<void> before;
  for (const step_t& s : steps) {
    int scopes = 0;
    std::vector<std::shared_ptr<void>> released;
    logic::refresh_view(
        *hero, at(5, 1), s.sight, false, false,
        [&](unit::unit_t&, std::int32_t distance, const std::shared_ptr<std::uint32_t>& token, bool) {
          ++scopes;
          EXPECT_EQ(*token, static_cast<std::uint32_t>(distance));
        },
        [&](scoped_t&& record) { released = record.objects; });
    EXPECT_EQ(scopes, s.scope_made ? 1 : 0) << s.sight.distance;
    EXPECT_EQ(!released.empty() && released.front() == before, s.released_old) << s.sight.distance;
    const std::shared_ptr<void> now = logic::pc_of(*hero).actor;
    EXPECT_EQ(*std::static_pointer_cast<std::uint32_t>(now), static_cast<std::uint32_t>(s.sight.distance));
    before = now;
  }
  // Back in a room with a normal sight the token goes and the whole room is looked at.
  hero->x = 2;
  bool passed = false;
  logic::refresh_view(
      *hero, at(2, 1), {5, false}, false, false, [](unit::unit_t&, std::int32_t, const auto&, bool) {},
      [&](scoped_t&& record) {
        ASSERT_EQ(record.objects.size(), 1u);
        EXPECT_EQ(record.objects.front(), before);
        passed = record.dirty;
      });
  EXPECT_TRUE(passed);
  EXPECT_EQ(logic::pc_of(*hero).actor, nullptr);
}

TEST_F(PlayerView, AMoveInsideARoomExaminesNothingWithoutEnteringOrForce) {
  const auto hero = put_player({2, 1});
  const auto foe = put_enemy({3, 3});
  for (const bool force : {false, true}) {
    bool empty = false;
    logic::refresh_view(
        *hero, at(2, 1), {2, false}, false, force, [](unit::unit_t&, std::int32_t, const auto&, bool) {},
        [&](scoped_t&& record) { empty = !record.dirty && record.marked.empty() && record.hides.empty(); });
    EXPECT_EQ(empty, !force);
  }
  EXPECT_EQ(logic::pc_of(*hero).marker.marked, std::set<std::int32_t>{});
  EXPECT_EQ(foe->attachment, nullptr);
}

TEST_F(PlayerView, AMovedUnitIsLookedAtByTheScopeOrWhenItCrossesThePlayersRoom) {
  struct case_t {
    horizontal_t<int> player, from, to;
    bool scoped;        // the player holds a scope token of distance 2
    bool looked_at;     // the consumer got a record
    bool marked;        // the unit was seen
    std::uint8_t kind;  // the record's mark kind
  };
  const case_t cases[] = {
      {{5, 1}, {8, 3}, {6, 2}, true, true, true, 0},     // near the scope
      {{5, 1}, {6, 2}, {8, 3}, true, true, false, 0},    // out of it
      {{2, 1}, {4, 1}, {3, 1}, false, true, true, 1},    // entered the player's room
      {{1, 1}, {3, 3}, {4, 3}, false, true, false, 1},   // left it, out of sight
      {{2, 1}, {2, 3}, {3, 3}, false, false, false, 0},  // moved inside it
      {{2, 1}, {3, 3}, {3, 3}, false, true, true, 1},    // stayed: looked at again
      {{2, 1}, {7, 1}, {8, 1}, false, false, false, 0},  // inside another room
      {{5, 1}, {7, 1}, {8, 1}, false, false, false, 0},  // the player in a corridor without a scope
  };
  for (const case_t& c : cases) {
    const auto hero = put_player(c.player);
    logic::pc_of(*hero).actor = c.scoped ? std::make_shared<std::uint32_t>(2) : nullptr;
    const auto walker = put_enemy(c.to);
    bool looked_at = false;
    logic::note_npc_move(
        *walker, at(c.to.x, c.to.y), at(c.from.x, c.from.y), true,
        [&](scoped_t&& record) {
          looked_at = true;
          EXPECT_EQ(record.marked.count(walker->id()) != 0, c.marked) << c.to.x << "," << c.to.y;
          EXPECT_EQ(record.mark_kind, c.kind);
          EXPECT_EQ(record.state, &logic::pc_of(*hero).marker);
        },
        [](bool) {});
    EXPECT_EQ(looked_at, c.looked_at) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    battle->units.erase(hero->id());
    battle->units.erase(walker->id());
  }
}

TEST_F(PlayerView, StandingAuraFollowsPassive79OnAGuard) {
  struct case_t {
    bool guard_unit, on_guard;
    std::int32_t state_before;
    std::vector<bool> calls;
    std::int32_t state_after;
  };
  const case_t cases[] = {
      {false, false, 0, {}, 0},        // never had it: nothing
      {false, false, -1, {}, -1},      // off already
      {false, false, 1, {false}, -1},  // lost the passive while on
      {true, true, 0, {true}, 1},      // on a guard
      {true, true, 1, {}, 1},          // still on it
      {true, false, 1, {false}, -1},   // stepped off
      {true, false, 0, {false}, -1},   // first look off a guard
  };
  const auto guard = lower({2, 2}, guard_object);
  for (const case_t& c : cases) {
    const auto u = put_enemy(c.on_guard ? horizontal_t<int>{2, 2} : horizontal_t<int>{1, 1},
                             c.guard_unit ? guard_race : battle_test::ai_foe);
    logic::log_t& record = logic::log_of(*u);
    record.aura_state = c.state_before;
    std::vector<bool> calls;
    const bool changed = logic::standing_aura(*u, record, [&](bool on) { calls.push_back(on); });
    EXPECT_EQ(calls, c.calls) << c.guard_unit << c.on_guard << c.state_before;
    EXPECT_EQ(changed, !c.calls.empty());
    EXPECT_EQ(record.aura_state, c.state_after);
    battle->units.erase(u->id());
  }
}

TEST_F(PlayerView, TheRulesRecordStepTakesThePlayersRecordOrTheAiRecord) {
  const auto hero = put_player({1, 1});
  const auto foe = put_enemy({2, 2}, guard_race);
  const auto guard = lower({2, 2}, guard_object);
  logic::pc_of(*hero).aura_state = 1;  // lost its passive while on
  std::vector<bool> calls;
  const auto note = [&calls](bool on) { calls.push_back(on); };
  EXPECT_TRUE(logic::with_rules_record(*hero, note));
  EXPECT_EQ(logic::pc_of(*hero).aura_state, -1);
  EXPECT_TRUE(logic::with_rules_record(*foe, note));
  EXPECT_EQ(logic::ai_of(*foe).aura_state, 1);
  EXPECT_FALSE(logic::with_rules_record(*foe, note)) << "no change, no call";
  EXPECT_EQ(calls, (std::vector<bool>{false, true}));
  const act::order_list orders = logic::standing_aura_orders(*hero);
  EXPECT_TRUE(orders.empty());
}

// An item use or a spawn refreshes the player's markers outside a turn and the standing aura with
// them: a player that lost passive 79 while its aura was on drops the aura.
TEST_F(PlayerView, ThePlayersMarkersRefreshedOutsideATurnRefreshItsStandingAura) {
  battle->refresh_player_markers();  // no player: nothing
  const auto hero = put_player({2, 2});
  const auto guard = lower({2, 2}, guard_object);
  logic::pc_of(*hero).aura_state = 1;
  battle->refresh_player_markers();
  EXPECT_EQ(logic::pc_of(*hero).aura_state, -1);
}

TEST_F(PlayerView, PlayMovesNeverProvokeLogMovesOfThePartyDo) {
  const auto hero = put_player({2, 1});
  const auto foe = put_enemy({7, 2});
  const auto valet = put_valets({{3, 2}}).front();
  act::order_list orders;
  logic::player_moved_play(orders, *hero, at(2, 1), at(1, 1), false, true);
  logic::npc_moved_play(orders, *valet, at(3, 3), true);
  EXPECT_FALSE(logic::ai_of(*foe).provoked);
  act::action_t action;
  logic::npc_moved_log(action, *foe, at(7, 1));  // an enemy's move provokes nobody
  EXPECT_FALSE(logic::ai_of(*foe).provoked);
  logic::player_moved_log(action, *hero, at(2, 1), at(2, 1));  // no move either
  EXPECT_FALSE(logic::ai_of(*foe).provoked);
  logic::npc_moved_log(action, *valet, at(3, 3));
  EXPECT_TRUE(logic::ai_of(*foe).provoked);
  logic::ai_of(*foe).provoked = false;
  logic::player_moved_log(action, *hero, at(2, 1), at(1, 1));
  EXPECT_TRUE(logic::ai_of(*foe).provoked);
}

TEST_F(PlayerView, ObjectsAreNotHiddenOrReleasedTwice) {
  const auto hero = put_player({2, 1});
  const auto thing = lower({7, 1});
  logic::marker_state_t shown;
  scoped_t record(shown);
  logic::set_view_state(record, *thing, false, false);
  const std::shared_ptr<void> token = thing->attachment;
  ASSERT_NE(token, nullptr);
  logic::set_view_state(record, *thing, false, false);
  EXPECT_EQ(thing->attachment, token);
  ASSERT_EQ(record.hides.size(), 1u);
  EXPECT_EQ(record.hides.front().unit, thing->id());
  EXPECT_EQ(record.hides.front().watch.lock(), token);
  logic::set_view_state(record, *thing, true, true);
  logic::set_view_state(record, *thing, true, true);
  EXPECT_EQ(thing->attachment, nullptr);
  ASSERT_EQ(record.objects.size(), 1u);
  EXPECT_EQ(record.objects.front(), token);
  EXPECT_EQ(record.marked, std::set<std::int32_t>{thing->id()});
  EXPECT_TRUE(record.dirty);
}

TEST_F(PlayerView, WithAKnownRoomEveryObjectIsShownAndOnlyTheSeenAreMarked) {
  const auto hero = put_player({2, 1});
  const auto same_room = put_enemy({3, 3});
  const auto far = put_enemy({7, 3});
  const auto listed = lower({8, 1});
  const auto hidden_first = lower({6, 3});
  hidden_first->attachment = std::make_shared<int>(0);
  logic::pc_t& pc = logic::pc_of(*hero);
  pc.pending_seen_ids = std::make_unique<logic::seen_ids_t>(logic::seen_ids_t{listed->id()});
  scoped_t record(pc.marker);
  logic::view_by_room(record, *battle, *hero, 2, pc.pending_seen_ids, 0);
  EXPECT_EQ(pc.pending_seen_ids, nullptr);
  EXPECT_EQ(record.marked, (std::set<std::int32_t>{same_room->id(), listed->id()}));
  EXPECT_TRUE(record.hides.empty());
  EXPECT_EQ(record.objects.size(), 1u);
  EXPECT_EQ(far->attachment, nullptr);
  EXPECT_EQ(hidden_first->attachment, nullptr);
}

TEST_F(PlayerView, EnemiesFoundAgainMakeNoSightTokenNewOnesShareOne) {
  const auto hero = put_player({2, 1});
  const auto lost_before = put_enemy({7, 1});
  const auto new_a = put_enemy({7, 2});
  const auto new_b = put_enemy({7, 3});
  for (const int on : {1, 0}) {
    values().Set("BtlExclamation", static_cast<std::uint32_t>(on));
    battle->seen = {};
    logic::marker_state_t shown;
    scoped_t hide(shown);
    logic::set_view_state(hide, *lost_before, false, false);
    EXPECT_EQ(battle->seen.lost.count(lost_before->id()), static_cast<std::size_t>(on));
    new_a->attachment = std::make_shared<int>(0);
    new_b->attachment = std::make_shared<int>(0);
    scoped_t show(shown);
    for (const auto& u : {lost_before, new_a, new_b}) logic::set_view_state(show, *u, true, true);
    // Three hide tokens let go, and with the setting on one sight token shared by the two new enemies.
    ASSERT_EQ(show.objects.size(), on != 0 ? 5u : 3u);
    if (on != 0) {
      EXPECT_EQ(show.objects[2], show.objects[4]);
      EXPECT_EQ(battle->seen.token.lock(), show.objects[2]);
      EXPECT_EQ(battle->seen.found, (std::set<std::int32_t>{new_a->id(), new_b->id()}));
    } else {
      EXPECT_TRUE(battle->seen.found.empty());
    }
    EXPECT_TRUE(battle->seen.lost.empty());
  }
}

TEST_F(PlayerView, AFlushSendsItsMarksOnceAndNothingWhenNothingChanged) {
  const auto hero = put_player({2, 1});
  const auto thing = lower({7, 1});
  logic::marker_state_t shown;
  scoped_t record(shown);
  logic::set_view_state(record, *thing, false, false);
  logic::set_view_state(record, *hero, true, true);
  act::action_t action;
  logic::flush_view(action, record, true, 1, false);
  EXPECT_EQ(action.describe(), "hides<5> " + std::to_string(thing->id()) + "\nmarker_blind 1\nmarker " +
                                   std::to_string(hero->id()) + "\n");
  EXPECT_EQ(shown.marked, std::set<std::int32_t>{hero->id()});  // what was sent is kept
  EXPECT_EQ(shown.blind_mode, 1);

  // The same marks again from an update of the object, unforced: nothing; forced: sent again; a
  // second flush of the record: nothing.
  act::action_t again;
  logic::set_view_state(record, *hero, true, true);
  logic::flush_view(again, record, false, 1, false);
  EXPECT_EQ(again.describe(), "");
  logic::set_view_state(record, *hero, true, true);
  logic::flush_view(again, record, false, 1, true);
  logic::flush_view(again, record, false, 1, true);
  EXPECT_EQ(again.describe(), "marker " + std::to_string(hero->id()) + "\n");

  // An update that saw nothing clears the markers.
  act::action_t cleared;
  logic::set_view_state(record, *thing, true, false);
  logic::flush_view(cleared, record, false, 1, false);
  EXPECT_EQ(cleared.describe(), "discard_objects<4> 1\nmarker\n");
  EXPECT_TRUE(shown.marked.empty());
}

// The movement presentation steps every other unit first and the player after them; when only others
// moved, the player's view is looked at now (value 1) or left to the turn (-1).
TEST_F(PlayerView, TheMovementPresentationStepsThePlayerLastAndLooksAtTheViewNowOrLater) {
  struct case_t {
    bool player_moved, log;
    int value, result;
    bool viewed;  // the corridor view made the player's scope token
  };
  const case_t cases[] = {
      {false, false, 1, 0, true},  {false, false, 0, -1, false}, {false, true, 1, 0, true},
      {false, true, 0, -1, false}, {true, false, 0, 1, true},    {true, true, 0, 1, true},
  };
  const auto guard = lower({2, 2}, guard_object);
  for (const case_t& c : cases) {
    const auto hero = put_player({5, 1});  // the older unit: first in id order
    const auto foe = put_enemy({2, 2}, guard_race);
    logic::moved_map_t moved;
    moved.units.emplace(foe->id(), logic::moved_unit_t{foe, at(1, 1)});
    if (c.player_moved) moved.units.emplace(hero->id(), logic::moved_unit_t{hero, at(4, 1)});
    act::order_list orders;
    act::action_t action;
    const int result =
        c.log ? logic::present_moves_log(action, moved, c.value) : logic::present_moves_play(orders, moved, c.value);
    EXPECT_EQ(result, c.result) << c.player_moved << c.log << c.value;
    EXPECT_EQ(logic::pc_of(*hero).actor != nullptr, c.viewed) << c.player_moved << c.log << c.value;
    if (c.player_moved && !c.log) {
      // The guard's standing aura comes before the player's scope.
      const auto first = [&orders](auto is) {
        const auto it = std::find_if(orders.begin(), orders.end(), [&is](const auto& o) { return is(o.get()); });
        return it - orders.begin();
      };
      const auto aura = first([](const act::order_t* o) { return dynamic_cast<const act::change_aura_t*>(o); });
      const auto scope = first([](const act::order_t* o) { return dynamic_cast<const act::scope_t*>(o); });
      ASSERT_LT(scope, static_cast<std::ptrdiff_t>(orders.size()));
      EXPECT_LT(aura, scope);
    }
    battle->units.erase(hero->id());
    battle->units.erase(foe->id());
  }
}

}  // namespace
