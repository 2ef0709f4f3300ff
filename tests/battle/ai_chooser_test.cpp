// The action chooser: the last skill tried first and forgotten one time in five, AI streams 2 and 3
// moved on one step per performed action and left alone otherwise, the facing kept when asked, and
// the options of the skills that weigh the targets they hit.
#include "battle/ai/ai_chooser.h"

#include <gtest/gtest.h>

#include <limits>

#include "battle/act/action.h"
#include "battle/ai/ai_options.h"
#include "battle/ai/ai_passives.h"
#include "battle/ai/warpable.h"
#include "battle/logic/range_table.h"
#include "battle/logic/records.h"
#include "battle/logic/targets.h"
#include "data/record_tables.h"
#include "floor_fixture.h"
#include "log_fixture.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;

constexpr std::int32_t ach_line = 0x10000021;   // three cells ahead, area 0
constexpr std::int32_t ach_other = 0x10000022;  // the same shape, another skill
constexpr std::int32_t ach_foe = 0x01000120;

// The ranges: 0x22000001 three cells ahead (straight and diagonal); the basic area (0x220000F1) is
// the aimed cell.
constexpr const char* ach_ranges = R"(document {
  "570425345": { "1": [256, [0,-1, 0,-2, 0,-3], [1,-1, 2,-2, 3,-3]] }
  "570425585": { "1": [0, [0,0]] }
})";

// A skill that hits the units of its user's side (byte 80 side filter 1) as a plain hit (type 30).
data_test::record_t ach_skill(std::int32_t id, std::int32_t area = 0) {
  return data_test::record_t(84, id)
      .set<std::int32_t>(12, 0x22000001)
      .set<std::int32_t>(16, area)
      .set<std::int32_t>(28, 30)
      .set<std::uint8_t>(80, 0x10);
}

class AiChooser : public battle_test::log_test_t {
 protected:
  AiChooser() {
    add_unit(data_test::unit(ach_foe, 2).set<float>(44, 40.0f));
    put("btRange", vdlc::compile(ach_ranges));
    sorvane::data::reset_range_table();
    // clang-format off
    battle_test::put_floor(*battle, {{"#########",
                                      "#1111111#",
                                      "#1111111#",
                                      "#1111111#",
                                      "#1111111#",
                                      "#1111111#",
                                      "#1111111#",
                                      "#########"},
                                     {}});
    // clang-format on
    skills({ach_line, ach_other});
    respawn();
  }
  // The player and the user made anew (units keep views of the record tables, which putting a table
  // replaces).
  void respawn() {
    battle->units.clear();
    hero = add_player();
    hero->x = 6;
    hero->z = 6;
    user = foe_at(3, 4);
  }
  ~AiChooser() override { sorvane::data::reset_range_table(); }

  // The foe's skills at their percentages (100 % unless given), and the rows of both test skills.
  void skills(const std::vector<std::int32_t>& ids, const std::vector<float>& rates = {},
              std::vector<data_test::record_t> rows = {ach_skill(ach_line), ach_skill(ach_other)}) {
    data_test::record_t master(128, ach_foe);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const int at = 8 + 12 * static_cast<int>(i);
      const float rate = i < rates.size() ? rates[i] : 100.0f;
      master.set(at, ids[i]).set<std::int16_t>(at + 4, 1).set<std::int16_t>(at + 6, 99).set<float>(at + 8, rate);
    }
    put_table("btMaster", 128, {master});
    put_table("btSkill", 84, rows);
    sorvane::data::reset_record_tables();
  }
  std::shared_ptr<unit::enemy_unit_t> foe_at(int x, int z) {
    auto e = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, ach_foe, 0x100));
    e->x = x;
    e->z = z;
    e->dir = 4;
    battle->insert_unit(e);
    return e;
  }
  int attempt(bool keep_facing = false) {
    warpable_t placement;
    ai_step_context_t context;
    orders.clear();
    return npc_try_action(*user, hero.get(), 0, placement, keep_facing, orders, context);
  }

  std::shared_ptr<unit::player_unit_t> hero;
  std::shared_ptr<unit::enemy_unit_t> user;
  act::order_list orders;
};

