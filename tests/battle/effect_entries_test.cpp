// The btEffect entries: their records and lookups, the timing toward the targets and the spawning of
// their effects (one per target, the extra copies muted), with a recording effect runtime.
#include <bit>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "battle/interface/effect_points.h"
#include "data/effect_records.h"
#include "device/sound/sound_levels.h"
#include "effect_entry_fixture.h"

namespace effect_entries_tests {

using namespace sorvane;
using effect_entry_test::effect_row_t;
using Interface::effect_timing_t;

constexpr float pi = std::numbers::pi_v<float>;

class effect_entries_test_t : public effect_entry_test::effect_test_t {
 protected:
  // The user's cells {2, 2} and its float centre.
  const stratum::cell_rect_t user{2, 2, 3, 3};
};

TEST_F(effect_entries_test_t, RecordsReadFieldByFieldAndEqualKeysKeepFileOrder) {
  // A 92-byte record with key 9, filled by raw byte offset so the reader's layout is checked
  // against numbers and not against its own struct. The layout is packed: the first double starts
  // at 60, which is no multiple of 8, and the last one at 84 ends exactly at byte 92. Each field
  // gets its own value, so two swapped fields would show.
  data_test::record_t full(92, 9);
  full.set<std::int32_t>(4, 300).set<std::uint8_t>(8, 0x41).set<std::uint8_t>(9, 0x82).set<std::uint8_t>(10, 0x03);
  full.set<float>(12, 1.5f).set<float>(16, 0.25f).set<float>(20, 0.1f).set<float>(24, 1.0f).set<float>(28, 0.5f);
  full.set<float>(36, 0.2f).set<float>(40, 2.0f).set<float>(44, 0.75f).set<float>(52, 7.0f).set<float>(56, 8.0f);
  full.set<double>(60, 0.1).set<double>(68, 0.2).set<double>(76, 0.3).set<double>(84, 0.4);
  // The full record sits between two records of key 5, so the lookup of 9 has to step past another
  // key, and the lookup of 5 has two candidates with effects 1 and 2.
  put_table("btEffect", 92, {effect_row_t{5, 1}.record(), full, effect_row_t{5, 2}.record()});
  put_table("btSingly", 32, {effect_entry_test::singly_row(3, 65536, 1.0f, 2.0f)});

  const auto e = data::find_effect_record(9);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->effect, 300);
  EXPECT_EQ(e->flags_a, 0x41);
  EXPECT_EQ(e->flags_b, 0x82);
  EXPECT_EQ(e->flags_c, 0x03);
  EXPECT_EQ(e->scale, 1.5f);
  EXPECT_EQ(e->y_offset, 0.25f);
  EXPECT_EQ(e->source_angle, 0.1f);
  EXPECT_EQ(e->source_distance, 1.0f);
  EXPECT_EQ(e->source_height, 0.5f);
  EXPECT_EQ(e->target_angle, 0.2f);
  EXPECT_EQ(e->target_distance, 2.0f);
  EXPECT_EQ(e->target_height, 0.75f);
  EXPECT_EQ(e->number, 7.0f);
  EXPECT_EQ(e->flag_value, 8.0f);
  EXPECT_EQ(e->travel, 0.1);
  EXPECT_EQ(e->time1, 0.2);
  EXPECT_EQ(e->time2, 0.3);
  EXPECT_EQ(e->time3, 0.4);

  // Equal keys: the first in file order.
  EXPECT_EQ(data::find_effect_record(5)->effect, 1);
  // A key that no record has gives an empty result, which callers must test before they
  // dereference it.
  EXPECT_FALSE(data::find_effect_record(6));
  const auto s = data::find_singly_record(3);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->effect, 65536);
  EXPECT_EQ(s->height, 1.0f);
  EXPECT_EQ(s->scale, 2.0f);

  // A reset reads the tables again on the next lookup.
  put_table("btEffect", 92, {effect_row_t{5, 4}.record()});
  // The table on disk already says 4, but the lookup still answers from the records read earlier.
  EXPECT_EQ(data::find_effect_record(5)->effect, 1);
  data::reset_effect_tables();
  EXPECT_EQ(data::find_effect_record(5)->effect, 4);
  // The reset drops the old records as a whole: key 9 was only in the first table, so it is gone
  // and not merged with the new one.
  EXPECT_FALSE(data::find_effect_record(9));
}

