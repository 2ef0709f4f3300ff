/*
 * Orders a camp item list for the numbered sort modes: a mode shuffles the list, sorts all of it
 * by one key, or gathers one class of items at the front. organize_items merges the stacks first
 * and then picks the mode. The comparisons are layered: a main key such as row, name, price or
 * power decides, and ties fall through to item_tiebreak_less, which looks at kind, wearer and
 * strength. The sorts of items run through one stable merge sort, so items the comparisons call
 * equal keep the order they had. The player and status values that the wearer and power keys
 * depend on travel in sort_key_t.
 */
#include "camp/item_ordering.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <regex>
#include <utility>

#include "battle/interface/pad_names.h"
#include "core/numbers.h"
#include "core/random/xorshift.h"
#include "data/items/appended_values.h"
#include "data/items/item_lists.h"
#include "data/items/item_names.h"
#include "data/items/item_prices.h"
#include "data/items/passive_index.h"
#include "data/record_tables.h"
#include "data/stats/unit_stats.h"

namespace sorvane::camp {
namespace {

// Stands in for the kind or row of an item without a record. As the largest 32-bit value it puts
// such items last in ascending order.
constexpr std::int32_t kNoRecord = INT_MAX;
// The byte offset of a skill record's effect block: flags byte and first word, selector, then the
// rate, additive and factor floats at 20, 24 and 28.
constexpr std::size_t kEffectBlock = 32;
constexpr std::size_t kInsertionRun = 32;

int sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
// Less than on both sides decides, so two values that cannot be ordered, such as a NaN and a
// number, count as equal.
int sign_of(double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); }

std::int32_t kind_of(const item_t& item) { return item.record() ? item.record().kind() : kNoRecord; }
std::int32_t row_of(const item_t& item) { return item.record() ? item.record().row() : kNoRecord; }
// Reads the record without testing it, as family_of does. Callers first make sure there is one, by
// an explicit test or by a kind of 7, which an item without a record cannot have.
std::uint32_t category_of(const item_t& item) { return item.record().at<std::uint32_t>(24); }
std::int32_t family_of(const item_t& item) { return item.record().at<std::int32_t>(8); }

// Wide keys: an owner id plus 0x7fff must not overflow.
long long holder_key(const item_t& item, bool known, std::int32_t player) {
  // Smaller keys come first. With player 3, a piece worn by unit 3 gets 3, one worn by unit 1 gets
  // 1 + 0x7fff = 32768, one nobody wears gets 0x7ffffffd, and an unidentified one gets 0x7fffffff.
  // Items that are not equipment count as worn by nobody.
  if (!known) return 0x7fffffff;
  const std::int32_t holder = item.is_equipment() ? item.wearer() : 0;
  if (holder == 0) return 0x7ffffffd;
  return holder == player ? holder : static_cast<long long>(holder) + 0x7fff;
}

data::skill_record_t skill_of(const item_t& item) { return data::find_skill_record_by_id(item.id()); }
// Offsets count from the start of the effect block, so offset 20 reads byte 52 of the record.
std::int32_t effect_word(const data::skill_record_t& skill, std::size_t offset) {
  return skill.at<std::int32_t>(kEffectBlock + offset);
}
float effect_float(const data::skill_record_t& skill, std::size_t offset) {
  return skill.at<float>(kEffectBlock + offset);
}

// The bonuses are added first and the sum is rounded once, so two items whose sums round alike tie
// and the next criterion decides.
double stat_total(const item_t& item, const status_block_t& status) {
  double sum = 0.0;
  for (const double v : data::stat_bonus(item, status)) sum += v;
  return round_half_even_double(sum);
}

// The pattern is built once and kept. It matches brackets around hexadecimal digits alone, the
// empty pair included: "[ff0000]" goes, "[Sword]" stays.
const std::wregex& colour_tag() {
  static const std::wregex pattern(L"\\[[0123456789abcdefABCDEF]*\\]");
  return pattern;
}

// Colour tags are removed so that a coloured name sorts by its letters and not by its opening
// bracket.
std::wstring plain_name(const item_t& item) {
  return std::regex_replace(Interface::to_regex_text(data::long_name(item)), colour_tag(), L"");
}

template <class Iterator, class Less>
void insertion_sort(Iterator first, Iterator last, const Less& less) {
  // An empty range has to leave here, because std::next(first) would step past its end.
  if (first == last) return;
  for (auto i = std::next(first); i != last; ++i) {
    auto value = std::move(*i);
    auto hole = i;
    // The value moves left only past elements it is strictly less than, which keeps equal ones in
    // order. The test against first comes before the comparison, so std::prev never leaves the
    // range even if less keeps answering true.
    while (hole != first && less(value, *std::prev(hole))) {
      *hole = std::move(*std::prev(hole));
      --hole;
    }
    *hole = std::move(value);
  }
}

// Merges [first, middle) and [middle, last), each sorted, keeping equal elements in their order.
template <class Iterator, class Buffer, class Less>
void merge_runs(Iterator first, Iterator middle, Iterator last, Buffer& buffer, const Less& less) {
  // Only the left run is moved out. The write position then trails the right run by as many places
  // as elements remain in the buffer, so no unread element is overwritten.
  buffer.assign(std::make_move_iterator(first), std::make_move_iterator(middle));
  auto left = buffer.begin();
  auto right = middle;
  auto out = first;
  while (left != buffer.end() && right != last) {
    // The right element goes first only when strictly less; on a tie the left one is taken, which
    // makes the merge stable.
    if (less(*right, *left)) {
      *out++ = std::move(*right++);
    } else {
      *out++ = std::move(*left++);
    }
  }
  // Whatever is left of the right run already stands in its place, so only the buffer's rest has
  // to be moved.
  std::move(left, buffer.end(), out);
}

// Runs of up to 32 by insertion, then merges through a buffer of half the range; every index stays
// in the range whatever the comparison answers.
template <class Iterator, class Less>
void merge_sort(Iterator first, Iterator last, const Less& less) {
  const auto n = static_cast<std::size_t>(last - first);
  for (std::size_t start = 0; start < n; start += kInsertionRun)
    insertion_sort(first + static_cast<std::ptrdiff_t>(start),
                   first + static_cast<std::ptrdiff_t>(std::min(n, start + kInsertionRun)), less);
  std::vector<typename std::iterator_traits<Iterator>::value_type> buffer;
  buffer.reserve((n + 1) / 2);
  // With 100 elements the insertion runs start at 0, 32, 64 and 96. Width 32 merges them into [0,
  // 64) and [64, 100), width 64 merges those two, and width 128 ends the loop.
  for (std::size_t width = kInsertionRun; width < n; width *= 2) {
    // A last run without a right neighbour fails the test and waits for a wider pass; the std::min
    // below shortens a right run that is cut off by the end.
    for (std::size_t start = 0; start + width < n; start += 2 * width) {
      const auto begin = first + static_cast<std::ptrdiff_t>(start);
      merge_runs(begin, begin + static_cast<std::ptrdiff_t>(width),
                 first + static_cast<std::ptrdiff_t>(std::min(n, start + 2 * width)), buffer, less);
    }
  }
}

// Moves the matching items to the front and returns the end of their block. Both groups keep their
// inner order.
template <class Predicate>
item_iterator_t gather(data::item_list_t& list, Predicate predicate) {
  return std::stable_partition(list.items.begin(), list.items.end(), predicate);
}

bool is_weapon_of(const item_t& item, std::uint32_t bit) {
  // A bit of 0 accepts any weapon. The kind is tested first because category_of needs a record.
  return kind_of(item) == 7 && (bit == 0 || (category_of(item) & bit) != 0);
}

}  // namespace

