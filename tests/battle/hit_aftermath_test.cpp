// What follows a hit and a fallen boss: a target that turns into another unit, gives way to the units
// it calls or splits into smaller ones (their HP, the lines, the shake and the split sound), and the
// sweep after the last boss in a use and in stand-alone orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "battle/act/action.h"
#include "battle/act/rule_orders.h"
#include "battle/actions/death_aftermath.h"
#include "battle/actions/effect_action.h"
#include "battle/actions/hit_reactions.h"
#include "battle/logic/condition_changes.h"
#include "battle/logic/context.h"
#include "battle/logic/hp_change.h"
#include "battle/logic/perform_action.h"
#include "battle/logic/target.h"
#include "battle/logic/use_rules.h"
#include "battle/system/unit_spawn.h"
#include "battle/text/bt_text.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "core/little_endian.h"
#include "data/record_tables.h"
#include "floor_fixture.h"
#include "unit_grid_check.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;

using battle_test::race;                              // size 1
constexpr std::int32_t aftermath_big = 0x01000201;    // size 2
constexpr std::int32_t aftermath_huge = 0x01000202;   // size 3
constexpr std::int32_t aftermath_trap = 0x01000300;   // a floor object of the counted kind 4
constexpr std::int32_t aftermath_plain = 0x01000301;  // a floor object of kind 3

class HitAftermath : public battle_test::battle_test_t {
 protected:
  HitAftermath() {
    bt_text_reset();
    put("btText", vdlc::compile(R"(document {
      "1": { "16777728": "Slime", "16777729": "Golem", "16777730": "Titan" }
      "2": { "142": "<unit> splits.", "205": "<unit> calls for help.", "214": "<unit> changes shape." }
    })"));
    // Units of record kind 1: a new one is placed off the cells of the others.
    add_unit(data_test::unit(race, 1).set<float>(44, 50.0f));
    add_unit(data_test::unit(aftermath_big, 1).set<std::int32_t>(16, 2).set<float>(44, 50.0f));
    add_unit(data_test::unit(aftermath_huge, 1).set<std::int32_t>(16, 3).set<float>(44, 50.0f));
    add_unit(data_test::unit(aftermath_trap, 4));
    add_unit(data_test::unit(aftermath_plain, 3));
    room();
  }
  ~HitAftermath() override { bt_text_reset(); }

