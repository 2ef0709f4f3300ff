// The sample battle saved and brought back: the sample's battle script starts a battle on its random
// floor, three turns run through the scene's turn handlers and play out, a waystone is put beside the
// player (its marker, once seen, is remembered) and a hidden trap laid near it, the game data is
// saved, and the save is loaded (the load's reset lets go of the running battle); the battle
// script's restore path then brings back the same units on the same cells with the same HP and
// their actors, the valets' party numbers, the floor objects with their figures (the hidden trap
// still unseen), the seed words and the random streams, the turn counters and the seen markers,
// with no error logged. The clock is fixed, so the run repeats. A reset of the game data lets go of
// a running battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <tuple>
#include <vector>

#include "battle/interface/actor.h"
#include "battle/puppet/puppet.h"
#include "battle/scene/main.h"
#include "battle/system/cell_choice.h"
#include "battle/system/unit_spawn.h"
#include "battle/unit/lower.h"
#include "battle/unit/valet_unit.h"
#include "core/scene/inputter.h"
#include "data/state/game_state.h"
#include "sample_battle_fixture.h"

namespace {

using sorvane::battle::system_t;

// A unit as the save must keep it; ids are left out, as a load numbers the units anew.
using unit_state_t = std::tuple<std::int32_t, int, int, int, double>;    // record, x, z, facing, HP
using lower_state_t = std::tuple<std::int32_t, int, int>;                // record, x, z
using valet_state_t = std::pair<std::int32_t, std::int32_t>;             // valet id, party number
using lower_figure_t = std::tuple<std::int32_t, int, int, int, double>;  // record, x, z, marker kind, alpha

// A race that takes no turns; its marker is of a kind the battle remembers once seen.
constexpr std::int32_t waystone = 0x01000107;
// A trap that lies hidden until found.
constexpr std::int32_t hidden_trap = 0x01000301;

struct battle_snapshot_t {
  std::vector<unit_state_t> units;
  std::vector<lower_state_t> lowers;
  std::vector<unit_state_t> seen;  // the units whose markers have been seen
  std::vector<valet_state_t> valets;
  std::vector<unit_state_t> figures;          // the units with an actor on the field
  std::vector<lower_figure_t> lower_figures;  // the floor objects' actors: where, of what kind, how seen
  sorvane::battle::seed_words_t seeds{};
  std::array<std::uint64_t, 6> streams{};
  std::int32_t turn = 0;
  std::int32_t step = 0;
  bool operator==(const battle_snapshot_t&) const = default;
};

unit_state_t state_of(const sorvane::battle::unit::unit_t& unit) {
  return {unit.record().id(), unit.x, unit.z, unit.dir, unit.hp()};
}

class SampleBattleSave : public battle_test::sample_battle_test_t {
 protected:
  void SetUp() override {
    sample_battle_test_t::SetUp();
    load_sample_script("battle");
  }

  battle_snapshot_t snapshot() {
    system_t& b = *battle();
    battle_snapshot_t s;
    for (const auto& [id, unit] : b.units)
      if (unit) s.units.push_back(state_of(*unit));
    std::set<const void*> counted;
    for (const auto& entry : b.lowers.entries())
      if (counted.insert(entry.lower.get()).second)
        s.lowers.emplace_back(entry.lower->record().id(), entry.lower->x, entry.lower->z);
    for (const std::int32_t id : face().seen_markers.ids())
      if (const auto unit = b.find_unit(id)) s.seen.push_back(state_of(*unit));
    for (const auto& [id, unit] : b.units)
      if (unit && face().actors.count(id) != 0) s.figures.push_back(state_of(*unit));
    counted.clear();
    for (const auto& entry : b.lowers.entries()) {
      if (!counted.insert(entry.lower.get()).second) continue;
      const auto actor = face().find_actor(entry.lower->id());
      if (!actor) continue;
      double alpha = 1.0;
      for (const auto& source : actor->figure().alpha_sources()) alpha *= *source;
      s.lower_figures.emplace_back(entry.lower->record().id(), actor->marker.cell.x, actor->marker.cell.y,
                                   actor->marker.kind, alpha);
    }
    for (const auto& [id, unit] : b.units)
      if (const auto* valet = dynamic_cast<const sorvane::battle::unit::valet_unit_t*>(unit.get()))
        s.valets.emplace_back(valet->valet_id, valet->valet);
    std::sort(s.units.begin(), s.units.end());
    std::sort(s.lowers.begin(), s.lowers.end());
    std::sort(s.seen.begin(), s.seen.end());
    std::sort(s.valets.begin(), s.valets.end());
    std::sort(s.figures.begin(), s.figures.end());
    std::sort(s.lower_figures.begin(), s.lower_figures.end());
    s.seeds = b.seeds;
    s.streams = {b.rlocate.state(), b.rtrap.state(), b.reloc.state(), b.ritem.state(), b.racq.state(), b.rbomb.state()};
    s.turn = b.turn;
    s.step = b.step;
    return s;
  }

  // The waystone on a free cell beside the player, put there by the script command a scenario uses.
  void put_waystone_beside_player() {
    system_t& b = *battle();
    const auto placement = sorvane::battle::record_placement(b, sorvane::data::find_unit_record(waystone), false);
    const auto free = sorvane::battle::logic::free_cell_near({pc()->x, pc()->z}, 0, placement, true, nullptr);
    ASSERT_TRUE(free.found);
    load_script("waystone", "assert(_BTL_AddAnyUnit(" + std::to_string(waystone) + ", " +
                                std::to_string(free.cell.x - 2) + ", " + std::to_string(free.cell.y - 2) +
                                ", 4, 0, 0, 0, 0))");
  }

