/*
 * Puts slot values, the extra passive and the curse on equipment, and rolls them for a new piece.
 * append holds the rules for what an item accepts; append_value applies them for real, and
 * append_value_checked runs them on a copy without storing the slot generator's state.
 * roll_equipment takes its chances from the current floor's appearance table, appends through
 * append_value and then derives the refinement from what the piece ended up with. Two generators
 * are in play: one copied from the caller's for the rolls, and one kept in a game variable for
 * slot order and replacement.
 */
#include "data/items/appended_values.h"

#include <algorithm>
#include <vector>

#include "core/numbers.h"
#include "core/random/uniform.h"
#include "data/bt_config.h"
#include "data/floor_kinds.h"
#include "data/items/item_prices.h"
#include "data/items/passive_index.h"
#include "data/record_tables.h"
#include "data/state/game_variables.h"
#include "data/stats/unit_stats.h"
#include "data/weighted_pick.h"

namespace sorvane::data {
namespace {

constexpr std::uint8_t always_cursed = 0x04;   // btUnit offset 68
constexpr std::uint8_t two_slots = 0x08;       // btUnit offset 68
constexpr std::uint8_t gets_value_one = 0x02;  // btUnit offset 69
constexpr int rollable[] = {1, 3, 4, 5, 6, 7, 8, 9};
constexpr std::int32_t no_curse_maze = 0x25000001;

// The slot generator over game variable 23; written back when asked and changed.
class slot_generator_t {
 public:
  explicit slot_generator_t(bool write_back) : write_back_(write_back) {
    state_ = static_cast<std::uint32_t>(get_variable(var::appended_values));
    // A xorshift state of 0 stays 0 for good, so a variable holding 0 is seeded from a fresh
    // generator.
    if (state_ == 0) {
      Xorshift::xorshift_t<128> fresh;
      state_ = fresh.x;
      Xorshift::xorshift_t<32>::step(state_);
    }
  }
  std::uint32_t below(std::uint32_t n) {
    return Xorshift::uniform_below([this] { return Xorshift::xorshift_t<32>::draw(state_); }, 0x7FFFFFFFu, n);
  }
  void commit() const {
    if (write_back_) set_int_var(var::appended_values, static_cast<std::int32_t>(state_));
  }