  void room(std::vector<std::string> rows = {"##########", "#11111111#", "#11111111#", "#11111111#", "#11111111#",
                                             "#11111111#", "#11111111#", "#11111111#", "#11111111#", "##########"}) {
    battle_test::put_floor(*battle, {std::move(rows), {}});
  }
  std::shared_ptr<unit::enemy_unit_t> enemy(std::int32_t of, int x, int z, std::uint32_t type = 0x100) {
    auto m = battle_test::make_of(*battle, of, type);
    m.x = x;
    m.z = z;
    auto e = std::make_shared<unit::enemy_unit_t>(m);
    battle->insert_unit(e);
    return e;
  }
  std::vector<std::string> described() const {
    std::vector<std::string> out;
    for (const auto& suborder : order->suborders()) out.push_back(suborder->describe());
    return out;
  }
  bool has(const std::string& prefix) const {
    const auto lines = described();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
  // Units of the record on the battle other than the one given.
  std::vector<std::shared_ptr<unit::unit_t>> made_of(std::int32_t of, const unit::unit_t* besides = nullptr) const {
    std::vector<std::shared_ptr<unit::unit_t>> out;
    for (const auto& [id, unit] : battle->units)
      if (unit && unit.get() != besides && unit->record_id() == of) out.push_back(unit);
    return out;
  }
  static spawn_spec_t spec_of(std::vector<std::int32_t> ids) {
    spawn_spec_t spec;
    for (const std::int32_t id : ids) spec.records.push_back(sorvane::data::find_unit_record(id));
    return spec;
  }

  std::shared_ptr<system_t> battle = make();
  std::unique_ptr<act::action_t> order = std::make_unique<act::action_t>();
  act::action_t& fresh_order() {
    order = std::make_unique<act::action_t>();
    return *order;
  }
};

TEST_F(HitAftermath, ATransformationWithoutAFreeCellMakesNoUnit) {
  room({"#####", "#111#", "#####"});  // one row: a 2x2 unit cannot stand anywhere
  const auto t = enemy(race, 2, 1);
  target_t target(t);
  target.transform_record = sorvane::data::find_unit_record(aftermath_big);
  act::subject_t& subject = subject_in(*order, *t);
  EXPECT_EQ(apply_transform(target, *order, subject), nullptr);
  EXPECT_EQ(t->x, 2);
  EXPECT_EQ(t->z, 1);
  EXPECT_FALSE(subject.down);
  EXPECT_TRUE(order->suborders().empty()) << "no line, no erase";
  EXPECT_EQ(battle->units.size(), 1u);
  // Neither does a call or a split without a cell, nor any step without its data.
  target.call_spec = std::make_shared<spawn_spec_t>(spec_of({aftermath_big}));
  target.split_spec = std::make_shared<spawn_spec_t>(spec_of({aftermath_big}));
  EXPECT_EQ(run_hit_reactions(*order, subject, target), nullptr);
  target_t plain(t);
  EXPECT_EQ(run_hit_reactions(*order, subject, plain), nullptr);
  EXPECT_TRUE(order->suborders().empty());
}

TEST_F(HitAftermath, ATransformationKeepsTheHpAndReplacesTheTarget) {
  displaced_units().clear();
  const auto t = enemy(race, 4, 4);
  t->set_hp(20.0, false);
  t->dir = 2;
  target_t target(t);
  target.transform_record = sorvane::data::find_unit_record(aftermath_big);
  act::subject_t& subject = subject_in(*order, *t);
  subject.hit = 2;
  const auto made = run_hit_reactions(*order, subject, target);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->record_id(), aftermath_big);
  EXPECT_EQ(made->hp(), 20.0);
  EXPECT_EQ(made->dir, 2);
  EXPECT_EQ(t->x, 4) << "the old unit's area given back";
  EXPECT_TRUE(subject.down);
  EXPECT_EQ(subject.reason, static_cast<std::int32_t>(0x80000000u));
  EXPECT_EQ(subject_in(*order, *made).hit, 2);
  EXPECT_TRUE(has("erase_actors " + std::to_string(t->id())));
  EXPECT_TRUE(has("show_log<4> [ff8000]Slime[] changes shape."));
  ASSERT_FALSE(displaced_units().empty());
  EXPECT_EQ(displaced_units().back(), made) << "the new unit is presented as moved after the action";
  displaced_units().clear();
}

// The new shape takes the target's HP against its own maximum first; the target's conditions (here
// one that adds 100 to the maximum HP) join it only afterwards.
TEST_F(HitAftermath, ATransformedUnitTakesTheHpBeforeTheTargetsConditions) {
  constexpr std::int32_t stout = 0x24000070;
  const data_test::record_t boost =
      data_test::passive(stout, 1, 1).set<std::int32_t>(16, 0).set<float>(32, 100.0f).set<float>(36, 0.0f);
  const auto t = enemy(race, 4, 4);
  sorvane::data::condition_entry_t entry;
  entry.passive_id = stout;
  entry.passive = sorvane::data::passive_record_t(boost.bytes().data());
  t->passive_table().emplace(1, entry);
  t->invalidate();
  ASSERT_EQ(t->max_hp(), 150.0);
  t->set_hp(120.0, false);
  target_t target(t);
  target.transform_record = sorvane::data::find_unit_record(aftermath_big);
  const auto made = apply_transform(target, *order, subject_in(*order, *t));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->hp(), 50.0) << "120 HP asked of a shape whose own maximum is 50";
  EXPECT_TRUE(made->has_condition(stout));
  EXPECT_EQ(made->max_hp(), 150.0) << "the condition joined afterwards";
}

