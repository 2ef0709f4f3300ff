// The short effects: HP drained into the user (whole points, at least one, a NaN factor counted as a
// small amount), the sacrifice that leaves the least HP above 1, the message that names the items
// handed over in the last 30 seconds, the bearings an npc loses, the theft passed on as a step
// request, and the combination that affects nobody.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/act/action.h"
#include "battle/actions/small_effects.h"
#include "battle/logic/context.h"
#include "battle/logic/records.h"
#include "battle/logic/stat_change.h"
#include "battle/logic/turn_upkeep.h"
#include "battle/text/bt_text.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "core/little_endian.h"
#include "data/state/game_state.h"
#include "data/state/game_variables.h"
#include "floor_fixture.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;

using battle_test::race;
constexpr std::int32_t small_stout = 0x01000201;  // record byte 70 bit 1: out of reach of the HP effects
// Written as the id of each row and given to each noted event, so a message finds the events that
// belong to it.
constexpr std::int32_t small_message_id = 0x10000050;
constexpr std::int32_t small_message_text = 500;

class SmallEffects : public battle_test::battle_test_t {
 protected:
  SmallEffects() {
    // Texts read by an earlier test are let go before this test's table is put in place.
    bt_text_reset();
    put("btText", vdlc::compile(R"(document {
      "1": { "16777217": "Ari", "16777728": "Slime", "553648129": "Potion", "553648130": "Herb" }
      "2": { "26": "<unit> drains <num> HP<col>.", "28": "<unit> is left with <num> HP.",
             "129": "<unit> gives everything.", "500": "<unit> holds <item> and <item2>." }
    })"));
    add_unit(data_test::unit(race, 2).set<float>(44, 50.0f));
    add_unit(data_test::unit(small_stout, 2).set<float>(44, 50.0f).set<std::uint8_t>(70, 0x2));
    sorvane::data::status().get_mutable().hp = 30.0;
    sorvane::data::set_int_var(0, data_test::player_id);
    // The event list outlives a battle, so it is emptied here and again in the destructor;
    // leftovers would name items in another test's message.
    recent_item_events().clear();
  }
  ~SmallEffects() override {
    bt_text_reset();
    recent_item_events().clear();
  }

  // Makes a unit of the given id and puts it into the battle. The returned pointer shares
  // ownership, so tests can go on reading the unit after an effect has run.
  std::shared_ptr<unit::enemy_unit_t> enemy(std::int32_t of = race) {
    auto e = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, of, 0x100));
    battle->insert_unit(e);
    return e;
  }
  std::shared_ptr<unit::player_unit_t> add_player() {
    auto p = std::make_shared<unit::player_unit_t>(battle_test::make_of(*battle, data_test::player_id, 0x1));
    battle->insert_unit(p);
    return p;
  }
  // A row of the type with param0, param1 and fparam0, fparam1.
  effect_record_t row(std::int32_t type, std::int32_t param0, std::int32_t param1, float f0, float f1) {
    // Each call refills the fixture's single buffer, which starts as a built-in row of the type
    // and then gets its id and parameters at their byte offsets. Finish with one effect before
    // asking for the row of the next.
    make_builtin_record(bytes, type, false);
    sorvane::write_le<std::int32_t>(bytes.data(), small_message_id);
    sorvane::write_le<std::int32_t>(bytes.data() + 32, param0);
    sorvane::write_le<std::int32_t>(bytes.data() + 36, param1);
    sorvane::write_le<float>(bytes.data() + 52, f0);
    sorvane::write_le<float>(bytes.data() + 56, f1);
    return effect_record_t(bytes.data());
  }
  // Keeps the order's log lines, told by the "show_log" prefix of their description, in the order
  // they were added. HP changes and other suborders are left out, so a test can count lines alone.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& suborder : order->suborders()) {
      const std::string line = suborder->describe();
      if (line.rfind("show_log", 0) == 0) out.push_back(line);
    }
    return out;
  }

  std::shared_ptr<system_t> battle = make();
  std::unique_ptr<act::action_t> order = std::make_unique<act::action_t>();
  // Destroys the old order, to which an effect built on it still holds a reference. Call it before
  // building the effect, as the loops below do at the top of each pass.
  act::action_t& fresh_order() {
    order = std::make_unique<act::action_t>();
    return *order;
  }
  effect_row_t bytes{};
};

