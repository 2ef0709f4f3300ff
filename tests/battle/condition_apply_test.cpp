// Putting a condition on a unit: the drawn length and its bonuses as the unit keeps them, the side
// effects of a new condition, the wear-down of the player's weapons, the text of a change, the random
// turn of 0x24000006, and the hold link that makes the held unit follow its holder.
#include "battle/logic/condition_apply.h"
#include "battle/logic/condition_changes.h"
#include "battle/logic/hold_link.h"
#include "battle/logic/records.h"

#include <gtest/gtest.h>

#include "battle/act/action.h"
#include "battle/actions/belongings_lines.h"
#include "battle/actions/effect_classes.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/target.h"
#include "condition_row.h"
#include "core/random/xorshift.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "floor_fixture.h"
#include "log_fixture.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using battle_test::condition_row_t;

constexpr std::int32_t poison = 0x24000003;
constexpr std::int32_t slow = 0x24000008;
constexpr std::int32_t hold = 0x24000007;
constexpr std::int32_t spin = 0x24000006;

// The length the unit keeps for the condition.
double kept_length(unit::unit_t& unit, std::int32_t id) {
  // Lookup goes by the id inside the entry, not by the map key, and the first match wins. The -1.0
  // below stands for a condition the unit lacks; it can't be mistaken for a kept length, as the
  // lengths tested here stay at 1 or above.
  for (const auto& [kind, entry] : unit.conditions())
    if (entry.passive_id == id) return entry.value;
  return -1.0;
}

// One player and one enemy with a small text table. The tests mostly let the hero put conditions
// on the foe, so the target is on the other side from the user; where a case needs the reverse,
// the two swap roles.
class ConditionApply : public battle_test::log_test_t {
 protected:
  ConditionApply() {
    bt_text_reset();
    put("btText", vdlc::compile(R"(document {
      "1": { "16777217": "Ari", "16777472": "Slime" }
      "2": { "44": "<unit> is still poisoned.", "45": "<unit> is poisoned.", "101": "<item> wears down." }
    })"));
    sorvane::data::status().get_mutable().hp = 30.0;
    sorvane::data::set_int_var(0, data_test::player_id);
    hero = add_player();
    foe = add_enemy();
  }
  std::shared_ptr<unit::player_unit_t> hero;
  std::shared_ptr<unit::enemy_unit_t> foe;
};

// Each case is checked by the length the unit ends up keeping, and the random stream is compared
// as well, so a draw that isn't needed fails the test even when the length comes out right.
TEST_F(ConditionApply, TheDrawnLengthTheBonusesAndTheDoublingAsTheUnitKeepsThem) {
  // This is a reference to the live stream word, not a copy, so setting it seeds the stream and
  // reading it later shows whether anything was drawn.
  std::uint32_t& word = stream_word(dungeon_stream::length);
  word = 0x777u;
  struct case_t {
    const char* name;
    condition_row_t row;
    unit::unit_t* target;
    std::int32_t length;
    std::int32_t bonus;
    double kept;
  };
  // A range of 0x7FFF is kept as this value. Bonus and doubling must be skipped for it: adding 7
  // or 3 to it, or doubling it, would no longer fit in 32 bits.
  const std::int32_t unlimited = std::numeric_limits<std::int32_t>::max();
  // The sums behind the kept lengths: 4 - 9 is raised to 1; bonuses(5, 2) gives 4 + 2 = 6 on the
  // enemy and 4 + 5 = 9 on the player; the doubling comes after the bonus, so (4 + 1) * 2 = 10
  // rather than 4 * 2 + 1 = 9.
  const case_t cases[] = {
      // The enemy's row is 1 (variant 0, side kind 1); the player's row 0.
      {"an equal range draws nothing", condition_row_t(poison).range(1, 3, 3), foe.get(), drawn_length, 0, 3.0},
      {"a bonus never takes the length below 1", condition_row_t(poison), foe.get(), 4, -9, 1.0},
      {"the side bonus of the other side", condition_row_t(poison).bonuses(5, 2), foe.get(), 4, 0, 6.0},
      {"the side bonus of the user's side", condition_row_t(poison).bonuses(5, 2), hero.get(), 4, 0, 9.0},
      {"0x24000008 off the party lasts twice, bonus included", condition_row_t(slow), foe.get(), 4, 1, 10.0},
      {"0x24000008 on the party does not", condition_row_t(slow), hero.get(), 4, 1, 5.0},
      {"a fixed length ignores bonus and doubling", condition_row_t(slow, 0x20).bonuses(3, 3), foe.get(), 4, 2, 4.0},
      {"unlimited stays unlimited", condition_row_t(slow).range(1, 0x7FFF, 0x7FFF).bonuses(3, 3), foe.get(),
       drawn_length, 7, static_cast<double>(unlimited)},
  };
  for (const case_t& c : cases) {
    // The cases share two units, and a condition left over from an earlier case would make the
    // next one "not new" and fail the added check.
    c.target->remove_condition(c.row.view().id());
    const applied_condition_t applied = apply_condition(*c.target, c.row.view(), 0, c.length, c.bonus, hero.get());
    EXPECT_TRUE(applied.added) << c.name;
    EXPECT_EQ(kept_length(*c.target, c.row.view().id()), c.kept) << c.name;
    // Only the equal range and the unlimited case ask for a drawn length, and neither has anything
    // to choose between, so the word must still be the seed after every case.
    EXPECT_EQ(word, 0x777u) << c.name;
  }

  // A wide range draws once on the length stream.
  std::uint32_t copy = word;
  // The same draw is made on a copy first. It gives the expected length and also moves the copy
  // on, so comparing the copy with the live word afterwards proves that exactly this one draw was
  // made.
  const std::int32_t drawn = sorvane::Xorshift::xorshift_t<32>::uniform_int_in(copy, 2, 6);
  foe->remove_condition(poison);
  apply_condition(*foe, condition_row_t(poison).range(1, 2, 6).view(), 0, drawn_length, 0, hero.get());
  EXPECT_EQ(kept_length(*foe, poison), drawn);
  EXPECT_EQ(word, copy);
}