// A target whose record asks for all three changes goes through all three, in the order
// transformation, call, split; the transformation's unit replaces it.
TEST_F(HitAftermath, EveryReactionTheTargetAsksForRuns) {
  displaced_units().clear();
  const auto t = enemy(race, 4, 4);
  target_t target(t);
  target.transform_record = sorvane::data::find_unit_record(aftermath_big);
  target.call_spec = std::make_shared<spawn_spec_t>(spec_of({race}));
  target.split_spec = std::make_shared<spawn_spec_t>(spec_of({race, race}));
  act::subject_t& subject = subject_in(*order, *t);
  const auto made = run_hit_reactions(*order, subject, target);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->record_id(), aftermath_big);
  EXPECT_EQ(made_of(race, t.get()).size(), 3u);
  EXPECT_EQ(displaced_units().size(), 4u);
  EXPECT_TRUE(has("show_log<4> [ff8000]Slime[] changes shape."));
  EXPECT_TRUE(has("show_log<4> [ff8000]Slime[] calls for help."));
  EXPECT_TRUE(has("show_log<4> [ff8000]Slime[] splits."));
  EXPECT_TRUE(battle_test::grid_agrees_with_walk(*battle));
  displaced_units().clear();
}

TEST_F(HitAftermath, CalledUnitsGetAboutHalfTheHp) {
  struct case_t {
    double hp;
    double called_hp;
    std::int32_t second;
    bool shake;
  };
  const case_t cases[] = {{9.0, 5.0, race, false}, {0.5, 1.0, race, false}, {9.0, 5.0, aftermath_big, true}};
  for (const case_t& c : cases) {
    battle->units.clear();
    fresh_order();
    const auto t = enemy(race, 4, 4);
    t->set_hp(c.hp, false);
    target_t target(t);
    target.call_spec = std::make_shared<spawn_spec_t>(spec_of({race, c.second}));
    act::subject_t& subject = subject_in(*order, *t);
    ASSERT_NE(apply_call(subject, *order, target), nullptr) << c.hp;
    std::vector<std::shared_ptr<unit::unit_t>> called = made_of(race, t.get());
    for (const auto& u : made_of(aftermath_big)) called.push_back(u);
    ASSERT_EQ(called.size(), 2u);
    for (const auto& u : called) EXPECT_EQ(u->hp(), c.called_hp) << c.hp;
    EXPECT_TRUE(subject.down);
    // The caller keeps its kind's name alone, whatever its HP and the slimes of its kind it called.
    EXPECT_TRUE(has("show_log<4> [ff8000]Slime[] calls for help.")) << c.hp;
    EXPECT_EQ(has("shake 1 1 1 0"), false);
    EXPECT_EQ(has("shake 0.5 0.5 1 0"), c.shake) << c.hp;
    EXPECT_EQ(has("sound sc165 1.000000 1"), c.shake);
  }
}

TEST_F(HitAftermath, SplitUnitsTakeTheScaleOfTheirOwnMaximum) {
  struct case_t {
    double scale;
    bool scaled;
  };
  for (const case_t c : {case_t{0.25, true}, case_t{1.0, false}, case_t{1.5, false}}) {
    battle->units.clear();
    fresh_order();
    const auto t = enemy(race, 4, 4);
    target_t target(t);
    target.split_spec = std::make_shared<spawn_spec_t>(spec_of({race, race}));
    target.split_spec->scale = c.scale;
    act::subject_t& subject = subject_in(*order, *t);
    ASSERT_NE(apply_split(subject, *order, target), nullptr);
    const auto parts = made_of(race, t.get());
    ASSERT_EQ(parts.size(), 2u);
    for (const auto& u : parts) {
      const double expected = c.scaled ? std::max(1.0, c.scale * u->max_hp()) : u->max_hp();
      EXPECT_EQ(u->hp(), expected) << c.scale;
    }
    EXPECT_TRUE(subject.down);
    // The parts are of its kind; the split unit still goes by its kind's name alone.
    EXPECT_TRUE(has("show_log<4> [ff8000]Slime[] splits."));
    EXPECT_FALSE(has("shake")) << "a size-1 unit does not shake the screen";
  }
}

// A target that splits while its actor is not fading is shown once more, on the secondary driver,
// before its actor is erased.
TEST_F(HitAftermath, ASplitTargetNotFadingIsShownOnceMoreOnTheSecondaryDriver) {
  const auto t = enemy(race, 4, 4);
  target_t target(t);
  target.split_spec = std::make_shared<spawn_spec_t>(spec_of({race, race}));
  act::subject_t& subject = subject_in(*order, *t);
  maker.calls->clear();
  ASSERT_NE(apply_split(subject, *order, target), nullptr);
  const auto& calls = *maker.calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "secondary show_actor " + std::to_string(t->id())), 1);
}