TEST_F(SmallEffects, AbsorbDrainsWholePointsAndAtLeastOne) {
  struct case_t {
    float factor;
    double damage;
    double gain;
    int small_mark;
  };
  // Any comparison with NaN is false, so a plain "below 1" test would let it through to the HP;
  // the last case guards against that.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const case_t cases[] = {
      {0.1f, 15.0, 1.0, 0},  // floor(1.5)
      {0.1f, 5.0, 1.0, 1},   // floor(0.5) is below 1
      {0.5f, 15.0, 7.0, 0},
      {nan, 15.0, 1.0, 1},  // an unset factor counts as a small amount, never as NaN HP
  };
  for (const case_t& c : cases) {
    fresh_order();
    const auto user_unit = enemy();
    user_unit->set_hp(10.0, false);
    // The user's own entry in the order is where the drain notes its HP change, so it has to exist
    // before compute for the checks below to find one.
    order->user.emplace(*user_unit, 0, 0);
    target_t user(user_unit);
    target_t target(enemy());
    target.total = c.damage;
    // With param1 unset the amount is the factor times the damage dealt to the target: 0.5 x 15 =
    // 7.5, cut to 7.
    absorb_t absorb(*order, user, nullptr, row(42, 0, unset_param, c.factor, 0.0f), {});
    act::subject_t& subject = absorb.subject_of(target.unit());
    // A hit value of 2 lets the effect through, while 1 counts as a miss, as the refusals below
    // show.
    subject.hit = 2;
    EXPECT_TRUE(absorb.compute(subject, target)) << c.damage;
    EXPECT_EQ(user_unit->hp(), 10.0 + c.gain) << c.damage;
    EXPECT_FALSE(std::isnan(user_unit->hp()));
    EXPECT_EQ(absorb.absorbed, c.gain);
    // An assertion that stops the test, because the lines after it read through the pointer.
    ASSERT_NE(order->user->hp_change, nullptr);
    EXPECT_EQ(order->user->hp_change->before, 10.0);
    EXPECT_EQ(order->user->hp_change->after, 10.0 + c.gain);
    EXPECT_EQ(order->user->drained, c.gain);
    // The mark tells a gain raised to 1 from a real 1: 0.1 x 15 gives 1 without the mark, 0.1 x 5
    // gives 1 with it.
    EXPECT_EQ(order->user->small_gain, c.small_mark) << c.damage;
  }
}

TEST_F(SmallEffects, AbsorbRefusals) {
  struct case_t {
    const char* what;
    std::int32_t param0;
    std::int32_t hit;
    double total;
    bool dead;
    bool stout;
    bool drains;
  };
  // In param0, 1 skips the test for a fallen target and 2 skips the hit test. The last case sets
  // both, so what refuses it is the unit's own flag, which neither bit lifts.
  const case_t cases[] = {
      {"missed", 0, 1, 10.0, false, false, false},
      {"missed, hit test skipped", 2, 1, 10.0, false, false, true},
      {"fallen target", 0, 2, 10.0, true, false, false},
      {"fallen target, HP test skipped", 1, 2, 10.0, true, false, true},
      {"no damage dealt", 0, 2, 0.0, false, false, false},
      {"out of reach", 3, 2, 10.0, false, true, false},
  };
  for (const case_t& c : cases) {
    const auto user_unit = enemy();
    target_t user(user_unit);
    target_t target(enemy(c.stout ? small_stout : race));
    if (c.dead) target.unit().set_hp(0.0, false);
    target.total = c.total;
    // The order has no user entry in this test, so the draining cases also show that compute works
    // without one.
    absorb_t absorb(*order, user, nullptr, row(42, c.param0, unset_param, 0.5f, 0.0f), {});
    act::subject_t& subject = absorb.subject_of(target.unit());
    subject.hit = c.hit;
    EXPECT_EQ(absorb.compute(subject, target), c.drains) << c.what;
  }
}