 private:
  std::uint32_t state_;
  bool write_back_;
};

std::int32_t kind_of(const item_t& item) { return item.record() ? item.record().kind() : 0; }

// Stores the value in the slot, shuffles the two slots and moves the filled ones to the front.
void set_slot(item_t& item, int slot, int value, slot_generator_t& gen) {
  item.set_appended(slot, value);
  std::int32_t slots[2] = {item.appended(0), item.appended(1)};
  Xorshift::shuffle_with(std::begin(slots), std::end(slots),
                         [&gen](std::uint64_t n) { return gen.below(static_cast<std::uint32_t>(n)); });
  gen.commit();
  // Stable, so two filled slots keep their shuffled order, while {0, 5} goes back to {5, 0}.
  std::stable_partition(std::begin(slots), std::end(slots), [](std::int32_t v) { return v > 0; });
  item.set_appended(0, slots[0]);
  item.set_appended(1, slots[1]);
}

bool append(item_t& item, int v, bool write_back) {
  if (v <= 0) return false;
  const unit_record_t record = item.record();
  // The curse is handled before the kind test, so equipment other than kinds 7 and 8 can take it;
  // the extra passive and the slot values need one of those two kinds.
  if (v == curse_code) {
    if ((record && (record.flags68() & always_cursed) != 0) || item.is_cursed() || !item.is_equipment()) return false;
    item.set_flags(item.flags() | item_t::cursed_bit);
    return true;
  }
  if (!record || (record.kind() != 7 && record.kind() != 8)) return false;
  if (v == extra_passive_code) {
    if (has_extra_passive(item)) return false;
    item.set_flags(item.flags() | item_t::extra_passive_bit);
    return true;
  }
  if ((record.flags68() & two_slots) == 0) {
    // With one slot, a different value replaces the old one and the same value is refused.
    if (item.appended(0) == v) return false;
    item.set_appended(0, v);
    return true;
  }
  slot_generator_t gen(write_back);
  // An empty slot takes the value even when the other slot already holds the same one.
  for (int s = 0; s < 2; ++s) {
    if (item.appended(s) <= 0) {
      set_slot(item, s, v, gen);
      return true;
    }
  }
  // With both slots filled, 1 is refused if either holds it, while another value may end up twice:
  // 3 on {3, 5} replaces the 5 and gives {3, 3}.
  if (v == 1 && (item.appended(0) == 1 || item.appended(1) == 1)) return false;
  std::vector<int> differing;
  for (int s = 0; s < 2; ++s) {
    if (item.appended(s) != v) differing.push_back(s);
  }
  if (differing.empty()) return false;
  // A draw is made only when both slots could be replaced, so a forced choice leaves the stored
  // state alone.
  std::size_t pick = 0;
  if (differing.size() > 1) {
    pick = gen.below(static_cast<std::uint32_t>(differing.size()));
    gen.commit();
  }
  item.set_appended(differing[pick], v);
  return true;
}

// The chance of an appearance key at the level: true when it is 1 or more, or above a draw
// (drawn only for a chance between 0 and 1).
bool appearance_chance(int key, int level, Xorshift::xorshift_t<64>& rng) {
  const dropped_record_t record = find_dropped_record(key);
  if (!record) return false;
  return chance_from_rng(rng, dropped_curve(record, level));
}

void roll_value(item_t& item, bool weapon, int level, Xorshift::xorshift_t<64>& rng) {
  std::vector<weighted_entry_t> kept;
  double sum = 0.0;
  // Values without a record or with a weight of 0 stay out of the mean as well as the pick:
  // weights 0.2 and 0.4 alone give a chance of 0.3.
  for (const int v : rollable) {
    const dropped_record_t record = find_dropped_record(appended_value_appearance_id(v, weapon));
    if (!record) continue;
    const double w = dropped_curve(record, level);
    if (w > 0.0) {
      kept.push_back({w, v});
      sum += w;
    }
  }
  if (kept.empty()) return;
  // The mean weight is the chance that this round appends anything at all.
  if (!chance_from_rng(rng, sum / static_cast<double>(kept.size()))) return;
  append_value(item, weighted_pick(rng, kept));
}

// The count feeds the refinement shift in roll_equipment, and weapons and protectors count
// different passive kinds.
int owned_passives(std::int32_t id, bool weapon) {
  record_table_t& table = record_table(table_id::passive);
  const auto [first, last] = table.equal_range(id);
  int n = 0;
  for (const std::uint8_t* p = first; p != last; p += table.record_size()) {
    const std::int32_t k = passive_record_t(p).kind();
    if (weapon ? (k == 2 || k == 21) : k == 3) ++n;
  }
  return n;
}

}  // namespace

bool append_value(item_t& item, int value) { return append(item, value, true); }

bool append_value_checked(const item_t& item, int value) {
  item_t copy = item;
  return append(copy, value, false);
}

bool has_appended_value(const item_t& item, int value) {
  if (!item.is_equipment()) return false;
  for (int s = 0; s < appended_slot_count(item); ++s) {
    if (item.appended(s) == value) return true;
  }
  return false;
}

int appended_value_count(const item_t& item) {
  if (!item.is_equipment()) return 0;
  return (item.appended(0) > 0 ? 1 : 0) + (item.appended(1) > 0 ? 1 : 0);
}

int appended_count(const item_t& item) {
  return appended_value_count(item) + ((item.flags() & item_t::extra_passive_bit) != 0 ? 1 : 0);
}

bool has_extra_passive(const item_t& item) {
  const passive_index_t index = item_passives(item, 0, true);
  const auto [first, last] = index.equal_range(3);
  return std::any_of(first, last, [](const auto& e) { return e.second.first.record.param(0) == 0x24000014; });
}

int appended_slot_count(const item_t& item) {
  return item.record() && (item.record().flags68() & two_slots) != 0 ? 2 : 1;
}

void roll_equipment(item_t& item, const floor_record_t& floor, Xorshift::xorshift_t<64>& rng) {
  // The roll works on a copy taken before the single step, so the number of draws made for one
  // piece does not affect the caller's sequence.
  Xorshift::xorshift_t<64> local = rng;
  rng.discard(1);
  const std::int32_t kind = kind_of(item);
  if ((kind != 7 && kind != 8) || !floor) {
    item.decide_identified(local);
    return;
  }
  const bool weapon = kind == 7;
  constexpr std::size_t weapon_range = field_offset(floor_record_t::fields, "weapon_refine");
  constexpr std::size_t protector_range = field_offset(floor_record_t::fields, "protector_refine");
  const std::size_t range_offset = weapon ? weapon_range : protector_range;
  const std::int32_t low = floor.at<std::int16_t>(range_offset);
  const std::int32_t high = floor.at<std::int16_t>(range_offset + 2);
  const int level = floor.level();
  const int n = owned_passives(item.id(), weapon);

  // Starts at the number of values already held, so a piece that brings one skips round 0 and with
  // it the extra passive and the curse.
  for (int round = appended_value_count(item); round < appended_slot_count(item); ++round) {
    roll_value(item, weapon, level, local);
    if (round != 0) continue;
    if (appearance_chance(extra_passive_appearance_id(weapon), level, local)) append_value(item, extra_passive_code);
    if (floor.maze_id() != no_curse_maze && appearance_chance(curse_appearance_id, level, local)) {
      append_value(item, curse_code);
    }
  }
  if ((item.record().flags69() & gets_value_one) != 0 &&
      std::none_of(std::begin(rollable), std::end(rollable), [&](int v) { return has_appended_value(item, v); })) {
    append_value(item, 1);
  }

  // Counted after the fallback to value 1, which therefore adds to the shift like a rolled value.
  const int a = appended_value_count(item);
  const double f = lerp_map(level, battle::bt_config_double(78, 1.0), battle::bt_config_double(80, 99.0),
                            battle::bt_config_double(79, 0.0), battle::bt_config_double(81, 0.0));
  const std::int32_t t = round_half_even_int(f * (n + a));
  // A positive shift raises the low end and a negative one lowers the high end: the range 0 to 3
  // becomes 2 to 3 for t = 2 and 0 to 1 for t = -2. When the ends meet or cross, lo is taken
  // without a draw.
  const std::int32_t lo = low + (t > 0 ? t : 0);
  const std::int32_t hi = high + (t < 0 ? t : 0);
  const std::int32_t v = lo < hi ? local.uniform_int(lo, hi) : lo;
  const int cap = refine_level_cap();
  // The drawn number includes the item's base value: 12 over a base of 8 gives refinement 4, which
  // the cap then limits both ways.
  const std::int32_t refinement = round_half_even_int(static_cast<double>(v) - base_value(item));
  item.set_refinement(std::clamp(refinement, -cap, cap));
  item.decide_identified(local);
}

}  // namespace sorvane::data