TEST_F(HitAftermath, TheSplitSoundGrowsWithTheSize) {
  std::array<std::uint8_t, 48> source{};
  sorvane::write_le<std::int32_t>(source.data() + 20, 12);
  struct case_t {
    std::int32_t of;
    const char* sound;
    const char* shake;
  };
  const case_t cases[] = {{race, "sound sc012 0.750000 1", nullptr},
                          {aftermath_big, "sound sc012 0.875000 1", "shake 0.5 0.5 1 0"},
                          {aftermath_huge, "sound sc012 1.000000 1", "shake 1 1 1 0"}};
  for (const case_t& c : cases) {
    battle->units.clear();
    fresh_order();
    const auto t = enemy(c.of, 3, 3);
    target_t target(t);
    target.split_spec = std::make_shared<spawn_spec_t>(spec_of({race, race}));
    target.split_spec->source = sorvane::data::passive_record_t(source.data());
    act::subject_t& subject = subject_in(*order, *t);
    ASSERT_NE(apply_split(subject, *order, target), nullptr) << c.of;
    EXPECT_TRUE(has(c.sound)) << c.of;
    if (c.shake != nullptr) {
      EXPECT_TRUE(has(c.shake)) << c.of;
    }
  }
}

TEST_F(HitAftermath, ALargeUnitSplitsFirstInsideItsFootprint) {
  const auto t = enemy(aftermath_big, 4, 4);
  target_t target(t);
  target.split_spec = std::make_shared<spawn_spec_t>(spec_of({race, race}));
  order->focus_cells = {6, 4, 7, 5};  // the use came from the east
  act::subject_t& subject = subject_in(*order, *t);
  const auto first = apply_split(subject, *order, target);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->x, 5) << "the east column of the old footprint, nearest the action area";
  EXPECT_GE(first->z, 4);
  EXPECT_LE(first->z, 5);
  const auto parts = made_of(race);
  ASSERT_EQ(parts.size(), 2u);
  for (const auto& u : parts) EXPECT_FALSE(u->area() == t->area());
}

class HitAftermathSweep : public HitAftermath {
 protected:
  HitAftermathSweep() {
    order->system = battle.get();
    boss_a = enemy(race, 1, 1, 0x300);
    boss_b = enemy(race, 8, 8, 0x300);
    minion = enemy(race, 4, 4);
    minion->carry_item(data_test::items_test_t::make(data_test::potion));
    minion->carry_item(data_test::items_test_t::make(data_test::herb));
    trap = put_lower(*battle, sorvane::data::find_unit_record(aftermath_trap), {6, 2}, 0, 0, {}, false);
    put_lower(*battle, sorvane::data::find_unit_record(aftermath_plain), {6, 3}, 0, 0, {}, false);
  }
  void fell(const std::shared_ptr<unit::enemy_unit_t>& boss) {
    boss->set_hp(0.0, false);
    battle->units.erase(boss->id());
  }
  std::size_t floor_items() const {
    std::size_t n = 0;
    for (const auto& entry : battle->lowers.entries())
      if (dynamic_cast<const unit::litem_t*>(entry.lower.get()) != nullptr) ++n;
    return n;
  }
  std::shared_ptr<unit::enemy_unit_t> boss_a, boss_b, minion;
  std::shared_ptr<unit::lower_t> trap;
};

TEST_F(HitAftermathSweep, OneOfTwoBossesSweepsNothingTheSecondSweepsTheRest) {
  std::vector<std::int32_t> settled;
  const sweep_defeat_t defeat = [&settled](act::action_t&, act::subject_t& subject, std::int32_t fate, std::int32_t,
                                           unit::unit_t*, unit::unit_t& u, bool flag) {
    EXPECT_EQ(fate, static_cast<std::int32_t>(0x80000000u));
    EXPECT_EQ(subject.fate, fate);
    EXPECT_FALSE(flag);
    settled.push_back(u.id());
  };
  fell(boss_a);
  boss_sweep_in_use(nullptr, *order, defeat);
  EXPECT_TRUE(order->suborders().empty());
  EXPECT_TRUE(settled.empty());
  EXPECT_EQ(battle->lowers.size(), 2u);

  fell(boss_b);
  boss_sweep_in_use(nullptr, *order, defeat);
  EXPECT_EQ(settled, std::vector<std::int32_t>{minion->id()});
  EXPECT_TRUE(has("erase_actors " + std::to_string(trap->id())));
  EXPECT_TRUE(has("dead_to_hide_like " + std::to_string(minion->id()) + " record " + std::to_string(race) + " 1 0"));
  // Both carried items lie on cells of their own, each kept alive to timing kind 7.
  EXPECT_EQ(floor_items(), 2u);
  const auto lines = described();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("discard_object<7>", 0) == 0; }),
            2);
  // The counted traps left; the other floor object stays.
  for (const auto& entry : battle->lowers.entries()) EXPECT_NE(entry.lower, trap);
}

