// Traps, exits and the floor events of a quiet moment: the avoidance of kind-4 traps by btConfig 28
// and the passive-13 chances, the passive-70 ward that uses up its item, plain exits that ask and
// may be refused, named exits that always proceed, the named exit's question with only its "%s"
// filled, youkon and kotodama events posted once per distinct entry with their script variables,
// and the valet summon gauge filling from the gauge points.
#include <gtest/gtest.h>

#include "adv/variables/script_variables.h"
#include "battle/interface/msgbox.h"
#include "battle/scene/exit_proceed.h"
#include "battle/services/log_batch.h"
#include "battle/system/party_queries.h"
#include "battle/text/bt_text.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "scene_fixture.h"

namespace {

using namespace sorvane::battle;

constexpr std::int32_t avoidable_trap = 0x01000404;  // kind 4, mode 1 (an effect), no skill
constexpr std::int32_t plain_exit = 0x01000405;      // kind 3, mode 2
constexpr std::int32_t named_exit = 0x01000406;      // kind 3, mode 3
// The loop in the fixture adds the flag value to this id, so 0x01000410 to 0x01000417 are all
// taken, and an id's low three bits equal its record's byte 71.
constexpr std::int32_t flagged_trap = 0x01000410;    // + flags 0 to 7 of byte 71: kind 3, mode 1, no skill
constexpr std::int32_t shown_trap = 0x01000420;      // kind 3, mode 1, presentation 5, no skill
constexpr std::int32_t talker = 0x01000310;          // an enemy whose record lets it speak (byte 70 bit 5)
// Both type values have the top bit set. They travel as signed 32-bit numbers, so the tests cast
// them to int32 on the way in and back to uint32 before comparing.
constexpr std::uint32_t exit_type = 0x80000003u;
constexpr std::uint32_t next_type = 0x80000001u;

// Each test drops a trap beside the player with put_trap, springs it through the scene node and
// then reads three things: the log batch, the recorded actor calls and the global game state. That
// state outlives a single pass of a loop, so the tables of cases reset what they depend on at the
// top of each pass.
class TrapsAndEvents : public battle_test::scene_test_t {
 protected:
  TrapsAndEvents() {
    sorvane::battle::bt_text_reset();
    // Section 1 is keyed by record id in decimal: 16778244 is 0x01000404, so the avoidable trap is
    // called Gate, the plain exit Door and the named exit Arch. Entry 42 of section 0 carries a
    // bare percent sign after its "%s" on purpose, as text that must come through unchanged.
    put("btText", vdlc::compile(R"(document {
      "0": { "15": "Yes", "16": "No", "34": "Stairs", "35": "Go on?", "36": "Exit", "37": "Leave?",
             "42": "Leave by %s? 100% sure", "43": "Leave" }
      "1": { "16778244": "Gate", "16778245": "Door", "16778246": "Arch", "553648131": "Charm" }
      "2": { "149": "The <item> wards it off.", "150": "The <trap> misses.", "175": "Stairs here.",
             "176": "An exit here.", "260": "Found <trap>.", "261": "A youkon.", "262": "<num> youkon." }
    })"));
    // The int at offset 20 is the mode and the second argument of unit is the kind. The three
    // records from here on differ in these two values and share everything else.
    add_unit(data_test::unit(avoidable_trap, 4).set<std::int32_t>(20, 1));
    add_unit(data_test::unit(plain_exit, 3).set<std::int32_t>(20, 2));
    add_unit(data_test::unit(named_exit, 3).set<std::int32_t>(20, 3));
    for (std::uint8_t flags = 0; flags < 8; ++flags)
      add_unit(data_test::unit(flagged_trap + flags, 3).set<std::int32_t>(20, 1).set<std::uint8_t>(71, flags));
    // Offset 28 is the presentation. This is the one trap record here that sets it, which is why
    // the test of the wait and the hold uses it.
    add_unit(data_test::unit(shown_trap, 3).set<std::int32_t>(20, 1).set<std::int32_t>(28, 5));
    add_unit(data_test::unit(talker, 2).set<float>(44, 30.0f).set<std::uint8_t>(70, 0x20));
    put_player({2, 2});
    make_node();
  }