TEST_F(AiChooser, APerformedActionMovesStreamsTwoAndThreeOnByOneStep) {
  foe_at(3, 3);
  ai_t& ai = ai_of(*user);
  for (int round = 0; round < 5; ++round) {
    stream64_t two = ai.streams[2];
    stream64_t three = ai.streams[3];
    ASSERT_NE(attempt(), 0) << round;
    two.discard(1);
    three.discard(1);
    EXPECT_EQ(ai.streams[2].state(), two.state()) << round;
    EXPECT_EQ(ai.streams[3].state(), three.state()) << round;
    EXPECT_EQ(user->dir, 0) << "turned to the only direction with a target";
  }
}

TEST_F(AiChooser, AnAttemptWithoutActionLeavesTheStreamsAsTheyWere) {
  ai_t& ai = ai_of(*user);
  ai.last_skill = 0;
  const std::uint64_t two = ai.streams[2].state();
  const std::uint64_t three = ai.streams[3].state();
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(attempt(), 0) << "nobody to hit";
    EXPECT_EQ(ai.streams[2].state(), two);
    EXPECT_EQ(ai.streams[3].state(), three);
  }
  // Once a unit stands in reach, the attempt acts.
  foe_at(3, 5);
  EXPECT_EQ(attempt(), 1);
  EXPECT_EQ(user->dir, 4);
}

TEST_F(AiChooser, TheLastSkillIsTriedFirst) {
  foe_at(3, 3);
  ai_t& ai = ai_of(*user);
  for (const std::int32_t last : {ach_line, ach_other}) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
      ai.streams[2] = stream64_t(seed * 0x9E3779B97F4A7C15ULL);
      ai.last_skill = last;
      ASSERT_NE(attempt(), 0);
      EXPECT_EQ(ai.last_skill, last) << "the skill used is the last one, also when it was forgotten";
    }
  }
}

TEST_F(AiChooser, TheLastSkillIsForgottenOneTimeInFive) {
  // Nobody to hit: every attempt fails after the repeat rule ran.
  ai_t& ai = ai_of(*user);
  struct case_t {
    std::uint32_t type;
    int low, high;  // the forgotten count of 1000 attempts
  };
  for (const case_t c : {case_t{0x100, 160, 240}, case_t{0x300, 0, 0}}) {
    user->type = c.type;
    int forgotten = 0;
    for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
      ai.streams[2] = stream64_t(seed * 0x2545F4914F6CDD1DULL);
      ai.last_skill = ach_other;
      ASSERT_EQ(attempt(), 0);
      if (ai.last_skill == 0) ++forgotten;
    }
    EXPECT_GE(forgotten, c.low) << c.type;
    EXPECT_LE(forgotten, c.high) << c.type;
  }
}

TEST_F(AiChooser, ASkillWithAreaZeroTakesTheDirectionThatHitsTheMost) {
  // Two foes north, one east.
  foe_at(3, 3);
  foe_at(3, 2);
  foe_at(4, 4);
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    ai_of(*user).streams[2] = stream64_t(seed * 0x9E3779B97F4A7C15ULL);
    user->dir = 4;
    ASSERT_NE(attempt(), 0);
    EXPECT_EQ(user->dir, 0) << seed;
  }
}

