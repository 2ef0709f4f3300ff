/*
 * Picks enemy races by weight and decides whether more enemies may appear. A floor's positive race
 * columns become entries, prepare() orders them and sets the roll range, and each pick() then
 * advances the engine and walks the entries. The spawn test compares the living enemies with a cap
 * derived from the room count.
 */
#include "battle/system/race_distributer.h"

#include <algorithm>

#include "battle/system/system.h"
#include "battle/unit/unit.h"
#include "core/numbers.h"
#include "data/bt_config.h"
#include "data/record_tables.h"
#include "data/state/dungeon.h"
#include "stratum/implement.h"

namespace sorvane::battle {
namespace {

constexpr int race_columns = 16;
constexpr std::size_t race_column_offset = 100;

// Columns are consecutive four-byte floats, so column 3 is read at byte 112.
float race_column(const data::floor_record_t& record, int column) {
  return record.at<float>(race_column_offset + 4 * static_cast<std::size_t>(column));
}

}  // namespace

race_distributer_t::race_distributer_t(const seed_words_t& seeds)
    : engine(derive_rng(seeds, renemy_salt)), check_engine(derive_rng(seeds, renemy_salt)) {}

void race_distributer_t::set_total(double total) {
  if (total > 0.0) {
    low = 0.0;
    // Rolls stop one short of the total, and that missing unit comes off the last entry, which
    // prepare() has made the heaviest.
    high = total - 1.0;
    hit_chance = 0.1;
  } else {
    hit_chance = 0.0;
  }
}

void race_distributer_t::shuffle_entries() {
  Xorshift::xorshift_t<64> copy = engine;
  copy.shuffle(entries.begin(), entries.end());
}

// Scanning backwards with a strict comparison keeps the later of equal weights: 5, 2, 5, 1 becomes
// 1, 5, 2, 5.
void race_distributer_t::rotate_heaviest_last() {
  if (entries.size() < 2) return;
  std::size_t heaviest = entries.size() - 1;
  for (std::size_t i = entries.size() - 1; i-- > 0;)
    if (entries[i].weight > entries[heaviest].weight) heaviest = i;
  std::rotate(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(heaviest) + 1, entries.end());
}

void race_distributer_t::prepare() {
  if (entries.size() >= 3) shuffle_entries();
  if (entries.size() >= 2) rotate_heaviest_last();
  double total = 0.0;
  for (const race_entry_t& e : entries) total += e.weight;
  set_total(total);
}

std::int32_t race_distributer_t::value_at(double roll) const {
  for (const race_entry_t& e : entries) {
    if (roll < e.weight) return e.value;
    // With weights 2, 3 and 5, a roll of 4 passes the first entry, becomes 2 and lands on the
    // second.
    roll -= e.weight;
  }
  return 0;
}

std::int32_t race_distributer_t::pick() {
  const double u = engine.next_unit();
  return value_at(u * (high - low) + low);
}

void fill_race_entries(race_distributer_t& picker, const data::floor_record_t& floor) {
  if (!floor) return;
  const data::floor_record_t header = data::find_floor_record(race_header_id);
  if (!header || header.id() != race_header_id) return;
  for (int c = 0; c < race_columns; ++c) {
    const double weight = race_column(floor, c);
    if (weight > 0.0) picker.entries.push_back({weight, to_int32_or_min(race_column(header, c))});
  }
}

race_distributer_t& race_distributer(system_t& battle) {
  if (!battle.race_picker) battle.race_picker = std::make_shared<race_distributer_t>(battle.seeds);
  race_distributer_t& picker = *battle.race_picker;
  // A filled picker is not refilled here when the floor changes; its entries must be emptied
  // first.
  if (picker.entries.empty() && battle.floor && battle.floor->record) {
    fill_race_entries(picker, battle.floor->record);
    picker.prepare();
  }
  return picker;
}

int count_living_enemies(const std::map<std::int32_t, std::shared_ptr<unit::unit_t>>& units) {
  int count = 0;
  // Type 0x200 alone is not counted, although count_enemies includes it.
  for (const auto& [id, unit] : units) {
    // The record's own flag: a condition that makes an enemy count as flagged does not lift the cap.
    if (!unit || (unit->type & 0x500u) == 0 || unit->unit_t::record_flag_2()) continue;
    if (unit->hp() >= 1.0) ++count;
  }
  return count;
}

int enemy_spawn_cap(system_t& battle) {
  const stratum::implement_t* grid = battle.stratum ? battle.stratum->implementation() : nullptr;
  const unsigned rooms = grid ? static_cast<unsigned>(grid->room_count) : 0u;
  // Three rooms at a factor of 1.5 give 4.5, rounded to 4. Without a grid the cap is 0, so only
  // forced spawns pass.
  return round_half_even_int(bt_config_double(74, 1.0) * rooms);
}

bool may_spawn_enemy(system_t& battle, bool force) {
  return force || count_living_enemies(battle.units) < enemy_spawn_cap(battle);
}

bool dungeon_chance(double probability) {
  // Certain outcomes return before the stream is touched, so they do not shift later draws.
  if (probability >= 1.0) return true;
  if (probability <= 0.0) return false;
  return Xorshift::xorshift_t<32>::chance_in(data::dungeon().get_mutable().stream(1), probability);
}

}  // namespace sorvane::battle