TEST_F(SmallEffects, TwoDrainedTargetsLogOneLineWithTheSumAfterAllTargets) {
  const auto user_unit = enemy();
  user_unit->set_hp(5.0, false);
  order->user.emplace(*user_unit, 0, 0);
  target_t user(user_unit);
  target_t a(enemy());
  target_t b(enemy());
  // param1 names a value kind: 0.1 x the user's stored maximum HP (kind 6) + 1 from each target.
  absorb_t absorb(*order, user, nullptr, row(42, 0, 6, 0.1f, 1.0f), {});
  for (target_t* t : {&a, &b}) {
    act::subject_t& subject = absorb.subject_of(t->unit());
    subject.hit = 2;
    // No damage is set on these targets: once param1 names a value kind, the amount comes from
    // that value and not from the target's total.
    EXPECT_TRUE(absorb.compute(subject, *t));
  }
  EXPECT_TRUE(lines().empty()) << "nothing before the step after the targets";
  // Worked out from the float 0.1f widened to double, as the row stores it, and cut to whole
  // points for each target before the sum. A maximum of 50 would give floor(6.00000007) = 6 each
  // and 12 in the line.
  const double each = std::floor(static_cast<double>(0.1f) * user.max_hp_at_start() + 1.0);
  target_list targets{&a, &b};
  // Compute adds to absorbed target by target; this step writes the sum as one line and sets it
  // back to 0, which is why the second call below adds nothing.
  absorb.global_after_compute(targets, 2);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "show_log<4> [ff8000]Slime[] drains " + std::to_string(static_cast<int>(2 * each)) + " HP[].");
  EXPECT_EQ(absorb.absorbed, 0.0);
  absorb.global_after_compute(targets, 2);
  EXPECT_EQ(lines().size(), 1u) << "nothing absorbed, no line";
}

TEST_F(SmallEffects, SacrificeLeavesTheLeastHpAboveOne) {
  const auto user_unit = enemy();
  target_t user(user_unit);
  target_t target(enemy());
  target.unit().set_hp(30.0, false);
  sacrifice_t sacrifice(*order, user, nullptr, row(34, 0, 0, 0.0f, 0.0f), {});
  act::subject_t& subject = sacrifice.subject_of(target.unit());
  subject.hit = 2;
  EXPECT_TRUE(sacrifice.compute(subject, target));
  // The next double above 1, that is 1 + 2^-52. It counts as more than 1 HP, yet the log line
  // shows it as 1.
  EXPECT_EQ(target.unit().hp(), 1.0000000000000002);
  EXPECT_GE(target.unit().hp(), 1.0) << "alive";
  ASSERT_NE(subject.hp_change, nullptr);
  EXPECT_EQ(subject.hp_change->before, 30.0);
  // The change is stored as a signed loss, here just under 29 points.
  EXPECT_DOUBLE_EQ(subject.hp_change->delta, -(30.0 - 1.0000000000000002));
  EXPECT_FALSE(subject.down);
  EXPECT_EQ(lines(), std::vector<std::string>{"show_log<4> [ff8000]Slime[] is left with 1 HP."});
  EXPECT_EQ(sorvane::data::get_variable(25), 0) << "only the player's sacrifice marks the run";

  // A target at exactly the sliver still loses the least normal amount; a missed one is refused.
  EXPECT_TRUE(sacrifice.compute(subject, target));
  // Already at the floor, the target has nothing left to give, but the delta stays below 0, so the
  // change still reads as a loss.
  EXPECT_LT(subject.hp_change->delta, 0.0);
  subject.hit = 1;
  EXPECT_FALSE(sacrifice.compute(subject, target));
}

