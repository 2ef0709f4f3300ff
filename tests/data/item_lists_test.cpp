#include <gtest/gtest.h>

#include "data/items/item_lists.h"
#include "data/items/passive_index.h"
#include "data/query/data_io.h"
#include "data/state/player_records.h"
#include "items_fixture.h"

namespace {

using namespace sorvane::data;
using namespace data_test;
using contents_t = std::vector<std::pair<std::int32_t, std::int32_t>>;

class ItemLists : public items_test_t {};

TEST_F(ItemLists, CanAddTable) {
  std::vector<item_t> fifteen;
  for (int i = 0; i < 14; ++i) fifteen.push_back(make(ring));
  fifteen.push_back(make(potion, 7));
  const item_list_t full = list_of(fifteen, 15);
  item_t unidentified = make(potion, 1);
  unidentified.set_identified(false);
  item_t bare_sword = make(sword);
  bare_sword.set_flags(bare_sword.flags() & ~item_t::equipment_bit);
  item_t empty_stack = make(potion, 0);

  const struct {
    const char* name;
    const item_list_t& list;
    item_t item;
    int code;
  } cases[] = {
      {"three potions fill the partial stack", full, make(potion, 3), 0},
      {"four potions do not fit", full, make(potion, 4), 5},
      {"an unidentified piece never stacks", full, unidentified, 5},
      {"equipment in a full list", full, make(sword), 5},
      {"a sword without the equipment bit", full, bare_sword, 1},
      {"a count of 0", full, empty_stack, 1},
      {"the empty item", full, item_t{}, 1},
      {"the delivery box takes anything valid", list_of(fifteen, -1), make(sword), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(can_add(c.list, c.item), c.code) << c.name;
}

TEST_F(ItemLists, AddStacksIntoEarlierStacksThenAppends) {
  item_list_t list = list_of({make(potion, 8), make(sword), make(potion, 9)});
  const std::size_t at = add_item(list, make(potion, 5));
  EXPECT_EQ(contents(list), (contents_t{{potion, 10}, {sword, 1}, {potion, 10}, {potion, 2}}));
  EXPECT_EQ(at, 3u);
  // Units that fit in full return the element that took the last of them.
  EXPECT_EQ(add_item(list, make(potion, 3)), 3u);
  // Equipment is appended, never stacked.
  EXPECT_EQ(add_item(list, make(sword)), 4u);
}

TEST_F(ItemLists, MergeStacksFillsEarlierStacksFromTheLatest) {
  // herb: stack maximum 5.
  item_list_t list = list_of({make(herb, 3), make(potion, 1), make(herb, 4), make(herb, 2)});
  merge_stacks(list);
  EXPECT_EQ(contents(list), (contents_t{{herb, 5}, {potion, 1}, {herb, 4}}));
}

TEST_F(ItemLists, FreeRoom) {
  std::vector<item_t> items(14, make(ring));
  items.push_back(make(potion, 3));
  EXPECT_EQ(free_room(list_of(items, 15), potion), 7);
  items.pop_back();
  EXPECT_EQ(free_room(list_of(items, 15), potion), 10);  // one free element of 10
  EXPECT_EQ(free_room(list_of(items, 15), sword), 1);    // equipment: free elements only
  EXPECT_EQ(free_room(list_of(items, 14), potion), 0);
}

TEST_F(ItemLists, FreeRoomCountsEveryStackSizeWithoutWrapping) {
  // {stack size of the kind, list limit, a stack of the kind held (0: none), room}.
  const struct {
    std::int32_t size;
    std::int32_t limit;
    std::int32_t held;
    std::int64_t room;
  } cases[] = {
      {1 << 28, 16, 0, std::int64_t{1} << 32},  // 16 places of 2^28: no wrap to 0
      {0x7fffffff, 15, 0, std::int64_t{15} * 0x7fffffff},
      {0, 15, 0, 15},   // below 1 a stack holds 1, as can_add and stacking take it
      {-5, 15, 0, 15},  // (the list takes a piece a place)
      {0, 15, 1, 14},   // a stack of 1 at a size read as 1 is full
      // The delivery box (no limit): every place of 2^31 - 1, and what a stack of -3 lacks of it.
      {0x7fffffff, -1, -3, std::int64_t{0xfffffffe} * 0x7fffffff + 0x7fffffff + 3},
  };
  std::int32_t odd = 0x21000040;  // a kind of its own for each case
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    ++odd;
    add_unit(unit(odd, 6).set<std::int32_t>(24, c.size).set<std::uint8_t>(68, 1));
    std::vector<item_t> items;
    if (c.held != 0) items.push_back(make(odd, c.held));
    EXPECT_EQ(free_room(list_of(items, c.limit), odd), c.room);
    // The rule of adding agrees: a piece goes in exactly when there is room.
    EXPECT_EQ(can_add(list_of(items, c.limit), make(odd, 1)) == 0, c.room >= 1);
  }
}

TEST_F(ItemLists, EquipCodes) {
  EXPECT_EQ(equip_result(make(sword), 0), 8);
  EXPECT_EQ(equip_result(make(sword), player_id), 0);
  EXPECT_EQ(equip_result(make(axe), player_id), 7);     // class bits outside the wearer's mask
  EXPECT_EQ(equip_result(make(sword), 0x01000099), 8);  // no record for the wearer
  EXPECT_EQ(equip_result(make(armour), player_id), 0);
  EXPECT_EQ(equip_result(make(ring), player_id), 0);
  EXPECT_EQ(equip_result(make(potion), player_id), 1);

  item_list_t list = list_of({worn(armour, player_id, true), make(cursed_mail), make(sword)});
  EXPECT_EQ(equip_check(list, 1, 1, player_id), 9);  // the slot is held by a worn cursed piece
  EXPECT_EQ(equip_check(list, 0, 0, player_id), 9);  // the piece itself is stuck
  EXPECT_EQ(equip_check(list, 2, 2, player_id), 0);
  EXPECT_EQ(equip_check(list, 7, 7, player_id), 4);
  EXPECT_EQ(unequip_result(list, 0), 9);
  EXPECT_EQ(unequip_result(list, 2), 0);
  EXPECT_EQ(unequip_result(list, 3), 4);
  EXPECT_EQ(remove_result(list, 0), 9);
  EXPECT_EQ(remove_result(list, 3), 4);
}

TEST_F(ItemLists, EquipTakesOffThePreviousPieceOfTheKind) {
  item_list_t list = list_of({worn(sword, player_id), make(sword), worn(armour, player_id)});
  EXPECT_EQ(equip(list, 1, player_id, false, nullptr), 1);
  EXPECT_EQ(list.items[0].wearer(), 0);
  EXPECT_EQ(list.items[1].wearer(), player_id);
  EXPECT_EQ(list.items[2].wearer(), player_id);
  EXPECT_EQ(equip(list, 1, player_id, false, nullptr), 1);  // already worn: nothing changes
  EXPECT_EQ(list.items[1].wearer(), player_id);
}

TEST_F(ItemLists, CurseWithAndWithoutAWard) {
  struct {
    const char* name;
    bool in_battle;
    curse_ward_t ward;
    int code;
    bool cursed;
  } cases[] = {
      {"in battle, no ward", true, nullptr, 2, true},
      {"in battle, a ward that refuses", true, [] { return false; }, 2, true},
      {"in battle, a ward that holds", true, [] { return true; }, 1, false},
      {"outside battle", false, nullptr, 1, false},
  };
  for (const auto& c : cases) {
    item_t blade = make(sword);
    blade.set_identified(false);
    blade.set_flags(blade.flags() | item_t::cursed_bit);
    item_list_t list = list_of({blade, make(cursed_mail)});
    EXPECT_EQ(equip(list, 0, player_id, c.in_battle, c.ward), c.code) << c.name;
    EXPECT_EQ(list.items[0].is_cursed(), c.cursed) << c.name;
    EXPECT_EQ(list.items[0].wearer(), player_id) << c.name;
    EXPECT_TRUE(list.items[0].is_identified()) << c.name;
    // A kind that is always cursed takes hold in battle without the bit set beforehand.
    EXPECT_EQ(equip(list, 1, player_id, c.in_battle, c.ward), c.code) << c.name;
    EXPECT_EQ(list.items[1].is_cursed(), c.cursed) << c.name;
  }
}

TEST_F(ItemLists, MovingAndErasing) {
  item_list_t from = list_of({make(potion, 3), worn(sword, player_id)});
  item_list_t to = list_of({}, 50);
  EXPECT_EQ(can_move_from(from, from, 0), 6);
  EXPECT_EQ(can_move_from(to, from, 5), 4);
  const move_result_t moved = move_stack(to, from, 0, true);
  EXPECT_FALSE(moved.units_remain);
  EXPECT_EQ(moved.last, 0u);
  EXPECT_EQ(contents(to), (contents_t{{potion, 3}}));
  ASSERT_EQ(from.items.size(), 1u);
  // Worn equipment arrives unworn.
  move_stack(to, from, 0, false);
  EXPECT_EQ(to.items[1].wearer(), 0);
  EXPECT_TRUE(from.items.empty());
  // A stuck piece may not move.
  from.items.push_back(worn(sword, player_id, true));
  EXPECT_EQ(can_move_from(to, from, 0), 9);
  // Out of range: nothing happens.
  EXPECT_FALSE(erase_one(from, 4, true));
  EXPECT_EQ(move_stack(to, from, 4, true).last, npos);
}

// A move of many pieces goes a stack at a time, and the target ends as a move of one piece at a
// time would leave it: earlier stacks filled first, the rest in new stacks of the maximum.
TEST_F(ItemLists, AWholeStackMovesAStackAtATimeAndStacksAsPieceByPiece) {
  item_t unidentified = make(potion, 3);
  unidentified.set_identified(false);
  const struct {
    const char* name;
    item_list_t to;
    item_t moving;
    bool admitted;  // move_admitted (the target's limit holds), else move_stack with all
    contents_t target, left;
  } cases[] = {
      {"into a partial stack, then new stacks", list_of({make(potion, 7), make(sword)}, 50), make(potion, 25), false,
       contents_t{{potion, 10}, {sword, 1}, {potion, 10}, {potion, 10}, {potion, 2}}, contents_t{}},
      {"a full target takes what its stacks hold", list_of({make(potion, 7), make(potion, 9)}, 2), make(potion, 25),
       true, contents_t{{potion, 10}, {potion, 10}}, contents_t{{potion, 21}}},
      {"one free place takes one stack", list_of({make(sword)}, 2), make(potion, 25), true,
       contents_t{{sword, 1}, {potion, 10}}, contents_t{{potion, 15}}},
      {"unidentified pieces stay one a place", list_of({}, 2), unidentified, true, contents_t{{potion, 1}, {potion, 1}},
       contents_t{{potion, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    item_list_t to = c.to;
    item_list_t from = list_of({c.moving}, 50);
    if (c.admitted)
      move_admitted(to, from, 0);
    else
      move_stack(to, from, 0, true);
    EXPECT_EQ(contents(to), c.target);
    EXPECT_EQ(contents(from), c.left);
  }
}

// Units leave an element at once: part of a stack, the whole of it, or a single item whole.
TEST_F(ItemLists, EraseUnitsTakesUpToTheCountAtOnce) {
  item_list_t list = list_of({make(potion, 0x7fffffff), make(sword), make(potion, 4)});
  EXPECT_EQ(erase_units(list, 0, 0x7ffffff0), 0x7ffffff0);
  EXPECT_EQ(erase_units(list, 1, 5), 1);
  EXPECT_EQ(erase_units(list, 1, 9), 4);
  EXPECT_EQ(erase_units(list, 0, 0), 0);
  EXPECT_EQ(erase_units(list, 3, 1), 0);
  EXPECT_EQ(contents(list), (contents_t{{potion, 15}}));
}

TEST_F(ItemLists, WornEquipmentLeavingTheListDropsThePlayersPassives) {
  put_passives({passive(sword, 1, 40), passive(armour, 1, 41)});
  set_player(player_id);
  item_list_t& list = belongings().get_mutable();
  list.items = {worn(sword, player_id, true), worn(armour, player_id)};
  EXPECT_TRUE(has_passive(40, passive_index()));
  // The cursed sword is erased without being taken off first: the index must still forget it.
  erase_one(list, 0, true);
  EXPECT_FALSE(has_passive(40, passive_index()));
  EXPECT_TRUE(has_passive(41, passive_index()));
  // The same through a move of a stuck piece that a caller did not test.
  list.items.push_back(worn(sword, player_id, true));
  reset_passive_index();
  EXPECT_TRUE(has_passive(40, passive_index()));
  item_list_t other;
  move_stack(other, list, 1, false);
  EXPECT_FALSE(has_passive(40, passive_index()));
}

TEST_F(ItemLists, LostItemsForgetTheirPassives) {
  add_unit(unit(0x21000040, 7).set<std::uint8_t>(69, 1));
  put_passives({passive(0x21000040, 1, 42)});
  set_player(player_id);
  belongings().get_mutable().items = {make(potion, 2), worn(0x21000040, player_id), make(0x21000040)};
  EXPECT_TRUE(has_passive(42, passive_index()));
  EXPECT_TRUE(lose_items(false));  // worn pieces are kept
  EXPECT_EQ(contents(belongings().peek()), (contents_t{{potion, 2}, {0x21000040, 1}}));
  EXPECT_TRUE(lose_items(true));
  EXPECT_EQ(contents(belongings().peek()), (contents_t{{potion, 2}}));
  EXPECT_FALSE(has_passive(42, passive_index()));
  // A sacrifice keeps everything.
  belongings().get_mutable().items.push_back(make(0x21000040));
  set_latest_flags(0x200);
  EXPECT_FALSE(lose_items(true));
}

TEST_F(ItemLists, FindEquipmentPrefersUnwornThenOtherWearers) {
  item_t rich = worn(sword, valet_a);
  rich.set_appended(0, 3);
  const item_list_t list = list_of({worn(sword, player_id), rich, make(sword), worn(sword, valet_b)});
  EXPECT_EQ(find_equipment(list, sword, 0, player_id), 2u);
  const item_list_t worn_only = list_of({worn(sword, player_id), worn(sword, valet_b), rich});
  EXPECT_EQ(find_equipment(worn_only, sword, 0, player_id), 2u);  // the best of another's pieces
  EXPECT_EQ(find_equipment(list, 0, 0, player_id), npos);
  const item_list_t potions = list_of({make(potion, 5), make(potion, 2), make(potion, 2)});
  EXPECT_EQ(find_equipment(potions, potion, 0, 0), 1u);
  EXPECT_EQ(find_weapon(list, player_id), 0u);
  EXPECT_EQ(find_worn(list, player_id, 3), npos);
}

}  // namespace
