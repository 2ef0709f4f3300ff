// Summons: a roster of a missing record gives nothing, the rings at param4 0 are the neighbours of the
// party, the level product kept within 1 to 99, a summons from the deliverable table by the player
// (no summon count: count 0, nothing stored, a copy of its own stream), an enemy's summons counted
// from every source and drawn on its AI stream, the marks of a unit called in awake and its defeat
// without drops, and the AI's enemy limit.
#include "battle/actions/summon_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

#include "battle/act/action.h"
#include "battle/act/suborders.h"
#include "battle/act/unit_suborders.h"
#include "battle/logic/defeat_settlement.h"
#include "battle/logic/records.h"
#include "battle/logic/settlement_listeners.h"
#include "battle/logic/target.h"
#include "data/param_table.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/player_records.h"
#include "floor_fixture.h"
#include "log_fixture.h"
#include "vlib/test_support.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using battle_test::race;

constexpr std::int32_t sfx_skill = 0x10000401;  // 268436481: its deliverable table is in btParam

effect_row_t sfx_row(std::int32_t source, std::int32_t level, std::int32_t count, std::int32_t ring, float factor) {
  effect_row_t row{};
  make_builtin_record(row, 41, false);
  const std::int32_t values[] = {source, level, count, std::numeric_limits<std::int32_t>::max(), ring};
  std::memcpy(row.data(), &sfx_skill, 4);
  std::memcpy(row.data() + 32, values, sizeof values);
  std::memcpy(row.data() + 52, &factor, 4);
  return row;
}

class SummonEffects : public battle_test::log_test_t {
 protected:
  SummonEffects() {
    add_unit(data_test::unit(race, 2).set<float>(44, 50.0f));
    put("btParam", vdlc::compile(R"(document { "268436481": { "deliverable": [ { "1": 16777728 } ] } })"));
    battle_test::put_floor(*battle, {{"############", "#1111111111#", "#1111111111#", "#1111111111#", "#1111111111#",
                                      "#1111111111#", "#1111111111#", "############"},
                                     {}});
    sorvane::data::status().get_mutable().hp = 30.0;
    hero = add_player();
    hero->x = 5;
    hero->z = 3;
  }
  std::shared_ptr<unit::enemy_unit_t> enemy_at(int x, int z) {
    auto e = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, race, 0x100));
    e->x = x;
    e->z = z;
    battle->insert_unit(e);
    return e;
  }
  // The summons of the user on the target; the units it made, in order.
  std::vector<std::shared_ptr<unit::unit_t>> summon(const effect_row_t& row, unit::unit_t& by, unit::unit_t& on,
                                                    bool* answer) {
    const std::size_t before = battle->units.size();
    auto user = target_t::make_for(by.shared_unit());
    auto target = target_t::make_for(on.shared_unit());
    e_summon_t effect(order, *user, nullptr, effect_record_t(row.data()), effect_record_t());
    effect.system = battle.get();
    act::subject_t& subject = effect.subject_of(on);
    subject.hit = 2;
    *answer = effect.compute(subject, *target);
    std::vector<std::shared_ptr<unit::unit_t>> made;
    for (const auto& [id, unit] : battle->units)
      if (unit && unit.get() != &by && unit.get() != &on && unit != hero) made.push_back(unit);
    EXPECT_EQ(battle->units.size(), before + made.size());
    return made;
  }
  std::shared_ptr<unit::player_unit_t> hero;
  act::action_t order;
};

TEST_F(SummonEffects, LevelsAreKeptWithin1To99) {
  const struct {
    double base, factor;
    std::int32_t level;
  } cases[] = {{150.0, 1.0, 99}, {-3.0, 1.0, 1},   {2.5, 1.0, 2}, {3.5, 1.0, 4},
               {10.0, 0.5, 5},   {100.0, 1.0, 99}, {0.0, 1.0, 1}, {5.0, std::numeric_limits<double>::quiet_NaN(), 1}};
  for (const auto& c : cases) EXPECT_EQ(summon_level(c.base, c.factor), c.level) << c.base << " x " << c.factor;
}

