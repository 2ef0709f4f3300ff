// The rules of an item list (belongings, storage, delivery box): the admission test and its result
// codes, insertion with stacking, removal, moving between lists, merging stacks, counting and
// wearing equipment. Elements are named by their index in the list; npos stands for none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

#include "data/state/containers.h"
#include "data/state/item.h"

namespace sorvane::data {

// The result codes shared with the game-data query interface.
namespace list_code {
inline constexpr int accepted = 0;
inline constexpr int invalid = 1;  // for equip: nothing changed, or done
inline constexpr int cursed = 2;   // equipped, and the curse took hold
inline constexpr int not_element = 4;
inline constexpr int full = 5;
inline constexpr int same_list = 6;
inline constexpr int not_wearable = 7;
inline constexpr int no_unit = 8;
inline constexpr int stuck = 9;
}  // namespace list_code

inline constexpr std::size_t npos = static_cast<std::size_t>(-1);

// The stack maximum of the item's kind (btUnit offset 24, at least 1; 1 without a record).
std::int32_t stack_maximum(const item_t& item);
// Equipment with a wearer whose cursed bit is set.
bool is_worn_cursed(const item_t& item);

int can_add(const item_list_t& list, const item_t& item);
// Inserts with stacking (no limit test); the index of the element that took the last units.
std::size_t insert_stacked(item_list_t& list, item_t item);
// insert_stacked of a copy made by the kind's rule.
std::size_t add_item(item_list_t& list, const item_t& item);
// How many of `wanted` pieces of the item one insertion may hold and leave the list as that many
// insertions of one piece each would: what the list's stacks like it still take, and one stack's
// worth more while the list has a free place (the insertion opens one element at most). 1 for an
// item whose pieces do not stack; at least 1 and at most `wanted` and INT32_MAX otherwise.
std::int32_t pieces_one_insertion_holds(const item_list_t& list, const item_t& item, std::int64_t wanted);
void push_copy(item_list_t& list, const item_t& item);

// 4 past the end, 9 for worn cursed equipment, else 0.
int remove_result(const item_list_t& list, std::size_t index);
// Lowers a stack of more than one by one unit (true) unless whole; otherwise erases the element
// (false), taking worn equipment off its wearer; the passive index is dropped whenever worn
// equipment leaves. Out of range: false and nothing changes.
bool erase_one(item_list_t& list, std::size_t index, bool whole);
// Takes up to count units out of the element at once (a single item, or a stack of one or none, is
// one unit and leaves the list as erase_one takes it); the units taken. Out of range or a count
// below 1: 0 and nothing changes.
std::int32_t erase_units(item_list_t& list, std::size_t index, std::int32_t count);

int can_move_from(const item_list_t& to, const item_list_t& from, std::size_t index);
struct move_result_t {
  bool units_remain = false;
  std::size_t last = npos;  // the last insertion into the target
};
// Moves one unit (or, with all, every unit) of the element; no capacity test. Units move a stack's
// worth at a time, so that a move costs the places it fills, not its pieces; they stack in the
// target as they would one by one.
move_result_t move_stack(item_list_t& to, item_list_t& from, std::size_t index, bool all);
// Moves every unit of the element the target admits (can_move_from for each piece), in the steps of
// move_stack; what does not fit stays. Nothing moves when the first piece is refused.
move_result_t move_admitted(item_list_t& to, item_list_t& from, std::size_t index);
// Fills earlier partial stacks of each id from the latest stacks of the same id.
void merge_stacks(item_list_t& list);
// Item id to total quantity (equipment counts 1 per element).
void count_by_item(std::map<std::int32_t, std::int64_t>& out, const item_list_t& list);
// How many more units of the id the list can take: for a stackable kind each free place a stack of
// its stack maximum (at least 1, as the list stacks them) and what its stacks of the id still hold;
// counted in 64 bits and held at INT64_MAX, so that no table value wraps it.
std::int64_t free_room(const item_list_t& list, std::int32_t id);

std::size_t find_equipment(const item_list_t& list, std::int32_t id, std::int32_t refinement, std::int32_t unit);
// The first element of kind 7 (slot 0), 8 (slot 1) or 9 (slot 2) worn by the unit.
std::size_t find_worn(const item_list_t& list, std::int32_t unit, int slot);
inline std::size_t find_weapon(const item_list_t& list, std::int32_t unit) { return find_worn(list, unit, 0); }
// {weapon, protector, accessory} ids worn by the unit (the last one of each kind).
std::array<std::int32_t, 3> equipment_of(const item_list_t& list, std::int32_t unit);

int equip_result(const item_t& item, std::int32_t unit);
int equip_check(const item_list_t& list, std::size_t index, std::size_t other, std::int32_t unit);
using curse_ward_t = std::function<bool()>;
// Code 1, or 2 when the curse took hold. Out of range: 1 and nothing changes.
int equip(item_list_t& list, std::size_t index, std::int32_t unit, bool in_battle, const curse_ward_t& ward);
int put_on(item_t& item, std::int32_t unit, bool in_battle, const curse_ward_t& ward);
int unequip_result(const item_list_t& list, std::size_t index);
void unequip(item_t& item);

// The belongings lost after a defeat: unless the latest result carries the sacrifice flag, every
// belonging of a kind with btUnit offset 69 bit 0, except worn equipment when all is false.
// Returns whether anything was lost.
bool lose_items(bool all);

}  // namespace sorvane::data
