// The action framework: the effect object of every effect type, the built-in effect records, the
// value sources and gauges of the effect formulas, and the presentation of a gauge change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <typeindex>
#include <vector>

#include "battle/act/action.h"
#include "battle/act/unit_suborders.h"
#include "battle/actions/effect_classes.h"
#include "battle/actions/effect_values.h"
#include "battle/logic/context.h"
#include "battle/logic/stat_change.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/party_resources.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "battle_fixture.h"
#include "core/little_endian.h"
#include "data/state/game_variables.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using namespace sorvane::battle::unit;

using battle_test::race;
constexpr std::int32_t mirror_race = 0x01000201;  // passive 101

// A btSkill row of a type, its other fields unset as the built-in rows have them.
effect_row_t row_of(std::int32_t type) {
  effect_row_t row{};
  // The false asks for the weak form, which leaves 0x10 in byte 80. A test that needs a row able
  // to reflect writes 0x20 there itself.
  make_builtin_record(row, type, false);
  return row;
}

class EffectActions : public battle_test::battle_test_t {
 protected:
  EffectActions() {
    // The two races have the same 50 HP at offset 44, and the row for passive 101 goes to
    // mirror_race, so the reflection test can tell them apart by that passive.
    add_unit(data_test::unit(race, 2).set<float>(44, 50.0f).set<float>(48, 7.0f).set<float>(52, 5.0f));
    add_unit(data_test::unit(mirror_race, 2).set<float>(44, 50.0f));
    put_passives({data_test::passive(mirror_race, 1, 101)});
    // Game variable 14 is where the 40.0 expected below comes from, both as value kind 7 and as
    // the maximum of an MP change.
    sorvane::data::set_int_var(14, 40);  // the party's maximum MP
  }
  // Makes an enemy and puts it among the battle's units. The type is the bit set that goes into
  // the make record, and the race picks the unit row, which must be in the tables by then.
  std::shared_ptr<enemy_unit_t> enemy(std::uint32_t type = 0x100, std::int32_t of = race) {
    auto u = std::make_shared<enemy_unit_t>(battle_test::make_of(*battle, of, type));
    battle->insert_unit(u);
    return u;
  }
  std::shared_ptr<player_unit_t> add_player() {
    auto p = std::make_shared<player_unit_t>(battle_test::make_of(*battle, data_test::player_id, 0x1));
    battle->insert_unit(p);
    return p;
  }
  std::shared_ptr<valet_unit_t> add_valet() { return battle_test::add_party_valets(*battle, 1).front(); }

  // Member initialisers run before the constructor body, so the battle exists before the rows
  // above are added. The units are made later, inside the tests, when the rows are in place.
  std::shared_ptr<system_t> battle = make();
  // One action is shared by the effects a test makes. Subjects and suborders pile up in it, so a
  // test that makes several effects has to allow for what the earlier ones left.
  act::action_t order;
};

// What each type makes: the class and the stages it takes part in besides the base.
struct class_row_t {
  // The flags are compared with what dynamic_cast finds on the object made, and the type index
  // with its exact dynamic class, so an object of a derived class would not pass for its base.
  int type;
  std::type_index made;
  bool is_hit;
  bool before;
  bool after;
};

// Derives the flags from the class itself, so a table line needs just the class and the number.
// is_base_of also holds for a private or ambiguous base, where dynamic_cast gives null; the
// comparison in the test therefore also demands that the stage can be reached from the base
// pointer.
template <class T>
class_row_t row(int type) {
  return {type, typeid(T), std::is_base_of_v<has_is_hit_t, T>, std::is_base_of_v<has_global_before_compute_t, T>,
          std::is_base_of_v<has_global_after_compute_t, T>};
}

// The types whose effects are built, each tested with its own effect: the basic attack, the condition
// and gauge effects, warp and oust, summons.
const std::set<int>& built_effect_types() {
  // The basic attack (basic_attack_test), the condition, gauge, warp and summon effects, the regroup
  // and the short effects (valet_regroup_test, small_effects_test), the level, theft, belongings and
  // movement effects (level_refine_effects_test, theft_effects_test, movement_effects_test), the
  // floor-wide and belongings effects (floor_effects_test, item_loss_effects_test).
  static const std::set<int> types{2,  3,  4,  5,  6,  7,  8,  9,  11, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                   22, 23, 25, 26, 27, 28, 29, 31, 32, 34, 35, 36, 37, 38, 41, 42, 47, 49,
                                   51, 52, 53, 54, 55, 56, 58, 59, 61, 62, 63, 66, 67, 68, 69, 70};
  return types;
}