TEST_F(AiChooser, TheAreasThatWeighTargetsKeepTheMostTargets) {
  unit::unit_t* a = foe_at(1, 1).get();
  unit::unit_t* b = foe_at(1, 2).get();
  unit::unit_t* c = foe_at(5, 5).get();
  for (const std::int32_t area : {0, 0x220000F1, 0x220000F2}) {
    EXPECT_TRUE(weighs_target_count(area)) << area;
    ai_options_t options{{2, {a}, {}, nullptr}, {0, {b, c}, {}, nullptr}, {6, {c, a}, {}, nullptr}};
    keep_best_options(options, *user, area);
    ASSERT_EQ(options.size(), 2u) << area;
    EXPECT_EQ(options[0].direction, 0) << "ties keep the earlier option first";
    EXPECT_EQ(options[1].direction, 6);
  }
  // Other areas weigh the direction each option aims in: two options aim north-west (at a and b, from
  // (3, 4)), one south-east.
  EXPECT_FALSE(weighs_target_count(0x22000009));
  ai_options_t options{{5, {c}, {}, nullptr}, {6, {b}, {}, nullptr}, {7, {a}, {}, nullptr}};
  keep_best_options(options, *user, 0x22000009);
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[0].direction, 6);
  EXPECT_EQ(options[1].direction, 7);
}

TEST_F(AiChooser, TheFacedTargetIsTheBestForAreasAndDrawnOtherwise) {
  unit::unit_t* far = foe_at(3, 1).get();
  unit::unit_t* near = foe_at(2, 3).get();
  const std::vector<unit::unit_t*> both{far, near};
  ai_t& ai = ai_of(*user);
  const sorvane::data::skill_record_t plain = sorvane::data::find_skill_record_by_id(ach_line);
  // One target: that one, without a draw.
  const std::uint64_t before = ai.streams[1].state();
  EXPECT_EQ(pick_faced_target(*user, plain, {far}), far);
  EXPECT_EQ(ai.streams[1].state(), before);
  // A skill of area 0 used by an enemy: a uniform pick on AI stream 1.
  stream64_t copy = ai.streams[1];
  unit::unit_t* drawn = both[copy.next32() % 2];
  EXPECT_EQ(pick_faced_target(*user, plain, both), drawn);
  EXPECT_EQ(ai.streams[1].state(), copy.state());
  // A skill of the area kind: the nearest unit that is not the user, without a draw.
  const data_test::record_t area_row = ach_skill(ach_line, 0x22000009);
  const sorvane::data::skill_record_t area(area_row.bytes().data());
  EXPECT_EQ(pick_faced_target(*user, area, {user.get(), far, near}), near);
  EXPECT_EQ(ai.streams[1].state(), copy.state());
}

TEST_F(AiChooser, TheFlag04TestKeepsOptionsThatAimAtATarget) {
  unit::unit_t* north = foe_at(3, 2).get();
  unit::unit_t* east = foe_at(5, 4).get();
  EXPECT_TRUE(option_aims_at_target({0, {north}, {}, nullptr}, *user));
  EXPECT_FALSE(option_aims_at_target({1, {north}, {}, nullptr}, *user)) << "north-east misses it";
  EXPECT_TRUE(option_aims_at_target({2, {north, east}, {}, nullptr}, *user));
  EXPECT_FALSE(option_aims_at_target({4, {user.get()}, {}, nullptr}, *user)) << "the user itself is no aim";
}

TEST_F(AiChooser, AReplacementRuleSwapsTheSkillForAnother) {
  // Passive 123 of the foe's record: selector 0 (always) replaces ach_line with ach_other at 100 %.
  put_passives({data_test::passive(ach_foe, 1, 123)
                    .set<std::int32_t>(16, ach_line)
                    .set<std::int32_t>(20, ach_other)
                    .set<float>(32, 0.0f)
                    .set<std::int16_t>(28, 1)
                    .set<std::int16_t>(30, 99)
                    .set<float>(36, 100.0f)});
  skills({ach_line});
  respawn();
  foe_at(3, 3);
  ASSERT_NE(attempt(), 0);
  EXPECT_EQ(ai_of(*user).last_skill, ach_other);
}

TEST_F(AiChooser, TheReplacementSelectorIsTheValuePlusATenthTruncatedTowardZero) {
  struct case_t {
    float value;
    int selector;  // 4: never applies
  };
  const case_t cases[] = {
      {0.0f, 0},  {-0.05f, 0}, {-0.5f, 0}, {-1.05f, 0}, {-1.2f, 4},
      {0.95f, 1}, {2.95f, 3},  {3.5f, 3},  {3.95f, 4},  {std::numeric_limits<float>::quiet_NaN(), 4}};
  for (const case_t& c : cases) {
    const data_test::record_t row = data_test::passive(ach_foe, 1, 123).set<float>(32, c.value);
    EXPECT_EQ(replacement_rule_of(sorvane::data::passive_record_t(row.bytes().data())).selector, c.selector) << c.value;
  }
}

