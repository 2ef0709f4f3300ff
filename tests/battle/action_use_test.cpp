// Action use outside the AI: the start of a step, the use with its moved units and its result, the
// weapon flick and its test, the presentation action's construction and the action seed.
#include <gtest/gtest.h>

#include "battle/act/action.h"
#include "battle/logic/action_use.h"
#include "battle/logic/condition_changes.h"
#include "battle/logic/records.h"
#include "battle/turn/moved_units.h"
#include "data/items/passive_index.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "log_fixture.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using data_test::passive;

// The battle's steps but for the item check, which allows the belonging at index 1 unless told
// otherwise.
struct checked_steps_t : battle_action_use_steps_t {
  // With allowed unset, only index 1 passes, which is where armed_player puts the item the player
  // bears. Setting it to true or false gives the same answer for every index.
  bool item_check(system_t&, std::size_t index) override { return allowed.value_or(index == 1); }
  std::optional<bool> allowed;
};

class ActionUse : public battle_test::log_test_t {
 protected:
  // The slot outlives the test, but the steps put in it are a member of the fixture or a local of
  // the test body. Clearing it here keeps the next test from reaching an object that is gone.
  ~ActionUse() override { action_use_steps().Use(nullptr); }

  // The player with HP, holding the item that bears its record id, the item check allowing it.
  std::shared_ptr<unit::player_unit_t> armed_player() {
    auto hero = add_player();
    sorvane::data::status().get_mutable().hp = 30.0;
    auto& items = sorvane::data::belongings().get_mutable().items;
    // The potion takes index 0 so that the item bearing the player's record id lands at index 1.
    // The item check above and the expected item commands below both count on that position.
    items.push_back(data_test::items_test_t::make(data_test::potion));
    items.push_back(sorvane::data::item_t(sorvane::data::find_unit_record(hero->record_id()), 2));
    action_use_steps().Use(&checked_);
    return hero;
  }
  // Puts the steps in the use's slot for the rest of the test.
  static void use_steps(action_use_steps_t& steps) { action_use_steps().Use(&steps); }

  // A member and not a local of armed_player, because the slot keeps the pointer after that method
  // has returned.
  checked_steps_t checked_;
};

TEST_F(ActionUse, ABattleStepRaisesTheRunsCountersAndEmptiesThePlayersStepIds) {
  auto& run = sorvane::data::dung2();
  run.last_action.count = 4;
  run.step_counter = 9;
  run.last_action.set = true;
  run.kind_actions[0x01000100] = {};
  const auto hero = add_player();
  hero->step_ids = {1, 2};
  begin_step(hero.get());
  EXPECT_EQ(run.last_action.count, 5);
  EXPECT_EQ(run.step_counter, 10);
  EXPECT_FALSE(run.last_action.set);
  EXPECT_TRUE(run.kind_actions.empty());
  EXPECT_TRUE(hero->step_ids.empty());
  // A step without a unit still raises the run's counter, from 10 to 11; there are just no step
  // ids to empty.
  begin_step(nullptr);
  EXPECT_EQ(run.step_counter, 11);
}