// A removal takes the condition alone and reports the ids the unit held before it; a condition the
// unit lacks removes nothing.
TEST_F(ConditionApply, RemovingAConditionReportsTheIdsHeldBefore) {
  apply_condition(*foe, condition_row_t(poison).view(), 0, 4, 0, hero.get());
  apply_condition(*foe, condition_row_t(slow).view(), 0, 4, 0, hero.get());
  // The ids are expected in this order, which is both the order of adding and ascending by id, so
  // the test doesn't settle which of the two the unit follows.
  const std::vector<std::int32_t> held{poison, slow};
  ASSERT_EQ(foe->condition_ids(), held);
  const unit::condition_removal_t removal = foe->remove_condition(poison);
  EXPECT_TRUE(removal.removed);
  EXPECT_EQ(removal.before, held);
  EXPECT_EQ(foe->condition_ids(), std::vector<std::int32_t>{slow});
  const unit::condition_removal_t again = foe->remove_condition(poison);
  EXPECT_FALSE(again.removed);
  // A removal that finds nothing still fills in the held ids, so a caller has to look at removed,
  // not at whether before is empty.
  EXPECT_EQ(again.before, std::vector<std::int32_t>{slow});
}

// Covers three results of one call: which conditions a new one drives out, what a repeat does to
// the length, and the link that the hold condition sets up between target and user.
TEST_F(ConditionApply, ANewConditionCancelsOthersAndTheHoldLinksTheUnits) {
  apply_condition(*foe, condition_row_t(0x24000002).view(), 0, 5, 0, hero.get());
  apply_condition(*foe, condition_row_t(0x24000019).view(), 0, 5, 0, hero.get());
  const applied_condition_t applied =
      apply_condition(*foe, condition_row_t(poison, 0, 0x04).cancels(1, 0x24000002).view(), 0, 5, 0, hero.get());
  EXPECT_TRUE(applied.added);
  EXPECT_EQ(applied.conditions, (std::vector<std::int32_t>{poison}));

  // Again: not new, nothing else happens.
  EXPECT_FALSE(apply_condition(*foe, condition_row_t(poison).view(), 0, 9, 0, hero.get()).added);
  EXPECT_EQ(kept_length(*foe, poison), 9.0) << "the longer length is kept";

  foe->x = 4, foe->z = 2;
  hero->x = 3, hero->z = 3;
  // The unit that receives the condition keeps the link in hug, and the user of the condition
  // points to the same link through a weak reference, so the link lives only as long as something
  // else owns it.
  apply_condition(*hero, condition_row_t(hold).view(), 0, 5, 0, foe.get());
  ASSERT_TRUE(hero->hug);
  EXPECT_EQ(foe->hugged.lock(), hero->hug);
  EXPECT_EQ(hero->hug->first_id, hero->id());
  EXPECT_EQ(hero->hug->second_id, foe->id());
  // The link stores the offset from the first unit to the second at the moment of the hold: x is 4
  // - 3 = 1 and z is 2 - 3 = -1. Following later rebuilds the wanted cell from this offset.
  EXPECT_EQ(hero->hug->a, 1);
  EXPECT_EQ(hero->hug->b, -1);
  // The dungeon state also notes the id of the unit that used the hold, not of the one that
  // received it.
  EXPECT_EQ(static_cast<std::int32_t>(sorvane::data::dungeon().get().counter_b2), foe->id());
}