TEST_F(AiChooser, Passive103AddsWeightPerEntry) {
  // A skill at 0 % is never tried; each count of a passive-103 entry adds its value0.
  for (const float bonus : {0.0f, 1.0f}) {
    put_passives({data_test::passive(ach_foe, 1, 103).set<std::int32_t>(16, ach_line).set<float>(32, bonus)});
    skills({ach_line}, {0.0f});
    respawn();
    foe_at(3, 3);
    EXPECT_EQ(attempt() != 0, bonus >= 1.0f) << bonus;
  }
}

TEST_F(AiChooser, Passive118BringsASkillForwardOrDropsIt) {
  struct case_t {
    const char* name;
    int side;  // foes besides the user
    std::int16_t one, two;
    float near;         // the distance factor (key2 unset: at every distance)
    std::int32_t used;  // the skill used in every attempt
  };
  const case_t cases[] = {
      {"a side of three: factor 1 times the distance factor 1", 2, 0, 0, 1.0f, ach_other},
      {"a side of three with distance factor 0: the skill's first candidate drops", 2, 0, 0, 0.0f, ach_line},
      {"a side of two reads the second value", 1, 0, 10000, 1.0f, ach_other},
      {"a side of two whose second value is 0", 1, 10000, 0, 1.0f, ach_line},
  };
  for (const case_t& c : cases) {
    put_passives({data_test::passive(ach_foe, 1, 118)
                      .set<std::int32_t>(16, ach_other)
                      .set<std::int16_t>(20, c.one)
                      .set<std::int16_t>(22, c.two)
                      .set<std::int32_t>(24, unset_param)
                      .set<float>(32, c.near)});
    skills({ach_line, ach_other});
    respawn();
    foe_at(3, 3);
    if (c.side == 2) foe_at(1, 6);
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
      const std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL;
      // A shuffled order (the low bits of the high word 1 or 3) undoes the move to the front.
      if (c.used == ach_other && ((state >> 32) & 1u) != 0) continue;
      ai_of(*user).streams[2] = stream64_t(state);
      ai_of(*user).last_skill = 0;
      ASSERT_NE(attempt(), 0) << c.name;
      EXPECT_EQ(ai_of(*user).last_skill, c.used) << c.name << " " << seed;
    }
  }
}

// The AI weighs a use by what the use itself would hit: a whole-floor area with a line check is not
// cut down to the basic attack's reach as the player's preview is.
TEST_F(AiChooser, AWholeFloorAreaReachesAsFarAsItsRange) {
  skills({ach_line}, {}, {ach_skill(ach_line, whole_floor_id).set<std::uint8_t>(80, 0x10 | 0x40)});
  respawn();
  foe_at(3, 1);  // three cells ahead in direction 0
  EXPECT_NE(attempt(), 0);
  EXPECT_EQ(user->dir, 0);
}

TEST_F(AiChooser, AChainingSkillRunsItsFollowUp) {
  // ach_line chains (byte 76 bit 0x2) to ach_other through its kind-50 row.
  for (const bool chaining : {false, true}) {
    const data_test::record_t follow_up = data_test::record_t(84, ach_line | 0x800000)
                                              .set<std::int32_t>(28, 50)
                                              .set<std::int32_t>(32, ach_other)
                                              .set<std::int32_t>(36, unset_param);
    skills({ach_line}, {},
           {ach_skill(ach_line).set<std::uint8_t>(76, chaining ? 0x2 : 0x0), follow_up, ach_skill(ach_other)});
    respawn();
    foe_at(3, 3);
    ASSERT_NE(attempt(), 0);
    EXPECT_EQ(orders.size(), chaining ? 2u : 1u) << "one presentation action per use";
    EXPECT_EQ(ai_of(*user).last_skill, ach_line) << "the chain's skills are no candidates";
    // Each use begins a sequence; a single use ends it too, a chain ends with its follow-up.
    std::vector<int> flags;
    for (const auto& order : orders)
      if (const auto* action = dynamic_cast<const sorvane::battle::act::action_t*>(order.get()))
        flags.push_back(action->flags);
    EXPECT_EQ(flags, (chaining ? std::vector<int>{0x1, 0x7} : std::vector<int>{0x3}));
  }
}