  // The trap lands on cell (3, 2), right beside the player at (2, 2). Repeated calls put further
  // traps on the same cell, told apart by the fresh object id each one draws. The trap has to be
  // in the battle's lowers as well as being returned to the test.
  std::shared_ptr<unit::ltrap_t> put_trap(std::int32_t record, std::uint32_t type = 0) {
    auto trap =
        std::make_shared<unit::ltrap_t>(battle.get(), battle->next_object_id(), sorvane::data::find_unit_record(record),
                                        3, 2, static_cast<std::int32_t>(type));
    battle->lowers.add(trap);
    return trap;
  }
  // The values of the config are positional: 28 zero integers fill indices 0 to 27, so the double
  // lands on index 28. Changing the loop's bound would move the chance to another setting.
  void avoidance_config(double p) {
    put_config([p](vdl::writer_t& w) {
      for (int i = 0; i < 28; ++i) w.put_int(0);
      w.put_double(p);
    });
  }
  // Compares the whole line, colour marks included, so a line with the right words but other
  // markup does not count.
  static bool has_line(const log_batch_t& batch, const std::string& line) {
    return std::any_of(batch.lines.begin(), batch.lines.end(), [&](const auto& l) { return l.str() == line; });
  }
  // The box arrives as a void pointer and the cast is unchecked, so the caller must pass a node
  // that really is a question box. If the box is already gone, lock gives null and the assertion
  // returns before the answer is sent.
  static void answer(const std::weak_ptr<void>& box, bool yes) {
    const auto query = std::static_pointer_cast<sorvane::Interface::query_msgbox_t>(box.lock());
    ASSERT_NE(query, nullptr);
    query->on_answer(yes);
  }
  bool any_call_containing(const std::string& text) const {
    const auto& calls = *maker.calls;
    return std::any_of(calls.begin(), calls.end(),
                       [&](const std::string& c) { return c.find(text) != std::string::npos; });
  }
};

// Every chance in the table comes to 0, 1 or -1, so no outcome hangs on a random roll. In the
// third case two charms at 0.5 add up to 1 and cancel a certain avoidance; in the last, one charm
// at -1 avoids a trap that the config alone would let spring.
TEST_F(TrapsAndEvents, AnAvoidableTrapMissesByTheBattleChanceUnlessPassive13TurnsItBack) {
  struct case_t {
    double config;        // btConfig 28
    float chance;         // passive 13 of the carried charm, per piece (0: none)
    std::int32_t charms;  // pieces carried
    bool springs;
  };
  const case_t cases[] = {
      {1.0, 0.0f, 0, false},   // always avoided
      {1.0, 1.0f, 1, true},    // a passive-13 chance of 1 turns it back
      {1.0, 0.5f, 2, true},    // count times chance: 2 x 0.5
      {0.0, 0.0f, 0, true},    // no avoidance
      {0.0, -1.0f, 1, false},  // a negative chance of 1 avoids it
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(testing::Message() << c.config << " " << c.chance << " x" << c.charms);
    avoidance_config(c.config);
    put_passives({data_test::passive(data_test::charm, 1, 13).set<float>(32, c.chance)});
    // The belongings are global and keep the charms of the case before. They are emptied first, so
    // that the count carried is exactly that of this case, and the passive index is reset only
    // after both the passive table and the items are in place.
    sorvane::data::belongings().get_mutable().items.clear();
    if (c.charms > 0)
      sorvane::data::belongings().get_mutable().items.push_back(
          data_test::items_test_t::make(data_test::charm, c.charms));
    sorvane::data::reset_passive_index();
    const auto trap = put_trap(avoidable_trap);
    log_batch_t batch(nullptr, battle->interface.get());
    const lower_result_t result = node->trigger_trap(*trap, false, batch);
    // Whether the trap sprang is read from the log: the miss line must be there exactly when it
    // did not. The result is not cancelled in either case, so that field cannot tell the two
    // apart.
    EXPECT_EQ(has_line(batch, "The [40ff40]Gate[] misses."), !c.springs) << batch.lines.size();
    EXPECT_FALSE(result.cancelled);
  }
}

TEST_F(TrapsAndEvents, AWardUsesUpOnePieceOfItsItemAndBlocksTheTrap) {
  // With the battle chance at zero the trap cannot be avoided by luck, so the block must come from
  // the ward.
  avoidance_config(0.0);
  put_passives({data_test::passive(data_test::charm, 1, 70)});
  sorvane::data::belongings().get_mutable().items = {data_test::items_test_t::make(data_test::charm, 2)};
  sorvane::data::reset_passive_index();
  const auto trap = put_trap(avoidable_trap);
  log_batch_t batch(nullptr, battle->interface.get());
  node->trigger_trap(*trap, false, batch);
  ASSERT_EQ(sorvane::data::belongings().peek().items.size(), 1u);
  EXPECT_EQ(sorvane::data::belongings().peek().items[0].count(), 1) << "one of the stack is used up";
  // The line says x2 although the stack is already down to 1 at this point, so the text must be
  // built from the count before the piece is taken.
  ASSERT_FALSE(batch.lines.empty());
  // The ward's line names the item as the player knows it, with its count.
  EXPECT_EQ(batch.lines.front().str(), "The [ffff40]{00}Charm x2[] wards it off.");
  EXPECT_FALSE(has_line(batch, "The [40ff40]Gate[] misses.")) << "a warded trap logs the ward's line alone";
  EXPECT_EQ(batch.lines.size(), 1u);

  // The last piece used up leaves the player without the ward at once: the unit is refreshed.
  const std::shared_ptr<unit::player_unit_t> pc = sorvane::battle::player(*battle);
  ASSERT_TRUE(pc);
  // Checks that the ward still counts with one piece left. Without this, the check after the last
  // piece would also pass for a player who never had the passive.
  ASSERT_TRUE(pc->has_passive(70));
  log_batch_t second(nullptr, battle->interface.get());
  node->trigger_trap(*put_trap(avoidable_trap), false, second);
  EXPECT_TRUE(sorvane::data::belongings().peek().items.empty());
  EXPECT_FALSE(pc->has_passive(70)) << "the used-up ward still counts";
}

// Bit 2 (0x04) of byte 71 decides: 0x04 and 0x05 let the unit speak, 0x01 and 0x00 do not, so bit
// 0 has no say.
TEST_F(TrapsAndEvents, ASpeakingTrapLetsTheUnitsThatRemarkOnItSpeak) {
  struct case_t {
    std::uint8_t flags;  // byte 71 of the trap's record
    bool speaks;
  };
  const case_t cases[] = {{0x04, true}, {0x05, true}, {0x01, false}, {0x00, false}};
  // Two talkers share one record id and one of them has no hit points left. A count of exactly one
  // call therefore shows that the dead one was passed over, and the third enemy has a record
  // without the speaking bit.
  put_enemy({4, 1}, talker);
  put_enemy({4, 3}, talker)->set_hp(0.0, true);
  put_enemy({1, 1});  // a unit that never speaks
  for (const case_t& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.flags));
    const std::int32_t record = flagged_trap + c.flags;
    maker.calls->clear();
    const auto trap = put_trap(record);
    log_batch_t batch(nullptr, battle->interface.get());
    node->trigger_trap(*trap, true, batch);
    EXPECT_EQ(count_calls("speak_subject " + std::to_string(talker) + ":13"), c.speaks ? 1u : 0u)
        << "only the living unit that may speak, once";
    // The prefix ends in a space, so this fails if the order carries anything after the 13.
    EXPECT_FALSE(called_with_prefix("speak_subject " + std::to_string(talker) + ":13 "));
  }
}