// A condition with rule flag 0x10 taking hold on a unit with passive 38 leaves it with no condition
// at all, itself included: no text of it follows.
TEST_F(ConditionApply, ARuleFlag0x10ConditionClearsEveryConditionOfAUnitWithPassive38) {
  struct case_t {
    const char* name;
    bool passive38;
    std::vector<std::int32_t> left;
  };
  const case_t cases[] = {
      {"with passive 38 every condition goes, the new one too", true, {}},
      {"without it the conditions stay", false, {0x24000002, poison}},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    put_passives(c.passive38 ? std::vector<data_test::record_t>{data_test::passive(battle_test::slime, 1, 38)}
                             : std::vector<data_test::record_t>{});
    // A fresh enemy for each case, so no condition from the case before can reach the expected
    // set.
    const auto target = add_enemy();
    apply_condition(*target, condition_row_t(0x24000002).view(), 0, 5, 0, hero.get());
    const applied_condition_t applied =
        apply_condition(*target, condition_row_t(poison, 0x10).view(), 0, 5, 0, hero.get());
    // added is true in both cases, even where the condition was swept away at once. It tells that
    // the condition took hold, not that the unit still has it; the conditions list answers that.
    EXPECT_TRUE(applied.added);
    EXPECT_EQ(applied.conditions, c.left);
  }
}

TEST_F(ConditionApply, AnEffectsHoldTakesHoldOnlyWhileNeitherUnitIsInAHold) {
  const condition_row_t held(hold);
  const condition_row_t poisoned(poison);
  const auto third = add_enemy();
  act::action_t order;
  auto user_target = target_t::make_for(foe);
  auto target = target_t::make_for(hero);
  const data_test::record_t row = data_test::record_t(84, battle_test::skill_a).set<std::int32_t>(28, 4);
  // The effect is built with the foe as its user, so the checks below ask about a hold between foe
  // and hero.
  condition_t effect(order, *user_target, nullptr, effect_record_t(sorvane::data::skill_record_t(row.bytes().data())),
                     effect_record_t());
  EXPECT_TRUE(effect.can_take_hold(*target, held.view()));

  // The user now holds another unit.
  apply_condition(*third, held.view(), 0, 5, 0, foe.get());
  EXPECT_FALSE(effect.can_take_hold(*target, held.view()));
  EXPECT_TRUE(effect.can_take_hold(*target, poisoned.view()));
}

// add_condition does what apply_condition does and also writes the lines into the order and notes
// the change on the target. The first call meets a unit without the condition, the second one that
// holds it.
TEST_F(ConditionApply, AddingPresentsTheTextAndMarksTheTarget) {
  act::action_t order;
  auto user_target = target_t::make_for(hero);
  auto target = target_t::make_for(foe);
  act::subject_t& subject = order.targets.emplace_back(*foe);
  condition_use_t use;
  use.length = 5;
  use.before = "before";
  use.after = "after";
  const condition_row_t row(poison, 0, 0x10);
  EXPECT_TRUE(add_condition(order, subject, *user_target, *target, row.view(), use));
  // The log order is fixed: before line, after line, then the text of the condition with the
  // unit's name filled in.
  EXPECT_EQ(order.describe(), "show_log<4> before\nshow_log<4> after\nshow_log<4> [ff8000]Slime[] is poisoned.\n");
  EXPECT_TRUE(target->rebuild_passives);
  EXPECT_TRUE(target->condition_changed);
  // The target counts only a condition that was really added: the second call below leaves the
  // count at 1.
  EXPECT_EQ(target->counted_condition, poison);
  EXPECT_EQ(target->counted, 1);

  // Held already: the before line and the text of a held condition, no after line.
  act::action_t again;
  // The subject still belongs to the first order, while the lines go to the order passed in, so
  // the new one shows only what the second call wrote.
  EXPECT_FALSE(add_condition(again, subject, *user_target, *target, row.view(), use));
  EXPECT_EQ(again.describe(), "show_log<4> before\nshow_log<4> [ff8000]Slime[] is still poisoned.\n");
  EXPECT_EQ(target->counted, 1);
}

