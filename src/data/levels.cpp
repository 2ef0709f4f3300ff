/*
 * Keeps a level, its experience and the best level reached consistent with each other, and finds
 * the skills a race's btMaster record grants. Experience becomes a level through level_of_exp,
 * then set_level caps it and clamp_exp pulls the experience into that level's range. The level
 * table must be in ascending order of experience, since it is searched by halving.
 */
#include "data/levels.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "data/bt_config.h"
#include "data/record_tables.h"

namespace sorvane::data {
namespace {

// The level an experience reaches: the rows whose total is not above it, minus one, at least 1.
int level_of_exp(int exp) {
  // With totals 0, 0, 100 and 300, an experience of 150 has three rows not above it and gives
  // level 2. An empty table gives level 1.
  record_table_t& table = record_table(table_id::level);
  std::size_t low = 0;
  std::size_t high = table.count();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (level_record_t(table.record(mid)).exp() <= exp)
      low = mid + 1;
    else
      high = mid;
  }
  return std::max(static_cast<int>(low) - 1, 1);
}

}  // namespace

void player_record_t::clamp_exp(int mode) {
  if (mode == 1) exp = 0;
  // The range is worked out wide: a table whose next total is the smallest int has no "one below".
  const std::int64_t low = level_exp(level);
  // The outer maximum keeps high from falling below low, which std::clamp requires. If a level
  // starts at 100 and the next at 300, 350 becomes 299.
  const std::int64_t high = std::max(level < INT_MAX ? std::int64_t{level_exp(level + 1)} - 1 : low, low);
  exp = static_cast<std::int32_t>(std::clamp<std::int64_t>(exp, low, high));
  best_level = std::max(best_level, level);
}

level_change_t player_record_t::set_level(int new_level, int limit, int mode) {
  const int old_level = level;
  // Saved first because clamp_exp raises best_level, after which a new best could no longer be
  // detected.
  const int old_best = best_level;
  if (new_level <= 0) {
    level = 1;
    exp = 0;
  } else {
    // A limit below 1 still yields level 1.
    const int capped = std::max(1, std::min(new_level, limit));
    if (capped != level) {
      level = capped;
      clamp_exp(mode);
    } else if (mode != 0) {
      clamp_exp(mode);
    }
  }
  if (old_best < level) {
    best_level = level;
    return {2, old_best, level};
  }
  // From level 5 with best 8, a move to 7 reports {1, 8, 8}, while a move to 9 reports {2, 8, 9}
  // above.
  if (old_level < level) return {1, old_best, best_level};
  if (old_level > level) return {-1, old_best, best_level};
  return {};
}

level_change_t player_record_t::set_exp(int new_exp, int limit) {
  // Stored before set_level, whose clamping works on the new value.
  exp = std::max(new_exp, 0);
  const int reached = level_of_exp(exp);
  const level_change_t change = set_level(reached, limit, 0);
  // At the cap already, set_level leaves the experience alone; keep it inside the capped level too.
  if (reached != level) clamp_exp(0);
  return change;
}

int level_limit(int unit_kind) {
  switch (unit_kind) {
    case 0:
      return battle::bt_config_int(5, 100);
    case 1:
      return battle::bt_config_int(7, 100);
    default:
      return 32767;
  }
}

std::vector<skill_ref_t> youriki_skills(std::int32_t race, int level, int rank) {
  std::vector<skill_ref_t> skills;
  if (race == 0) return skills;
  const master_record_t record = find_master_record(race);
  if (!record) return skills;
  for (int i = 0; i < master_record_t::entry_count; ++i) {
    const skill_entry_t e = record.entry(i);
    if (e.skill == 0) continue;
    const bool by_level = e.first <= level && level < e.last;
    // A first of 32767 marks an entry granted by rank, and its last is then the lowest rank that
    // qualifies.
    const bool by_rank = e.first == 32767 && rank >= e.last;
    if (by_level || by_rank) skills.push_back({record.data() + record.entry_offset(i), true});
  }
  return skills;
}

std::int32_t master_value(std::int32_t race, int key) {
  if (race == 0) return 0;
  const master_record_t record = find_master_record(race);
  if (!record || record.entry(0).skill == 0) return 0;
  for (int i = 0; i < master_record_t::entry_count; ++i) {
    const skill_entry_t e = record.entry(i);
    if (e.skill != 0 && e.first <= key && key < e.last) return e.skill;
  }
  return 0;
}

}  // namespace sorvane::data
