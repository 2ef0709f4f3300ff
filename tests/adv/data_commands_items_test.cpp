// The game-data script commands of the item selection, the item lists, valets, party, youkon and
// the status tests, called from a real Lua state over a small item catalogue.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "adv/data_commands/item_selection.h"
#include "data/items/item_names.h"
#include "data/items/passive_index.h"
#include "data/object_names.h"
#include "data/state/dungeon.h"
#include "data/state/game_state.h"
#include "data/state/player_records.h"
#include "data/valets/valets.h"
#include "data_commands_fixture.h"

namespace {

using namespace sorvane::data;
using namespace data_test;

// Gives the id in decimal, which Lua reads as the same number as a hexadecimal literal, so that it
// can be pasted into a chunk.
std::string hex(std::int32_t id) { return std::to_string(id); }

// Holds item lists that the tests fill from C++ and the commands change from Lua. Tests select
// through a script call, then check both what the script reads and what the list really holds.
class ItemCommands : public ItemCommandsTest {
 protected:
  void SetUp() override {
    ItemCommandsTest::SetUp();
    lua::install_selection_reset();  // the base fixture drops the reset hooks after each test
  }
  // The selection is cleared before the base fixture goes down, so that the next test does not
  // start with one left over from this test.
  void TearDown() override {
    lua::clear_selection();
    ItemCommandsTest::TearDown();
  }
  // Replaces the whole list without going through a command. The selection is not adjusted, so a
  // shorter list can leave it pointing past the end.
  static void give(std::vector<item_t> items) { belongings().get_mutable().items = std::move(items); }
  // Returns the live list by reference, not a copy, so a later call sees what a command has
  // changed. Don't keep an element's reference across a command that may erase or add.
  static const std::vector<item_t>& held() { return belongings().peek().items; }
};

// The rows run on one state, each starting from the selection the row before it left. That is why
// failures follow successes: a refused call must clear the earlier selection, not keep it.
TEST_F(ItemCommands, SelectionRules) {
  give({make(potion, 2), make(herb), make(sword)});
  storage().get_mutable().items = {make(potion), make(ring)};
  const struct {
    const char* call;
    const char* result;
    const char* id;  // DAT_GetSelectItemID afterwards
    // 1 is the belongings, 2 the storage, -1 a made item that is in no list, and 0 no selection.
    const char* group;
    // Counted from 1, also after a negative argument, which counts from the end: with three items
    // -1 gives 3, and -4 falls before the first and is refused. A made item has index 0 although
    // it is selected.
    const char* index;
  } cases[] = {
      {"DAT_SelectItem(-1)", "true", "sword", "1", "3"},
      {"DAT_SelectItem(-4)", "false", "0", "0", "0"},
      {"DAT_SelectItem(1)", "true", "potion", "1", "1"},
      {"DAT_SelectItem(0)", "false", "0", "0", "0"},
      {"DAT_SelectStorage(2)", "true", "ring", "2", "2"},
      {"DAT_SelectItem(4)", "false", "0", "0", "0"},
      {"DAT_SelectDelivery(1)", "false", "0", "0", "0"},
      {"_DAT_MakeItem(herb, 3, 0, 0)", "true", "herb", "-1", "0"},
      {"_DAT_MakeItem(0x7777, 1, 0, 0)", "false", "0", "0", "0"},
  };
  // The names become Lua globals, so that the rows can use herb inside a call and sword as an
  // expected id.
  Run("potion, herb, sword, ring = " + hex(potion) + ", " + hex(herb) + ", " + hex(sword) + ", " + hex(ring));
  for (const auto& c : cases) {
    EXPECT_EQ(Eval(c.call), c.result) << c.call;
    const std::string id = std::string(c.id) == "0" ? "0" : Eval(c.id);
    EXPECT_EQ(Eval("DAT_GetSelectItemID()"), id) << c.call;
    EXPECT_EQ(Eval("DAT_GetSelectItemGroup()"), c.group) << c.call;
    EXPECT_EQ(Eval("DAT_GetSelectItemIndex()"), c.index) << c.call;
    // Only group 0 means that nothing is selected; the made item with group -1 counts as a
    // selection.
    EXPECT_EQ(Eval("DAT_HasSelectItem()"), std::string(c.group) == "0" ? "false" : "true") << c.call;
  }

  // A list that shrinks under the selection leaves nothing selected.
  Run("DAT_SelectItem(3)");
  // The list is cut from C++, with no command between the selection of index 3 and the query, so
  // the index has to be checked against the list's present length.
  belongings().get_mutable().items.resize(1);
  EXPECT_EQ(Eval("DAT_HasSelectItem()"), "false");
  EXPECT_EQ(Eval("DAT_GetSelectItemIndex()"), "0");
  give({make(potion, 2), make(herb), make(sword)});

  // Finding the detached herb's kind in the belongings selects the element.
  Run("_DAT_MakeItem(herb, 1, 0, 16)");  // identified, as the belonging is
  // The made herb serves as the pattern of the search and is then replaced as the selection by the
  // matching element, the second of the belongings.
  EXPECT_EQ(Eval("DAT_FindItem()"), "true");
  EXPECT_EQ(Eval("DAT_GetSelectItemGroup() .. ',' .. DAT_GetSelectItemIndex()"), "1,2");
  // A search that finds nothing clears the selection, even the one the search before it has just
  // made.
  EXPECT_EQ(Eval("DAT_FindDelivery()"), "false");
  EXPECT_EQ(Eval("DAT_HasSelectItem()"), "false");

  // The game-data reset empties the lists, and the selection with them.
  Run("DAT_SelectItem(1)");
  reset_game_data();
  EXPECT_EQ(Eval("DAT_HasSelectItem()"), "false");
  // A made item is in no list, so emptying the lists would not unselect it. This part shows that
  // the reset clears the selection itself.
  Run("_DAT_MakeItem(herb, 1, 0, 16)");
  reset_game_data();
  EXPECT_EQ(Eval("DAT_GetSelectItemGroup()"), "0");
}

// The flags word a script sees mixes flag bits kept on the item with bits that stand for appended
// values. The test writes the word, then compares the script's view with the item's own flags and
// appended values.
TEST_F(ItemCommands, TheFlagsWordKeepsTheMaskedBitsAndMapsAppendedValues) {
  give({make(potion), make(sword), make(twin_blade)});
  Run("DAT_SelectItem(1) DAT_SetSelectItemFlags(0x20)");  // bit 5 on a potion is ignored
  EXPECT_EQ(held()[0].flags() & item_t::cursed_bit, 0u);

  Run("DAT_SelectItem(2) DAT_SetSelectItemFlags(0x100)");  // bit 8: appended value 1
  EXPECT_EQ(held()[1].appended(0), 1);
  // This is the number of appended values, not the value itself: it reads 2 further down for a
  // piece that holds 1 and 9.
  EXPECT_EQ(Eval("DAT_GetSelectItemAppends()"), "1");

  // Bits inside 0x0001FD5F stay as the item had them; the others come from the argument.
  const std::uint32_t before = held()[1].flags();
  // -1 arrives as a word with every bit set, so each bit that can be taken from the argument
  // becomes 1.
  Run("DAT_SetSelectItemFlags(-1)");
  const std::uint32_t after = held()[1].flags();
  EXPECT_EQ(after & 0x0001FD5Fu, before & 0x0001FD5Fu);
  // Outside the mask lie bits 5, 7, 9 and 17 to 31. All of them must be 1 after the argument -1,
  // and all 0 after the argument 0 below.
  EXPECT_EQ(after & ~0x0001FD5Fu, ~0x0001FD5Fu);
  Run("DAT_SetSelectItemFlags(0)");
  EXPECT_EQ(held()[1].flags() & ~0x0001FD5Fu, 0u);
  EXPECT_EQ(held()[1].appended(0), 0) << "the appended values are set anew from the word";

  // A piece holding appended values 1 and 9 shows bits 8 and 16; the word goes back unchanged.
  Run("DAT_SelectItem(3) DAT_SetSelectItemFlags(0x10100)");
  // Bit n stands for appended value n - 7: bit 8 gives 1 and bit 16 gives 9, which makes two
  // values.
  EXPECT_EQ(Eval("DAT_GetSelectItemAppends()"), "2");
  const std::string word = Eval("DAT_GetSelectItemFlags()");
  EXPECT_EQ(std::stoll(word) & 0x10100, 0x10100);
  // Reading and writing back in one statement must change nothing, or a script that alters a
  // single bit would spoil the others.
  Run("DAT_SetSelectItemFlags(DAT_GetSelectItemFlags())");
  EXPECT_EQ(Eval("DAT_GetSelectItemFlags()"), word);

  EXPECT_EQ(Eval("_DAT_GetSelectItemStaticFlags(" + hex(sword) + ")"), "1");
  EXPECT_EQ(Eval("_DAT_GetSelectItemStaticFlags(" + hex(cursed_mail) + ")"), "33");  // equipment, cursed
  EXPECT_EQ(Eval("_DAT_GetSelectItemStaticFlags(" + hex(potion) + ")"), "16");       // known from the start
  // This needs the third item to be still selected from above; the sword's row, by contrast, names
  // its kind by id and needs no selection.
  EXPECT_EQ(Eval("_DAT_GetSelectItemStaticFlags(0x80000000)"), "1") << "the selected twin blade's kind";
}

// The rows run in order on one state: the potion is selected until DAT_SelectItem(2), then the
// sword. The stack of 10 comes from the 50 set just before it, cut to the maximum, while 0 is
// refused and not raised to 1. In Lua 0/0 is NaN, which fails every ordered comparison, so a test
// for negative values alone would not catch it.
TEST_F(ItemCommands, SelectedItemValues) {
  give({make(potion, 3), make(sword)});
  Run("DAT_SelectItem(1)");
  const struct {
    const char* code;
    const char* expected;
  } cases[] = {
      {"DAT_SetSelectItemStack(50)", "true"},
      {"DAT_GetSelectItemStack()", "10"},  // the stack maximum
      {"DAT_SetSelectItemStack(0)", "false"},
      {"DAT_SetSelectItemRot(-0.5)", "false"},
      {"DAT_SetSelectItemRot(0)", "true"},
      {"DAT_SetSelectItemRot(0/0)", "false"},
      {"DAT_SetSelectItemLevel(3)", "false"},
      {"DAT_GetSelectItemType()", "6"},
      {"_DAT_GetSelectItemStackLimit(0x80000000)", "10"},
      {"_DAT_GetSelectItemStackLimit(0x7FFFFFFF)", "0"},  // only 0x80000000 names the selected kind
      {"_DAT_GetSelectItemAppendsLimit(0x80000000)", "0"},
      {"DAT_SelectItem(2)", "true"},
      {"DAT_SetSelectItemLevel(-7)", "true"},
      {"DAT_GetSelectItemLevel()", "-7"},
      {"DAT_GetSelectItemStack()", "1"},
      {"DAT_SetSelectItemStack(2)", "false"},
      {"_DAT_GetSelectItemAppendsLimit(0x80000000)", "1"},
      {"DAT_GetSelectItemRot()", "0"},
      {"DAT_UnselectItem() return DAT_GetSelectItemType()", "0"},
  };
  for (const auto& c : cases) {
    const std::string code = c.code;
    // Eval puts its text inside tostring(...), where only an expression fits. A row with a
    // statement before its return is therefore wrapped in a function, and the call of that
    // function is evaluated.
    if (code.find("return") != std::string::npos) {
      Run("function probe() " + code + " end");
      EXPECT_EQ(Eval("probe()"), c.expected) << code;
    } else {
      EXPECT_EQ(Eval(code), c.expected) << code;
    }
  }
}

TEST_F(ItemCommands, ErasingBySelectionAndById) {
  give({make(potion, 3), make(herb)});
  Run("DAT_SelectItem(1)");
  // One unit goes per call, and true means that the element is still there: 3 potions become 2.
  EXPECT_EQ(Eval("DAT_EraseItem()"), "true");
  EXPECT_EQ(Eval("DAT_GetSelectItemStack()"), "2") << "the smaller stack stays selected";
  Run("DAT_SelectItem(2)");
  // The herb's last unit goes and the element with it, which gives false. The refusals below
  // answer false as well, so only the list tells the two apart.
  EXPECT_EQ(Eval("DAT_EraseItem()"), "false");
  EXPECT_EQ(Eval("DAT_HasSelectItem()"), "false");
  EXPECT_EQ(held().size(), 1u);

  // Only a list element is erased: a detached item, or an index the list has left behind, is no
  // element; the call refuses it and leaves nothing selected, the lists as they were.
  const struct {
    const char* what;
    bool detached;
  } refusals[] = {{"a detached item", true}, {"a stale index", false}};
  for (const auto& r : refusals) {
    give({make(potion), make(herb)});
    if (r.detached) {
      Run("_DAT_MakeItem(" + hex(herb) + ", 1, 0, 0)");
    } else {
      // Index 2 is valid when selected; the shorter list given next leaves it one past the end.
      Run("DAT_SelectItem(2)");
      give({make(potion)});
    }
    EXPECT_EQ(Eval("DAT_EraseItem()"), "false") << r.what;
    EXPECT_EQ(Eval("DAT_HasSelectItem()"), "false") << r.what;
    EXPECT_EQ(Eval("DAT_GetSelectItemGroup()"), "0") << r.what;
    EXPECT_EQ(held().size(), r.detached ? 2u : 1u) << r.what;
    // The new list has a ring at index 2. A selection that was merely out of range, and not
    // cleared, would now name that ring.
    give({make(potion), make(ring)});
    EXPECT_EQ(Eval("DAT_GetSelectItemID()"), "0") << r.what << ": the selection names no element afterwards";
  }

  const struct {
    std::vector<item_t> start;
    bool no_id;
    int count;
    // Tells whether an element left the list, not whether the count was met: 2 out of a stack of 5
    // gives false, while 5 asked of two stacks of 2 gives true.
    const char* result;
    // Ids and counts in list order. In the row with 2 potions, a herb and 4 potions, erasing 5
    // takes the whole stack of 4 and one unit of the first, so 1 potion stays ahead of the herb.
    std::vector<std::pair<std::int32_t, std::int32_t>> left;
    const char* selected;  // afterwards: never, also for no id or no count
  } cases[] = {
      {{make(potion, 5)}, false, 2, "false", {{potion, 3}}, "false"},       // a stack that only shrank
      {{make(potion, 2), make(potion, 2)}, false, 5, "true", {}, "false"},  // both leave
      {{make(potion, 2), make(herb), make(potion, 4)}, false, 5, "true", {{potion, 1}, {herb, 1}}, "false"},
      {{worn(sword, player_id), make(sword)}, false, 2, "true", {}, "false"},  // then the worn one
      {{make(herb)}, false, 1, "false", {{herb, 1}}, "false"},                 // none of the id held
      {{make(potion, 2)}, false, 0, "false", {{potion, 2}}, "false"},
      {{make(potion, 2)}, false, -1, "false", {{potion, 2}}, "false"},
      {{make(potion, 2)}, true, 1, "false", {{potion, 2}}, "false"},
  };
  for (const auto& c : cases) {
    give(c.start);
    // Something is selected first; otherwise the expected lack of a selection would hold without
    // the call having done anything.
    Run("DAT_SelectItem(1)");
    // The id follows the first item only for the sword. The row that starts with a herb asks for
    // potions, and so finds none.
    const std::string id = c.no_id ? "0" : c.start[0].id() == sword ? hex(sword) : hex(potion);
    const std::string call = "DAT_EraseItem2(" + id + ", " + std::to_string(c.count) + ")";
    EXPECT_EQ(Eval(call), c.result) << call;
    EXPECT_EQ(contents(belongings().peek()), c.left) << call;
    EXPECT_EQ(Eval("DAT_HasSelectItem()"), c.selected) << call;
  }
  give({worn(sword, player_id), make(sword)});
  Run("DAT_EraseItem2(" + hex(sword) + ", 1)");
  ASSERT_EQ(held().size(), 1u);
  EXPECT_EQ(held()[0].wearer(), player_id) << "the unworn piece goes first";
}

TEST_F(ItemCommands, ErasingOrLosingWornEquipmentRebuildsThePassiveIndex) {
  set_player(player_id);
  give({worn(cursed_mail, player_id, true)});
  Run("DAT_SelectItem(1)");
  // 9 is the answer for a worn cursed piece. It is only advice to the script: DAT_EraseItem below
  // does not ask and erases the mail all the same.
  EXPECT_EQ(Eval("DAT_CanEraseItem()"), "9");
  // The index is built before its revision is read, so that the change seen later comes from the
  // erasure and not from a first build.
  passive_index();  // built
  const auto revision = passive_index_revision();
  EXPECT_EQ(Eval("DAT_EraseItem()"), "false");
  EXPECT_TRUE(held().empty());
  EXPECT_NE(passive_index_revision(), revision);

  add_unit(unit(0x21000040, 8).set<std::uint8_t>(69, 1));  // lost after a defeat
  // The kind that gets lost is held once worn and once not. Both pieces go, and the potion moves
  // from index 3 to index 1.
  give({worn(0x21000040, player_id), make(0x21000040), make(potion)});
  passive_index();
  const auto before_loss = passive_index_revision();
  Run("DAT_SelectItem(3) DAT_LostItem(true)");
  EXPECT_EQ(contents(belongings().peek()), (std::vector<std::pair<std::int32_t, std::int32_t>>{{potion, 1}}));
  EXPECT_NE(passive_index_revision(), before_loss);
  // The selected potion is still held, but at another index; the selection is dropped and does not
  // follow it.
  EXPECT_EQ(Eval("DAT_HasSelectItem()"), "false");

  // After a sacrifice nothing is lost and the selection stays.
  give({make(0x21000040), make(potion)});
  // This flag is what makes BTL_IsSacrifice true, and with it DAT_LostItem leaves even the kind
  // that would be lost.
  set_latest_flags(0x200);
  Run("DAT_SelectItem(2) DAT_LostItem(true)");
  EXPECT_EQ(held().size(), 2u);
  EXPECT_EQ(Eval("BTL_IsSacrifice()"), "true");
  EXPECT_EQ(Eval("DAT_GetSelectItemIndex()"), "2");
}

TEST_F(ItemCommands, AddingEquippingAndUnequipping) {
  set_player(player_id);
  give({make(potion, 9)});
  belongings().get_mutable().limit = 2;
  // In these checks 0 means that the action may go ahead, 2 that nothing is selected, and 3 that
  // the selected item is in no list, as the made potions show below.
  EXPECT_EQ(Eval("DAT_CanAddItem()"), "2");
  EXPECT_EQ(Eval("DAT_CanUnequip()"), "2");
  Run("_DAT_MakeItem(" + hex(potion) + ", 3, 0, 16)");
  EXPECT_EQ(Eval("DAT_CanUnequip()"), "3");
  EXPECT_EQ(Eval("DAT_CanEquip(" + hex(player_id) + ")"), "3");
  EXPECT_EQ(Eval("DAT_CanAddItem()"), "0");
  EXPECT_EQ(Eval("DAT_AddItem()"), "true");
  EXPECT_EQ(Eval("DAT_GetSelectItemGroup()"), "1");
  // The 3 potions first fill the stack of 9 up to its maximum of 10; the remaining 2 open a second
  // element, which just reaches the limit of 2.
  EXPECT_EQ(contents(belongings().peek()),
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{potion, 10}, {potion, 2}}));

  Run("DAT_SelectItem(1)");
  EXPECT_EQ(Eval("DAT_AddStorage()"), "true");  // one unit moves
  // The selection goes along with the moved unit into the storage, while the stack it came from
  // drops from 10 to 9.
  EXPECT_EQ(Eval("DAT_GetSelectItemGroup() .. ',' .. DAT_GetSelectItemStack()"), "2,1");
  EXPECT_EQ(held()[0].count(), 9);

  // The belongings already hold two elements at a limit of 2, yet the sword goes in: were it still
  // a made item, DAT_CanEquip would answer 3 below.
  Run("_DAT_MakeItem(" + hex(sword) + ", 1, 2, 16) DAT_AddItem()");
  EXPECT_EQ(Eval("DAT_CanEquip(" + hex(player_id) + ")"), "0");
  EXPECT_EQ(Eval("DAT_Equip(" + hex(player_id) + ")"), "true");
  EXPECT_EQ(Eval("DAT_GetSelectItemOwner()"), hex(player_id));
  EXPECT_EQ(Eval("DAT_AddStorage()"), "true") << "no room test: worn equipment is taken off and moved";
  Run("DAT_SelectStorage(-1)");
  EXPECT_EQ(Eval("DAT_GetSelectItemOwner()"), "0");
  // Taking off a piece that nobody wears succeeds; false is the answer when there is no element to
  // work on.
  EXPECT_EQ(Eval("DAT_Unequip()"), "true");
  Run("DAT_UnselectItem()");
  EXPECT_EQ(Eval("DAT_Unequip()"), "false");
  // A selection left past the end of its shortened list holds no element.
  Run("DAT_SelectItem(-1)");
  belongings().get_mutable().items.pop_back();
  EXPECT_EQ(Eval("DAT_Unequip()"), "false");
}