// The stat changes of an added condition are presented with it: a new binding gives the unit its
// bound look at once, and is not presented again later in the use.
TEST_F(ConditionApply, AddingPresentsTheStatChangesOfTheChangedSet) {
  act::action_t order;
  auto user_target = target_t::make_for(hero);
  auto target = target_t::make_for(foe);
  act::subject_t& subject = order.targets.emplace_back(*foe);
  condition_use_t use;
  use.length = 5;
  EXPECT_TRUE(add_condition(order, subject, *user_target, *target, condition_row_t(condition_bound).view(), use));
  // Only the start of the order and the unit's id are matched, so the details of the look may
  // change without breaking this test.
  EXPECT_NE(order.describe().find("modify_actor " + std::to_string(foe->id())), std::string::npos) << order.describe();
  EXPECT_FALSE(target->stat_changes_pending());
}

// The draw covers 0 to 6, seven values for the seven directions other than the current one. A draw
// that hits the current facing is replaced by 7, so the unit never keeps its direction.
TEST_F(ConditionApply, ANewSpinTurnsTheUnitAwayFromItsFacing) {
  act::action_t order;
  auto user_target = target_t::make_for(hero);
  auto target = target_t::make_for(foe);
  act::subject_t& subject = order.targets.emplace_back(*foe);
  std::uint32_t& word = stream_word(dungeon_stream::direction);
  word = 0x4242u;
  std::uint32_t copy = word;
  const std::int32_t drawn = sorvane::Xorshift::xorshift_t<32>::uniform_int_in(copy, 0, 6);
  // Facing the foe in the direction about to be drawn forces that collision. With any other facing
  // the result would be the drawn value itself and the replacement by 7 would go untested.
  foe->dir = drawn;
  condition_use_t use;
  use.length = 3;
  add_condition(order, subject, *user_target, *target, condition_row_t(spin).view(), use);
  EXPECT_EQ(foe->dir, 7);
  EXPECT_EQ(subject.direction, 7);
  // One draw and no more: the collision is settled by the replacement, not by drawing again, which
  // would move the stream further than the copy.
  EXPECT_EQ(word, copy);

  // Held already: no turn.
  add_condition(order, subject, *user_target, *target, condition_row_t(spin).view(), use);
  EXPECT_EQ(word, copy);
}

// This condition never settles on the unit. On the player it lowers the refinement of the worn
// weapon and reports success; on an enemy it does nothing and reports false.
TEST_F(ConditionApply, TheWearDownWearsThePlayersWornWeaponsInstead) {
  data_test::record_t sword = data_test::unit(0x02000300, 7);
  add_unit(sword);
  hero = add_player();
  foe = add_enemy();
  auto& items = sorvane::data::belongings().get_mutable().items;
  sorvane::data::item_t worn(sorvane::data::find_unit_record(0x02000300), 1);
  items.push_back(worn);
  ASSERT_TRUE(items.back().is_equipment());
  // The owner has to be set on the element in the list, since push_back stored a copy and a change
  // to worn would not reach it.
  items.back().set_owner(data_test::player_id);
  act::action_t order;
  auto user_target = target_t::make_for(foe);
  auto target = target_t::make_for(hero);
  act::subject_t& subject = order.targets.emplace_back(*hero);
  const condition_row_t wear(0x24000014);
  // The line names the weapon as it was, with its count as every item line does.
  const std::string line = item_message_line(101, items.back());
  // True here means that something happened, not that the condition is held; the has_condition
  // check below shows that the hero doesn't have it.
  EXPECT_TRUE(add_condition(order, subject, *user_target, *target, wear.view(), {}));
  EXPECT_EQ(sorvane::data::belongings().get().items.back().refinement(), -1);
  EXPECT_EQ(order.describe(), "show_log<4> " + line + "\n");
  EXPECT_NE(order.describe().find("wears down."), std::string::npos);
  EXPECT_FALSE(hero->has_condition(0x24000014));

  // Any other unit: nothing.
  auto foe_target = target_t::make_for(foe);
  act::subject_t& other = order.targets.emplace_back(*foe);
  EXPECT_FALSE(add_condition(order, other, *user_target, *foe_target, wear.view(), {}));
}