// A placement bound to an order position puts a warp in progress: the user tries the order's facing
// alone (the foe stands north of it), with the records the AI may use (byte 80 bit 0x20).
// Passive 116 brings a unit the skill would not take (the player, for a skill of the user's side)
// into the option whose cells cover it, when an entry for the skill accepts it by its conditions:
// key2 0 wants the condition absent, any other key2 (unset included) present. The player, lacking
// the condition, stands on the far cell north; a foe stands east. With the player joined, north
// ties with east and comes first in the shuffled order, and its use hits nothing, so the unit does
// not act and stays turned north; without it, the unit strikes east.
TEST_F(AiChooser, Passive116JoinsAUnitByTheEntrysConditionTest) {
  constexpr std::int32_t condition = 0x24000031;
  struct case_t {
    const char* name;
    std::int32_t key2;
    bool strikes_east;
  };
  const case_t cases[] = {
      {"key2 0: the player without the condition joins the north", 0, false},
      {"key2 1: the condition is wanted", 1, true},
      {"key2 unset is not 0: the condition is wanted", unset_param, true},
  };
  for (const case_t& c : cases) {
    put_passives({data_test::passive(ach_foe, 1, 116)
                      .set<std::int32_t>(16, condition)
                      .set<std::int32_t>(20, ach_line)
                      .set<std::int32_t>(24, c.key2)});
    skills({ach_line});
    respawn();
    hero->x = 3;
    hero->z = 1;
    foe_at(4, 4);
    // A stream whose shuffle of the directions puts north before east.
    for (std::uint64_t seed = 1;; ++seed) {
      const stream64_t stream(seed * 0x9E3779B97F4A7C15ULL);
      stream64_t copy = stream;
      std::vector<int> dirs{0, 1, 2, 3, 4, 5, 6, 7};
      ai_shuffle(dirs, copy);
      if (std::find(dirs.begin(), dirs.end(), 0) < std::find(dirs.begin(), dirs.end(), 2)) {
        ai_of(*user).streams[2] = stream;
        break;
      }
    }
    EXPECT_EQ(attempt() != 0, c.strikes_east) << c.name;
    EXPECT_EQ(user->dir, c.strikes_east ? 2 : 0) << c.name;
  }
}

TEST_F(AiChooser, AWarpTriesTheOrdersFacingOnly) {
  skills({ach_line}, {}, {ach_skill(ach_line).set<std::uint8_t>(80, 0x30)});
  respawn();
  foe_at(3, 3);
  for (const auto& [facing, acts] : {std::pair{0, true}, std::pair{4, false}}) {
    warpable_t placement(hero, user, sorvane::stratum::to_grid_no({3, 4}), facing);
    ai_step_context_t context;
    orders.clear();
    EXPECT_EQ(npc_try_action(*user, hero.get(), 0, placement, false, orders, context) != 0, acts) << facing;
  }
}

