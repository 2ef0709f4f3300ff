// The battle's weighted picker of enemy races: entries {weight, race} filled from the current
// floor's race columns, shuffled and with the heaviest moved last, and drawn over [0, total - 1].
// Also the questions a random spawn batch asks before it places anything: how many enemies still
// stand, whether the floor takes another, and whether a spawned enemy is special.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "battle/system/seeds.h"
#include "core/random/xorshift.h"
#include "data/records.h"

namespace sorvane::battle {

class system_t;
namespace unit {
class unit_t;
}

struct race_entry_t {
  double weight = 0.0;
  std::int32_t value = 0;
};

class race_distributer_t {
 public:
  // Both generators from the seed words with salt 1 and no skip, so they start equal.
  explicit race_distributer_t(const seed_words_t& seeds);
  virtual ~race_distributer_t() = default;

  // A positive total sets the range to [0, total - 1] and the hit chance to 0.1; otherwise the range
  // stays and the hit chance is 0.
  virtual void set_total(double total);
  // Permutes the entries with a copy of the engine (the engine itself does not move).
  void shuffle_entries();
  // Rotates the entries so that the heaviest (the one nearest the end among equals) comes last.
  void rotate_heaviest_last();
  // Shuffle (3 entries or more), rotation (2 or more), then the total of the weights.
  void prepare();
  // One weighted draw from the engine; 0 when the roll passes every entry.
  std::int32_t pick();
  // The value a roll lands on walking the entries, 0 past the last.
  std::int32_t value_at(double roll) const;

  Xorshift::xorshift_t<64> engine;
  double low = 0.0;
  double high = 1.0;
  std::vector<race_entry_t> entries;
  Xorshift::xorshift_t<64> check_engine;
  double hit_chance = 0.5;
};

// The id of the floor table's column header record; its race columns name the races.
inline constexpr std::int32_t race_header_id = static_cast<std::int32_t>(0x80000000u);

// Appends {weight, race} for every column of the floor whose weight is above 0, the race read from
// the header's column (a float, truncated). Nothing without a header or a floor record.
void fill_race_entries(race_distributer_t& picker, const data::floor_record_t& floor);

// The battle's picker, made on first use and filled from the current floor while it is empty.
race_distributer_t& race_distributer(system_t& battle);

// Living enemy-side units (type bit 0x100 or 0x400, HP of at least 1) whose record lacks flag 2
// (the record's bit alone, whatever the unit's conditions).
int count_living_enemies(const std::map<std::int32_t, std::shared_ptr<unit::unit_t>>& units);
// How many living enemies the floor holds before random spawns stop: btConfig 74 (default 1.0) times
// the floor's room count, rounded half to even.
int enemy_spawn_cap(system_t& battle);
// A batch's spawn decision: forced, or fewer living enemies than the cap.
bool may_spawn_enemy(system_t& battle, bool force);

// A chance test on the dungeon record's random word (stepped and marked changed only for a
// probability strictly between 0 and 1).
bool dungeon_chance(double probability);
// Whether a spawned enemy is special at the batch's rate.
inline bool special_chance(double rate) { return dungeon_chance(rate); }

}  // namespace sorvane::battle