// What counts is a change of the spin, in either direction: gaining it or losing it lists the
// unit, while repeating it, leaving it alone or cancelling a spin that isn't there does not.
TEST_F(ConditionApply, AUnitWhoseSpinCameOrWentJoinsTheDisplacedUnits) {
  struct case_t {
    const char* name;
    condition_row_t row;
    bool spinning_before;
    bool displaced;
  };
  const case_t cases[] = {
      {"a new spin", condition_row_t(spin), false, true},
      {"a spin held already", condition_row_t(spin), true, false},
      {"a condition that cancels the spin", condition_row_t(poison).cancels(0, spin), true, true},
      {"a condition that leaves it alone", condition_row_t(poison), true, false},
      {"a condition on a unit without spin", condition_row_t(poison).cancels(0, spin), false, false},
  };
  for (const case_t& c : cases) {
    foe->remove_condition(spin);
    foe->remove_condition(poison);
    if (c.spinning_before) apply_condition(*foe, condition_row_t(spin).view(), 0, 5, 0, hero.get());
    // Cleared after the setup, not before it, because giving the unit its starting spin lists it
    // as displaced too, as the first case shows.
    displaced_units().clear();
    apply_condition(*foe, c.row.view(), 0, 5, 0, hero.get());
    const std::vector<std::shared_ptr<unit::unit_t>> expected =
        c.displaced ? std::vector<std::shared_ptr<unit::unit_t>>{foe} : std::vector<std::shared_ptr<unit::unit_t>>{};
    EXPECT_EQ(displaced_units(), expected) << c.name;
  }
  // The list lives outside the fixture and holds shared pointers, so entries left in it would keep
  // the unit alive and show up in later tests.
  displaced_units().clear();
}

// Each case runs twice on the same target: first with the condition new, then with it held, where
// neither the count nor the blocked flag may move.
TEST_F(ConditionApply, ANewSlowOrSameSideBindTellsTheNpcsAi) {
  const auto ally = add_enemy();
  const auto valet = add_valet();
  struct case_t {
    const char* name;
    std::int32_t condition;
    unit::unit_t* user;
    unit::unit_t* target;
    std::int32_t count_after;  // passive-28 count of the target, 5 before
    bool blocked;
  };
  // Blocking needs a user and a target of the same kind of side: enemy on enemy and valet on valet
  // block, but the player on a valet does not.
  const case_t cases[] = {
      {"0x24000008 starts the passive-28 count afresh", slow, hero.get(), foe.get(), 0, false},
      {"0x24000009 from the enemy side on an enemy", 0x24000009, ally.get(), foe.get(), 5, true},
      {"0x24000009 from the player on an enemy", 0x24000009, hero.get(), foe.get(), 5, false},
      {"0x24000009 from the player on a valet", 0x24000009, hero.get(), valet.get(), 5, false},
      {"0x24000009 from a valet on a valet", 0x24000009, valet.get(), valet.get(), 5, true},
      {"another condition", poison, ally.get(), foe.get(), 5, false},
  };
  act::action_t order;
  for (const case_t& c : cases) {
    auto user_target = target_t::make_for(c.user->shared_unit());
    auto target = target_t::make_for(c.target->shared_unit());
    act::subject_t& subject = order.targets.emplace_back(*c.target);
    // The foe is the target of 0x24000009 in two cases, so the condition has to come off first for
    // the second one to be new.
    c.target->remove_condition(c.condition);
    ai_t& ai = ai_of(*c.target);
    // The 5 is a marker: it differs from the 0 of a fresh start, so a reset shows and an untouched
    // count does too.
    ai.passive28_count.set(*c.target, 5);
    ai.cycle_blocked = false;
    condition_use_t use;
    use.length = 3;
    EXPECT_TRUE(add_condition(order, subject, *user_target, *target, condition_row_t(c.condition).view(), use))
        << c.name;
    EXPECT_EQ(ai.passive28_count, c.count_after) << c.name;
    EXPECT_EQ(ai.cycle_blocked, c.blocked) << c.name;
    // Held already: nothing new for the AI.
    ai.passive28_count.set(*c.target, 5);
    ai.cycle_blocked = false;
    add_condition(order, subject, *user_target, *target, condition_row_t(c.condition).view(), use);
    EXPECT_EQ(ai.passive28_count, 5) << c.name;
    EXPECT_FALSE(ai.cycle_blocked) << c.name;
  }
  displaced_units().clear();
}