TEST_F(ItemCommands, AllStorageKeepsWornPiecesOnTheirWearer) {
  set_player(player_id);
  item_t sword_piece = worn(sword, player_id);
  // The refinement marks this piece, so the test can tell that it came through with its state and
  // was not made anew.
  sword_piece.set_refinement(2);
  give({sword_piece, make(potion), make(herb)});
  EXPECT_EQ(Eval("DAT_CanAllStorage(true)"), "0");
  EXPECT_EQ(Eval("DAT_AllStorage(true)"), "true");
  ASSERT_EQ(held().size(), 1u);
  EXPECT_EQ(held()[0].id(), sword);
  EXPECT_EQ(held()[0].wearer(), player_id);
  EXPECT_EQ(held()[0].refinement(), 2);
  // The order is turned round: the belongings held the potion before the herb, and the herb comes
  // first in the storage.
  EXPECT_EQ(contents(storage().peek()), (std::vector<std::pair<std::int32_t, std::int32_t>>{{herb, 1}, {potion, 1}}));

  // A full storage refuses; a worn cursed piece is stuck whatever keep says.
  storage().get_mutable().limit = 2;
  // The storage already holds the herb and the potion, so with a limit of 2 one more ring has no
  // room, which is reported as 5.
  give({make(ring)});
  EXPECT_EQ(Eval("DAT_CanAllStorage(false)"), "5");
  storage().get_mutable().limit = -1;
  give({worn(cursed_mail, player_id, true)});
  EXPECT_EQ(Eval("DAT_CanAllStorage(true)"), "9");
  EXPECT_EQ(Eval("DAT_CanAllStorage(false)"), "9");
  // Having nothing to move counts as success, not as a refusal.
  give({});
  EXPECT_EQ(Eval("DAT_CanAllStorage(false)"), "0");
  EXPECT_EQ(Eval("DAT_AllStorage(false)"), "true");
}