bool identified(const item_t& item) { return item.id() != 0 && item.is_identified(); }

// The flags are the caller's and not looked up here, so item_equip_order_less can pass true for
// both and rank unidentified pieces by their wearer too.
int holder_key_compare(const item_t& a, const item_t& b, bool a_identified, bool b_identified, std::int32_t player) {
  return sign(holder_key(a, a_identified, player) - holder_key(b, b_identified, player));
}

// The flags are tested in a fixed order and the first one set picks the status value, so 0x04
// together with 0x02 uses status[0]. With flag 0x08, an additive of 10, a rate of 1.5 and
// status[0] at 40, the base is 10 + 20 = 30 and the result 45. The base and the result are each
// raised to at least 1.
double attack_value(const data::skill_record_t& skill, const status_block_t& status) {
  const std::uint8_t flags = skill.at<std::uint8_t>(kEffectBlock);
  double base = effect_float(skill, 24);
  // With this flag the additive stands alone and no status value is added.
  if ((flags & 0x10) != 0) {
  } else if ((flags & 0x04) != 0) {
    base += status[0];
  } else if ((flags & 0x08) != 0) {
    base += status[0] * 0.5;
  } else if ((flags & 0x02) != 0) {
    base += status[3];
  } else {
    base += status[1];
  }
  return std::max(1.0, effect_float(skill, 20) * std::max(1.0, base));
}

