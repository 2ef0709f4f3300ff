// The action chooser: the last skill tried first and forgotten one time in five, AI streams 2 and 3
// moved on one step per performed action and left alone otherwise, the facing kept when asked, and
// the options of the skills that weigh the targets they hit.
#include "battle/ai/ai_chooser.h"

#include <gtest/gtest.h>

#include "battle/ai/ai_options.h"
#include "battle/ai/warpable.h"
#include "battle/logic/range_table.h"
#include "battle/logic/records.h"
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
    hero = add_player();
    hero->x = 6;
    hero->z = 6;
    user = foe_at(3, 4);
  }
  ~AiChooser() override { sorvane::data::reset_range_table(); }

  // The foe's skills, each at 100 %, and their rows.
  void skills(const std::vector<std::int32_t>& ids, std::int32_t area = 0) {
    data_test::record_t master(128, ach_foe);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const int at = 8 + 12 * static_cast<int>(i);
      master.set(at, ids[i]).set<std::int16_t>(at + 4, 1).set<std::int16_t>(at + 6, 99).set<float>(at + 8, 100.0f);
    }
    put_table("btMaster", 128, {master});
    std::vector<data_test::record_t> rows;
    for (const std::int32_t id : ids) rows.push_back(ach_skill(id, area));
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

}  // namespace