TEST_F(SummonEffects, AMissingRosterRecordSummonsNothing) {
  const auto caster = enemy_at(8, 5);
  bool answer = true;
  EXPECT_TRUE(summon(sfx_row(0x01009999, 3, 2, 2, 1.0f), *caster, *hero, &answer).empty());
  EXPECT_FALSE(answer);
}

TEST_F(SummonEffects, RingsAtParam4ZeroAreThePartysNeighbours) {
  const auto caster = enemy_at(9, 6);
  bool answer = false;
  const auto made = summon(sfx_row(race, 3, 3, 0, 1.0f), *caster, *hero, &answer);
  EXPECT_TRUE(answer);
  ASSERT_EQ(made.size(), 3u);
  for (const auto& unit : made) {
    EXPECT_EQ(std::max(std::abs(unit->x - hero->x), std::abs(unit->z - hero->z)), 1);
    // Each faces the player it stands beside.
    EXPECT_EQ(unit->x + sorvane::stratum::dir_offset(unit->dir).x, hero->x);
    EXPECT_EQ(unit->z + sorvane::stratum::dir_offset(unit->dir).y, hero->z);
  }
}

// The cells of a summons are shuffled on the dungeon record's summon stream (stream 12), not on the
// stream of the use itself (stream 24).
TEST_F(SummonEffects, TheCellsAreShuffledOnTheSummonStream) {
  auto& record = sorvane::data::dungeon().get_mutable();
  record.stream(12) = 0x1234567u;
  record.stream(24) = 0x7654321u;
  const auto caster = enemy_at(9, 6);
  bool answer = false;
  EXPECT_EQ(summon(sfx_row(race, 3, 3, 0, 1.0f), *caster, *hero, &answer).size(), 3u);
  EXPECT_NE(record.stream(12), 0x1234567u);
  EXPECT_EQ(record.stream(24), 0x7654321u);
}

// A broken row asking for billions of summons, from a record, the table or the floor's races, makes
// what the floor's free cells take, logged, instead of overflowing its draws or its roster.
TEST_F(SummonEffects, AnImmenseCountSummonsWhatTheFloorTakes) {
  vlib_test::log_capture_t log;
  for (const std::int32_t source : {race, -1, 0}) {
    battle->units.clear();
    hero = add_player();
    hero->x = 5;
    hero->z = 3;
    const auto caster = enemy_at(9, 6);
    bool answer = false;
    const auto made =
        summon(sfx_row(source, 3, std::numeric_limits<std::int32_t>::max(), 1, 1.0f), *caster, *hero, &answer);
    EXPECT_LE(made.size(), 10u * 6u - 2u) << source << ": one to a free cell of the floor";
    if (source == race) {
      EXPECT_TRUE(answer);
      EXPECT_FALSE(made.empty());
    }
  }
  EXPECT_NE(log.text().find("summons; 256 are made at most"), std::string::npos) << log.text();
}

TEST_F(SummonEffects, ThePlayersSummonsFromTheTableCountsNothingAndUsesACopyOfItsStream) {
  const std::uint64_t seeds = hero->seeds.state();
  bool answer = false;
  const auto made = summon(sfx_row(-1, 2, 2, 2, 1.0f), *hero, *hero, &answer);
  EXPECT_TRUE(answer);
  ASSERT_EQ(made.size(), 2u);
  for (const auto& unit : made) EXPECT_EQ(unit->record_id(), race);
  EXPECT_EQ(hero->seeds.state(), seeds);
  EXPECT_EQ(hero->ai_record, nullptr);
}