TEST_F(effect_entries_test_t, BrokenOrMissingTablesFindNothing) {
  put("btEffect", {'F', 'L', 'D', '1', 1, 2, 3});
  EXPECT_FALSE(data::find_effect_record(0));
  // A table that cannot be read is reported in the log under its name, while the lookup itself
  // just comes back empty.
  EXPECT_NE(log().find("btEffect"), std::string::npos);
  EXPECT_FALSE(data::find_singly_record(0));
  // Timings are zero and the node does nothing.
  const effect_timing_t t = ui.effect_record_timing(1, user, {5.0f, 2.0f});
  EXPECT_EQ(t.travel, 0.0);
  EXPECT_EQ(t.time3, 0.0);
  reach(ui.effect(1, user, 2, {{5.0f, 2.0f}}, {}, {}));
  EXPECT_TRUE(effects.commands.empty());
}

TEST_F(effect_entries_test_t, TimingScalesTheTravelByTheCellsToTheNearestTarget) {
  // Two entries with the same times that differ in flags_a 0x01. With the bit, travel is
  // multiplied by the distance in cells and the product is added to the three times: 0.2 * 3 =
  // 0.6, then 0.6 + 0.5 = 1.1, 0.6 + 0.7 = 1.3 and 0.6 + 0.9 = 1.5. Without it, travel and the
  // times are returned as stored, with nothing added.
  put_effects({{.key = 1, .effect = 10, .flags_a = 0x01, .travel = 0.2, .time1 = 0.5, .time2 = 0.7, .time3 = 0.9},
               {.key = 2, .effect = 10, .travel = 0.2, .time1 = 0.5, .time2 = 0.7, .time3 = 0.9}});
  struct row_t {
    std::int32_t key;
    std::vector<horizontal_t<float>> targets;
    effect_timing_t expected;
  };
  const row_t rows[] = {
      {1, {{5.0f, 2.0f}}, {0.6, 1.1, 1.3, 1.5}},                // three cells away
      {1, {{2.0f, 6.0f}, {3.0f, 2.0f}}, {0.2, 0.7, 0.9, 1.1}},  // the nearer one, a cell away
      {1, {{2.0f, 5.0f}, {5.0f, 2.0f}}, {0.6, 1.1, 1.3, 1.5}},  // equally near: the first
      {1, {}, {0.0, 0.5, 0.7, 0.9}},                            // none: the source centre
      {2, {{5.0f, 2.0f}}, {0.2, 0.5, 0.7, 0.9}},                // not by distance
      {3, {{5.0f, 2.0f}}, {0.0, 0.0, 0.0, 0.0}},                // no entry
  };
  for (const row_t& row : rows) {
    const effect_timing_t t = Interface::effect_record_timing_at(row.key, user, row.targets);
    // Compared with a tolerance because products and sums such as 0.2 * 3 + 0.5 are not exact in
    // binary.
    EXPECT_NEAR(t.travel, row.expected.travel, 1e-9) << row.key << " " << row.targets.size();
    EXPECT_NEAR(t.time1, row.expected.time1, 1e-9) << row.key << " " << row.targets.size();
    EXPECT_NEAR(t.time2, row.expected.time2, 1e-9) << row.key << " " << row.targets.size();
    EXPECT_NEAR(t.time3, row.expected.time3, 1e-9) << row.key << " " << row.targets.size();
  }
}

