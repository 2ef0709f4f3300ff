// The battle-log lines of the rules and the compute context: message lines with a unit and a number in
// both flavours, the timing codes, level lines with the skills learned, condition lines, the three
// settlement listener sets and the context makers.
#include <gtest/gtest.h>

#include <functional>

#include "battle/act/rule_orders.h"
#include "battle/act/unit_orders.h"
#include "battle/logic/context.h"
#include "battle/logic/log_lines.h"
#include "battle/logic/log_presentation.h"
#include "battle/logic/settlement_listeners.h"
#include "battle/unit/lower.h"
#include "log_fixture.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using sorvane::data::level_change_t;

// Records what the lines ask of the presentation: each effect text asked (condition id, the sizes of
// the two lists), answered with "effect <id>" but for 0x24000002, which has none; each item delay.
class recording_presentation_t : public battle_log_presentation_t {
 public:
  // The entry holds the condition id in decimal and the two list sizes, so 0x24000001 with one id
  // before and two after reads "603979777 1 2". The empty answer for 0x24000002 lets a test see
  // that a condition can be asked about and still get no line.
  std::string effect_log_text(const sorvane::data::conditioninf_t& record, const unit::unit_t&,
                              const std::vector<std::int32_t>& before,
                              const std::vector<std::int32_t>& after) override {
    asked.push_back(std::to_string(record.id()) + " " + std::to_string(before.size()) + " " +
                    std::to_string(after.size()));
    return record.id() == 0x24000002 ? std::string() : "effect " + std::to_string(record.id());
  }
  // Keeps the delay and whether a chain came, and does not look at the item, which is why the
  // listener tests can pass a null one. Both vectors grow by one in the same call, so equal
  // indices belong to the same item.
  void chain_item_show(const std::shared_ptr<void>& chain, const std::shared_ptr<unit::litem_t>&,
                       double delay) override {
    shown.push_back(delay);
    chained.push_back(chain != nullptr);
  }
  std::vector<std::string> asked;
  std::vector<double> shown;
  std::vector<bool> chained;  // whether each item was shown on a chain
};

class LogLines : public battle_test::log_test_t {
 protected:
  // The presentation holds the address of a member of this fixture. The destructor body runs
  // before the members are destroyed, so the recorder is taken out while it still exists and no
  // later test reaches it.
  ~LogLines() override { log_presentation().Use(nullptr); }
  // The recorder goes in only when a test asks for it, so this call must come before the lines
  // under test. The reference stays good for the whole test: a vector of it bound at the start
  // shows what is recorded afterwards.
  recording_presentation_t& record_presentation() {
    log_presentation().Use(&recorder_);
    return recorder_;
  }

 private:
  recording_presentation_t recorder_;
};

TEST_F(LogLines, MessageLinesNameTheUnitAndTheNumber) {
  const auto hero = add_player();
  const auto foe = add_enemy();
  act::action_t action;
  // Zero coins give no line, while the calls below show that experience of 0 and youriki of -5 do.
  // A caller that wants zeros hidden there has to filter them itself, as the log listeners do.
  log_msg273(action, *foe, 0);
  EXPECT_TRUE(action.suborders().empty());
  log_msg33(action, *hero, 0);
  log_msg251(action, *hero, -5);
  log_msg273(action, *foe, 12);
  // The first unit gains and the second is the other side. When the player gains, the line is told
  // from the other unit (Slime gave 7); when the enemy gains, it is told from the gainer (Slime
  // gains 8).
  log_gain_line(action, *hero, *foe, 7);
  log_gain_line(action, *foe, *hero, 8);
  EXPECT_EQ(action.describe(),
            "show_log<8> [80ffff]Ari[] gains 0 exp.\n"
            "show_log<8> [80ffff]Ari[] gains -5 youriki.\n"
            "show_log<8> [ff8000]Slime[] drops 12 coins.\n"
            "show_log<8> [ff8000]Slime[] gave 7 exp.\n"
            "show_log<8> [ff8000]Slime[] gains 8 exp.\n");
}