TEST_F(ConditionApply, TheListModeKeepsTheTextCodeAmongTheCuesOfAUnitThatSpeaks) {
  const data_test::record_t speaks = data_test::unit(battle_test::slime, 2).set<std::uint8_t>(70, 0x20);
  struct case_t {
    const char* name;
    bool list_mode;
    bool speaking;
    bool held_before;
    std::vector<std::int32_t> cues;
  };
  // The cue is the text code itself, 44 for a held condition and 44 + 1 = 45 for a new one. It
  // takes both the list mode and a speaking unit; if either is missing the cue list stays empty.
  const case_t cases[] = {
      {"a new condition: the text after the base", true, true, false, {45}},
      {"a condition held already: the base text", true, true, true, {44}},
      {"without the list mode", false, true, false, {}},
      {"a unit that does not speak", true, false, false, {}},
  };
  for (const case_t& c : cases) {
    foe->remove_condition(poison);
    if (c.held_before) apply_condition(*foe, condition_row_t(poison).view(), 0, 5, 0, hero.get());
    act::action_t order;
    auto user_target = target_t::make_for(hero);
    auto target = target_t::make_for(foe);
    act::subject_t& subject = order.targets.emplace_back(*foe);
    // Whether the unit speaks is read from the record on the subject, so swapping that record is
    // enough and the foe itself stays the same in all cases. An empty record counts as not
    // speaking.
    subject.record = c.speaking ? sorvane::data::unit_record_t(speaks.bytes().data()) : sorvane::data::unit_record_t();
    condition_use_t use;
    use.length = 5;
    use.list_mode = c.list_mode;
    add_condition(order, subject, *user_target, *target, condition_row_t(poison).view(), use);
    EXPECT_EQ(subject.speak_lines, c.cues) << c.name;
    // Searching for "poisoned." matches both texts, so this check holds for new and held
    // conditions alike.
    EXPECT_NE(order.describe().find("poisoned."), std::string::npos) << c.name << ": the line all the same";
  }
}

// Adds a floor to the two units, since finding a free cell needs one. The open area runs from x 1
// to 5 and z 1 to 4, with a closed border around it.
class HoldFollow : public ConditionApply {
 protected:
  HoldFollow() {
    battle_test::put_floor(*battle, {{"#######", "#11111#", "#11111#", "#11111#", "#11111#", "#######"}, {}});
  }
};