TEST_F(effect_entries_test_t, PointPairsFollowTheDirectionDisplacementsAndFlags) {
  const D3DXVECTOR3 s = stratum::grid_to_world_f({2.0f, 2.0f});
  const D3DXVECTOR3 t = stratum::grid_to_world_f({5.0f, 2.0f});
  data::effect_record_t e;
  e.source_height = 1.0f;
  // A NaN height counts as ground level: the second point below gets y 0 and not NaN.
  e.target_height = std::nanf("");
  auto pair = Interface::effect_point_pair(e, {2.0f, 2.0f}, {5.0f, 2.0f}, 0, false);
  // Heights are multiplied by 5 on the way to world units, so the source height 1.0 becomes y 5.0.
  EXPECT_EQ(pair.first, D3DXVECTOR3(s.x, 5.0f, s.z));
  EXPECT_EQ(pair.second, D3DXVECTOR3(t.x, 0.0f, t.z));

  // Displacements along the direction toward the target (+x), the source's turned a quarter.
  e.source_distance = 1.0f;
  // Source and target share one direction, from source to target, and the angle is added to it. A
  // quarter turn from +x points along the grid's second axis, so the source goes from {2, 2} to
  // {2, 3}. The target's distance of -1 moves it back toward the source, from {5, 2} to {4, 2}.
  e.source_angle = pi / 2.0f;
  e.target_distance = -1.0f;
  pair = Interface::effect_point_pair(e, {2.0f, 2.0f}, {5.0f, 2.0f}, 0, false);
  const D3DXVECTOR3 s2 = stratum::grid_to_world_f({2.0f, 3.0f}, 5.0f);
  const D3DXVECTOR3 t2 = stratum::grid_to_world_f({4.0f, 2.0f});
  EXPECT_NEAR(pair.first.x, s2.x, 1e-5f);
  EXPECT_NEAR(pair.first.z, s2.z, 1e-5f);
  EXPECT_NEAR(pair.second.x, t2.x, 1e-5f);
  EXPECT_NEAR(pair.second.z, t2.z, 1e-5f);

  // A target within 0.1 cells takes the facing: direction 2 (east) is +x, so the target moves a
  // cell east; flags_a 0x02 swaps the points.
  data::effect_record_t f;
  f.target_distance = 1.0f;
  f.flags_a = data::effect_record_t::swap_points;
  // The target is 0.05 cells away, too close to give a usable direction, so the facing decides.
  // The moved target {3.05, 2} comes out first because of the swap, and the undisplaced source
  // second.
  pair = Interface::effect_point_pair(f, {2.0f, 2.0f}, {2.05f, 2.0f}, 2, false);
  const D3DXVECTOR3 east = stratum::grid_to_world_f({3.05f, 2.0f});
  EXPECT_NEAR(pair.first.x, east.x, 1e-5f);
  EXPECT_NEAR(pair.first.z, east.z, 1e-5f);
  EXPECT_EQ(pair.second, s);

  // Placed from the source (flags_b 0x08): a diagonal step reaches the diagonal cell, at the target
  // height above the source's.
  data::effect_record_t g;
  // With this flag the target's own position gives just the direction, and the point is measured
  // from the source. Distance 2 toward {6, 6} ends at {4, 4}: two cells along both axes, not the
  // {3.41, 3.41} that a straight length of 2 would give.
  g.flags_b = data::effect_record_t::target_from_source;
  g.target_distance = 2.0f;
  g.source_height = 1.0f;
  g.target_height = 0.5f;
  pair = Interface::effect_point_pair(g, {2.0f, 2.0f}, {6.0f, 6.0f}, 0, false);
  const D3DXVECTOR3 diagonal = stratum::grid_to_world_f({4.0f, 4.0f});
  EXPECT_NEAR(pair.second.x, diagonal.x, 1e-4f);
  EXPECT_NEAR(pair.second.z, diagonal.z, 1e-4f);
  // The two heights add up before scaling: (1.0 + 0.5) * 5 = 7.5.
  EXPECT_EQ(pair.second.y, 7.5f);

  // A facing outside 0 to 7 in source-only mode leaves the displaced point NaN.
  pair = Interface::effect_point_pair(f, {2.0f, 2.0f}, {2.0f, 2.0f}, 8, true);
  // The record f still swaps its points, so the displaced target is found in first.
  EXPECT_TRUE(std::isnan(pair.first.x));
}