TEST_F(ActionUse, AUseAnswersMovedPerformedOrNotAndPresentsTheMovedUnits) {
  const auto foe = add_enemy();
  // Records each step; the use answers `answer`, may move its user and may make an action.
  struct recording_t : battle_action_use_steps_t {
    // The arguments are written down as text, so the call list shows both the order of the steps
    // and what the use passed on. The confusion pointer is only tested for null and never read.
    int perform_action(unit::unit_t& u, bool turned, context_t&, const void* confusion, std::uint32_t options,
                       std::int32_t extra, act::order_list&, std::shared_ptr<act::action_t>& made) override {
      calls.push_back("perform " + std::to_string(turned) + " " + std::to_string(options) + " " +
                      std::to_string(extra) + (confusion ? " confused" : ""));
      // The move happens inside the action, after the snapshot, so the comparison in moved_units
      // sees the old and the new column.
      if (move_user) ++u.x;
      // Whether an action was made decides which of the two presenting steps is called afterwards.
      if (make_action) made = std::make_shared<act::action_t>();
      return answer;
    }
    cell_snapshot_t take_snapshot(system_t&) override {
      calls.push_back("snapshot");
      return cell_snapshot_t{{watched->id(), watched->area()}};
    }
    moved_units_t moved_units(system_t&, const cell_snapshot_t& before) override {
      moved_units_t moved;
      // The snapshot's left column is compared with where the unit stands now. The entry stores
      // the earlier area, which is the place the presentation starts from.
      if (before.at(watched->id()).x0 != watched->x) moved.emplace(watched, before.at(watched->id()));
      return moved;
    }
    void present_moved_log(act::action_t&, const moved_units_t& moved) override {
      calls.push_back("moved in action " + std::to_string(moved.size()));
    }
    void present_moved_play(act::order_list&, const moved_units_t& moved) override {
      calls.push_back("moved in orders " + std::to_string(moved.size()));
    }
    std::shared_ptr<unit::unit_t> watched;
    std::vector<std::string> calls;
    int answer = 0;
    bool move_user = false;
    bool make_action = false;
  } steps;
  steps.watched = foe;
  use_steps(steps);
  // References into the steps, so that changing them between uses changes what the next
  // perform_action does.
  const std::vector<std::string>& calls = steps.calls;
  int& answer = steps.answer;
  bool& move_user = steps.move_user;
  bool& make_action = steps.make_action;

  act::order_list orders;
  context_t context(nullptr, nullptr, nullptr, {}, false);
  action_serial() = 7;
  // The result has three cases. An answer of 0 gives 0, a non-zero answer such as 3 gives 1, and a
  // use that moved a unit gives -1 whatever the answer was. Each use also raises the serial, here
  // from 7 to 8.
  EXPECT_EQ(use_action(orders, *foe, context, nullptr, 5, true), 0);
  EXPECT_EQ(action_serial(), 8u);
  answer = 3;
  // The address of answer serves only as a non-null confusion argument.
  EXPECT_EQ(use_action(orders, *foe, context, &answer, 0, false), 1);
  move_user = true;
  EXPECT_EQ(use_action(orders, *foe, context, nullptr, 0, false), -1);
  make_action = true;
  EXPECT_EQ(use_action(orders, *foe, context, nullptr, 0, false), -1);
  // The snapshot has to come before the action, or a move could not be seen. A use that moves
  // nobody presents nothing. Moved units go to the orders when no action was made and to the
  // action when there is one. The options are 3 in all four uses, while the turn flag and the
  // extra value come from the caller.
  EXPECT_EQ(calls, (std::vector<std::string>{"snapshot", "perform 1 3 5", "snapshot", "perform 0 3 0 confused",
                                             "snapshot", "perform 0 3 0", "moved in orders 1", "snapshot",
                                             "perform 0 3 0", "moved in action 1"}));
}

TEST_F(ActionUse, TheDisplacedUnitsOfAUseJoinItsMovedUnitsAndTheListEmpties) {
  const auto foe = add_enemy();
  const auto other = add_enemy();
  const auto hero = add_player();
  foe->x = 2;
  other->x = 5;
  // The action turns the other enemy round in place (it is displaced) and moves the first one a cell,
  // which displaces it too; a unit left displaced by an earlier step does not count.
  struct displacing_t : battle_action_use_steps_t {
    // Both units are added to the displaced list, but only one changes its cell. The list
    // therefore overlaps with the units that moved_units reports, and the use has to merge the
    // two.
    int perform_action(unit::unit_t&, bool, context_t&, const void*, std::uint32_t, std::int32_t, act::order_list&,
                       std::shared_ptr<act::action_t>&) override {
      ++moving->x;
      displaced_units().push_back(turning);
      displaced_units().push_back(moving);
      return 1;
    }
    cell_snapshot_t take_snapshot(system_t&) override { return cell_snapshot_t{{moving->id(), moving->area()}}; }
    moved_units_t moved_units(system_t&, const cell_snapshot_t& before) override {
      return moved_units_t{{moving, before.at(moving->id())}};
    }
    void present_moved_play(act::order_list&, const moved_units_t& moved) override { presented = moved; }
    std::shared_ptr<unit::unit_t> moving, turning;
    moved_units_t presented;
  } steps;
  steps.moving = foe;
  steps.turning = other;
  use_steps(steps);
  const moved_units_t& presented = steps.presented;

  // This entry is from before the use. It must be dropped before the action runs, or the player
  // would be presented as displaced by an action that never touched them.
  displaced_units().push_back(hero);
  act::order_list orders;
  context_t context(nullptr, nullptr, nullptr, {}, false);
  use_action(orders, *hero, context, nullptr, 0, false);
  ASSERT_EQ(presented.size(), 2u);
  // The first enemy is in both sources. Its entry from the snapshot, column 2, wins over its
  // present column 3, since otherwise the presentation would lose the starting cell.
  EXPECT_EQ(presented.at(foe).x0, 2) << "a moved unit keeps the area it came from";
  EXPECT_EQ(presented.at(other), other->area()) << "a displaced unit stands where it is";
  EXPECT_EQ(presented.count(hero), 0u);
  EXPECT_TRUE(displaced_units().empty());

  // The use has already emptied the list, so a second take adds nothing and answers false.
  moved_units_t moved;
  EXPECT_FALSE(take_displaced_units(moved)) << "nothing left to take";
}

