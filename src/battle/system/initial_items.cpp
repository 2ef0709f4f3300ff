// The floor's starting items and the streak-balanced chance of the maze floors' rare extra items.
#include <algorithm>
#include <cmath>

#include "battle/system/band_remap.h"
#include "battle/system/cell_choice.h"
#include "battle/system/initial_setup.h"
#include "battle/system/system.h"
#include "battle/system/unit_spawn.h"
#include "battle/unit/lower.h"
#include "data/floor_kinds.h"
#include "data/items/appended_values.h"
#include "data/record_tables.h"
#include "data/state/item.h"

namespace sorvane::battle {
namespace {

using stream64_t = Xorshift::xorshift_t<64>;

constexpr int category_count = 13;
// The rare extra items of the maze floors.
constexpr std::array<std::int32_t, 8> first_extra_items = {0x6300001, 0x6300002, 0x6300003, 0x6300004,
                                                           0x6300005, 0x6300006, 0x6300007, 0x6300008};
constexpr std::array<std::int32_t, 2> second_extra_items = {0x620000A, 0x620000B};

// Accepts the lookup only when the found record carries the very id asked for; otherwise returns
// an empty record, which item_placer_t::place skips.
data::unit_record_t exact_unit(std::int32_t id) {
  const data::unit_record_t record = data::find_unit_record(id);
  return record && record.id() == id ? record : data::unit_record_t{};
}

// Starts at 1 because entry 0 holds the wanted total, not a category.
std::int32_t sum_of_categories(const category_counts_t& counts) {
  std::int32_t sum = 0;
  for (int c = 1; c <= category_count; ++c) sum += counts[static_cast<std::size_t>(c)];
  return sum;
}

// Each category with a positive count, 2 times for a count of 1, 3 times above; once for the
// categories that appear once when once_for says so.
template <class OnceFor>
std::vector<int> fitting_list(const category_counts_t& counts, OnceFor once_for) {
  std::vector<int> list;
  for (int c = 1; c <= category_count; ++c) {
    const std::int32_t n = counts[static_cast<std::size_t>(c)];
    if (n <= 0) continue;
    // The copies weight the later uniform draw: counts of 1 for category 2 and 4 for category 6
    // give 2, 2, 6, 6, 6, so 6 is drawn three times in five.
    const int times = once_for(c) ? 1 : n == 1 ? 2 : 3;
    list.insert(list.end(), static_cast<std::size_t>(times), c);
  }
  return list;
}

// The item made from the record for the floor: equipment rolled, other items counted and decided.
data::item_t make_floor_item(system_t& battle, const data::unit_record_t& record, const data::floor_record_t& floor) {
  data::item_t item(record, 0);
  if (record.is_plain_item()) {
    item.set_owner(record.at<std::int32_t>(28));
    item.decide_identified(battle.racq);
  } else {
    data::roll_equipment(item, floor, battle.racq);
  }
  return item;
}

// Carries what the extra, fixed and weighted items share. An item that finds no cell is dropped
// without a retry, and placed stays true once one item has landed.
struct item_placer_t {
  system_t& battle;
  data::floor_record_t floor;
  std::vector<stratum::grid_no> candidates;
  bool placed = false;