// The play forms drop a zero amount for all three messages, with or without a companion, unlike
// the log forms of experience and youriki. The text names the first unit, but the order is bound
// to the other one: alone it reads "[foe] second", and with a companion both ids stand in the
// brackets.
TEST_F(LogLines, PlayLinesAreBoundToTheOtherUnitAndTheCompanion) {
  const auto hero = add_player();
  const auto foe = add_enemy();
  act::order_list list;
  play_msg33(list, *hero, *foe, 0, nullptr);
  play_msg251(list, *hero, *foe, 0, hero.get());
  play_msg273(list, *foe, 0, nullptr);
  EXPECT_TRUE(list.empty());
  play_msg33(list, *hero, *foe, 3, nullptr);
  play_msg251(list, *hero, *foe, 4, hero.get());
  play_msg273(list, *foe, 5, hero.get());
  const std::string h = std::to_string(hero->id());
  const std::string f = std::to_string(foe->id());
  EXPECT_EQ(act::describe_orders(list),
            "log [" + f + "] second [80ffff]Ari[] gains 3 exp.\n" +               //
                "log [0|" + f + "," + h + "] [80ffff]Ari[] gains 4 youriki.\n" +  //
                "log [0|" + f + "," + h + "] [ff8000]Slime[] drops 5 coins.\n");
}

TEST_F(LogLines, AKeptObjectsMessageNamesTheActingUnitAtKindFive) {
  const auto foe = add_enemy();
  sorvane::data::skill_record_t none;
  const auto action = act::action_t::make(act::user_t(*foe, 0, 0), 0, 3, none, nullptr);
  act::keep_made_object_with_message(
      *action, [] { return std::make_shared<int>(1); }, 0);
  // The last argument is the message id. With 0 the object is kept without a line; with 1 the text
  // "<unit> casts a spell." is added, naming the unit the action was made for. Each call adds its
  // own discard order.
  act::keep_made_object_with_message(
      *action, [] { return std::make_shared<int>(2); }, 1);
  EXPECT_EQ(action->describe(),
            "discard_object<4>\n"
            "discard_object<4>\n"
            "show_log<5> [ff8000]Slime[] casts a spell.\n");
}

// The mirror is bound to the hero but carries the enemy's id, record id and square. The other
// order carries the id and record of its first unit, and its second unit only widens the binding:
// with null, the first unit stands there alone.
TEST_F(LogLines, MirrorAndHideLikeDeadNameTheOtherUnitsRecord) {
  const auto hero = add_player();
  const auto foe = add_enemy();
  // The square is printed as two corners, x and z and then each plus one, so (2,5) reads
  // (2,5,3,6).
  foe->x = 2, foe->z = 5;
  act::order_list list;
  list.push_back(act::new_mirror_t({hero->id()}, *foe));
  list.push_back(act::new_dead_to_hide_like_t(*hero, foe.get(), true, 3, true, false, 0.25));
  list.push_back(act::new_dead_to_hide_like_t(*foe, nullptr, false, 0, false, true, 1.0));
  const std::string h = std::to_string(hero->id());
  const std::string f = std::to_string(foe->id());
  EXPECT_EQ(act::describe_orders(list), "mirror [0|" + h + "] first " + f + " 16777472 (2,5,3,6)\n" +
                                            "dead_to_hide_like [0|" + h + "," + f + "] second join 3 " + h + " " +
                                            std::to_string(hero->record_id()) + " 1 0 0.25\n" + "dead_to_hide_like [" +
                                            f + "] " + f + " 16777472 0 1 1\n");
}

// The rows fit one rule: codes from -4 to 4 give kind 4 + code, so -4 gives 0 and 4 gives 8. Code
// 0 takes the fallback in its place, so a fallback of 3 gives 7. Code 5 shows nothing, even when
// it comes from the fallback, and codes beyond the range, such as 6 and -5, give kind 4.
TEST_F(LogLines, TimingCodesPickTheKindAndFiveShowsNothing) {
  const struct {
    CL_TIMING timing, fallback;
    const char* line;  // empty: no line
  } cases[] = {
      {-4, 3, "show_log<0> t"},
      {-1, 3, "show_log<3> t"},
      {1, 3, "show_log<5> t"},
      {4, 3, "show_log<8> t"},
      {0, 3, "show_log<7> t"},
      {0, 0, "show_log<4> t"},
      {0, -2, "show_log<2> t"},
      {5, 3, ""},
      {0, 5, ""},
      {6, 3, "show_log<4> t"},
      {-5, 3, "show_log<4> t"},
  };
  for (const auto& c : cases) {
    act::action_t action;
    log_timing_callback(action, c.fallback)(c.timing, "t");
    EXPECT_EQ(action.describe(), *c.line ? std::string(c.line) + "\n" : "") << c.timing << " " << c.fallback;
  }
}