TEST_F(effect_entries_test_t, TheListOfPairsComesFromTheSourceTheCellsOrEitherTargetList) {
  const std::vector<horizontal_t<float>> targets{{5.0f, 2.0f}, {6.0f, 2.0f}};
  const std::vector<horizontal_t<float>> second{{2.0f, 5.0f}};
  const std::vector<horizontal_t<int>> cells{{1, 1}, {INT_MIN, 4}, {3, 3}};
  struct row_t {
    std::uint8_t flags_a;
    std::uint8_t flags_b;
    std::size_t count;
  };
  // The lists hold 2, 1 and 3 entries, so the count shows which one was read. The rows also fix
  // the precedence: flags_a 0x10 yields the single source pair even with both list bits set in
  // flags_b, the cells win when 0x30 is set, 0x20 alone takes the second list, and no bits take
  // the first.
  for (const row_t& row : {row_t{0x10, 0x30, 1}, row_t{0, 0x30, 3}, row_t{0, 0x20, 1}, row_t{0, 0, 2}}) {
    data::effect_record_t e;
    e.flags_a = row.flags_a;
    e.flags_b = row.flags_b;
    const auto pairs = Interface::effect_point_pairs(e, user, 0, targets, second, cells);
    EXPECT_EQ(pairs.size(), row.count) << int{row.flags_a} << " " << int{row.flags_b};
  }
  data::effect_record_t e;
  e.flags_b = data::effect_record_t::targets_from_cells;
  // The INT_MIN cell is not skipped: it keeps its place in the list as a pair with a NaN target,
  // which is why the cells above count 3 and not 2.
  EXPECT_TRUE(std::isnan(Interface::effect_point_pairs(e, user, 0, targets, second, cells)[1].second.x));
}

TEST_F(effect_entries_test_t, SourceOnlySpawnsOneEffectTurnedByTheFacing) {
  put_effects({{.key = 1, .effect = 40, .flags_a = 0x10}, {.key = 2, .effect = 40, .flags_a = 0x10, .flags_b = 0x01}});
  const std::vector<horizontal_t<float>> targets{{5.0f, 2.0f}, {6.0f, 2.0f}, {7.0f, 2.0f}};
  // Three targets in both lists and a cell are passed on purpose; a source-only entry ignores them
  // all and spawns once.
  reach(ui.effect(1, user, 2, targets, targets, {{1, 1}}));
  reach(ui.effect(2, user, 4, targets, {}, {}));
  ASSERT_EQ(effects.commands.size(), 2u);
  EXPECT_EQ(effects.commands[0].id, 40);
  EXPECT_FLOAT_EQ(effects.commands[0].direction.x, pi / 2.0f);  // east
  // Facing 4 is an angle of pi, and flags_b 0x01 adds another pi. The sum stays 2 pi and is not
  // wrapped to 0, which matters to code that compares angles.
  EXPECT_FLOAT_EQ(effects.commands[1].direction.x, 2.0f * pi);  // south, turned around
  const D3DXVECTOR3 at = stratum::center_to_world(user);
  EXPECT_NEAR(effects.commands[0].position.x, at.x, 0.5f);
  EXPECT_NEAR(effects.commands[0].position.z, at.z, 0.5f);
  // Without a separate target the effect starts and ends at the same point.
  EXPECT_EQ(effects.commands[0].position, effects.commands[0].target);
}