// A sprung trap with a presentation lets the unit's hold go on the primary driver first; the 0.8 s
// wait and the presentation follow behind that, not beside it.
TEST_F(TrapsAndEvents, ATrapsPresentationFollowsTheReleaseOfTheUnitsHold) {
  const auto trap = put_trap(shown_trap);
  log_batch_t batch(nullptr, battle->interface.get());
  // Setting up the scene may already have recorded calls. Clearing them here makes the counts
  // below cover the trigger alone.
  maker.calls->clear();
  node->trigger_trap(*trap, true, batch);
  EXPECT_EQ(count_calls("primary discard"), 1u) << "the hold is let go at once on the primary driver";
  EXPECT_EQ(count_calls("primary wait_time"), 0u) << "the wait comes behind the release";
}

// A refusal must leave everything as it was: the result stays at its reset value of -1, the value
// at 0, and the node is still owned. A yes writes result 4 with the exit's type and ends the node.
TEST_F(TrapsAndEvents, APlainExitAsksAndLeavesWithResult4AndItsTypeOnlyOnYes) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    // Each pass needs a node of its own with no question box left from the pass before, and a
    // reset result, or the second answer would be judged on what the first one left behind.
    battle->suicides().clear();
    make_node();
    sorvane::data::reset_latest_result();
    const auto trap = put_trap(plain_exit, exit_type);
    log_batch_t batch(nullptr, battle->interface.get());
    node->trigger_trap(*trap, true, batch);
    ASSERT_FALSE(node->modal_nodes.empty());
    const std::weak_ptr<void> box = node->modal_nodes.back();
    EXPECT_TRUE(has_line(batch, "An exit here."));
    // Read before the answer is given: merely asking must leave variable 22 at 0.
    EXPECT_EQ(sorvane::data::get_variable(22), 0);
    answer(box, yes);
    EXPECT_EQ(sorvane::data::latest_result().result, yes ? 4 : -1);
    EXPECT_EQ(static_cast<std::uint32_t>(sorvane::data::latest_result().value), yes ? exit_type : 0u);
    EXPECT_EQ(node->owned(), !yes) << "leaving ends the scene node";
  }
}