// The first number of the change picks the lines: -1 falls, 0 says nothing, 1 rises without skills
// and 2 rises to a new best level. From level 1 to 5 the new best lists Ice (from 3) and Wind
// (from 5) but not Fire, which level 1 already held. Only that last call enters the unit in the
// learned map.
TEST_F(LogLines, ALevelGainListsTheSkillsOfANewBestLevelOnly) {
  const auto hero = add_player();
  learned_map learned;
  EXPECT_EQ(level_lines(*hero, {-1, 3, 3}, 4, learned, nullptr), std::vector<std::string>{"[80ffff]Ari[] falls."});
  EXPECT_TRUE(level_lines(*hero, {0, 0, 0}, 4, learned, nullptr).empty());
  EXPECT_EQ(level_lines(*hero, {1, 1, 5}, 1, learned, nullptr), std::vector<std::string>{"[80ffff]Ari[] rises."});
  EXPECT_TRUE(learned.empty());
  EXPECT_EQ(level_lines(*hero, {2, 1, 5}, 1, learned, nullptr),
            (std::vector<std::string>{"[80ffff]Ari[] rises.", "[80ffff]Ari[] learns [ff80ff]Ice[].",
                                      "[80ffff]Ari[] learns [ff80ff]Wind[]."}));
  ASSERT_EQ(learned.size(), 1u);
  EXPECT_EQ(learned.begin()->first, hero->id());
}

TEST_F(LogLines, AValetLearnsFromItsLevelBeforeAndItsEffectMovesToThePosition) {
  const auto valet = add_valet();
  valet->x = 4;
  valet->z = 6;
  const int now = valet->current_level();
  ASSERT_GE(now, 1);
  act::action_t action;
  // Set apart from the valet's own square (4,6), so the output tells which part follows the
  // position: show_levelup keeps (4,6,5,7), while effect 345 moves to (10,11,11,12).
  const sorvane::horizontal_t<int> position{10, 11};
  // From level 0 the valet learns what its level holds now.
  level_suborders(action, *valet, {1, 0, now}, 0, true, &position);
  const std::string text = action.describe();
  const std::string v = std::to_string(valet->id());
  EXPECT_EQ(text.substr(0, text.find('\n')), "show_levelup " + v + " side 2 (4,6,5,7) level " +
                                                 std::to_string(valet->level()) + " " + act::number_text(valet->hp()) +
                                                 "/" + act::number_text(valet->max_hp()) + " footer " +
                                                 std::to_string(valet->is_dying() ? 1 : 0) + " effect 1 1");
  // Only the start of the skill list is matched, since a valet at level 3 or more would go on to
  // learn Ice. Fire is certain because the level was asserted to be at least 1.
  EXPECT_NE(text.find("show_log<8> [80ffff]Kobold[] rises.\nshow_log<8> [80ffff]Kobold[] learns [ff80ff]Fire[].\n"),
            std::string::npos);
  EXPECT_NE(text.find("singly 345 " + v + " (10,11,11,12) 0.1 late\n"), std::string::npos);

  act::order_list list;
  // Without a position the effect falls back to the valet's own square.
  level_orders(list, *valet, {1, 0, now}, 0, true, nullptr);
  const std::string orders = act::describe_orders(list);
  EXPECT_EQ(orders.substr(0, orders.find(' ')), "change_lv");
  EXPECT_NE(orders.find("singly [" + v + "] 345 " + v + " (4,6,5,7) 0.1\n"), std::string::npos);
}