TEST_F(effect_entries_test_t, ExtraTargetsSpawnMutedAndUpdatedOnceBeforeTheAudibleOne) {
  // Key 2 differs by flags_b 0x40, which reverses the spawning order. Normally the extra targets 7
  // and 9 come first, muted, and the first target 5 follows audibly; reversed, the last target 9
  // is audible and comes first, and 7 and 5 follow muted.
  put_effects({{.key = 1, .effect = 40}, {.key = 2, .effect = 40, .flags_b = 0x40}});
  const std::vector<horizontal_t<float>> targets{{5.0f, 2.0f}, {7.0f, 2.0f}, {9.0f, 2.0f}};
  // The levels are globals shared with other tests, so they are kept here and put back at the end.
  // The test values differ from each other so that a mixed-up restore would show.
  const int se = se_volume_level;
  const int voice = voice_volume_level;
  se_volume_level = 9000;
  voice_volume_level = 8000;
  struct seen_t {
    float x;
    int se;
    int voice;
  };
  std::vector<seen_t> seen;
  // Runs during each creation, after the command has been recorded, so it catches the levels in
  // force at that very moment; after reach they are already restored.
  effects.on_create = [&] {
    seen.push_back({effects.commands.back().position.x, se_volume_level, voice_volume_level});
  };
  const auto x_of = [](float cell) { return stratum::grid_to_world_f({cell, 2.0f}).x; };

  struct row_t {
    std::int32_t key;
    std::vector<float> order;  // target cells in spawning order
  };
  for (const row_t& row : {row_t{1, {7.0f, 9.0f, 5.0f}}, row_t{2, {9.0f, 7.0f, 5.0f}}}) {
    seen.clear();
    effects.calls.clear();
    reach(ui.effect(row.key, user, 0, targets, {}, {}));
    ASSERT_EQ(seen.size(), 3u);
    std::vector<std::string> calls;
    for (const auto& call : effects.calls) calls.push_back(call.what);
    const bool reverse = row.key == 2;
    // The update_view, restore_lights and update_all calls come once for the whole muted batch,
    // not once per copy. In the normal order they must precede the audible create, so that the
    // extra update does not reach that effect.
    const std::vector<std::string> expected =
        reverse ? std::vector<std::string>{"create", "create", "create", "update_view", "restore_lights", "update_all"}
                : std::vector<std::string>{"create", "create", "update_view", "restore_lights", "update_all", "create"};
    EXPECT_EQ(calls, expected);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(seen[i].x, x_of(row.order[i]), 0.5f) << row.key << " " << i;
      const bool audible = reverse ? i == 0 : i == 2;
      EXPECT_EQ(seen[i].se, audible ? 9000 : 0) << row.key << " " << i;
      EXPECT_EQ(seen[i].voice, audible ? 8000 : 0) << row.key << " " << i;
    }
    // The recorded size of update_all, at index 4 in the normal order and 5 in the reversed one,
    // is zero.
    EXPECT_EQ(effects.calls[reverse ? 5 : 4].size, 0.0f);
    EXPECT_EQ(se_volume_level, 9000);
    EXPECT_EQ(voice_volume_level, 8000);
  }

  // One target: no batch and no extra update.
  effects.calls.clear();
  reach(ui.effect(1, user, 0, {targets[0]}, {}, {}));
  ASSERT_EQ(effects.calls.size(), 1u);

  // A throw inside the muted batch still puts the levels back.
  effects.on_create = [] { throw std::runtime_error("made nothing"); };
  // Key 1 spawns its muted copies first, so the hook throws at the first create, while both levels
  // are 0.
  const auto node = ui.effect(1, user, 0, targets, {}, {});
  EXPECT_THROW(reach(node), std::runtime_error);
  EXPECT_EQ(se_volume_level, 9000);
  EXPECT_EQ(voice_volume_level, 8000);
  se_volume_level = se;
  voice_volume_level = voice;
}