// The 55 lines are the reference for make_action: a type with no line here must make nothing.
// Adding a type means a line here, the new count in the test below and, once its effect is built,
// an entry in built_effect_types.
const std::vector<class_row_t>& class_table() {
  static const std::vector<class_row_t> table{
      row<attack_t>(2),
      row<repair_t>(3),
      row<condition_t>(4),
      row<refresh_t>(5),
      row<balloon_t>(6),
      row<warp_t>(7),
      row<level_t>(8),
      row<curse_t>(9),
      row<capture_t>(11),
      row<call_t>(13),
      row<refine_t>(14),
      row<append_t>(15),
      row<detector_t>(16),
      row<retreat_t>(17),
      row<cremation_t>(18),
      row<remove_t>(19),
      row<dash_t>(20),
      row<knockback_t>(21),
      row<combine_t>(22),
      row<oust_t>(23),
      row<mutant_t>(24),
      row<rev_log_t>(25),
      row<down_mtg_t>(26),
      row<forget_map_t>(27),
      row<inflict_t>(28),
      row<forget_item_t>(29),
      row<hit_t>(30),
      row<alert_t>(31),
      row<drop_items_t>(32),
      row<sacrifice_t>(34),
      row<add_zone_t>(35),
      row<appraise_t>(36),
      row<steal_t>(37),
      row<req_step_t>(38),
      row<e_summon_t>(41),
      row<absorb_t>(42),
      row<greed_t>(47),
      row<swap_t>(49),
      row<walk_t>(51),
      row<dealert_t>(52),
      row<recall_t>(53),
      row<restorative_t>(54),
      row<repos_valet_t>(55),
      row<loss_t>(56),
      row<add_tp_t>(58),
      row<add_trap_t>(59),
      row<copy_conditions_t>(61),
      row<take_t>(62),
      row<add_trap_fr_t>(63),
      row<usage_rate_t>(65),
      row<add_trap_ex_t>(66),
      row<jamming_t>(67),
      row<drop_equip_t>(68),
      row<message_t>(69),
      row<unequip_t>(70),
  };
  return table;
}

TEST_F(EffectActions, EveryTypeMakesTheClassOfTheTable) {
  const auto user_unit = enemy();
  target_t user(user_unit);
  const effect_row_t main = row_of(1);
  const effect_record_t attack(main.data());
  // The range goes past both ends of the table, whose types run from 2 to 70. Of the 73 numbers
  // tried, 55 must make an object and the other 18, among them -1, 0, 1 and 71, must give null.
  for (int type = -1; type <= 71; ++type) {
    // The record is a view of these bytes, as the pointer comparison further down shows, so the
    // row is declared before the object and outlives it.
    const effect_row_t bytes = row_of(type);
    const effect_record_t record(bytes.data());
    const std::unique_ptr<action_t> made = make_action(order, user, nullptr, record, attack);
    const auto expected = std::find_if(class_table().begin(), class_table().end(),
                                       [type](const class_row_t& r) { return r.type == type; });
    if (expected == class_table().end()) {
      EXPECT_EQ(made, nullptr) << "type " << type;
      continue;
    }
    ASSERT_NE(made, nullptr) << "type " << type;
    // typeid names the dynamic class when it is given the object; applied to the pointer it would
    // name the pointer type.
    const action_t& object = *made;
    EXPECT_EQ(std::type_index(typeid(object)), expected->made) << "type " << type;
    EXPECT_EQ(dynamic_cast<has_is_hit_t*>(made.get()) != nullptr, expected->is_hit) << "type " << type;
    auto* before = dynamic_cast<has_global_before_compute_t*>(made.get());
    EXPECT_EQ(before != nullptr, expected->before) << "type " << type;
    EXPECT_EQ(dynamic_cast<has_global_after_compute_t*>(made.get()) != nullptr, expected->after) << "type " << type;
    if (before != nullptr) {
      // Of the classes with the stage before the computation, those of types 2 and 28 must say
      // that they do not affect the outcome, and the others that they do.
      EXPECT_EQ(before->affects_outcome(), type != 2 && type != 28) << "type " << type;
    }
    // The six base members.
    EXPECT_EQ(made->system, battle.get());
    // The object keeps the addresses of the order and the user and makes no copies, so both must
    // live at least as long as it does.
    EXPECT_EQ(made->order, &order);
    EXPECT_EQ(made->user, &user);
    EXPECT_EQ(made->context, nullptr);
    EXPECT_EQ(made->record.data(), bytes.data());
    EXPECT_EQ(made->attack_record.data(), main.data());
  }
  // Every type of the table was met, and 60 and 64 in a data row make nothing.
  EXPECT_EQ(class_table().size(), 55u);
}