TEST_F(SummonEffects, AnEnemysSummonsFromTheTableCountsItself) {
  const auto caster = enemy_at(9, 6);
  bool answer = false;
  summon(sfx_row(-2, 2, 1, 2, 1.0f), *caster, *hero, &answer);
  EXPECT_TRUE(answer);
  EXPECT_EQ(ai_of(*caster).summons_made, 1u);
}

// Whatever the roster comes from (a record, the floor's races or either table), an enemy's summons
// counts once; from the table it draws from a copy of its AI record's stream, which moves one step,
// and leaves its other streams alone.
TEST_F(SummonEffects, AnEnemysSummonsCountsOnceFromEverySourceAndDrawsOnItsAiStream) {
  for (const std::int32_t source : {race, 0, -1, -2}) {
    SCOPED_TRACE(source);
    const auto caster = enemy_at(9, 6);
    stream64_t expected = gauge_stream_of(*caster);
    expected.discard(1);
    const std::uint64_t walk_stream = ai_of(*caster).streams[0].state();
    bool answer = false;
    summon(sfx_row(source, 2, 1, 2, 1.0f), *caster, *hero, &answer);
    EXPECT_EQ(ai_of(*caster).summons_made, 1u);
    if (source < 0) {
      EXPECT_EQ(gauge_stream_of(*caster).state(), expected.state());
      EXPECT_EQ(ai_of(*caster).streams[0].state(), walk_stream);
    }
    battle->units.clear();
    hero = add_player();
    hero->x = 5;
    hero->z = 3;
  }
}

// The summoned units appear through the use: one fall-in (mode 1) appearance each, in the order they
// were made, the first marked, with their HP; the spawner enters no actor of its own.
TEST_F(SummonEffects, TheSummonedUnitsAppearThroughTheUse) {
  const auto caster = enemy_at(9, 6);
  bool answer = false;
  const auto made = summon(sfx_row(race, 3, 2, 1, 1.0f), *caster, *hero, &answer);
  ASSERT_EQ(made.size(), 2u);
  std::vector<const act::add_actor_t*> shown;
  for (const auto& suborder : order.suborders())
    if (const auto* add = dynamic_cast<const act::add_actor_t*>(suborder.get())) shown.push_back(add);
  ASSERT_EQ(shown.size(), 2u);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto entered =
        std::find_if(made.begin(), made.end(), [&](const auto& u) { return u->id() == shown[i]->unit; });
    ASSERT_NE(entered, made.end());
    EXPECT_EQ(shown[i]->mode, 1);
    EXPECT_EQ(shown[i]->flag, i == 0 ? 1 : 0);
    EXPECT_EQ(shown[i]->hp, (*entered)->hp());
    EXPECT_EQ(shown[i]->max_hp, (*entered)->max_hp());
  }
  EXPECT_LT(shown[0]->unit, shown[1]->unit);  // in the order they were made
}