TEST_F(LogLines, ConditionLinesCarryTheEffectTextsAndTheIcons) {
  const auto foe = add_enemy();
  const std::vector<std::string>& asked = record_presentation().asked;
  data_test::record_t a(46, 0x24000001), b(46, 0x24000002);
  const sorvane::data::conditioninf_t ra(a.bytes().data()), rb(b.bytes().data());
  act::action_t action;
  // Both conditions are asked about, but the second has an empty text and adds no line. The
  // general message comes once, before the effect texts, and the icon update closes the list.
  condition_suborders(action, *foe, {&ra, &rb}, {1}, {1, 2});
  const std::string f = std::to_string(foe->id());
  EXPECT_EQ(action.describe(),
            "show_log<8> [ff8000]Slime[] feels different.\n"
            "show_log<8> effect 603979777\n"
            "actor_condition " +
                f + " marks late last\n");
  EXPECT_EQ(asked, (std::vector<std::string>{"603979777 1 2", "603979778 1 2"}));

  act::order_list list;
  const auto hero = add_player();
  condition_orders(list, *foe, {&ra}, {}, {}, hero.get());
  const std::string bound = "[0|" + f + "," + std::to_string(hero->id()) + "]";
  EXPECT_EQ(act::describe_orders(list), "log " + bound + " [ff8000]Slime[] feels different.\nlog " + bound +
                                            " effect 603979777\nactor_condition " + bound + " " + f + " marks\n");
}

TEST_F(LogLines, TheLogSetFiltersZerosAndKeepsTheItemChain) {
  const auto hero = add_player();
  const auto foe = add_enemy();
  const std::vector<double>& shown = record_presentation().shown;
  act::action_t action;
  const auto made = log_listeners(action, nullptr);
  const settlement_listeners_t& set = *made;
  set.experience(*hero, *foe, 0);
  set.youriki(*hero, *foe, 0);
  set.money(*foe, 0);
  set.dp(0);
  // The gauge is filtered by its second argument: 0 drops the report although the third is 1, and
  // the later call with 2 and 1 is shown as "2/1".
  set.valet_gauge(7, 0, 1);
  set.level(*hero, *foe, {0, 0, 0}, 1, true);
  EXPECT_TRUE(action.suborders().empty());
  set.experience(*hero, *foe, 9);
  set.dp(4);
  set.valet_gauge(7, 2, 1);
  std::shared_ptr<void> chain = std::make_shared<int>(1);
  // The chain is handed over, so the caller's pointer must be empty afterwards.
  set.item(*foe, nullptr, nullptr, std::move(chain));
  EXPECT_EQ(chain, nullptr);
  // A dropped item comes with its placement node and no chain: its chain starts behind the node.
  set.item(*foe, nullptr, std::make_shared<sorvane::driver::node_t>(), nullptr);
  EXPECT_EQ(shown, (std::vector<double>{0.1, 0.1}));
  EXPECT_EQ(record_presentation().chained, (std::vector<bool>{true, true}));
  EXPECT_EQ(action.describe(),
            "show_log<8> [80ffff]Ari[] gains 9 exp.\n"
            "show_dp 4\n"
            "show_valet_turn 7 2/1\n"
            "discard_object<7>\n"
            "discard_object<7>\n");
}

TEST_F(LogLines, ThePlaySetBindsGaugesToTheDefeatedUnit) {
  const auto hero = add_player();
  const auto foe = add_enemy();
  const std::vector<bool>& chained = record_presentation().chained;
  act::order_list list;
  // The dp and gauge reports name no defeated unit, so the set gets it here, once, and binds their
  // orders to it.
  const auto made = play_listeners(list, *foe, nullptr);
  const settlement_listeners_t& set = *made;
  set.dp(0);
  set.valet_gauge(7, 0, 0);
  set.experience(*hero, *foe, 0);
  EXPECT_TRUE(list.empty());
  set.dp(3);
  set.valet_gauge(7, 2, 5);
  set.item(*foe, nullptr, nullptr, std::make_shared<int>(2));
  set.item(*foe, nullptr, std::make_shared<sorvane::driver::node_t>(), nullptr);
  EXPECT_EQ(chained, (std::vector<bool>{true, true}));
  const std::string f = std::to_string(foe->id());
  EXPECT_EQ(act::describe_orders(list), "change_dp [" + f + "] second 3\nchange_valet_turn [" + f +
                                            "] second 7 2 5\ndiscard [" + f + "] first 1\ndiscard [" + f +
                                            "] first 1\n");
}