TEST_F(EffectActions, UnbuiltStagesAnswerAsTheBaseAndTheSureHitHits) {
  const auto user_unit = enemy();
  const auto target_unit = enemy();
  target_t user(user_unit);
  target_t target(target_unit);
  target_list targets{&target};
  for (const class_row_t& expected : class_table()) {
    // Three types of the table get past this line: 24, 30 and 65. When one of them is built and
    // added to the set, its checks here stop, and its own test has to take over.
    if (built_effect_types().count(expected.type) != 0) continue;  // tested with their own effects
    const effect_row_t bytes = row_of(expected.type);
    const std::unique_ptr<action_t> made = make_action(order, user, nullptr, effect_record_t(bytes.data()), {});
    // The three objects share one order and ask for the same unit, so the first call adds the
    // subject and the later ones find it. That is why the order ends with a single target.
    act::subject_t& subject = made->subject_of(*target_unit);
    // Type 30 is the sure hit: both execute and is_hit must answer true for it, and false for the
    // other two.
    const bool sure = expected.type == 30;
    EXPECT_EQ(made->execute(subject, target, targets), sure) << "type " << expected.type;
    if (auto* hit = dynamic_cast<has_is_hit_t*>(made.get())) {
      EXPECT_EQ(hit->is_hit(target), sure);
    }
    if (auto* before = dynamic_cast<has_global_before_compute_t*>(made.get())) {
      EXPECT_FALSE(before->global_before_compute(targets));
    }
    if (auto* adder = dynamic_cast<base_add_condition_t*>(made.get())) {
      EXPECT_EQ(adder->rate(target, 0x24000001), 0);
    }
    // None of the stages called above may add, drop or reorder targets.
    EXPECT_EQ(targets, target_list{&target});
  }
  EXPECT_EQ(order.targets.size(), 1u);  // one subject for the one target unit
  EXPECT_EQ(order.targets.front().unit, target_unit->id());
}

TEST_F(EffectActions, TwoRowsOfOneTypeKeepSeparateHitMemos) {
  const auto user_unit = enemy();
  const auto target_unit = enemy();
  target_t user(user_unit);
  const effect_row_t first = row_of(4);
  const effect_row_t second = row_of(4);
  auto a = make_action(order, user, nullptr, effect_record_t(first.data()), {});
  auto b = make_action(order, user, nullptr, effect_record_t(second.data()), {});
  auto* memo_a = dynamic_cast<condition_t*>(a.get());
  auto* memo_b = dynamic_cast<condition_t*>(b.get());
  ASSERT_NE(memo_a, nullptr);
  ASSERT_NE(memo_b, nullptr);
  ASSERT_NE(memo_a, memo_b);
  // An empty optional leaves the hit undecided, so the memo has to turn to the second callable for
  // its answer.
  const auto undecided = [] { return std::optional<std::int32_t>{}; };
  int rolls = 0;
  // The callable returns the number of rolls so far, which makes a repeated roll visible: rolled
  // again, the second question would answer 2 in place of the remembered 1.
  EXPECT_EQ(memo_a->hit_memo(*target_unit, undecided, [&rolls] { return ++rolls; }), 1);
  EXPECT_EQ(memo_a->hit_memo(*target_unit, undecided, [&rolls] { return ++rolls; }), 1);  // asked twice, rolled once
  EXPECT_FALSE(memo_b->remembers(*target_unit));
  // The other object has no memo for the same unit, so it rolls for itself. The shared counter
  // goes from 1 to 2, and that is its answer.
  EXPECT_EQ(memo_b->hit_memo(*target_unit, undecided, [&rolls] { return ++rolls; }), 2);
  EXPECT_EQ(rolls, 2);
  // The classes that keep their parameter block point into their own row.
  EXPECT_EQ(memo_a->params, first.data() + 32);
  // The parameter block starts at byte 32 of the row. Both rows hold the same bytes, so comparing
  // addresses is what proves that neither object points into the other's row.
  EXPECT_EQ(memo_b->params, second.data() + 32);
}

