// The orderings of the camp's item lists: the one organizing entry with its 26 sort codes (109 to
// 134), the comparisons they are made of, the gathering of a group to the front, the shuffle, and
// the shop's goods order. Every ordering but the shuffle is stable.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "data/records.h"
#include "data/state/containers.h"
#include "data/state/item.h"

namespace sorvane::camp {

using data::item_t;
using item_iterator_t = std::vector<item_t>::iterator;
using status_block_t = std::array<double, 4>;

// What the comparisons read besides the items: the active player's unit id and base status.
struct sort_key_t {
  std::int32_t player = 0;
  status_block_t status{};
};

// Merges the list's partial stacks, then orders it by the code (109 to 134; any other code changes
// nothing more). Returns 0.
int organize_items(const sort_key_t& key, data::item_list_t& list, int mode);

// An item counts as identified when it has an id and is identified.
bool identified(const item_t& item);

// The holder key order: the active player's equipment, then other units' by unit id, then pieces
// nobody wears and other items, then unidentified items. -1, 0, +1.
int holder_key_compare(const item_t& a, const item_t& b, bool a_identified, bool b_identified, std::int32_t player);
// The strength of a stackable item's skill: an attack (skill kind 2) or a recovery (kind 3).
double attack_value(const data::skill_record_t& skill, const status_block_t& status);
double recovery_value(const data::skill_record_t& skill, const status_block_t& status);
// Weaker first: stat totals, else skill values, then non-weapons, non-kind-6 and stacks first.
int item_power_compare(const item_t& a, const item_t& b, const status_block_t& status);
// The common tie-break of the sorts.
bool item_tiebreak_less(const item_t& a, const item_t& b, bool a_identified, bool b_identified, const sort_key_t& key);
// The equipment order of code 110. Not a strict weak order: sort with the stable merge below only.
bool item_equip_order_less(const item_t& a, const item_t& b, const sort_key_t& key);
// Long names without colour tags, code unit by code unit. -1, 0, +1.
int name_compare(const item_t& a, const item_t& b);
// Sale values (0 without a record). -1, 0, +1.
int value_compare(const item_t& a, const item_t& b);

// The keys of codes 111 to 118: -1, 0, +1.
int row_compare(const item_t& a, const item_t& b, const sort_key_t& key);
int row_compare_reversed(const item_t& a, const item_t& b, const sort_key_t& key);
int name_compare_keyed(const item_t& a, const item_t& b, const sort_key_t& key);
int name_compare_reversed(const item_t& a, const item_t& b, const sort_key_t& key);
int value_compare_keyed(const item_t& a, const item_t& b, const sort_key_t& key);
int value_compare_reversed(const item_t& a, const item_t& b, const sort_key_t& key);
int power_compare_keyed(const item_t& a, const item_t& b, const sort_key_t& key);
int power_compare_swapped(const item_t& a, const item_t& b, const sort_key_t& key);

using key_compare_t = int (*)(const item_t&, const item_t&, const sort_key_t&);
// Identified items first (unidentified ones keep their order behind them), then the key, then the
// tie-break.
bool identified_first_less(const item_t& a, const item_t& b, const sort_key_t& key, key_compare_t compare);

// The comparators of codes 111 to 118.
template <key_compare_t Compare>
struct keyed_less_t {
  sort_key_t key;
  bool operator()(const item_t& a, const item_t& b) const { return identified_first_less(a, b, key, Compare); }
};
using row_less = keyed_less_t<&row_compare>;
using row_greater = keyed_less_t<&row_compare_reversed>;
using name_less = keyed_less_t<&name_compare_keyed>;
using name_greater = keyed_less_t<&name_compare_reversed>;
using value_less = keyed_less_t<&value_compare_keyed>;
using value_greater = keyed_less_t<&value_compare_reversed>;
using power_less = keyed_less_t<&power_compare_keyed>;
// Operands swapped: every rule of the power comparison runs the other way.
using power_greater = keyed_less_t<&power_compare_swapped>;

using item_less_t = std::function<bool(const item_t&, const item_t&)>;
// A stable merge sort (runs of up to 32 by insertion, then merges through a buffer) that stays in
// the range whatever the comparison answers.
void stable_merge_sort(item_iterator_t first, item_iterator_t last, const item_less_t& less);
// Code 110.
void sort_by_equip_order(item_iterator_t first, item_iterator_t last, const sort_key_t& key);
// Code 109: a uniform shuffle driven by a freshly seeded generator.
void shuffle_items(item_iterator_t first, item_iterator_t last);
// Codes 119 to 127: the items of the predicate to the front, then those sorted by holder key. The
// end of the gathered group.
item_iterator_t gather_and_sort(data::item_list_t& list, const std::function<bool(const item_t&)>& predicate,
                                const sort_key_t& key);
// The shop's goods by record row.
void sort_goods_by_row(std::vector<data::unit_record_t>::iterator first,
                       std::vector<data::unit_record_t>::iterator last);

}  // namespace sorvane::camp