// While the player sees only a radius (its record holds the scope token of sight 2), a unit summoned
// out of that sight appears hidden (mode 4) and stays hidden while the hide handle the sighting gave
// it lives, the handle also hidden by the sighting's own sub-order; one summoned in sight falls in
// (mode 1) and joins the player's marks beside the one shown before. Viewing a whole room (no token),
// a far one falls in too.
TEST_F(SummonEffects, AUnitSummonedOutOfThePlayersSightAppearsHidden) {
  const struct {
    bool radius_view;
    std::int32_t ring;
    bool hidden;
  } cases[] = {{true, 4, true}, {true, 0, false}, {false, 4, false}};
  const auto caster = enemy_at(10, 6);
  constexpr std::int32_t shown_before = 777;
  for (const auto& c : cases) {
    pc_t& pc = pc_of(*hero);
    pc.actor = c.radius_view ? std::make_shared<std::uint32_t>(2) : nullptr;
    pc.marker.marked = {shown_before};
    const std::size_t suborders_before = order.suborders().size();
    bool answer = false;
    const auto made = summon(sfx_row(race, 3, 1, c.ring, 1.0f), *caster, *hero, &answer);
    ASSERT_EQ(made.size(), 1u) << c.ring;
    const auto& unit = made.front();
    const act::add_actor_t* shown = nullptr;
    const act::hides_so<5>* hides = nullptr;
    for (std::size_t i = suborders_before; i < order.suborders().size(); ++i) {
      if (const auto* add = dynamic_cast<const act::add_actor_t*>(order.suborders()[i].get())) shown = add;
      if (const auto* hide = dynamic_cast<const act::hides_so<5>*>(order.suborders()[i].get())) hides = hide;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->unit, unit->id());
    EXPECT_EQ(shown->mode, c.hidden ? 4 : 1) << c.ring;
    EXPECT_EQ(shown->hide_watch.expired(), !c.hidden);
    EXPECT_EQ(unit->attachment != nullptr, c.hidden);
    if (c.hidden) {
      EXPECT_EQ(shown->hide_watch.lock(), unit->attachment);
      ASSERT_NE(hides, nullptr);
      ASSERT_EQ(hides->entries.size(), 1u);
      EXPECT_EQ(hides->entries[0].unit, unit->id());
      EXPECT_TRUE(hides->option_a);
    } else {
      EXPECT_EQ(hides, nullptr);
    }
    using marks_t = std::set<gameid::UNIT_ID>;
    const marks_t marks = c.radius_view && !c.hidden ? marks_t{shown_before, unit->id()} : marks_t{shown_before};
    EXPECT_EQ(pc.marker.marked, marks) << c.ring;
    battle->units.erase(unit->id());
  }
}

// A fallen valet comes back full, without the conditions it fell with, appearing behind effect 31
// (mode 3).
TEST_F(SummonEffects, ARestoredValetLeavesItsConditionsBehind) {
  sorvane::data::valets_mutable()[data_test::valet_a].id = data_test::valet_a;
  sorvane::data::party_item().get_mutable() = {data_test::valet_a};
  sorvane::data::condition_entry_t bound;
  bound.passive_id = 0x24000012;
  sorvane::data::status().raw().valets[data_test::valet_a].get_mutable().conditions.emplace(0, bound);
  sorvane::data::set_valet_hp(data_test::valet_a, 0.0);

  auto user = target_t::make_for(hero);
  effect_row_t row{};
  make_builtin_record(row, 54, false);
  restorative_t effect(order, *user, nullptr, effect_record_t(row.data()), effect_record_t());
  effect.system = battle.get();
  target_list targets;
  ASSERT_TRUE(effect.global_before_compute(targets));
  ASSERT_EQ(targets.size(), 1u);
  const unit::unit_t& valet = targets[0]->unit();
  EXPECT_FALSE(valet.has_condition(0x24000012));
  EXPECT_TRUE(sorvane::data::status().raw().valets[data_test::valet_a].get().conditions.empty());
  int appearances = 0;
  for (const auto& suborder : order.suborders())
    if (const auto* add = dynamic_cast<const act::add_actor_t*>(suborder.get())) {
      ++appearances;
      EXPECT_EQ(add->unit, valet.id());
      EXPECT_EQ(add->mode, 3);
    }
  EXPECT_EQ(appearances, 1);
}

// A unit called in awake arrives as one that has acted and moved this turn and sits the rest of it
// out, marked as called in; one kept asleep is left as it was. Neither is drawn to its target.
TEST_F(SummonEffects, AUnitCalledInAwakeHasActedAndIsMarkedCalledIn) {
  for (const bool asleep : {false, true}) {
    SCOPED_TRACE(asleep ? "kept asleep" : "awake");
    const auto unit = enemy_at(8, 5);
    auto user = target_t::make_for(hero);
    effect_row_t row{};
    make_builtin_record(row, 13, false);
    call_t effect(order, *user, nullptr, effect_record_t(row.data()), effect_record_t());
    effect.system = battle.get();
    ASSERT_TRUE(effect.present_called({unit}, asleep, 1));
    const ai_t& ai = ai_of(*unit);
    EXPECT_EQ(ai.acted, !asleep);
    EXPECT_EQ(ai.moved, !asleep);
    EXPECT_EQ(ai.moved_again, !asleep);
    EXPECT_EQ(ai.skip_turn, !asleep);
    EXPECT_EQ(ai.called_in, !asleep);
    EXPECT_FALSE(ai.provoked);
  }
}