TEST_F(SmallEffects, ThePlayersSacrificeMarksTheRun) {
  const auto hero = add_player();
  // The user is an enemy and the target is the player: it is the unit being sacrificed that
  // decides whether the run is marked.
  target_t user(enemy());
  target_t target(hero);
  sacrifice_t sacrifice(*order, user, nullptr, row(34, 0, 0, 0.0f, 0.0f), {});
  act::subject_t& subject = sacrifice.subject_of(*hero);
  subject.hit = 2;
  EXPECT_TRUE(sacrifice.compute(subject, target));
  EXPECT_EQ(sorvane::data::get_variable(25), 1);
  EXPECT_EQ(battle->general.mirror, -1) << "the sacrifice slot";
  EXPECT_EQ(battle->general.extra, 0);
  // The usual "is left with" line comes first, and the player's own line follows it.
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_EQ(lines()[1], "show_log<4> [80ffff]Ari[] gives everything.");
  // The player's next upkeep finds the slot negative: it sets it to 1 and the TP meter restarts.
  battle->general_b = 50;
  act::order_list orders;
  // The meter was set to 50 just before, so that its restart at 0 can be seen.
  player_upkeep(*hero, orders, nullptr);
  EXPECT_EQ(battle->general.mirror, 1);
  EXPECT_EQ(battle->general_b, 0);
  // Upkeep clears the slot but leaves the mark on the run.
  EXPECT_EQ(sorvane::data::get_variable(25), 1);
}

class SmallEffectsMessage : public SmallEffects {
 protected:
  // A message use by the player, whose unit id names it in the events.
  SmallEffectsMessage() : hero(add_player()), user(hero) {}
  // Runs the message with an empty target list, since it does its work before any target is
  // computed. Its lines go to the current order, so a second call in one test needs a fresh order
  // to be counted alone.
  bool say() {
    message_t message(*order, user, nullptr, row(69, small_message_text, 0, 0.0f, 0.0f), {});
    target_list targets;
    return message.global_before_compute(targets);
  }
  // Notes an item under the message's id at the current clock. A who of 0 stands for the player,
  // because a default argument cannot read the hero member.
  void note(std::int32_t item_id, std::int32_t who = 0) {
    note_item_event(who != 0 ? who : hero->id(), small_message_id, data_test::items_test_t::make(item_id));
  }
  // Must stay declared before user: members are built in order of declaration, and user is made
  // from hero.
  std::shared_ptr<unit::player_unit_t> hero;
  target_t user;
};

TEST_F(SmallEffectsMessage, TwoRecentEventsFillItemThenItem2AndAreConsumed) {
  set_clock(1.0);
  note(data_test::potion);
  note(data_test::herb);
  note(data_test::herb, hero->id() + 1);  // handed to someone else: stays
  set_clock(2.0);
  EXPECT_TRUE(say());
  // The older event fills <item> and the newer one <item2>.
  EXPECT_EQ(lines(),
            std::vector<std::string>{"show_log<5> [80ffff]Ari[] holds [ffff40]{00}Potion[] and [ffff40]{00}Herb[]."});
  // Both events named in the line are used up; the one noted for another unit is still there.
  ASSERT_EQ(recent_item_events().size(), 1u);
  EXPECT_EQ(recent_item_events().front().who, hero->id() + 1);
}

TEST_F(SmallEffectsMessage, AnEventOfThirtySecondsOrMoreNamesNothingAndIsDropped) {
  struct case_t {
    double age;
    bool named;
  };
  const case_t cases[] = {{29.5, true}, {30.0, false}, {31.0, false}};
  // The clock runs on through the cases and does not go back: noted at 1 and read at 30.5, then
  // 31.5 and 61.5, then 62.5 and 93.5. These values are exact in binary, so the second age is
  // exactly 30.
  double now = 1.0;
  for (const case_t& c : cases) {
    fresh_order();
    set_clock(now);
    note(data_test::potion);
    now += c.age;
    set_clock(now);
    EXPECT_TRUE(say());
    // The line is written even when no item can be named.
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].find("Potion") != std::string::npos, c.named) << c.age << ": " << lines()[0];
    // Empty in each case: the young event was used up by the message, the old ones were thrown
    // away.
    EXPECT_TRUE(recent_item_events().empty()) << c.age;
    now += 1.0;
  }
}