TEST_F(ActionUse, ABattleThatEndsTakesItsDisplacedUnitsWithIt) {
  // The last step of a battle displaced its valet and the battle ended before a turn took the list:
  // the valet goes with its battle, and the next battle's first turn leaves that battle's valet slot.
  const auto stays = add_enemy();
  std::weak_ptr<unit::unit_t> valet;
  {
    // This battle is separate from the fixture's and ends with the scope. The list of displaced
    // units is shared between battles, so it still exists afterwards.
    const std::shared_ptr<system_t> ended = make();
    const auto valets = battle_test::add_party_valets(*ended, 1);
    valet = valets.front();
    // The list holds shared pointers, so an entry left behind would keep the valet alive after its
    // battle. The expired weak pointer below shows that the entry went as well.
    displaced_units().push_back(valets.front());
    displaced_units().push_back(stays);
  }
  EXPECT_TRUE(valet.expired());
  EXPECT_EQ(displaced_units(), std::vector<std::shared_ptr<unit::unit_t>>{stays}) << "another battle's unit stays";

  sorvane::data::dung2_t::valet_slot_t& slot = sorvane::data::current_valet_slot();
  slot.id = data_test::valet_b;
  slot.set_gauge_size(20);
  // The snapshot runs with the other battle's enemy still in the list. The valet slot filled just
  // above must come through unchanged, with its id and its gauge of 20.
  take_turn_snapshot(*battle);
  EXPECT_EQ(slot.id, data_test::valet_b);
  EXPECT_EQ(slot.gauge_size(), 20);
}

TEST_F(ActionUse, TheWeaponFliesOnEveryHitAtChanceOneAndDrawsOncePerCountBelow) {
  constexpr std::int32_t sure = 0x01000101;  // knocks the weapon away on every hit
  add_unit(data_test::unit(sure, 2));
  // The float at offset 32 is the chance of one draw. The slime has three such passives of 0.1 and
  // so gets up to three separate draws, not one of 0.3. The other unit has a single passive of
  // 1.0.
  put_passives({passive(battle_test::slime, 1, 102).set<float>(32, 0.1f),
                passive(battle_test::slime, 2, 102).set<float>(32, 0.1f),
                passive(battle_test::slime, 3, 102).set<float>(32, 0.1f), passive(sure, 1, 102).set<float>(32, 1.0f)});
  const auto hero = armed_player();
  const auto foe = add_enemy();
  data_test::record_t row(84, 0x22000011);
  // The flick test needs this bit. The next test uses a skill record without it and gets false.
  row.set<std::uint8_t>(79, 0x2);
  const sorvane::data::skill_record_t skill(row.bytes().data());
  const context_t context(&skill, nullptr, nullptr, {}, false);
  const target_t user(hero);
  std::vector<std::unique_ptr<target_t>> targets;
  targets.push_back(target_t::make_for(foe));

  // Not hit: no draw.
  std::uint32_t& stream = sorvane::data::dungeon().get_mutable().stream(1);
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    stream = seed;
    targets[0]->hit = false;
    EXPECT_FALSE(flick_test(user, context, targets));
    EXPECT_EQ(stream, seed);
    targets[0]->hit = true;
    // Up to three draws of 0.1; the test stops at the first that passes.
    std::uint32_t expected = seed;
    bool flies = false;
    // The same draws are repeated on a copy of the seed, and each advances it. If the second
    // passes, the expected stream has moved by two draws, so a test that drew a third time or
    // stopped early would fail the comparison below.
    for (int n = 0; n < 3 && !flies; ++n) flies = sorvane::Xorshift::xorshift_t<32>::chance_in(expected, 0.1);
    EXPECT_EQ(flick_test(user, context, targets), flies) << seed;
    EXPECT_EQ(stream, expected) << seed;
  }

  auto certain = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, sure, 0x100));
  battle->insert_unit(certain);
  targets[0] = target_t::make_for(certain);
  targets[0]->hit = true;
  stream = 77;
  EXPECT_TRUE(flick_test(user, context, targets));
  // A chance of 1 is decided without drawing, so the stream keeps its value. A draw here would
  // shift every later result taken from the same stream.
  EXPECT_EQ(stream, 77u);
}