// A summoned enemy that falls leaves no youkon where one that was on the floor before leaves its
// sure drop.
TEST_F(SummonEffects, ASummonedEnemyYieldsNoYoukonWhenItFalls) {
  data_test::record_t floor_bytes{168, 0x25000101};
  floor_bytes.set<float>(84, 100.0f).set<std::uint8_t>(92, 1);
  battle->floor->record = sorvane::data::floor_record_t(floor_bytes.bytes().data());
  const auto caster = enemy_at(9, 6);
  bool answer = false;
  const auto made = summon(sfx_row(race, 3, 1, 1, 1.0f), *caster, *hero, &answer);
  ASSERT_EQ(made.size(), 1u);
  ASSERT_NE(made.front()->type & 0x100u, 0u);
  const struct {
    const char* what;
    unit::unit_t& fallen;
    std::size_t youkon;
  } cases[] = {{"summoned", *made.front(), 0}, {"on the floor before", *caster, 1}};
  for (const auto& c : cases) {
    sorvane::data::dung2().youkon.clear();
    settle_defeat(hero.get(), c.fallen, nullptr, 0, settlement_listeners_t{});
    EXPECT_EQ(sorvane::data::dung2().youkon.size(), c.youkon) << c.what;
  }
}

TEST_F(SummonEffects, TheAiSummonsOnlyBelowItsEnemyLimit) {
  const auto caster = enemy_at(9, 6);
  enemy_at(8, 6);
  effect_row_t row = sfx_row(race, 1, 1, 1, 1.0f);
  const auto limit = [&row](std::int32_t n) { std::memcpy(row.data() + 44, &n, 4); };
  EXPECT_EQ(check_e_summon(*caster, *hero, effect_record_t(row.data())), check_result::use);  // no limit
  limit(2);
  EXPECT_EQ(check_e_summon(*caster, *hero, effect_record_t(row.data())), check_result::use);
  limit(1);
  EXPECT_EQ(check_e_summon(*caster, *hero, effect_record_t(row.data())), check_result::no_gain);
}

}  // namespace

namespace {

class SummonSampleContent : public battle_test::battle_test_t {};

// The sample's summons read back: the two rows of the deliverable sources with their tables.
TEST_F(SummonSampleContent, TheDeliverableSourcesAndTheirTables) {
  use_sample_game_data();
  const struct {
    std::int32_t id;
    std::int32_t source;
    std::size_t lists;
  } rows[] = {{0x22001108, -1, 2}, {0x22001109, -2, 3}};
  for (const auto& r : rows) {
    const effect_record_t row(sorvane::data::find_skill_record_by_id(r.id));
    ASSERT_TRUE(row) << std::hex << r.id;
    EXPECT_EQ(row.type(), 41);
    EXPECT_EQ(row.param(0), r.source);
    EXPECT_TRUE(std::isnan(row.fparam(1)));
    EXPECT_EQ(sorvane::data::param_deliverable_count(sorvane::data::find_param(r.id & 0xFF7FFFFF)), r.lists);
  }
  // The condition row keeps its rates and leaves its unset lengths to be drawn.
  const effect_record_t condition(sorvane::data::find_skill_record_by_id(0x22001101));
  EXPECT_FLOAT_EQ(condition.fparam(0), 0.8f);
  EXPECT_EQ(condition.param(1), static_cast<std::int32_t>(0x80000000u));
}

}  // namespace