TEST_F(SmallEffectsMessage, ManyNotedEventsKeepOnlyTheWindow) {
  // Covers about 100 seconds in steps of 0.01 without running a message, so the list can only stay
  // short if noting an event also drops the old ones.
  for (int i = 0; i < 10000; ++i) {
    set_clock(1.0 + i * 0.01);
    note(data_test::potion, hero->id() + 1);  // nobody's message ever takes them
  }
  const double now = 1.0 + 9999 * 0.01;
  // 30 seconds at 0.01 apart make 3000 events; one more is allowed for rounding at the edge of the
  // window.
  EXPECT_LE(recent_item_events().size(), 3001u);
  for (const item_event_t& e : recent_item_events()) EXPECT_GT(e.time, now - item_event_window);
  note_item_event(hero->id(), small_message_id, sorvane::data::item_t());  // an empty item notes nothing
  EXPECT_LE(recent_item_events().size(), 3001u);
}

TEST_F(SmallEffectsMessage, MessageZeroWritesNothing) {
  message_t message(*order, user, nullptr, row(69, 0, 0, 0.0f, 0.0f), {});
  target_list targets;
  // Having nothing to say is not a refusal: the step still answers true.
  EXPECT_TRUE(message.global_before_compute(targets));
  EXPECT_TRUE(order->suborders().empty());
}

// Any other id writes its line, even one the text table leaves empty.
TEST_F(SmallEffectsMessage, AMessageWithoutTextStillWritesItsLine) {
  // The id after the test's message, 501, has no entry in the table the fixture puts in place.
  message_t message(*order, user, nullptr, row(69, small_message_text + 1, 0, 0.0f, 0.0f), {});
  target_list targets;
  EXPECT_TRUE(message.global_before_compute(targets));
  ASSERT_EQ(order->suborders().size(), 1u);
  EXPECT_EQ(order->suborders().front()->describe().rfind("show_log<5>", 0), 0u);
}

TEST_F(SmallEffects, RevLogMakesAnNpcLoseItsBearings) {
  // The room is 3 x 3 and the npc stands in its middle, so all eight cells around it are floor.
  battle_test::put_floor(*battle, {{"#####", "#111#", "#111#", "#111#", "#####"}, {}});
  const auto user_unit = add_player();
  target_t user(user_unit);
  const auto npc = enemy();
  npc->x = 2;
  npc->z = 2;
  target_t target(npc);
  rev_log_t rev(*order, user, nullptr, row(25, 0, 0, 0.0f, 0.0f), {});
  act::subject_t& subject = rev.subject_of(*npc);
  subject.hit = 1;
  // A miss is refused before the npc's memory is touched.
  EXPECT_FALSE(rev.compute(subject, target));
  EXPECT_TRUE(ai_of(*npc).history.empty());
  subject.hit = 2;
  // Any cell but -1 would do here; it makes the clearing of the goal visible.
  ai_of(*npc).goal_cell = 7;
  EXPECT_TRUE(rev.compute(subject, target));
  // The history is filled, not emptied.
  EXPECT_EQ(ai_of(*npc).history.size(), 8u) << "the eight neighbours of its cell";
  EXPECT_EQ(ai_of(*npc).goal_cell, -1);
  // The player is no npc: nothing changes, the step still answers true.
  target_t hero(user_unit);
  act::subject_t& own = rev.subject_of(*user_unit);
  own.hit = 2;
  EXPECT_TRUE(rev.compute(own, hero));
}

TEST_F(SmallEffects, ATheftOfTheTargetAsksTheUserForAStepAndCombineAffectsNobody) {
  struct case_t {
    bool stole, took, request;
  };
  const case_t cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
  for (const case_t& c : cases) {
    // New units for each case, so a request set in one pass cannot show up in the next.
    target_t user(enemy());
    target_t target(enemy());
    target.stole_item = c.stole;
    target.took_money = c.took;
    req_step_t step(*order, user, nullptr, row(38, 0, 0, 0.0f, 0.0f), {});
    // Answers true with or without a theft, so the result does not tell whether a step was asked
    // for; the flag on the user does.
    EXPECT_TRUE(step.compute(step.subject_of(target.unit()), target));
    // Either kind of theft is enough, an item or money, and the request goes to the user and not
    // to the unit that was robbed.
    EXPECT_EQ(user.step_request, c.request);
    EXPECT_FALSE(target.step_request);
    combine_t combine(*order, user, nullptr, row(22, 0, 0, 0.0f, 0.0f), {});
    EXPECT_FALSE(combine.compute(combine.subject_of(target.unit()), target));
  }
}

}  // namespace