TEST_F(EffectActions, BuiltInRecordsByteForByte) {
  effect_row_t expected{};
  // The loop starts at 1 because the integer parameter 0, at byte 32, stays 0. Parameters 1 to 4,
  // at bytes 36, 40, 44 and 48, hold the unset marker.
  for (int i = 1; i < 5; ++i) sorvane::write_le<std::uint32_t>(expected.data() + 32 + 4 * i, 0x80000000u);
  // These are the bits of a quiet NaN in the four float parameters, at bytes 52 to 64. A NaN is
  // not equal to itself, so the rows are compared with memcmp and not by value.
  for (int i = 0; i < 4; ++i) sorvane::write_le<std::uint32_t>(expected.data() + 52 + 4 * i, 0x7FC00000u);
  expected[80] = 0x20;
  struct case_t {
    effect_record_t record;
    std::uint8_t type;
  };
  for (const case_t k : {case_t{builtin_inflict_record(), 28}, case_t{builtin_bad_condition_record(), 60},
                         case_t{builtin_hug_record(), 64}}) {
    // The three built-in rows differ in this byte alone, so one expected row serves them in turn.
    expected[28] = k.type;
    EXPECT_EQ(std::memcmp(k.record.data(), expected.data(), expected.size()), 0) << int{k.type};
    EXPECT_EQ(k.record.type(), k.type);
    EXPECT_EQ(k.record.param(0), 0);
    EXPECT_EQ(k.record.param(4), unset_param);
    EXPECT_TRUE(std::isnan(k.record.fparam(3)));
  }
  // Each is built once and kept.
  EXPECT_EQ(builtin_hug_record().data(), builtin_hug_record().data());
  EXPECT_NE(builtin_hug_record().data(), builtin_inflict_record().data());

  // A weak row sets bit 0x10; header and trailer are cleared whatever they held.
  effect_row_t reused;
  // With every byte set to a non-zero pattern beforehand, a byte that make_builtin_record failed
  // to write would show up in the comparison.
  reused.fill(0xAB);
  make_builtin_record(reused, 7, false);
  expected[28] = 7;
  expected[80] = 0x10;
  EXPECT_EQ(std::memcmp(reused.data(), expected.data(), expected.size()), 0);
}

TEST_F(EffectActions, TheValueOfEveryKind) {
  const auto a_unit = enemy();
  const auto b_unit = enemy(0x300);
  // b gets an HP of its own so that kinds 10 and 23, the same reading on the two targets, cannot
  // agree by chance.
  b_unit->set_hp(3.0, false);
  const auto p = add_player();
  p->set_hp(9.0, false);
  set_player_mp(25);
  set_player_tp(70);  // above the maximum of 1
  // The DP is read back capped by the party count, which is why kind 13 expects the smaller of 4
  // and that count.
  set_player_dp(4);
  target_t a(a_unit);
  target_t b(b_unit);
  const stats4_t stats = a_unit->params();
  const double party_count = battle->party_count_value();
  // Kinds 1 to 13 read the first target and 14 to 26 the second, 13 higher: 19 is 6 on b, and 23
  // is 10 on b. The gauges belong to the party, so 24 gives the same 25 as 11 although b is an
  // enemy. 28 is the level of the first target, and the unknown kinds give 0.
  const std::vector<std::pair<int, double>> expected{{1, stats[0]},
                                                     {2, stats[1]},
                                                     {3, stats[2]},
                                                     {4, stats[3]},
                                                     {5, a_unit->base_max_hp()},
                                                     {6, a.max_hp_at_start()},
                                                     {7, 40.0},
                                                     {8, 1.0},
                                                     {9, party_count},
                                                     {10, a_unit->hp_capped(a.max_hp_at_start())},
                                                     {11, 25.0},
                                                     {12, 1.0},
                                                     {13, std::min(4.0, party_count)},
                                                     {23, 3.0},
                                                     {24, 25.0},
                                                     {19, b.max_hp_at_start()},
                                                     {28, a_unit->level()},
                                                     {0, 0.0},
                                                     {27, 0.0},
                                                     {29, 0.0},
                                                     {-1, 0.0}};
  for (const auto& [kind, value] : expected) EXPECT_DOUBLE_EQ(target_value(a, b, kind), value) << "kind " << kind;
  // Checks the offset for the whole upper range by exchanging the targets: kind 14 of (a, b) must
  // equal kind 1 of (b, a), and so on up to 26 against 13.
  for (int kind = 14; kind <= 26; ++kind)
    EXPECT_DOUBLE_EQ(target_value(a, b, kind), target_value(b, a, kind - 13)) << "kind " << kind;
  EXPECT_NE(target_value(a, b, 10), target_value(a, b, 23));  // the exchange reads b's HP
}