double recovery_value(const data::skill_record_t& skill, const status_block_t& status) {
  const std::int32_t selector = effect_word(skill, 4);
  // Selectors 1 to 4 pick status[0] to status[3]; any other adds no status share. With a rate of
  // 2, a status value of 30, an additive of 5 and a factor of 1.5 the result is (60 + 5) * 1.5 =
  // 97.5.
  const double s = selector >= 1 && selector <= 4 ? status[static_cast<std::size_t>(selector - 1)] : 0.0;
  return std::max(1.0, (effect_float(skill, 20) * s + effect_float(skill, 24)) * effect_float(skill, 28));
}

// Negative when a is the weaker. Values are compared only between items where they mean the same
// thing; other pairs, and ties, fall to the ranking by kind at the end. An unidentified item on
// either side gives 0, so callers that want such items last must separate them beforehand.
int item_power_compare(const item_t& a, const item_t& b, const status_block_t& status) {
  if (!identified(a) || !identified(b)) return 0;
  const std::int32_t ka = kind_of(a);
  const std::int32_t kb = kind_of(b);
  if ((a.is_equipment() && b.is_equipment()) || (ka == 6 && kb == 6)) {
    if (const int c = sign_of(stat_total(a, status), stat_total(b, status))) return c;
  }
  if (!a.is_equipment() && !b.is_equipment()) {
    const data::skill_record_t sa = skill_of(a);
    const data::skill_record_t sb = skill_of(b);
    if (sa && sb && sa.kind() == sb.kind()) {
      if (sa.kind() == 2) {
        // Attack is compared with attack, and recovery only between skills whose first effect word
        // agrees.
        if (const int c = sign_of(attack_value(sa, status), attack_value(sb, status))) return c;
      } else if (sa.kind() == 3 && effect_word(sa, 0) == effect_word(sb, 0)) {
        if (const int c = sign_of(recovery_value(sa, status), recovery_value(sb, status))) return c;
      }
    }
  }
  // From strongest to weakest: kind 7, kind 6, other equipment, the rest. A weapon thus beats a
  // protector only when their stat totals tie.
  if ((ka == 7) != (kb == 7)) return ka == 7 ? 1 : -1;
  if ((ka == 6) != (kb == 6)) return ka == 6 ? 1 : -1;
  if (a.is_equipment() != b.is_equipment()) return a.is_equipment() ? 1 : -1;
  return 0;
}

// Kinds ascend, and weapons are split further by category. Among identified items the order is
// then wearer, more appended values, lower power and larger stack. False in both directions means
// the items are equal.
bool item_tiebreak_less(const item_t& a, const item_t& b, bool a_identified, bool b_identified, const sort_key_t& key) {
  const std::int32_t ka = kind_of(a);
  const std::int32_t kb = kind_of(b);
  if (ka != kb) return ka < kb;
  if (ka == 7 && category_of(a) != category_of(b)) return category_of(a) < category_of(b);
  // This test must precede the one for b: two unidentified items then give false both ways, where
  // the reverse order would call each less than the other.
  if (!a_identified) return false;
  if (!b_identified) return true;
  if (a.is_equipment() && b.is_equipment()) {
    if (const int c = holder_key_compare(a, b, a_identified, b_identified, key.player)) return c < 0;
    const int ca = data::appended_count(a);
    const int cb = data::appended_count(b);
    if (ca != cb) return ca > cb;
  }
  if (const int c = item_power_compare(a, b, key.status)) return c < 0;
  if (!a.is_equipment() && !b.is_equipment() && a.quantity() != b.quantity()) return a.quantity() > b.quantity();
  return false;
}