TEST_F(HoldFollow, TheHeldUnitKeepsItsPlaceBesideTheHolderOrTakesTheNearestFreeOne) {
  hero->x = 2, hero->z = 2;
  foe->x = 3, foe->z = 2;
  apply_condition(*hero, condition_row_t(hold).view(), 0, 5, 0, foe.get());
  std::vector<std::string> calls;
  // The callback runs after the unit has moved: the expected text has the unit's own position
  // equal to the new area, and the old area is passed in because it can no longer be read from the
  // unit.
  const hold_moved_t note = [&calls](unit::unit_t& moved, const sorvane::stratum::cell_rect_t& from,
                                     const sorvane::stratum::cell_rect_t& to) {
    calls.push_back(std::to_string(moved.x) + "," + std::to_string(moved.z) + " from " + std::to_string(from.x0) + "," +
                    std::to_string(from.y0) + " to " + std::to_string(to.x0) + "," + std::to_string(to.y0));
  };
  EXPECT_FALSE(follow_hold(*hero, note)) << "already in place";

  // The stored offset is (1, 0), so with the hero at (2, 3) the wanted cell is (3, 3).
  hero->z = 3;
  EXPECT_TRUE(follow_hold(*hero, note));
  EXPECT_EQ(calls, (std::vector<std::string>{"3,3 from 3,2 to 3,3"}));

  // The wanted cell is taken: the free neighbour of the holder nearest to it.
  hero->x = 1;
  const auto blocker = add_enemy();
  blocker->x = 2, blocker->z = 3;
  // Called with the foe this time: following works from either end of the link, and it is still
  // the foe that moves. The wanted cell is (1 + 1, 3) = (2, 3), where the blocker stands.
  EXPECT_TRUE(follow_hold(*foe, note));
  // Around the hero at (1, 3), the cells (2, 2) and (2, 4) are both one step from the wanted cell,
  // while (1, 2) and (1, 4) are farther off. The checks accept either of the tied cells.
  const int dx = foe->x - 2, dy = foe->z - 3;
  EXPECT_EQ(dx * dx + dy * dy, 1) << "one cell from the wanted one";
  EXPECT_EQ(foe->x, 2) << "beside the holder";
  EXPECT_EQ(calls.size(), 2u);

  // No free neighbour at all: the held unit stays.
  hero->x = 5, hero->z = 1;
  for (const auto& [x, y] : {std::pair{4, 1}, std::pair{4, 2}, std::pair{5, 2}}) {
    const auto wall = add_enemy();
    wall->x = x, wall->z = y;
  }
  const int x = foe->x, z = foe->z;
  // With no place to go the foe isn't moved at all, even though it no longer stands beside the
  // hero.
  EXPECT_FALSE(follow_hold(*hero, note));
  EXPECT_EQ(foe->x, x);
  EXPECT_EQ(foe->z, z);
}

// hug_follow moves the held unit as follow_hold does and records the move in the order. The record
// goes to the unit's own subject if there is one, else to its holder's, else to the user's; the
// three parts of the test take these in turn.
TEST_F(HoldFollow, AHeldUnitThatFollowsInAnActionKeepsItsNewAreaAndIsDisplaced) {
  hero->x = 2, hero->z = 2;
  foe->x = 3, foe->z = 2;
  apply_condition(*hero, condition_row_t(hold).view(), 0, 5, 0, foe.get());
  displaced_units().clear();
  act::action_t order;
  act::subject_t& subject = order.targets.emplace_back(*foe);
  EXPECT_FALSE(hug_follow(order, *hero)) << "in place: nothing moves";
  EXPECT_TRUE(displaced_units().empty());

  hero->z = 3;
  EXPECT_TRUE(hug_follow(order, *hero));
  EXPECT_EQ(subject.cells_after, foe->area());
  EXPECT_EQ(displaced_units(), (std::vector<std::shared_ptr<unit::unit_t>>{foe}));

  // A moved unit without a record of its own goes with its holder's record, keeping the area
  // before its first move and its newest area; the range's map stays untouched.
  order.targets.clear();
  act::subject_t& holder = order.targets.emplace_back(*hero);
  const sorvane::stratum::cell_rect_t first = foe->area();
  hero->z = 4;
  EXPECT_TRUE(hug_follow(order, *hero));
  // The hero goes to z 4 and back to 3, and the foe from (3, 3) to (3, 4) and back. The entry must
  // therefore start and end at (3, 3); one that began anew with the second move would start at (3,
  // 4).
  hero->z = 3;
  EXPECT_TRUE(hug_follow(order, *hero));
  using places = std::pair<sorvane::stratum::cell_rect_t, sorvane::stratum::cell_rect_t>;
  EXPECT_EQ(holder.moved_others, (std::map<gameid::UNIT_ID, places>{{foe->id(), {first, foe->area()}}}));
  EXPECT_TRUE(order.cells.empty());
  // Every move adds an entry, even for a unit already listed: one from the first part and two from
  // here.
  EXPECT_EQ(displaced_units().size(), 3u);

  // The holder without a record either: the user's record keeps it.
  order.targets.clear();
  order.user.emplace(*hero, 0, 0);
  // The user record was made from the hero, so its unit id is changed to keep it from counting as
  // the hero's own record.
  order.user->unit = 0;  // another unit acts
  hero->z = 2;
  EXPECT_TRUE(hug_follow(order, *hero));
  ASSERT_EQ(order.user->moved_others.count(foe->id()), 1u);
  EXPECT_EQ(order.user->moved_others.at(foe->id()).second, foe->area());
  EXPECT_TRUE(order.cells.empty());
  displaced_units().clear();
}

}  // namespace