// Owning a valet and having it in the party are separate: four are added, but the party takes
// three, and the fourth is refused without pushing another out.
TEST_F(ItemCommands, ThePartyHoldsThreeValets) {
  for (std::int32_t id : {valet_a, valet_b, valet_c, valet_d}) Run("BTL_AddValet(" + hex(id) + ")");
  EXPECT_EQ(Eval("BTL_GetValetCount()"), "4");
  EXPECT_EQ(Eval("BTL_GetPartyLimit()"), "3");
  for (std::int32_t id : {valet_a, valet_b, valet_c}) EXPECT_EQ(Eval("BTL_PartyInValet(" + hex(id) + ")"), "true");
  EXPECT_EQ(Eval("BTL_HasPartyFreeSpace()"), "false");
  EXPECT_EQ(Eval("BTL_PartyInValet(" + hex(valet_d) + ")"), "false");
  EXPECT_EQ(Eval("BTL_PartyInValet(" + hex(valet_a) + ")"), "true") << "already there";
  EXPECT_EQ(party(), (party_t{valet_a, valet_b, valet_c}));
  // A swap exchanges the places of two members and needs both in the party. valet_d is owned but
  // not a member, so the swap below with it fails.
  EXPECT_EQ(Eval("BTL_SwapValet(" + hex(valet_a) + ", " + hex(valet_c) + ")"), "true");
  EXPECT_EQ(party(), (party_t{valet_c, valet_b, valet_a}));
  EXPECT_EQ(Eval("BTL_SwapValet(" + hex(valet_a) + ", " + hex(valet_d) + ")"), "false");
  EXPECT_EQ(Eval("BTL_PartyOutValet(" + hex(valet_b) + ")"), "true");
  EXPECT_EQ(Eval("BTL_GetPartyCount()"), "2");
  // Id 0 and an id without a valet record both give 0, and the count of valets is what the scripts
  // see as the result elsewhere.
  EXPECT_EQ(Eval("BTL_AddValet(0) .. ',' .. BTL_AddValet(0x7777)"), "0,0");
  EXPECT_EQ(Eval("_BTL_IsValetAlive(" + hex(valet_a) + ") and not _BTL_IsValetAlive(0)"), "true");

  EXPECT_EQ(Eval("BTL_SetValetActive(" + hex(valet_a) + ", true)"), "true");
  EXPECT_EQ(Eval("BTL_IsValetActive(" + hex(valet_a) + ")"), "true");
  // Stands in for a battle in progress; only running matters here, and save has to be defined
  // because the object could not be created without it.
  struct running_t : sorvane::data::battle_side_t {
    bool running() override { return true; }
    bool save(vdl::writer_t&) override { return false; }
  } running;
  sorvane::data::battle_side().Use(&running);
  EXPECT_EQ(Eval("BTL_SetValetActive(" + hex(valet_a) + ", false)"), "false") << "a battle runs";
  // The pointer must be taken back before running goes out of scope, or the game data would keep
  // the address of a dead object.
  sorvane::data::battle_side().Use(nullptr);
  EXPECT_EQ(Eval("BTL_SetValetActive(0x7777, true)"), "false");
  EXPECT_EQ(Eval("BTL_EraseValet(" + hex(valet_a) + ")"), "true");
  // The refused call during the battle left valet_a active, so this also shows that erasing a
  // valet ends its active state.
  EXPECT_EQ(Eval("BTL_IsValetExist(" + hex(valet_a) + ") or BTL_IsValetActive(" + hex(valet_a) + ")"), "false");
}