bool item_equip_order_less(const item_t& a, const item_t& b, const sort_key_t& key) {
  if (const int c = holder_key_compare(a, b, true, true, key.player)) return c < 0;
  const bool ia = identified(a);
  const bool ib = identified(b);
  // An unidentified item is placed by row against other families, but behind the identified items
  // of its own family whatever their rows. The record test guards the reads in family_of.
  if ((!ia || !ib) && a.record() && b.record() && family_of(a) != family_of(b)) {
    if (row_of(a) != row_of(b)) return row_of(a) < row_of(b);
    return item_tiebreak_less(a, b, true, true, key);
  }
  if (!ia) return false;
  if (!ib) return true;
  if (row_of(a) != row_of(b)) return row_of(a) < row_of(b);
  return item_tiebreak_less(a, b, ia, ib, key);
}

// Compares character values, not a language's alphabet. Both names are built and stripped anew on
// each call.
int name_compare(const item_t& a, const item_t& b) {
  const int c = plain_name(a).compare(plain_name(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int value_compare(const item_t& a, const item_t& b) {
  // An item without a record is worth 0. The subtraction is done in 64 bits so that it cannot
  // overflow.
  const auto value = [](const item_t& item) { return item.record() ? data::item_sell_price(item.record(), &item) : 0; };
  return sign(static_cast<long long>(value(a)) - value(b));
}

int row_compare(const item_t& a, const item_t& b, const sort_key_t&) {
  return sign(static_cast<long long>(row_of(a)) - row_of(b));
}
// Reversal swaps the arguments, so items without a record, whose row counts as INT_MAX, come first
// here.
int row_compare_reversed(const item_t& a, const item_t& b, const sort_key_t& key) { return row_compare(b, a, key); }
int name_compare_keyed(const item_t& a, const item_t& b, const sort_key_t&) { return name_compare(a, b); }
int name_compare_reversed(const item_t& a, const item_t& b, const sort_key_t&) { return name_compare(b, a); }
int value_compare_keyed(const item_t& a, const item_t& b, const sort_key_t&) { return value_compare(a, b); }
int value_compare_reversed(const item_t& a, const item_t& b, const sort_key_t&) { return value_compare(b, a); }
int power_compare_keyed(const item_t& a, const item_t& b, const sort_key_t& key) {
  return item_power_compare(a, b, key.status);
}
int power_compare_swapped(const item_t& a, const item_t& b, const sort_key_t& key) {
  return item_power_compare(b, a, key.status);
}

// Unidentified items stay last and equal to one another whichever compare is passed. A reversed
// compare turns only the main key; the tie-break keeps its direction.
bool identified_first_less(const item_t& a, const item_t& b, const sort_key_t& key, key_compare_t compare) {
  if (!identified(a)) return false;
  if (!identified(b)) return true;
  if (const int c = compare(a, b, key)) return c < 0;
  return item_tiebreak_less(a, b, true, true, key);
}

void stable_merge_sort(item_iterator_t first, item_iterator_t last, const item_less_t& less) {
  merge_sort(first, last, less);
}

void sort_by_equip_order(item_iterator_t first, item_iterator_t last, const sort_key_t& key) {
  stable_merge_sort(first, last, [&key](const item_t& a, const item_t& b) { return item_equip_order_less(a, b, key); });
}

void shuffle_items(item_iterator_t first, item_iterator_t last) {
  Xorshift::xorshift_t<64> rng;
  const auto n = static_cast<std::size_t>(last - first);
  for (std::size_t k = 1; k < n; ++k) {
    // The bound is k + 1 so that an element may also stay where it is, which an even shuffle
    // needs. Lists of no or one item draw nothing.
    const std::uint32_t j = rng.uniform_below(static_cast<std::uint32_t>(k + 1));
    std::swap(first[static_cast<std::ptrdiff_t>(k)], first[static_cast<std::ptrdiff_t>(j)]);
  }
}

// Only the gathered block is sorted: the active player's pieces, those of others, unworn ones,
// then unidentified ones. The items behind it keep their order.
item_iterator_t gather_and_sort(data::item_list_t& list, const std::function<bool(const item_t&)>& predicate,
                                const sort_key_t& key) {
  const item_iterator_t end = gather(list, predicate);
  if (end != list.items.begin()) {
    stable_merge_sort(list.items.begin(), end, [&key](const item_t& a, const item_t& b) {
      return holder_key_compare(a, b, identified(a), identified(b), key.player) < 0;
    });
  }
  return end;
}

void sort_goods_by_row(std::vector<data::unit_record_t>::iterator first,
                       std::vector<data::unit_record_t>::iterator last) {
  const auto row = [](const data::unit_record_t& r) { return r ? r.row() : kNoRecord; };
  // std::sort is not stable, so goods of the same row may change places. Empty records go last.
  std::sort(first, last,
            [&row](const data::unit_record_t& a, const data::unit_record_t& b) { return row(a) < row(b); });
}

int organize_items(const sort_key_t& key, data::item_list_t& list, int mode) {
  // Merging may change the vector, so the iterators are taken only afterwards. It also happens for
  // a mode the switch does not know.
  data::merge_stacks(list);
  const auto begin = list.items.begin();
  const auto end = list.items.end();
  const auto keyed = [&](auto less) { stable_merge_sort(begin, end, less); };
  // Gives the item's skill when it has the wanted kind, and an empty record for equipment or any
  // other skill, so callers can test the result directly.
  const auto stackable_skill = [](const item_t& item, std::int32_t kind) {
    if (item.is_equipment()) return data::skill_record_t{};
    const data::skill_record_t skill = skill_of(item);
    return skill && skill.kind() == kind ? skill : data::skill_record_t{};
  };
  const auto id_group = [](const item_t& item, std::int32_t group) {
    // The group is the sixth hexadecimal digit from the right: 0x06100005 is in group 1, which
    // mode 132 gathers.
    return item.id() >= 0x06000000 && item.id() <= 0x06FFFFFF && ((item.id() >> 20) & 0xF) == group;
  };
  switch (mode) {
    case 109:
      shuffle_items(begin, end);
      break;
    case 110:
      sort_by_equip_order(begin, end, key);
      break;
    case 111:
      keyed(row_less{key});
      break;
    case 112:
      keyed(row_greater{key});
      break;
    case 113:
      keyed(name_less{key});
      break;
    case 114:
      keyed(name_greater{key});
      break;
    case 115:
      keyed(value_less{key});
      break;
    case 116:
      keyed(value_greater{key});
      break;
    case 117:
      keyed(power_less{key});
      break;
    case 118:
      keyed(power_greater{key});
      break;
    case 119:
      gather_and_sort(
          list, [](const item_t& item) { return item.is_equipment(); }, key);
      break;
    case 120:
      gather_and_sort(
          list, [](const item_t& item) { return is_weapon_of(item, 0); }, key);
      break;
    case 121:
    case 122:
    case 123:
    case 124:
    case 125: {
      // Modes 121 to 125 stand for category bits 0 to 4, so mode 123 gathers weapons with bit
      // value 4.
      const std::uint32_t bit = 1u << (mode - 121);
      gather_and_sort(
          list, [bit](const item_t& item) { return is_weapon_of(item, bit); }, key);
      break;
    }
    case 126:
      gather_and_sort(
          list, [](const item_t& item) { return kind_of(item) == 8; }, key);
      break;
    case 127:
      gather_and_sort(
          list, [](const item_t& item) { return kind_of(item) == 9; }, key);
      break;
    case 128:
      // From here on the modes only gather; neither the block nor the rest is sorted.
      gather(list, [](const item_t& item) { return kind_of(item) == 6; });
      break;
    case 129:
      gather(list, [&](const item_t& item) { return static_cast<bool>(stackable_skill(item, 2)); });
      break;
    case 130:
      gather(list, [&](const item_t& item) {
        const data::skill_record_t skill = stackable_skill(item, 3);
        return skill && effect_word(skill, 0) == 23;
      });
      break;
    case 131:
    case 132:
    case 133:
      gather(list, [&](const item_t& item) { return id_group(item, mode - 131); });
      break;
    case 134:
      gather(list, [](const item_t& item) { return item.id() >= 0x08000000 && item.id() < 0x09000000; });
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace sorvane::camp