// A boss that dies of an HP change outside a use (the upkeep): the first of two sweeps nothing,
// the second takes the rest of the enemy side and the kind-4 trap with it, each swept unit bound to
// the change's cause when there is one.
TEST_F(HitAftermathSweep, TheLastBossDyingOfAnHpChangeSweepsTheRest) {
  const auto die = [this](const std::shared_ptr<unit::enemy_unit_t>& boss, unit::unit_t* cause) {
    hp_change_t change;
    change.total = -100000;
    act::order_list list;
    EXPECT_TRUE(apply_hp_change(list, *boss, change, cause));
    return act::describe_orders(list);
  };
  EXPECT_EQ(die(boss_a, nullptr).find("dead_to_hide_like"), std::string::npos);
  EXPECT_NE(battle->find_unit(minion->id()), nullptr);
  const auto valet = enemy(race, 2, 6, 0x2);
  const std::string swept = die(boss_b, valet.get());
  EXPECT_EQ(battle->find_unit(minion->id()), nullptr);
  const std::string m = std::to_string(minion->id());
  EXPECT_NE(swept.find("dead_to_hide_like [0|" + m + "," + std::to_string(valet->id()) + "]"), std::string::npos)
      << swept;
  for (const auto& entry : battle->lowers.entries()) EXPECT_NE(entry.lower, trap);
}

TEST_F(HitAftermathSweep, TheStandAloneFormRemovesTheUnitsItself) {
  act::order_list list;
  fell(boss_a);
  boss_sweep_orders(list, *boss_a, 7, nullptr);
  EXPECT_TRUE(list.empty());
  fell(boss_b);
  boss_sweep_orders(list, *boss_b, 8, boss_a.get());
  EXPECT_EQ(battle->find_unit(minion->id()), nullptr);
  ASSERT_GE(list.size(), 2u);
  // The trap's actor goes through the floor clearing's own order, bound to no unit.
  EXPECT_EQ(list[0]->describe(), act::new_del_unit_actor_t(trap->id())->describe());
  std::size_t hides = 0, discards = 0;
  for (const auto& o : list) {
    const std::string d = o->describe();
    if (d.rfind("dead_to_hide_like", 0) == 0) ++hides;
    if (d.rfind("discard", 0) == 0) ++discards;
  }
  EXPECT_EQ(hides, 1u);
  EXPECT_EQ(discards, 2u);
  EXPECT_EQ(floor_items(), 2u);
  // Without a kind-4 floor object no actor-deleting order comes first.
  act::order_list again;
  boss_sweep_orders(again, *boss_b, 9, nullptr);
  EXPECT_TRUE(again.empty());
}

// Through a whole use: the reaction replaces the target, the old unit is the one settled (as a
// departure), the new one stays; and the use in which the last boss falls sweeps the rest.
class HitAftermathUse : public HitAftermath {
 protected:
  HitAftermathUse() {
    put_table("btSkill", 84, {data_test::record_t(84, aftermath_skill).set<std::int32_t>(28, 30)});
    sorvane::data::reset_record_tables();
    main = sorvane::data::find_skill_record_by_id(aftermath_skill);
    sorvane::data::set_int_var(0, data_test::player_id);
    hero = std::make_shared<unit::player_unit_t>(battle_test::make_of(*battle, data_test::player_id, 0x1));
    hero->x = 2;
    hero->z = 2;
    battle->insert_unit(hero);
    use_rules().Use(&rules);
  }
  ~HitAftermathUse() override { use_rules().Use(nullptr); }
  int use(const std::shared_ptr<unit::unit_t>& target) {
    use_request_t request;
    request.explicit_target = target;
    return perform_action(orders, made, *hero, context, request);
  }