TEST_F(EffectActions, WithoutAPlayerItsValuesAreZero) {
  const auto a_unit = enemy();
  target_t a(a_unit);
  // The DP is set although there is no player, so the 0 of kind 13 comes from the missing player
  // and not from an empty gauge.
  set_player_dp(4);
  EXPECT_EQ(target_value(a, a, 9), 0.0);
  EXPECT_EQ(target_value(a, a, 13), 0.0);
  EXPECT_EQ(resource_maximum(a, 27, 26, -5.0), -5.0);  // not a player target: the fallback
}

TEST_F(EffectActions, SettingGauges) {
  const auto e = enemy();
  const auto p = add_player();
  const auto v = add_valet();
  target_t te(e);
  target_t tp(p);
  target_t tv(v);
  // The enemy needs room for the 2 HP set next, so that the value is not cut by its maximum.
  ASSERT_GE(te.max_hp_at_start(), 5.0);
  // The result is true for HP. For the party gauges it is false even when the value was stored, as
  // the MP and DP below show, so false must not be read as a refusal.
  EXPECT_TRUE(set_target_value(23, 2.0, te));
  EXPECT_EQ(e->hp(), 2.0);
  EXPECT_EQ(target_value(te, te, 10), 2.0);

  EXPECT_FALSE(set_target_value(24, 12.0, tp));
  EXPECT_FALSE(set_target_value(26, 3.0, tp));
  EXPECT_EQ(player_raw_mp(), 12);
  EXPECT_EQ(player_raw_dp(), 3);
  EXPECT_FALSE(set_target_value(24, 30.0, tv));  // a valet sets only the TP
  EXPECT_FALSE(set_target_value(24, 31.0, te));  // an enemy has no gauge
  EXPECT_EQ(player_raw_mp(), 12);
  // The raw TP becomes 6 although the maximum is 1: setting does not cap, and the cap is applied
  // when target_value reads the gauge.
  EXPECT_FALSE(set_target_value(25, 6.0, tv));
  EXPECT_EQ(player_raw_tp(), 6);
  EXPECT_FALSE(set_target_value(25, std::nan(""), te));
  EXPECT_EQ(player_raw_tp(), 6);

  // With kind 27 the third argument picks the gauge: 23 the maximum HP, 24 the MP, 25 the TP and
  // 26 the party count. A number outside these, such as 9, gives the fallback -1.
  EXPECT_EQ(resource_maximum(tp, 27, 23, -1.0), tp.max_hp_at_start());
  EXPECT_EQ(resource_maximum(tp, 27, 24, -1.0), 40.0);
  EXPECT_EQ(resource_maximum(tp, 27, 25, -1.0), 1.0);
  EXPECT_EQ(resource_maximum(tp, 27, 26, -1.0), battle->party_count_value());
  EXPECT_EQ(resource_maximum(tp, 27, 9, -1.0), -1.0);
  EXPECT_EQ(resource_maximum(te, 6, 0, -1.0), te.max_hp_at_start());  // other kinds: the target's own value
}