TEST_F(ActionUse, TheFlickTestStopsAtTheFirstFailedConditionAndClearsThePendingWordPastThem) {
  // With a chance of 1 no draw can make the test fail, so every false below comes from a
  // condition.
  put_passives({passive(battle_test::slime, 1, 102).set<float>(32, 1.0f)});
  const auto hero = armed_player();
  const auto foe = add_enemy();
  data_test::record_t row(84, 0x22000011), plain(84, 0x22000012);
  row.set<std::uint8_t>(79, 0x2);
  const sorvane::data::skill_record_t skill(row.bytes().data()), other(plain.bytes().data());
  std::vector<std::unique_ptr<target_t>> targets;
  targets.push_back(target_t::make_for(foe));
  targets[0]->hit = true;
  const target_t user(hero);
  // The run's pending word is cleared once the weapon is at stake, hit or not, and kept by a test
  // that stops before.
  std::uint32_t& pending = sorvane::data::dungeon().get_mutable().counter_a2;
  pending = 5;
  EXPECT_TRUE(flick_test(user, context_t(&skill, nullptr, nullptr, {}, false), targets));
  EXPECT_EQ(pending, 0u);
  pending = 5;
  targets[0]->hit = false;
  EXPECT_FALSE(flick_test(user, context_t(&skill, nullptr, nullptr, {}, false), targets));
  EXPECT_EQ(pending, 0u);
  // The target counts as hit again, so that a miss cannot be the reason for the refusals that
  // follow.
  targets[0]->hit = true;

  pending = 5;
  EXPECT_FALSE(flick_test(user, context_t(&other, nullptr, nullptr, {}, false), targets));  // byte 79
  const context_t plain_use = context_t::make_plain(&skill, 1, nullptr, true);
  EXPECT_FALSE(flick_test(user, plain_use, targets));                                                // value_a
  EXPECT_FALSE(flick_test(target_t(foe), context_t(&skill, nullptr, nullptr, {}, false), targets));  // not the player
  checked_.allowed = false;
  EXPECT_FALSE(flick_test(user, context_t(&skill, nullptr, nullptr, {}, false), targets));
  // The item check now allows any index, which leaves the empty belongings as the only reason to
  // refuse.
  checked_.allowed = true;
  sorvane::data::belongings().get_mutable().items.clear();
  EXPECT_FALSE(flick_test(user, context_t(&skill, nullptr, nullptr, {}, false), targets));  // no weapon held
  // One check covers all five refusals above: a single one that cleared the word would have left
  // 0.
  EXPECT_EQ(pending, 5u);
}

TEST_F(ActionUse, TheFlickTurnsTheUnitForTheItemCommandAndBack) {
  const auto hero = armed_player();
  hero->dir = 1;
  // The first command finds nothing to carry out, the second one the player's own use.
  struct commanding_t : battle_action_use_steps_t {
    std::optional<item_command_t> item_command(system_t&, std::size_t index) override {
      calls.push_back("command " + std::to_string(index) + " facing " + std::to_string(user->dir));
      // The entry for this call has already been added, so a size of 1 means the first command.
      // Its empty result stands for nothing to carry out.
      if (calls.size() == 1) return std::nullopt;
      return item_command_t{nullptr, {}, {}, nullptr, user};
    }
    int perform_action(unit::unit_t& u, bool, context_t& context, const void*, std::uint32_t options, std::int32_t,
                       act::order_list&, std::shared_ptr<act::action_t>&) override {
      calls.push_back("perform facing " + std::to_string(u.dir) + " options " + std::to_string(options) + " target " +
                      std::to_string(context.target));
      return 1;
    }
    std::shared_ptr<unit::unit_t> user;
    std::vector<std::string> calls;
  } steps;
  steps.user = hero;
  // These steps replace the ones armed_player put in the slot, so its item check no longer applies
  // in this test.
  use_steps(steps);
  const std::vector<std::string>& calls = steps.calls;
  act::order_list orders;
  flick_weapon(orders, *hero);
  // The direction is restored even when no command was found and nothing was performed.
  EXPECT_EQ(hero->dir, 1);
  flick_weapon(orders, *hero);
  EXPECT_EQ(hero->dir, 1);
  // The unit faces 5 and not 1 while the command is looked up and carried out. The target is the
  // lowest 32-bit integer, the same bit pattern the next test uses for unset cells.
  EXPECT_EQ(calls, (std::vector<std::string>{"command 1 facing 5", "command 1 facing 5",
                                             "perform facing 5 options 3 target -2147483648"}));
}