  static constexpr std::int32_t aftermath_skill = 0x10000060;
  sorvane::data::skill_record_t main;
  context_t context = context_t::make_plain(&main, 0, nullptr, true);
  act::order_list orders;
  std::shared_ptr<act::action_t> made;
  std::shared_ptr<unit::player_unit_t> hero;
  // Records every settled unit with its defeat kind. The target either falls (reason 3) or turns
  // into the big unit through the battle's own reactions.
  struct recording_rules_t : battle_use_rules_t {
    bool defeat_handling(act::action_t&, defeat_batch_t&, unit::unit_t& u, int kind) override {
      settled.emplace_back(u.id(), kind);
      return false;
    }
    std::shared_ptr<unit::unit_t> target_reactions(act::action_t& action, act::subject_t& subject,
                                                   target_t& target) override {
      if (marking) {
        target.rebuild_passives = true;
        return nullptr;
      }
      if (falling) {
        subject.down = true;
        subject.reason = 3;
        return nullptr;
      }
      target.transform_record = sorvane::data::find_unit_record(aftermath_big);
      return battle_use_rules_t::target_reactions(action, subject, target);
    }
    std::vector<std::pair<std::int32_t, int>> settled;
    bool falling = false;
    bool marking = false;  // the target's conditions changed
  } rules;
  const std::vector<std::pair<std::int32_t, int>>& settled = rules.settled;
};

TEST_F(HitAftermathUse, AReplacedTargetIsTheUnitSettled) {
  const auto t = enemy(race, 5, 5);
  EXPECT_EQ(use(t), use_performed);
  ASSERT_EQ(settled.size(), 1u);
  EXPECT_EQ(settled[0], std::make_pair(t->id(), 5)) << "a departure of the old unit";
  EXPECT_EQ(battle->find_unit(t->id()), nullptr);
  const auto made_units = made_of(aftermath_big);
  ASSERT_EQ(made_units.size(), 1u);
  EXPECT_GE(made_units[0]->hp(), 1.0) << "the new unit stays";
}

TEST_F(HitAftermathUse, ATargetWhoseConditionsChangedShowsItsMarker) {
  const auto t = enemy(race, 5, 5);
  rules.marking = true;
  use(t);
  std::size_t markers = 0;
  for (const auto& suborder : made->suborders())
    if (suborder->describe().rfind("actor_condition " + std::to_string(t->id()), 0) == 0) ++markers;
  EXPECT_EQ(markers, 1u);
}

// The use's one end callback (an item's follow-up) runs once, with the presentation at the end of
// the stages and so before the sweep after the last boss, and is gone after the use.
TEST_F(HitAftermathUse, TheEndCallbackRunsOnceBeforeTheSweepAndIsGone) {
  const auto boss = enemy(race, 5, 5, 0x300);
  enemy(race, 7, 7);
  rules.falling = true;
  int runs = 0;
  std::size_t before = 0;
  context.hook = [&runs, &before](act::action_t& action) {
    ++runs;
    before = action.suborders().size();
  };
  use(boss);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(context.hook);
  ASSERT_TRUE(made);
  EXPECT_LT(before, made->suborders().size()) << "the sweep's orders follow it";
}

TEST_F(HitAftermathUse, TheUseInWhichTheLastBossFallsSweepsTheRest) {
  const auto boss = enemy(race, 5, 5, 0x300);
  const auto minion = enemy(race, 7, 7);
  rules.falling = true;
  use(boss);
  // The boss is beaten; the swept minion departs (kind 5) and pays out nothing.
  const std::vector<std::pair<std::int32_t, int>> expected{{boss->id(), 0}, {minion->id(), 5}};
  EXPECT_EQ(settled, expected);
  EXPECT_EQ(battle->find_unit(minion->id()), nullptr);
  bool hidden = false;
  for (const auto& suborder : made->suborders())
    if (suborder->describe().rfind("dead_to_hide_like " + std::to_string(minion->id()), 0) == 0) hidden = true;
  EXPECT_TRUE(hidden);
}

}  // namespace