TEST_F(EffectActions, AGaugeChangeIsRecordedOnTheSubject) {
  const auto e = enemy();
  target_t t(e);
  act::subject_t subject(*e);
  // The short form records an HP change, as kind 0 of the long form does. The two calls merge into
  // one record: 10 - 3 = 7, then 7 - 4 = 3, so before stays 10, after is 3 and delta is -3 - 4 =
  // -7.
  present_value_change(-3.0, 10.0, subject, t);
  present_value_change(false, -4.0, 7.0, 0, subject, t);
  ASSERT_NE(subject.hp_change, nullptr);
  EXPECT_EQ(subject.hp_change->before, 10.0);  // the first change's value before
  EXPECT_EQ(subject.hp_change->after, 3.0);
  EXPECT_EQ(subject.hp_change->delta, -7.0);
  EXPECT_EQ(subject.hp_change->maximum, t.max_hp_at_start());
  EXPECT_EQ(subject.hp_change->kind, e->is_dying() ? 1 : 0);
  EXPECT_FALSE(subject.down);
  EXPECT_FALSE(subject.lethal);
  present_value_change(true, -2.5, 3.0, 0, subject, t);
  EXPECT_TRUE(subject.down);  // 0.5 is below 1
  EXPECT_TRUE(subject.lethal);

  set_player_dp(0);
  // Kinds 1, 2 and 3 go to the MP, TP and DP records of the subject, apart from the HP record of
  // kind 0. The MP ends at 10 + 5 = 15.
  present_value_change(false, 5.0, 10.0, 1, subject, t);
  present_value_change(false, 1.0, 0.0, 2, subject, t);
  present_value_change(false, 2.0, 1.0, 3, subject, t);
  ASSERT_NE(subject.mp_change, nullptr);
  EXPECT_EQ(subject.mp_change->after, 15.0);
  EXPECT_EQ(subject.mp_change->maximum, 40.0);
  ASSERT_NE(subject.tp_change, nullptr);
  EXPECT_EQ(subject.tp_change->maximum, 1.0);
  ASSERT_NE(subject.dp_change, nullptr);
  EXPECT_EQ(subject.dp_change->maximum, 0.0);  // no player: no party-count value

  act::subject_t nobody(*e);
  nobody.unit = 0;  // presents no unit: the party gauges are not shown on it
  present_value_change(false, 5.0, 10.0, 1, nobody, t);
  EXPECT_EQ(nobody.mp_change, nullptr);
}

TEST_F(EffectActions, TheSubjectOfAUnitIsFoundOrAddedOnce) {
  const auto user_unit = enemy();
  const auto a = enemy();
  const auto b = enemy();
  target_t user(user_unit);
  const effect_row_t bytes = row_of(30);
  const auto made = make_action(order, user, nullptr, effect_record_t(bytes.data()), {});
  act::subject_t& first = made->subject_of(*a);
  // A mark on the first subject, so that finding it again can be told from getting a fresh one in
  // its place.
  first.hit = 2;
  act::subject_t& second = made->subject_of(*b);
  // The reference taken before b was added must still be good, so the order has to keep its
  // subjects in a container that does not move them as it grows.
  EXPECT_EQ(&made->subject_of(*a), &first);
  EXPECT_EQ(made->subject_of(*a).hit, 2);
  EXPECT_EQ(&made->subject_of(*b), &second);
  ASSERT_EQ(order.targets.size(), 2u);
  EXPECT_EQ(order.targets[1].unit, b->id());
  EXPECT_EQ(second.direction, -1);
}

TEST_F(EffectActions, AReflectingTargetTurnsTheEffectBack) {
  // The user is of the reflecting race as well, so when it is the target the refusal must come
  // from its being the user and not from a missing passive.
  const auto user_unit = enemy(0x1, mirror_race);
  const auto mirror = enemy(0x100, mirror_race);
  const auto plain = enemy();
  target_t user(user_unit);
  target_t mirrored(mirror);
  target_t other(plain);
  effect_row_t bytes = row_of(2);
  bytes[80] = 0x20;
  effect_row_t main_bytes = row_of(1);
  // The record reads main_bytes in place, so the later writes to byte 79 take effect on the
  // context already made.
  const sorvane::data::skill_record_t main(main_bytes.data());
  context_t context(&main, nullptr, nullptr, {}, false);
  const auto made = make_action(order, user, &context, effect_record_t(bytes.data()), {});
  EXPECT_TRUE(made->reflected(mirrored));
  EXPECT_FALSE(made->reflected(other));  // no passive 101
  EXPECT_FALSE(made->reflected(user));   // the user itself
  main_bytes[79] = 0x01;                 // the main record forbids it
  EXPECT_FALSE(made->reflected(mirrored));
  main_bytes[79] = 0x00;
  // The effect object reads its row in place too, so changing byte 80 here changes the answer of
  // the object made earlier.
  bytes[80] = 0x10;  // the record does not reflect
  EXPECT_FALSE(made->reflected(mirrored));
  bytes[80] = 0x20;
  // With no context there is no main record to forbid the reflection, and the effect's own row and
  // the target's passive are enough.
  const auto without_context = make_action(order, user, nullptr, effect_record_t(bytes.data()), {});
  EXPECT_TRUE(without_context->reflected(mirrored));
}

