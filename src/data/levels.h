// Levels and experience: the level record of the player, valets and enemies, its two setters with
// their clamping and change report, the level caps by unit kind, and the skills btMaster grants a
// race by level and rank.
#pragma once

#include <cstdint>
#include <vector>

#include "data/records.h"

namespace sorvane::data {

// What a setter changed: kind 2 a new best level, 1 the level rose, -1 it fell, 0 unchanged
// (then all three are 0).
struct level_change_t {
  int kind = 0;
  int previous_best = 0;
  int current_best = 0;
  friend bool operator==(const level_change_t&, const level_change_t&) = default;
};

struct player_record_t {
  std::int32_t level = 1;
  std::int32_t best_level = 1;
  std::int32_t exp = 0;

  // Sets the level (limited to [1, limit]; 0 or less gives level 1 with no experience) and brings
  // the experience into the level's range (mode 1 starts it at the level's low end).
  level_change_t set_level(int level, int limit, int mode);
  // Sets the experience and the level it reaches, capped by the limit.
  level_change_t set_exp(int exp, int limit);
  void clamp_exp(int mode);
};

// Kind 2 (enemies): 32767; kind 1 (valets): btConfig 7; kind 0 (player): btConfig 5 (default 100).
int level_limit(int unit_kind);

// The race's entries granted at the level (first ≤ level < last) or at the rank (first 32767,
// rank ≥ last).
std::vector<skill_ref_t> youriki_skills(std::int32_t race, int level, int rank);
// The skill of the first non-empty btMaster entry of the race with first <= key < last; 0 for race
// 0, a race without a record (or whose first entry is empty), or when none matches.
std::int32_t master_value(std::int32_t race, int key);
inline std::vector<skill_ref_t> youriki_skills_at(std::int32_t race, int level) {
  return youriki_skills(race, level, 0);
}

}  // namespace sorvane::data
