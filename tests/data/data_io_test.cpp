/*
 * Checks the item, status and level calls of io_t against small tables built in memory. The
 * fixture adds its units and skills and names the player; a test then fills belongings(),
 * storage(), status() or the player record and calls io. Those records are shared state, so the
 * effect of a call shows either in its result code or by peeking at them afterwards. An index
 * refers to the item list as it stands at that moment, so a call that erases an element shifts the
 * ones after it.
 */
#include <gtest/gtest.h>

#include "data/items/passive_index.h"
#include "data/object_names.h"
#include "data/query/data_io.h"
#include "data/state/player_records.h"
#include "items_fixture.h"

namespace {

using namespace sorvane::data;
using namespace data_test;
using result = sorvane::camp::io_t::result_id;

constexpr std::int32_t appender = 0x21000080;  // use class 3, skill of effect type 15
constexpr std::int32_t refiner = 0x21000081;   // use class 4, skill of effect type 14
constexpr std::int32_t refiner3 = 0x21000082;  // use class 3, skill of effect type 14

// GoogleTest builds a new fixture for each test, so the units, the skills and io are set up again
// every time.
class DataIo : public items_test_t {
 protected:
  DataIo() {
    // Offset 32 of a unit is the use class and offset 28 of a btSkill record the effect type, tied
    // together by the shared id. refiner and refiner3 both have effect 14 and differ in the use
    // class alone, 4 against 3.
    add_unit(unit(appender, 6).set<std::int32_t>(32, 3).set<std::int32_t>(24, 9));
    add_unit(unit(refiner, 6).set<std::int32_t>(32, 4).set<std::int32_t>(24, 9));
    add_unit(unit(refiner3, 6).set<std::int32_t>(32, 3).set<std::int32_t>(24, 9));
    put_table("btSkill", 84,
              {record_t(84, appender).set<std::int32_t>(28, 15), record_t(84, refiner).set<std::int32_t>(28, 14),
               record_t(84, refiner3).set<std::int32_t>(28, 14)});
    set_player(player_id);
  }
  io_t io;
};

// With no setup beyond the fixture's, queries give empty lists or null, and calls that act on
// skills, items or the floor give not_possible. menu_allowed, unit_check and has_ability_107 are
// the ones that say yes.
TEST_F(DataIo, FixedAnswersOutsideBattle) {
  sorvane::inputter::state_t input;
  const item_t potion_item = make(potion);
  bool flag = false;
  sorvane::camp::io_t::text_t message;
  EXPECT_FALSE(io.in_battle());
  EXPECT_TRUE(io.menu_allowed());
  EXPECT_TRUE(io.unit_check(valet_a, message));
  EXPECT_TRUE(io.has_ability_107());
  EXPECT_FALSE(io.has_ability_37());
  EXPECT_FALSE(io.floor_flag());
  EXPECT_TRUE(io.floor_objects().items.empty());
  EXPECT_TRUE(io.floor_objects().others.empty());
  EXPECT_TRUE(io.field_valets().empty());
  EXPECT_TRUE(io.party_members().empty());
  EXPECT_EQ(io.field_valet_count(), 0);
  EXPECT_EQ(io.cell_marker(), nullptr);
  EXPECT_EQ(io.skill_targets({}).node, nullptr);
  EXPECT_TRUE(io.deviltry_text(nullptr).empty());
  EXPECT_EQ(io.use_skill({}, &input), result::not_possible);
  EXPECT_EQ(io.use_skill2({}, &input), result::not_possible);
  // Actions from -1 to 3 show that the refusal does not depend on which action is asked for.
  for (const int action : {-1, 0, 1, 2, 3}) {
    EXPECT_EQ(io.item_action(0, &input, action), result::not_possible);
    EXPECT_EQ(io.floor_item_action(potion, 0, &input, action), result::not_possible);
    EXPECT_FALSE(io.can_item_skill(0, action));
  }
  EXPECT_EQ(io.drop_item(0, flag), result::not_possible);
  EXPECT_EQ(io.pick_up(&potion_item, flag), result::not_possible);
  EXPECT_EQ(io.swap_item(&potion_item, flag, 0), result::not_possible);
  EXPECT_FALSE(io.can_pick_up(&potion_item));
  EXPECT_FALSE(io.is_usable_item(&potion_item));
  EXPECT_EQ(io.apply_party(&input, {}, {valet_a}), result::nothing);
}

// Using an item spends one of its stack. From 5 the element stays with 4 and the answer is done;
// from 1 the element is erased and the answer is done_element_gone, which tells the caller that
// its index no longer names that item.
TEST_F(DataIo, UseItemAnswersFourOrOne) {
  item_t before = make(sword);
  item_t after = make(sword);
  belongings().get_mutable().items = {make(appender, 5), make(refiner, 1), make(refiner3, 1), make(sword)};
  EXPECT_EQ(io.use_item(0, nullptr, &before, &after), result::done);
  EXPECT_EQ(belongings().peek().items[0].count(), 4);
  EXPECT_EQ(io.use_item(1, nullptr, &before, &after), result::done_element_gone);
  EXPECT_EQ(belongings().peek().items.size(), 3u);
  // The erase moved refiner3 from index 2 to 1 and the sword from 3 to 2.
  EXPECT_EQ(io.use_item(1, nullptr, &before, &after), result::not_possible);  // refining needs class 4
  EXPECT_EQ(io.use_item(2, nullptr, &before, &after), result::not_possible);  // equipment
  // A null item is refused even for index 0, which was usable above, and 9 lies past the three
  // elements left.
  EXPECT_EQ(io.use_item(0, nullptr, nullptr, &after), result::not_possible);
  EXPECT_EQ(io.use_item(9, nullptr, &before, &after), result::not_possible);
  // The usability test of the same items.
  EXPECT_TRUE(io.can_use_item(0));
  EXPECT_FALSE(io.can_use_item(1));
  // The state matches what use_item did: 1 for the usable appender, 0 for the sword.
  EXPECT_EQ(io.item_use_state(0), 1);
  EXPECT_EQ(io.item_use_state(2), 0);
}

// refine keeps the level between -99 and 99 and reports the change really made, not the delta
// asked for: 98 by 5 stores 99 and reports 1, -97 by -5 stores -99 and reports -2. At the cap the
// amount is 0 while the result is still 2, so only the amount tells whether the level moved.
TEST_F(DataIo, RefineWithinTheCap) {
  belongings().get_mutable().items = {make(sword), make(potion, 2)};
  lazy_items_t* list = &belongings();
  const auto set_level = [&](std::int32_t level) { belongings().get_mutable().items[0].set_refinement(level); };
  sorvane::camp::io_t::change_t out;
  const struct {
    std::int32_t from, delta, stored, change;
  } cases[] = {{98, 5, 99, 1}, {-97, -5, -99, -2}, {-99, -1, -99, 0}, {99, 1, 99, 0}};
  for (const auto& c : cases) {
    set_level(c.from);
    io.refine(out, list, 0, c.delta);
    EXPECT_EQ(out.result, 2);
    EXPECT_EQ(out.amount, c.change) << c.from << " by " << c.delta;
    EXPECT_EQ(belongings().peek().items[0].refinement(), c.stored);
  }
  // A delta of 0 answers -1 here, although can_refine below accepts 0 for the same sword. Index 5
  // is past the end and gives an amount of 0.
  EXPECT_EQ(io.refine(out, list, 0, 0).result, -1);
  EXPECT_EQ(io.refine(out, list, 5, 1).amount, 0);
  set_level(3);
  EXPECT_TRUE(io.can_refine(list, 0, 0));
  EXPECT_FALSE(io.can_refine(list, 1, 1));  // not equipment
  // A potion's real value is never taken for a refinement.
  io.refine(out, list, 1, 1);
  EXPECT_EQ(out.amount, 0);
  EXPECT_EQ(belongings().peek().items[1].real_value(), 0.0f);
}

// Index 2 is the first one past a list of two. The later steps rely on the erasures: each time the
// whole potion is taken, the worn sword comes down to index 0, where it is unequipped and then
// moved to storage.
TEST_F(DataIo, RemovingMovingAndUnequippingCheckTheIndex) {
  belongings().get_mutable().items = {make(potion, 2), worn(sword, player_id)};
  sorvane::camp::io_t::change_t out;
  EXPECT_EQ(io.remove_item(out, &belongings(), 2, 1).result, -1);
  EXPECT_EQ(io.move_item(&storage(), &belongings(), 2, true), result::not_possible);
  EXPECT_EQ(io.unequip(7), result::not_possible);
  EXPECT_EQ(belongings().peek().items.size(), 2u);
  // remove_item with 3 of a stack of 2 takes both and erases the element.
  io.remove_item(out, &belongings(), 0, 3);
  EXPECT_EQ(out.result, 2);
  EXPECT_EQ(out.amount, 2);
  EXPECT_EQ(belongings().peek().items.size(), 1u);
  // The count is compared as unsigned: a negative one takes the whole element.
  belongings().get_mutable().items.insert(belongings().get_mutable().items.begin(), make(potion, 4));
  // Read as unsigned, -1 is the largest value there is, so the amount is cut to the 4 in the
  // stack.
  io.remove_item(out, &belongings(), 0, -1);
  EXPECT_EQ(out.result, 2);
  EXPECT_EQ(out.amount, 4);
  EXPECT_EQ(belongings().peek().items.size(), 1u);
  EXPECT_TRUE(io.can_unequip(0, false));
  EXPECT_EQ(io.unequip(0), result::done_close);
  EXPECT_EQ(belongings().peek().items[0].wearer(), 0);
  EXPECT_EQ(io.move_item(&storage(), &belongings(), 0, true), result::done);
  EXPECT_EQ(storage().peek().items.size(), 1u);
}

// The 7 at offset 44 shows as current[1] once the piece is worn. Without a trial item, status
// gives the same numbers as status_of; with one it also gives the difference, here 3 for a trial
// piece refined by 3.
TEST_F(DataIo, EquipAndTheStatusView) {
  add_unit(unit(0x21000090, 7).set<std::int32_t>(24, 0x2).set<float>(44, 7.0f));
  // Different words for the short and the long form let the name check tell which was used: "Keen"
  // comes from element 3, and "Keenest" would mean element 5.
  set_battle_text_lookup([](int group, int entry, int element) -> std::optional<std::string> {
    if (group == 1 && entry == 0x21000090 && element == 0) return "Edge";
    // The word of appended value 1 (text 300): its short form at 3, its long form at 5.
    if (group == 0 && entry == 300 && element == 3) return "Keen";
    if (group == 0 && entry == 300 && element == 5) return "Keenest";
    return std::nullopt;
  });
  belongings().get_mutable().items = {make(0x21000090)};
  belongings().get_mutable().items[0].set_appended(0, 1);
  EXPECT_TRUE(io.can_equip(0, false));
  EXPECT_EQ(io.equip(0, nullptr), result::done_close);
  EXPECT_EQ(belongings().peek().items[0].wearer(), player_id);
  sorvane::camp::io_t::status_view_t plain;
  sorvane::camp::io_t::status_view_t of;
  io.status(plain, nullptr, true, 0);
  io.status_of(of);
  EXPECT_EQ(plain.current, of.current);
  EXPECT_EQ(plain.current[1], 7);
  EXPECT_EQ(plain.names[0].str(), "{00}Keen-Edge");
  item_t trial = make(0x21000090);
  trial.set_refinement(3);
  sorvane::camp::io_t::status_view_t tried;
  // The last argument comes back in the name as [00ff80], in front of the +3 and closed by [].
  io.status(tried, &trial, true, 0x00FF80);
  // The compared piece is named with the short words too.
  EXPECT_EQ(tried.names[0].str(), "{00}Keen-Edge [00ff80]+3[]");
  EXPECT_EQ(tried.difference[1], 3);
  // A failed EXPECT does not stop the test, so this line is reached and the lookup removed in that
  // case too.
  set_battle_text_lookup(nullptr);
}

TEST_F(DataIo, LevelInformation) {
  put_table("btLevel", 12,
            {record_t(12).set<std::int32_t>(8, 0), record_t(12).set<std::int32_t>(8, 0),
             record_t(12).set<std::int32_t>(8, 10), record_t(12).set<std::int32_t>(8, 50),
             record_t(12).set<std::int32_t>(8, 100), record_t(12).set<std::int32_t>(8, 300)});
  player_record_mutable() = {1, 1, 0};
  EXPECT_EQ(io.level_info().needed, 0);  // without btConfig 5 the cap is 1
  // Five zeros put the 99 at index 5, the btConfig value used as the level cap.
  put_config([](vdl::writer_t& w) {
    for (int i = 0; i < 5; ++i) w.put_int(0);
    w.put_int(99);
  });
  // An experience of 120 is already past the 100 in row 4, and needed comes out as 1 rather than
  // as a zero or negative difference.
  player_record_mutable() = {3, 3, 120};
  const auto info = io.level_info();
  EXPECT_EQ(info.unit, player_id);
  EXPECT_EQ(info.exp, 120);
  EXPECT_EQ(info.needed, 1);
}

// Points of -1 in the unit record are passed on as they are, for both current and maximum, while
// id 0 gives 0. The saved status is clamped when read: hp -3 reads as 0, and mp 55 reads as 40,
// the value of var::max_mp.
TEST_F(DataIo, ValetPointsAndTheSavedStatus) {
  add_unit(unit(0x01000070, 1).set<std::int16_t>(38, -1));
  EXPECT_EQ(io.valet_points(0x01000070).current, -1);
  EXPECT_EQ(io.valet_points(0x01000070).maximum, -1);
  EXPECT_EQ(io.valet_points(0).current, 0);
  set_int_var(var::max_mp, 40);
  status().get_mutable().hp = -3.0;
  status().get_mutable().mp = 55;
  EXPECT_EQ(io.hp().current, 0.0);
  EXPECT_EQ(io.mp().current, 40);
  EXPECT_EQ(io.mp().limit, 40);
}

}  // namespace