// A level set by the effect is presented with the flag set and -1 for the level-up effect's count,
// whatever the level change, so that no level-up effect plays; the line follows the direction.
TEST_F(EffectActions, ALevelSetByTheEffectShowsNoLevelUpEffect) {
  for (const std::int32_t change : {2, -1}) {
    SCOPED_TRACE(change);
    const auto e = enemy();
    e->set_level(3);
    auto user = target_t::make_for(e);
    effect_row_t bytes = row_of(8);
    // Integer parameters 0, 1 and 2 get the same number, so the level must move by exactly that
    // much: from 3 to 5 for a change of 2, and to 2 for -1.
    for (const std::size_t at : {32u, 36u, 40u}) std::memcpy(bytes.data() + at, &change, 4);
    const auto made = make_action(order, *user, nullptr, effect_record_t(bytes.data()), {});
    act::subject_t& subject = made->subject_of(*e);
    // compute is called directly, with no hit stage before it, so the test enters the hit on the
    // subject itself.
    subject.hit = 2;
    // The order is shared by the two rounds and keeps the suborders of the first. Searching from
    // this count on stops the second round from finding the first one's level display.
    const std::size_t before = order.suborders().size();
    ASSERT_TRUE(made->compute(subject, *user));
    EXPECT_EQ(e->level(), 3 + change);
    const act::show_levelup_t* shown = nullptr;
    for (std::size_t i = before; i < order.suborders().size(); ++i)
      if (const auto* s = dynamic_cast<const act::show_levelup_t*>(order.suborders()[i].get())) shown = s;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->level, 3 + change);
    EXPECT_EQ(shown->effect_count, -1);
    EXPECT_TRUE(shown->effect_flag);
    // Takes this round's enemy out of the battle, so the next round starts without it.
    battle->units.erase(e->id());
  }
}

// An added zone misses while a floor object lies in the user's area, without remembering it: once the
// object is gone the same target is hit.
TEST_F(EffectActions, AnAddedZoneMissesWhileAnObjectLiesUnderTheUserWithoutRememberingIt) {
  const auto user_unit = enemy();
  const auto foe = enemy();
  user_unit->x = 2;
  user_unit->z = 2;
  target_t user(user_unit);
  target_t target(foe);
  effect_row_t bytes = row_of(35);
  auto made = make_action(order, user, nullptr, effect_record_t(bytes.data()), {});
  made->system = battle.get();
  // The cast to a reference throws std::bad_cast if the class has no hit stage, so the test fails
  // here and does not go on with a null pointer.
  auto& hits = dynamic_cast<has_is_hit_t&>(*made);
  // The object is put at (2, 2), the very cell of the user; the position of the foe plays no part
  // in the setup.
  const auto object = std::make_shared<unit::lower_t>(battle.get(), battle->next_object_id(),
                                                      sorvane::data::find_unit_record(race), 2, 2);
  battle->lowers.add(object);
  EXPECT_FALSE(hits.is_hit(target));
  // Were this miss remembered, the question after the removal would get the old answer and the
  // zone would go on missing.
  EXPECT_FALSE(hits.remembers(*foe));
  battle->lowers.remove(*object);
  EXPECT_TRUE(hits.is_hit(target));
  EXPECT_TRUE(hits.is_hit(target));
  // Unlike the miss, the hit is kept for the unit.
  EXPECT_TRUE(hits.remembers(*foe));
}

}  // namespace