// A valet drops its attacks, its own basic attack (the skill its attack override names, the entry
// 0x10000001 of its btMaster row) among them, only while the player's use of this step has marked
// units; beside the player with nothing marked it keeps them all.
TEST_F(AiChooser, AValetDropsItsAttacksWhileThePlayersStepMarkedUnits) {
  constexpr std::int32_t basic = 0x22000140, heavy = 0x22000141, placeholder = 0x10000001;
  put_passives({data_test::passive(data_test::valet_a, 1, 94).set<std::int32_t>(16, basic)});
  // Attacks (effect type 2) on the other side (side filter 2), three cells ahead.
  const auto attack = [](std::int32_t id) {
    return ach_skill(id).set<std::int32_t>(28, 2).set<std::uint8_t>(80, 0x20);
  };
  put_table("btSkill", 84, {attack(basic), attack(heavy)});
  struct case_t {
    const char* name;
    std::int32_t listed;  // the valet's one btMaster entry
    int valet_x;          // the player stands at (3, 3), the foe three cells below the valet
    bool marked;          // the player's step marked a unit
    bool strikes;
  };
  const case_t cases[] = {
      {"beside the player, nothing marked, another attack", heavy, 4, false, true},
      {"beside the player, nothing marked, the basic attack", placeholder, 4, false, true},
      {"beside the player, a unit marked, another attack", heavy, 4, true, false},
      {"beside the player, a unit marked, the basic attack", placeholder, 4, true, false},
      {"apart from the player, a unit marked, another attack", heavy, 6, true, false},
  };
  for (const case_t& c : cases) {
    data_test::record_t master(128, data_test::valet_a);
    master.set(8, c.listed).set<std::int16_t>(12, 1).set<std::int16_t>(14, 99).set<float>(16, 100.0f);
    put_table("btMaster", 128, {master});
    sorvane::data::reset_record_tables();
    respawn();
    hero->x = 3;
    hero->z = 3;
    battle->units.erase(user->id());
    const auto valet = battle_test::add_party_valets(*battle, 1, [&](int, unit::unit_make_t& m) {
      m.x = c.valet_x;
      m.z = 3;
    })[0];
    const auto foe = foe_at(c.valet_x, 5);
    hero->step_ids.clear();
    if (c.marked) hero->step_ids.insert(foe->id());
    warpable_t placement;
    ai_step_context_t context;
    orders.clear();
    EXPECT_EQ(npc_try_action(*valet, hero.get(), 0, placement, false, orders, context) != 0, c.strikes) << c.name;
  }
}

// On a floor of kind 3 (byte 2 of the floor's kind word) a valet whose attack is meant for the other
// side takes the options that hit a boss: facing south at a foe, it turns north to the boss. The
// dungeon's maze kind does not count: with maze kind 3 on a floor of kind 0 it strikes ahead.
TEST_F(AiChooser, OnAFloorOfKind3AValetsAttackSeeksTheBoss) {
  constexpr std::int32_t attack = 0x22000141;
  put_table("btSkill", 84, {ach_skill(attack).set<std::int32_t>(28, 2).set<std::uint8_t>(80, 0x20)});
  data_test::record_t master(128, data_test::valet_a);
  master.set(8, attack).set<std::int16_t>(12, 1).set<std::int16_t>(14, 99).set<float>(16, 100.0f);
  put_table("btMaster", 128, {master});
  sorvane::data::reset_record_tables();
  const struct {
    const char* what;
    std::int32_t floor_kind;
    std::int32_t maze_kind;
    int facing;
  } cases[] = {
      {"floor kind 3", 3, 0, 0},
      {"floor kind 2", 2, 0, 4},
      {"maze kind 3 on a floor of kind 0", 0, 3, 4},
  };
  for (const auto& c : cases) {
    respawn();
    battle->units.erase(user->id());
    battle->floor->kind = c.floor_kind << 16 | 5;
    battle->floor->maze_kind = c.maze_kind;
    const auto valet = battle_test::add_party_valets(*battle, 1, [](int, unit::unit_make_t& m) {
      m.x = 3;
      m.z = 4;
    })[0];
    valet->dir = 4;
    foe_at(3, 6);
    auto boss = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, ach_foe, 0x200));
    boss->x = 3;
    boss->z = 2;
    battle->insert_unit(boss);
    warpable_t placement;
    ai_step_context_t context;
    orders.clear();
    EXPECT_NE(npc_try_action(*valet, hero.get(), 0, placement, false, orders, context), 0) << c.what;
    EXPECT_EQ(valet->dir, c.facing) << c.what;
  }
}

}  // namespace