TEST_F(effect_entries_test_t, ValuesFollowTheirRulesAndMirrorWhenPointingLeft) {
  // The bits under test: flags_b 0x80 mirrors the value, flags_a 0x40 makes it an integer, flags_a
  // 0x08 takes the travel time in place of number, flags_b 0x06 forces 0, and flags_c 0x02 reads
  // the player's record.
  put_effects({{.key = 1, .effect = 40, .flags_b = 0x80, .number = 3.0f},
               {.key = 2, .effect = 40, .flags_a = 0x40, .flags_b = 0x80, .number = -2.7f},
               {.key = 3, .effect = 40, .flags_a = 0x48, .travel = 0.9},
               {.key = 4, .effect = 40, .flags_b = 0x06, .number = 5.0f},
               {.key = 5, .effect = 40, .flags_a = 0x40, .flags_c = 0x02, .number = 5.0f},
               {.key = 6, .effect = 40, .flags_a = 0x08, .travel = 0.25}});
  struct row_t {
    std::int32_t key;
    float target_x;
    // The command carries 32 raw bits that hold either a float's pattern or an integer, so the
    // comparison is bit by bit. Truncation goes toward zero: -2.7 gives -2, where rounding down
    // would give -3.
    std::uint32_t value;
  };
  const row_t rows[] = {
      {1, 5.0f, std::bit_cast<std::uint32_t>(3.0f)},    // toward +x: as it is
      {1, -1.0f, std::bit_cast<std::uint32_t>(-3.0f)},  // toward -x: negated
      {2, 5.0f, static_cast<std::uint32_t>(-2)},        // an integer, truncated
      {2, -1.0f, 2u},                                   // and negated as one
      {3, 5.0f, 0u},                                    // the travel time, truncated
      {4, 5.0f, 0u},                                    // value 0 wins
      {5, 5.0f, 0u},                                    // the player's record: no battle runs
      {6, 5.0f, std::bit_cast<std::uint32_t>(0.25f)},   // the travel time as a float
  };
  for (const row_t& row : rows) {
    effects.commands.clear();
    reach(ui.effect(row.key, user, 0, {{row.target_x, 2.0f}}, {}, {}));
    ASSERT_EQ(effects.commands.size(), 1u) << row.key;
    EXPECT_EQ(effects.commands[0].number, row.value) << row.key << " " << row.target_x;
  }
}

TEST_F(effect_entries_test_t, TheRemovalFlashCreatesNoEffectAndIsStrongAboveATenth) {
  // Effect 65536 is the flash. The second value is the limit itself: 0.1 still gives the normal
  // flash, since the strong one needs more than that.
  put_effects({{.key = 1, .effect = 65536, .flags_a = 0x10, .number = 1.0f},
               {.key = 2, .effect = 65536, .flags_a = 0x10, .number = 0.1f}});
  const std::size_t before = core.suicides().size();
  // The strong flash (value 1.0) lasts 1.2 s from its first step, the normal one (0.1) 0.5 s.
  reach(ui.effect(1, user, 0, {{5.0f, 2.0f}}, {}, {}));
  reach(ui.effect(2, user, 0, {{5.0f, 2.0f}}, {}, {}));
  EXPECT_TRUE(effects.commands.empty());
  EXPECT_EQ(core.suicides().size(), before + 2);
  // 0.8 s in total: past the 0.5 s of the normal flash but short of the 1.2 s of the strong one,
  // so one of the two is left. The next seven steps reach 1.5 s and end that one too.
  for (int i = 0; i < 8; ++i) step(0.1);
  EXPECT_EQ(core.suicides().size(), before + 1);
  for (int i = 0; i < 7; ++i) step(0.1);
  EXPECT_EQ(core.suicides().size(), before);
}

TEST_F(effect_entries_test_t, AWaitingNodeKeepsItsOwnEntryThroughAReset) {
  put_effects({{.key = 1, .effect = 40, .scale = 2.0f}});
  const auto node = ui.effect(1, user, 0, {{5.0f, 2.0f}}, {}, {});
  // The table changes between building the node and running it. The node must therefore take its
  // entry when it is built and hold it by itself; a lookup at run time would spawn 41, and a
  // reference into the old table would not outlive the reset.
  put_effects({{.key = 1, .effect = 41, .scale = 3.0f}, {.key = 2, .effect = 42}});
  data::reset_effect_tables();
  // Shows that the reset took effect, so the 40 below comes from the node and not from a stale
  // table.
  ASSERT_EQ(data::find_effect_record(1)->effect, 41);
  reach(node);
  ASSERT_EQ(effects.commands.size(), 1u);
  EXPECT_EQ(effects.commands[0].id, 40);
}

}  // namespace effect_entries_tests