  void place(const data::unit_record_t& record) {
    if (!record) return;
    horizontal_t<int> cell{unset_int, unset_int};
    int facing = 4;
    if (!choose_cell(battle, record, cell, facing, candidates, 0.0)) return;
    // Made only once a cell is found, so an item without a cell takes nothing from racq here.
    const data::item_t item = make_floor_item(battle, record, floor);
    if (put_item(battle, record, cell, item, {}, true).object) placed = true;
  }
};

}  // namespace

// Lowers the category counts one at a time until their sum is no more than counts[0]; a sum
// already within it is left alone. With a total of 5 and categories of 3 and 4, two are taken off.
// Floors 1 to 3 of maze 0 draw several times from one list, the others rebuild the list for each
// draw.
void fit_category_counts(system_t& battle, category_counts_t& counts) {
  const std::int32_t total = counts[0];
  std::int32_t sum = sum_of_categories(counts);
  if (sum <= total) return;
  const std::int32_t word = battle.floor ? battle.floor->kind : 0;
  const int floor = word & 0xFFFF;
  const int maze = static_cast<int>((static_cast<std::uint32_t>(word) >> 16) & 0xFFu);
  if (floor >= 1 && floor <= 3 && maze == 0) {
    auto once = [](int c) { return (c >= 1 && c <= 5) || c == 7; };
    while (sum > total) {
      std::vector<int> list = fitting_list(counts, once);
      if (list.empty()) break;
      // Each round draws at least once, so that a list of one entry still brings the sum down.
      do {
        const std::size_t index = battle.rtrap.uniform_below(static_cast<std::uint32_t>(list.size()));
        const int c = list[index];
        --sum;
        // A category that reaches 0 loses all its copies, so its count can't go negative;
        // otherwise only the drawn copy goes.
        if (--counts[static_cast<std::size_t>(c)] == 0)
          std::erase(list, c);
        else
          list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
      } while (list.size() > 1 && sum > total);
      sum = sum_of_categories(counts);
    }
    return;
  }
  // A copy of the generator: the shuffles advance only the copy, and battle.rtrap moves on just by
  // the index draws.
  stream64_t shuffler = battle.rtrap;
  while (sum > total) {
    std::vector<int> list = fitting_list(counts, [](int) { return false; });
    if (list.empty()) break;
    shuffler.shuffle(list.begin(), list.end());
    const int c = list[battle.rtrap.uniform_below(static_cast<std::uint32_t>(list.size()))];
    --counts[static_cast<std::size_t>(c)];
    sum = sum_of_categories(counts);
  }
}

// Decides a chance with the earlier outcomes in view: roll.flag is the last result and
// roll.counter the length of its run. For example, after a run of four misses a remapped chance of
// 0.6 hits without a draw, which sets the flag and restarts the counter at 1.
bool streak_chance(data::drop_seed_t& roll, double chance) {
  data::drop_seeds_item().get_mutable();
  double remapped = chance;
  const bool rule = chance < 1.0 && band_remap(remapped, roll.counter);
  // Continues the random sequence stored in the roll and writes its state back, so the next draw
  // goes on from there.
  auto draw = [&roll, remapped] {
    stream64_t stream(roll.state);
    const double value = stream.next_unit();
    roll.state = stream.state();
    return value < remapped;
  };
  // A certain chance draws nothing but still counts in the streak.
  bool result = false;
  if (chance >= 1.0) {
    result = true;
  } else if (!rule) {
    result = draw();
  } else if (remapped <= 0.45) {
    // A low chance can't hit twice running: after a hit the miss is certain.
    result = roll.flag ? false : draw();
  } else if (remapped < 0.55) {
    // Around one half the results simply alternate.
    result = !roll.flag;
  } else {
    // A high chance can't miss twice running: after a miss the hit is certain.
    result = !roll.flag ? true : draw();
  }
  if (result == roll.flag) {
    ++roll.counter;
  } else {
    roll.counter = 1;
    roll.flag = result;
  }
  return result;
}

// Places the rare extras, then the floor's fixed objects, then the weighted items by category. A
// total below 1 ends it before the extras, and the result tells whether at least one item landed.
bool add_initial_items(system_t& battle, bool maximum) {
  const data::floor_record_t record = setup_record(battle, false);
  if (!record) return false;
  category_counts_t counts{};
  for (std::size_t c = 0; c <= category_count - 1; ++c) {
    // The byte pairs from 44 to 69 fill counts[0], the total, to counts[12]; the extras' floats
    // begin at byte 70.
    const std::int32_t low = signed_byte(record, 44 + 2 * c);
    const std::int32_t high = signed_byte(record, 45 + 2 * c);
    // When low is not below high, low is taken without a draw; a negative count becomes 0.
    const std::int32_t n = maximum ? std::max(low, high) : low < high ? battle.ritem.uniform_int(low, high) : low;
    counts[c] = std::max(n, 0);
  }
  if (counts[0] < 1) return false;
  if (!maximum) fit_category_counts(battle, counts);

  item_placer_t placer{battle, record, candidate_cells(battle, 1, false, false, true, nullptr)};
  const int maze = data::maze_kind_of(record.maze_id());
  if (maze == 1 || maze == 3) {
    // The record's value is a percentage scaled by the difficulty: 1.5 times 20 gives a chance of
    // 0.3.
    const double first = battle.difficulty.at<float>(88) * record.at<float>(70) * 0.01;
    // The two extras keep separate streaks, in seeds 0 and 1. A chance of 0 skips the call and
    // leaves its streak as it was.
    if (first > 0.0 && streak_chance(data::drop_seeds_item().get_mutable()[0], first))
      placer.place(exact_unit(first_extra_items[battle.ritem.uniform_below(first_extra_items.size())]));
  }
  if (maze == 3) {
    const double second = battle.difficulty.at<float>(84) * record.at<float>(74) * 0.01;
    if (second > 0.0 && streak_chance(data::drop_seeds_item().get_mutable()[1], second))
      placer.place(exact_unit(second_extra_items[battle.ritem.uniform_below(second_extra_items.size())]));
  }

  std::vector<int> fixed;
  data::objects_on_floor(fixed, battle.floor ? battle.floor->kind & 0xFFFF : 0);
  // Fixed objects are placed whatever the category counts say.
  for (const int id : fixed) placer.place(exact_unit(id));

  data::weighted_list_t objects;
  data::weighted_objects(objects, battle.floor ? battle.floor->base_level : 0);
  std::array<data::weighted_list_t, category_count + 1> by_category;
  for (const data::weighted_entry_t& entry : objects.entries) {
    const data::unit_record_t unit = exact_unit(entry.id);
    if (!unit) continue;
    const int c = unit.category();
    if (c >= 1 && c <= category_count) by_category[static_cast<std::size_t>(c)].add(entry.weight, entry.id);
  }
  for (int c = 1; c <= category_count; ++c) {
    const data::weighted_list_t& list = by_category[static_cast<std::size_t>(c)];
    const std::int32_t n = counts[static_cast<std::size_t>(c)];
    if (maximum) {
      // The maximum places each listed item once, however large the category's count is.
      if (n > 0)
        for (const data::weighted_entry_t& entry : list.entries) placer.place(exact_unit(entry.id));
      continue;
    }
    for (std::int32_t i = 0; i < n && !list.entries.empty(); ++i) {
      // Entries stay in the list after a draw, so the same item can come up again.
      const int id = draw_weighted(battle.ritem, list);
      if (id != 0) placer.place(exact_unit(id));
    }
  }
  return placer.placed;
}

}  // namespace sorvane::battle