TEST_F(ActionUse, ThePresentationActionTakesThePlayersAreaTheSerialAndTheSkill) {
  const auto foe = add_enemy();
  foe->x = 3;
  foe->z = 4;
  data_test::record_t row(84, 0x22000011);
  row.set<std::uint8_t>(82, 0x2).set<std::uint8_t>(77, 0x10);
  const sorvane::data::skill_record_t skill(row.bytes().data());
  action_serial() = 12;
  const act::user_t user(*foe, 0, 0);
  const act::action_t alone(user, 0, 3, skill, nullptr);
  // With no player in the battle, all four corners hold the lowest int. Zero would not do as a
  // mark, since it is a usable coordinate.
  const auto unset = static_cast<int>(0x80000000u);
  EXPECT_EQ(alone.player_cells.x0, unset);
  EXPECT_EQ(alone.player_cells.y0, unset);
  EXPECT_EQ(alone.player_cells.x1, unset);
  EXPECT_EQ(alone.player_cells.y1, unset);
  EXPECT_EQ(alone.serial, 12u);
  EXPECT_EQ(alone.system, battle.get());
  EXPECT_EQ(alone.skill().id(), 0x22000011);
  EXPECT_NE(alone.skill().data(), skill.data());  // a copy
  EXPECT_EQ(alone.focus_cells.x0, 3);
  // The area's end lies one past the unit's cell: a unit at row 4 ends at 5, just as the player at
  // row 7 ends at 8 below.
  EXPECT_EQ(alone.focus_cells.y1, 5);
  EXPECT_EQ(alone.flags, 3);
  EXPECT_EQ(alone.motion_id, 0x23000001);
  EXPECT_TRUE(alone.camera_framing);
  // Constructing an action directly does not register it with the battle. Only the one from make,
  // further down, becomes the current action.
  EXPECT_EQ(battle->current_action, nullptr);

  put_passives({passive(data_test::player_id, 1, 29)});
  // The index is derived from the passives, so it is reset after they change and before the next
  // action is made.
  sorvane::data::reset_passive_index();
  sorvane::data::set_int_var(0, data_test::player_id);
  const auto hero = add_player();
  hero->x = 6;
  hero->z = 7;
  const auto made = act::action_t::make(user, 0, 3, skill, nullptr);
  EXPECT_EQ(made->player_cells.x0, 6);
  EXPECT_EQ(made->player_cells.y1, 8);
  EXPECT_FALSE(made->camera_framing);
  EXPECT_EQ(battle->current_action, made);

  data_test::record_t quiet(84, 0x22000012);
  const sorvane::data::skill_record_t shown(quiet.bytes().data());
  const act::action_t framed(user, 0, 1, skill, &shown);  // the shown record asks for no camera
  EXPECT_TRUE(framed.camera_framing);
  // When a second record is given, presented_skill answers that one and not the skill that was
  // used, 0x22000011.
  EXPECT_EQ(framed.presented_skill().id(), 0x22000012);
}

TEST_F(ActionUse, OwnStreamSeedsAdvanceAndOtherIdsAreFixed) {
  const auto foe = add_enemy();
  EXPECT_EQ(action_seed(0, *foe), 0u);
  // This id gets the same seed every time and draws nothing from the unit. The two null checks
  // below show that asking for it creates neither a log record nor an AI stream.
  EXPECT_EQ(action_seed(0x22000001, *foe), 0x0139408DCBBF7A44u);
  EXPECT_EQ(foe->log_record, nullptr);
  EXPECT_EQ(ai_of(*foe).stream, nullptr);
  stream64_t expected = foe->seeds;
  // The first own-stream seed skips four values, so it is the fifth value of the unit's seeds plus
  // one. The skip happens once: the second seed is the sixth value plus one, with no further
  // discard. The expected stream is a copy, so reading ahead does not disturb the unit's own.
  expected.discard(4);
  const std::uint64_t first = action_seed(0x220000F6, *foe);
  EXPECT_EQ(first, expected.next() + 1);
  const std::uint64_t second = action_seed(0x220000F7, *foe);
  EXPECT_NE(first, second);
  EXPECT_EQ(second, expected.next() + 1);
  // A stream holder for a unit starts from the same fixed seed as the id 0x22000001 above, and one
  // without a unit starts from 0.
  EXPECT_EQ(stream_holder_t(foe.get()).seed, 0x0139408DCBBF7A44u);
  EXPECT_EQ(stream_holder_t(nullptr).seed, 0u);
}

}  // namespace