TEST_F(ItemCommands, YoukonClamps) {
  // The values are told apart by their position alone, so the 162 before the first one needed are
  // written as zeros.
  put_config([](vdl::writer_t& w) {
    for (int i = 0; i < 165; ++i) {
      if (i == 162)
        w.put_int(100);  // youkon limit
      else if (i == 163)
        w.put_int(10);  // the budget of values 1 to 3
      else if (i == 164)
        w.put_int(2);  // cost per point
      else
        w.put_int(0);
    }
  });
  Run("BTL_AddValet(" + hex(valet_a) + ") valet = " + hex(valet_a));
  // The rows build on each other, and the setters return the change made, not the new value: from
  // 40, setting -5 stops at 0 and gives -40, and adding 150 stops at the limit and gives 100.
  // Adding 2147483647 to 100 gives 0, so the sum must not overflow before it is limited.
  const struct {
    const char* call;
    const char* result;
  } cases[] = {
      {"BTL_SetYoukon(40)", "40"},
      {"BTL_SetYoukon(-5)", "-40"},
      {"BTL_AddYoukon(150)", "100"},
      {"BTL_AddYoukon(2147483647)", "0"},
      {"BTL_GetYoukon()", "100"},
      {"BTL_ComputeSetYoukonCost(valet, 0, 5)", "10"},
      {"BTL_AddValetYoukon(valet, 0, 3)", "3"},
      {"BTL_SetValetYoukon(valet, 1, 6)", "6"},
      {"BTL_SetValetYoukon(valet, 2, 9)", "4"},  // the shared budget of 10
      {"_BTL_GetValetYoukon(valet, 4)", "10"},   // 4 reads the sum of 1 to 3
      {"_BTL_GetValetYoukonLimit(valet, 1)", "6"},
      {"_BTL_GetValetYoukonLimit(valet, 0)", "3"},  // value 0 shares the budget too
      {"_BTL_GetValetYoukonLimit(valet, 4)", "10"},
      {"BTL_SetValetYoukon(valet, 4, 3)", "0"},
      {"BTL_SetValetYoukon(valet, 5, 3)", "0"},
      {"BTL_SetValetYoukon(valet, -1, 3)", "0"},
      {"BTL_AddValetYoukon(valet, 4, 1)", "0"},
      {"BTL_ComputeSetYoukonCost(valet, 4, 9)", "0"},
      {"BTL_ComputeAddYoukonCost(valet, 4, 1)", "0"},
      {"BTL_ComputeAddYoukonCost(valet, 1, 5)", "0"},  // no budget left
      {"_BTL_GetValetYoukon(valet, 0)", "3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.call), c.result) << c.call;
  // Values 1 to 3 use up the budget, 6 + 4 + 0 = 10. The 3 at index 0 is not part of that sum, but
  // it cannot grow once nothing is left: its limit is its own 3 plus the remaining 0.
  EXPECT_EQ(valets().at(valet_a).youkon, (std::array<std::int32_t, 4>{3, 6, 4, 0}));
}

TEST_F(ItemCommands, TestStatusWritesAShareOfTheMaximum) {
  add_unit(unit(0x01000009, 0).set<float>(44, 10.0f));      // the test player: HP 10 at every level
  add_unit(unit(0x01000006, 1).set<std::int16_t>(34, 50));  // a valet race with a level cap of 50
  set_player(0x01000009);
  const std::int32_t racer = 0x01000006;
  Run("BTL_AddValet(" + hex(racer) + ") BTL_PartyInValet(" + hex(racer) + ")");
  Run("_BTL_TestStatus2(1, 0.25, 5, 6, 7, 0.5, 1, 1, 600)");
  EXPECT_EQ(status().get().hp, 3.0);  // 0.25 × 10 + 0.5
  EXPECT_EQ(status().get().mp, 5);
  EXPECT_EQ(status().get().dp, 6);
  EXPECT_EQ(status().get().tp, 7);
  EXPECT_EQ(valet_hp(racer), 1.0) << "a share of a valet's maximum, at least 1";
  // The call asks for 600, and the gauge stops at 511.
  EXPECT_EQ(dung2().valet_slot.gauge_value(), 511);

  dung2().valet_slot.id = dung2_t::valet_slot_t::blocked;
  Run("_BTL_TestStatus2(1, 1, 0, 0, 0, 1, 1, 1, 20)");
  // A full share is stored as the largest double and not as the 10 of the test player, so this
  // field is not always a figure within the maximum.
  EXPECT_EQ(status().get().hp, std::numeric_limits<double>::max());
  EXPECT_EQ(valet_hp(racer), std::numeric_limits<double>::max());
  EXPECT_EQ(dung2().valet_slot.gauge_value(), 511) << "a blocked slot keeps its gauge";

  // The HP of 8 differs from the player's own 10 on purpose of the check: half of 8 is 4, half of
  // 10 would be 5, so the result tells which record was used.
  add_unit(unit(10, 0).set<float>(44, 8.0f));
  Run("_BTL_TestStatus(3, 0.5, 1, 2.9, 0, 0, 4, 2, 0.5)");
  EXPECT_EQ(player_record().level, 3);
  EXPECT_EQ(status().get().hp, 4.0);  // record 10's base HP × 0.5
  // The 2.9 in the call is cut to 2, not rounded to 3.
  EXPECT_EQ(status().get().dp, 2);
  EXPECT_EQ(valets().at(racer).level.level, 2);
}

// Both test commands start the player's level at the low end of its experience, also when the level
// does not change (levels start at 0, 10, 30 and 60); _BTL_TestStatus does the same for the valets.
TEST_F(ItemCommands, TestStatusStartsTheLevelAtItsLowestExperience) {
  put_levels();
  add_unit(unit(0x01000009, 0).set<float>(44, 10.0f));
  add_unit(unit(0x01000006, 1).set<std::int16_t>(34, 50));
  set_player(0x01000009);
  const std::string racer = hex(0x01000006);
  Run("BTL_AddValet(" + racer + ") BTL_PartyInValet(" + racer + ")");
  struct Case {
    const char* call;
    const char* valet_exp;  // the second command leaves the valets' levels as they are
  } const cases[] = {{"_BTL_TestStatus(3, 1, 0, 0, 0, 0, 0, 2, 1)", "10"},
                     {"_BTL_TestStatus2(3, 1, 0, 0, 0, 1, 1, 1, 0)", "15"}};
  for (const Case& c : cases) {
    // Set again for each command, since the one before has moved both. 35 lies in level 3, which
    // starts at 30, and 15 in level 2, which starts at 10; the levels asked for are already
    // reached, and only the experience can move.
    Run("BTL_SetPlayerExp(35) BTL_SetValetExp(" + racer + ", 15)");
    Run(c.call);
    EXPECT_EQ(Eval("BTL_GetPlayerLevel()"), "3") << c.call;
    EXPECT_EQ(Eval("BTL_GetPlayerExp()"), "30") << c.call;
    EXPECT_EQ(Eval("BTL_GetValetExp(" + racer + ")"), c.valet_exp) << c.call;
  }
}

TEST_F(ItemCommands, NamesComeFromTheBattleTextTable) {
  // Answers only the entries this test uses; for others it returns nothing, which the commands
  // turn into an empty text.
  set_battle_text_lookup([](int group, int entry, int element) -> std::optional<std::string> {
    if (group == 1 && entry == 0x0100002A && element == 0) return "Vine";
    if (group == 0 && entry == 270 && element == 1) return "sure";
    if (group == 0 && entry == 268 && element == 1) return "%n%d ward %s 100%%";  // only %s is filled
    if (group == 0 && entry == 272 && element == 1) return "cursed";
    return std::nullopt;
  });
  // The second passive carries the id whose text is Vine, and that name fills the %s of its
  // description.
  put_passives({passive(sword, 1, 21), passive(sword, 2, 57).set<std::int32_t>(16, 0x0100002A)});
  set_player(player_id);
  item_t piece = worn(sword, player_id, true);
  piece.set_refinement(2);
  give({make(potion), piece});

  EXPECT_EQ(Eval("DAT_ToName(0x0100002A)"), "Vine");
  // Joining nil to a string is an error in Lua, so the brackets show that an empty string came
  // back and not nil.
  EXPECT_EQ(Eval("'[' .. DAT_ToName(0x0100002B) .. ']'"), "[]");
  const std::string plain = item_name(piece, false).str();
  EXPECT_EQ(Eval("_DAT_GetEquipName(" + hex(player_id) + ", 7, false, false)"), plain);
  // The refinement follows the name directly; the two passives and the curse come after it, set
  // off by commas.
  EXPECT_EQ(Eval("_DAT_GetEquipName(" + hex(player_id) + ", 7, false, true)"),
            plain + "+2,sure,%n%d ward Vine 100%,cursed");
  EXPECT_EQ(Eval("'[' .. _DAT_GetEquipName(" + hex(player_id) + ", 8, false, true) .. ']'"), "[]");
  EXPECT_EQ(Eval("'[' .. _DAT_GetEquipName(0, 7, true, true) .. ']'"), "[]");
  // The lookup is not part of the Lua state, so it is taken back here, lest later tests read these
  // names.
  set_battle_text_lookup(nullptr);
}

}  // namespace
