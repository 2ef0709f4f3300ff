// The gauge effects: a heal of a unit's HP by its maximum or a computed amount (at least 1, passive 45
// turning it), the TP change after a use only when it dealt damage, and the AI's ratio threshold.
#include "battle/actions/gauge_effects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "battle/act/action.h"
#include "battle/logic/target.h"
#include "battle/unit/party_resources.h"
#include "log_fixture.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;

constexpr std::int32_t gfx_sturdy = battle_test::race_c;  // base HP 100
constexpr std::int32_t gfx_turned = battle_test::race_b;  // base HP 100, passive 45 of -1

effect_row_t gfx_row(std::int32_t type, std::int32_t p0, std::int32_t p1, float a, float b, float c) {
  effect_row_t row{};
  make_builtin_record(row, type, false);
  std::memcpy(row.data() + 32, &p0, 4);
  std::memcpy(row.data() + 36, &p1, 4);
  std::memcpy(row.data() + 52, &a, 4);
  std::memcpy(row.data() + 56, &b, 4);
  std::memcpy(row.data() + 60, &c, 4);
  return row;
}

class GaugeEffects : public battle_test::log_test_t {
 protected:
  GaugeEffects() {
    add_unit(data_test::unit(gfx_sturdy, 2).set<float>(44, 100.0f));
    add_unit(data_test::unit(gfx_turned, 2).set<float>(44, 100.0f));
    put_passives({data_test::passive(gfx_turned, 1, 45).set<float>(32, -1.0f)});
    hero = add_player();
  }
  std::shared_ptr<unit::enemy_unit_t> enemy(std::int32_t of) {
    auto e = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, of, 0x100));
    battle->insert_unit(e);
    return e;
  }
  std::shared_ptr<unit::player_unit_t> hero;
  act::action_t order;
};

TEST_F(GaugeEffects, HealsByTheMaximumOrAComputedAmount) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct case_t {
    const char* name;
    std::int32_t race;
    double hp;
    std::int32_t kind;  // param1: 27 the maximum, 19 the target's stored maximum HP as the value
    float a, b, c;
    double expected;
  };
  const case_t cases[] = {
      {"kind 27 at 40 of 100 asks 140 and gets 100", gfx_sturdy, 40.0, 27, nan, nan, nan, 100.0},
      {"0.3 restores 1", gfx_sturdy, 40.0, 19, 0.003f, 0.0f, 1.0f, 41.0},
      {"a negative amount restores 1", gfx_sturdy, 40.0, 19, -0.1f, 0.0f, 1.0f, 41.0},
      {"a computed amount is cut to its integer part", gfx_sturdy, 40.0, 19, 0.0257f, 0.0f, 1.0f, 42.0},
      {"passive 45 of -1 turns a heal of 20 into damage", gfx_turned, 50.0, 19, 0.2f, 0.0f, 1.0f, 30.0},
      {"and the new value never goes below 0", gfx_turned, 10.0, 19, 0.2f, 0.0f, 1.0f, 0.0},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    const auto foe = enemy(c.race);
    ASSERT_EQ(foe->max_hp(), 100.0);
    foe->set_hp(c.hp, false);
    auto user = target_t::make_for(hero);
    auto target = target_t::make_for(foe);
    const effect_row_t row = gfx_row(3, 23, c.kind, c.a, c.b, c.c);
    repair_t effect(order, *user, nullptr, effect_record_t(row.data()), effect_record_t());
    act::subject_t& subject = effect.subject_of(*foe);
    subject.hit = 2;
    EXPECT_TRUE(effect.compute(subject, *target));
    EXPECT_EQ(foe->hp(), c.expected);
  }
}

TEST_F(GaugeEffects, TheTpChangeFollowsOnlyAUseThatDealtDamage) {
  set_player_tp(0);
  const auto foe = enemy(gfx_sturdy);
  auto user = target_t::make_for(hero);
  auto target = target_t::make_for(foe);
  const effect_row_t row = gfx_row(58, 1, 0, 0.0f, 0.0f, 0.0f);
  add_tp_t effect(order, *user, nullptr, effect_record_t(row.data()), effect_record_t());
  effect.system = battle.get();
  target_list targets{target.get()};
  effect.global_after_compute(targets, 2);
  EXPECT_EQ(player_tp(), 0);
  EXPECT_EQ(targets.size(), 1u);
  target->total = 5.0;
  effect.global_after_compute(targets, 2);
  EXPECT_EQ(player_tp(), 1);
  ASSERT_EQ(targets.size(), 2u);  // the player's record joins the list
  EXPECT_EQ(&targets[1]->unit(), hero.get());
}

// A TP loss is spoken by a unit that speaks its reactions whatever the order's mode: the gauge ran out,
// or it fell to one of the thresholds 10 and 20.
TEST_F(GaugeEffects, ALossOfTpIsSpokenByASpeakingUnitInAnyMode) {
  put_config([](vdl::writer_t& w) {
    for (int i = 0; i < 3; ++i) w.put_int(0);
    w.put_int(100);  // 3: the TP limit
  });
  const data_test::record_t speaking = data_test::unit(gfx_sturdy, 2).set<std::uint8_t>(70, 0x20);
  struct case_t {
    const char* name;
    std::int32_t before;
    float loss;
    std::vector<std::int32_t> cues;
  };
  const case_t cases[] = {
      {"11 to 10", 11, 1.0f, {33}},
      {"21 to 20", 21, 1.0f, {33}},
      {"1 to 0 runs out", 1, 1.0f, {34}},
      {"10 to 9 says nothing", 10, 1.0f, {}},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    act::action_t quiet;  // the attack cue bit of the mode clear
    set_player_tp(c.before);
    auto user = target_t::make_for(hero);
    auto target = target_t::make_for(hero);
    const effect_row_t row = gfx_row(26, 25, 0, c.loss, 0.0f, 0.0f);
    down_mtg_t effect(quiet, *user, nullptr, effect_record_t(row.data()), effect_record_t());
    act::subject_t& subject = effect.subject_of(*hero);
    subject.hit = 2;
    subject.record = sorvane::data::unit_record_t(speaking.bytes().data());
    ASSERT_TRUE(effect.compute(subject, *target));
    EXPECT_EQ(subject.speak_lines, c.cues);
  }
}

TEST_F(GaugeEffects, TheAiNeverHealsAboveTheRatioOfBtConfig32) {
  const auto foe = enemy(gfx_sturdy);
  const effect_row_t row = gfx_row(3, 23, 27, 0.0f, 0.0f, 0.0f);
  foe->set_hp(95.0, false);
  EXPECT_EQ(check_repair(*foe, *foe, effect_record_t(row.data())), check_result::no_gain);
  foe->set_hp(10.0, false);  // 0.1: the chance is 0.9^1.5 by default, drawn from the AI stream
  int used = 0;
  for (int i = 0; i < 20; ++i) used += check_repair(*foe, *foe, effect_record_t(row.data())) == check_result::use;
  EXPECT_GT(used, 10);
  EXPECT_LT(used, 20);
  const auto turned = enemy(gfx_turned);  // passive 45: no gain
  turned->set_hp(10.0, false);
  EXPECT_EQ(check_repair(*turned, *turned, effect_record_t(row.data())), check_result::no_gain);
}

}  // namespace