  // A hidden trap on a free cell near the player, laid as the floor's set-up lays its traps.
  void lay_hidden_trap() {
    system_t& b = *battle();
    const auto placement = sorvane::battle::record_placement(b, sorvane::data::find_unit_record(hidden_trap), false);
    const auto free = sorvane::battle::logic::free_cell_near({pc()->x, pc()->z}, 0, placement, true, nullptr);
    ASSERT_TRUE(free.found);
    ASSERT_TRUE(
        sorvane::battle::put_lower(b, sorvane::data::find_unit_record(hidden_trap), free.cell, 0, 0, {}, false));
  }

  // Frames until the battle waits for the player again (at most ten seconds).
  void play_until_idle() {
    for (int i = 0; i < 300 && !battle()->main_idle(); ++i) frame();
    ASSERT_TRUE(battle()->main_idle()) << run_log();
  }
};

TEST_F(SampleBattleSave, TheRestoredBattleHasTheSameUnitsFloorObjectsStreamsAndSeenMarkers) {
  ASSERT_TRUE(run_label("battle", "top")) << run_log();
  ASSERT_NE(battle(), nullptr) << run_log();
  ASSERT_TRUE(pc()) << run_log();
  play_until_idle();

  // Three turns through the scene's turn handlers: a move, a still turn and an attack.
  const std::int32_t first_turn = battle()->turn;
  sorvane::inputter::state_t input;
  const auto node = battle()->main();
  ASSERT_TRUE(node);
  node->on_move(*pc(), false, input, 2);
  play_until_idle();
  node->on_still(*pc(), false, input, 6);
  play_until_idle();
  node->on_attack(*pc(), false, input, 0);
  play_until_idle();
  ASSERT_EQ(battle()->turn, first_turn + 3) << run_log();
  put_waystone_beside_player();
  lay_hidden_trap();
  play_until_idle();

  const battle_snapshot_t before = snapshot();
  ASSERT_GE(before.units.size(), 2u) << "the player and the floor's enemies";
  ASSERT_EQ(before.valets.size(), 1u) << "the sample's valet";
  ASSERT_EQ(before.figures.size(), before.units.size());
  ASSERT_EQ(before.lower_figures.size(), before.lowers.size()) << "every floor object has its figure";
  EXPECT_EQ(
      std::count_if(before.lower_figures.begin(), before.lower_figures.end(),
                    [](const lower_figure_t& f) { return std::get<0>(f) == hidden_trap && std::get<4>(f) == 0.0; }),
      1)
      << "the hidden trap unseen";
  ASSERT_EQ(before.seen.size(), 1u) << "the waystone beside the player was seen";
  EXPECT_EQ(std::get<0>(before.seen.front()), waystone);
  std::vector<std::uint8_t> saved;
  ASSERT_TRUE(sorvane::data::save_game_data(saved));

  // The load resets the game data first, and that reset lets go of the running battle.
  ASSERT_TRUE(sorvane::data::load_game_data(saved.data(), saved.size())) << run_log();
  ASSERT_EQ(battle(), nullptr);
  ASSERT_FALSE(sorvane::data::battle_restore_blob().empty());

  ASSERT_TRUE(run_label("battle", "top")) << run_log();
  ASSERT_NE(battle(), nullptr) << run_log();
  EXPECT_EQ(run_log().find("did not come back"), std::string::npos) << run_log();
  frames(30);
  const battle_snapshot_t after = snapshot();
  EXPECT_EQ(after.units, before.units);
  EXPECT_EQ(after.lowers, before.lowers);
  EXPECT_EQ(after.seen, before.seen);
  // The restored chain numbers each valet above the one before, the first above 0 (the empty
  // party's last number): the sample's lone valet, spawned as number 0, comes back as number 1.
  ASSERT_EQ(before.valets.size(), 1u);
  EXPECT_EQ(before.valets.front().second, 0);
  EXPECT_EQ(after.valets, (std::vector<valet_state_t>{{before.valets.front().first, 1}}));
  EXPECT_EQ(after.figures, before.figures) << "the player's actor among them";
  EXPECT_EQ(after.lower_figures, before.lower_figures) << "the hidden trap still unseen";
  EXPECT_EQ(after.seeds, before.seeds);
  EXPECT_EQ(after.streams, before.streams);
  EXPECT_EQ(after.turn, before.turn);
  EXPECT_EQ(after.step, before.step);
  EXPECT_EQ(run_log().find("error"), std::string::npos) << run_log();
}

// A reset of the game data (a new game, a load, a script's reset of the variables) lets go of the
// battle process's own reference; a process already let go of and only held by a caller is left to
// that holder, which ends it.
TEST_F(SampleBattleSave, AResetLetsGoOfTheRunningBattleOnce) {
  ASSERT_TRUE(run_label("battle", "top")) << run_log();
  ASSERT_NE(battle(), nullptr) << run_log();
  sorvane::data::reset_game_data();
  EXPECT_EQ(sorvane::process::BattleProcess(), nullptr);

  ASSERT_TRUE(run_label("battle", "top")) << run_log();
  ASSERT_NE(battle(), nullptr) << run_log();
  {
    const process_hold_t hold(sorvane::process::BattleProcess());
    sorvane::data::reset_game_data();
    ASSERT_NE(sorvane::process::BattleProcess(), nullptr) << "the holder's reference stays";
    EXPECT_EQ(FindProcess("Battle"), nullptr) << "off the stack";
    sorvane::data::reset_game_data();  // a second reset finds nothing more to let go of
    ASSERT_NE(sorvane::process::BattleProcess(), nullptr);
  }
  EXPECT_EQ(sorvane::process::BattleProcess(), nullptr);
}

}  // namespace