TEST_F(LogLines, AnActionsOwnDefeatsReportWithoutTheZeroFilterAndLackTheOtherListeners) {
  const auto hero = add_player();
  const auto foe = add_enemy();
  act::action_t action;
  const auto made = action_reward_listeners(action);
  const settlement_listeners_t& set = *made;
  // A youriki of 0 is shown here, while money of 0 still gives no line, as with log_msg273 called
  // directly. Experience goes by the rule of log_gain_line, so the player's gain reads "Slime gave
  // 6 exp."
  set.youriki(*hero, *foe, 0);
  set.experience(*hero, *foe, 6);
  set.money(*foe, 0);
  // The reports this set does not take leave the action as it was.
  set.dp(1);
  set.valet_gauge(1, 1, 1);
  set.item(*foe, nullptr, nullptr, std::make_shared<int>(3));
  set.conditions(*foe, *hero, {}, {}, {});
  EXPECT_EQ(action.describe(),
            "show_log<8> [80ffff]Ari[] gains 0 youriki.\n"
            "show_log<8> [ff8000]Slime[] gave 6 exp.\n");
}

TEST_F(LogLines, ContextMakersSetOnlyTheirOwnFields) {
  const auto foe = add_enemy();
  data_test::record_t row(84, 0x22000005), second(84, 0x22000006);
  const sorvane::data::skill_record_t skill(row.bytes().data()), skill_b(second.bytes().data());

  const context_t plain = context_t::make_plain(&skill, 3, &second, false);
  // The lowest 32-bit integer is what target holds when a maker is given none; make_for_object
  // leaves the same value.
  EXPECT_EQ(plain.target, static_cast<std::int32_t>(0x80000000u));
  EXPECT_TRUE(plain.holder.expired());
  EXPECT_EQ(plain.value_a, 3);
  EXPECT_FALSE(plain.flag_a);
  EXPECT_FALSE(plain.flag_b);
  EXPECT_EQ(plain.object_id, 0);

  const context_t aimed = context_t::make_with_target(17, &skill, 2);
  // The object id is taken from the skill record here, but from the item in the two item makers
  // below, even though they are given the same skill.
  EXPECT_EQ(aimed.object_id, 0x22000005);
  EXPECT_EQ(aimed.target, 17);
  EXPECT_EQ(aimed.value_c, 2);
  EXPECT_TRUE(aimed.flag_b);

  auto item =
      std::make_shared<unit::litem_t>(battle.get(), battle->next_object_id(),
                                      sorvane::data::item_t(sorvane::data::find_unit_record(data_test::herb), 2), 1, 1);
  std::shared_ptr<void> kept = std::make_shared<int>(4);
  // This maker copies the item's data into the context and takes over the last pointer, which
  // leaves kept null. The holder is a weak link, so the context does not keep the item object
  // alive. make_for_item sets the object id but leaves the item data empty.
  const context_t used = context_t::make_for_object(item, &skill, &skill_b, kept);
  EXPECT_EQ(kept, nullptr);
  EXPECT_NE(used.shared_b, nullptr);
  EXPECT_EQ(used.object_id, data_test::herb);
  EXPECT_EQ(used.item.id(), data_test::herb);
  EXPECT_EQ(used.holder.lock(), item);
  EXPECT_EQ(used.skill_b, &skill_b);
  EXPECT_EQ(used.target, static_cast<std::int32_t>(0x80000000u));

  const context_t held = context_t::make_for_item(item, &skill, 9);
  EXPECT_EQ(held.object_id, data_test::herb);
  EXPECT_TRUE(held.item.empty());
  EXPECT_EQ(held.value_c, 9);

  const context_t made(&skill, nullptr, nullptr, foe->weak_unit(), true);
  EXPECT_TRUE(made.flag_a);
  EXPECT_TRUE(made.flag_b);
  EXPECT_EQ(made.link.lock(), foe);
}

}  // namespace