TEST_F(TrapsAndEvents, ANamedExitProceedsWhateverTheAnswerAndKeepsAnEarlierResult) {
  const auto trap = put_trap(named_exit, next_type);
  log_batch_t batch(nullptr, battle->interface.get());
  node->trigger_trap(*trap, true, batch);
  EXPECT_EQ(count_calls("play_se sc183"), 1u);
  ASSERT_FALSE(node->modal_nodes.empty());
  // Answers no on purpose. Where the plain exit would stay, the named one still records result 4
  // and its type.
  answer(node->modal_nodes.back(), false);
  EXPECT_EQ(sorvane::data::latest_result().result, 4);
  EXPECT_EQ(static_cast<std::uint32_t>(sorvane::data::latest_result().value), next_type);

  // Changes only the value and leaves result 4 standing. The second proceed brings another type,
  // exit_type, so if it overwrote the earlier result the 7 would be lost.
  sorvane::data::set_latest_value(7);
  exit_proceed_t{battle.get(), static_cast<std::int32_t>(exit_type), true, 0}.proceed(nullptr);
  EXPECT_EQ(sorvane::data::latest_result().value, 7) << "a result already set stays";
}

// The text is not treated as a printf format. In the second case only the first "%s" becomes Arch,
// while "%d", the doubled percent sign, the second "%s" and "%n" stay as written. A text without
// "%s" comes back unchanged.
TEST_F(TrapsAndEvents, TheNamedExitQuestionFillsOnlyItsOnePercentS) {
  struct case_t {
    const char* format;
    const char* question;
  };
  const case_t cases[] = {
      {"Leave by %s? 100% sure", "Leave by Arch? 100% sure"},
      {"%d%% %s %s %n", "%d%% Arch %s %n"},
      {"No name", "No name"},
  };
  const auto trap = put_trap(named_exit);
  for (const case_t& c : cases) {
    // Swaps in a whole new text document for each case and then resets the text, so that the next
    // question is built from the new entry. The format is pasted into the document as it stands
    // and so must not contain a quote.
    put("btText",
        vdlc::compile(std::string(R"(document { "0": { "42": ")") + c.format + R"(" } "1": { "16778246": "Arch" } })"));
    sorvane::battle::bt_text_reset();
    EXPECT_EQ(named_exit_question(*trap), c.question) << c.format;
  }
}

TEST_F(TrapsAndEvents, EqualYoukonAndKotodamaEntriesMakeOneEventEach) {
  auto& d2 = sorvane::data::dung2();
  const std::uint32_t cell = 2 * 7 + 3;
  // The cell is 2 * 7 + 3 = 17, so the list reads 17, 9, 17, 17. The equal entries are not all
  // neighbours, which means that grouping has to look at the whole list. It gives one event for 17
  // with a count of 3 and one for 9 with a count of 1.
  d2.youkon = {cell, 9, cell, cell};
  EXPECT_TRUE(node->run_youkon_events());
  EXPECT_TRUE(d2.youkon.empty());
  EXPECT_EQ(count_calls("post_record youkon"), 2u);
  ASSERT_EQ(ui().posted.size(), 2u);
  // The posted entries are callables run by the test. The message and the script variables are
  // checked after each one, because the second event overwrites BtlArg1 of the first.
  ui().posted[0]();
  EXPECT_TRUE(any_call_containing(" 3 youkon.")) << "message 262 with n = 3";
  EXPECT_EQ(GetVar("BtlArg1"), 3);
  ui().posted[1]();
  EXPECT_TRUE(any_call_containing(" A youkon.")) << "message 261 for one";
  EXPECT_EQ(GetVar("BtlArg1"), 1);
  EXPECT_FALSE(node->run_youkon_events()) << "nothing left";

  const std::int32_t kotodama = 0x01300405;
  d2.kotodama = {{kotodama, cell}, {kotodama, cell}};
  EXPECT_TRUE(node->run_kotodama_events());
  EXPECT_EQ(count_calls("post_record kotodama"), 1u);
  ui().posted.back()();
  // The script gets only the low 16 bits of the id, here 0x0405. BtlArg1 was last seen as 1, so
  // the 3 below must have been set by this event.
  EXPECT_EQ(GetVar("BtlArg0"), kotodama & 0xFFFF);
  EXPECT_EQ(GetVar("BtlArg1"), 3);
}

// The gauge takes the smaller of the points on hand and the room left. With size 10, value 8 and 5
// points it takes 2, ends at 10 and leaves 3 points in variable 35; from value 2 it takes all 5
// and ends at 7.
TEST_F(TrapsAndEvents, TheSummonGaugeTakesOnlyThePointsItNeeds) {
  struct case_t {
    std::int32_t size, value, points;
    std::int32_t filled, left;
  };
  const case_t cases[] = {
      {10, 8, 5, 10, 3},
      {10, 2, 5, 7, 0},
      {10, 10, 5, 10, 5},  // full: nothing taken
      {10, 8, 0, 8, 0},
  };
  sorvane::data::valets_mutable()[data_test::valet_a].id = data_test::valet_a;
  sorvane::data::party_item().get_mutable() = {data_test::valet_a};
  for (const case_t& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " " << c.value << " " << c.points);
    auto& slot = sorvane::data::current_valet_slot();
    slot.id = slot.previous = data_test::valet_a;
    // The slot is global and lives on between cases, so it is cleared before the size and the
    // values are set.
    slot.packed = 0;
    slot.set_gauge_size(c.size);
    slot.set_gauge(c.value);
    slot.set_last_shown(c.value);
    sorvane::data::set_int_var(35, c.points);
    maker.calls->clear();
    EXPECT_EQ(node->update_valet_gauge(), c.filled != c.value);
    EXPECT_EQ(slot.gauge_value(), c.filled);
    EXPECT_EQ(sorvane::data::get_variable(35), c.left);
    // A gauge that moved sends exactly one order with the new value over the size, such as 10/10
    // in the first case. A full gauge or zero points sends none, and the update then returns
    // false.
    EXPECT_EQ(count_calls("change_valet_turn " + std::to_string(data_test::valet_a) + " " + std::to_string(c.filled) +
                          "/" + std::to_string(c.size)),
              c.filled != c.value ? 1u : 0u);
  }
}

}  // namespace
