#include "battle/turn/enemy_selection.h"

#include "battle/logic/records.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {

enemy_selection_t::seen_t enemy_selection_t::seen_of(const side_unit_t& entry, bool chosen) {
  seen_t seen;
  seen.chosen = chosen;
  if (!listed_unit_live(entry)) return seen;
  const unit::unit_t& unit = *entry.unit;
  seen.live = true;
  seen.record = unit.record().data();
  seen.type = unit.type;
  seen.x = unit.x;
  seen.z = unit.z;
  seen.size = unit.size;
  seen.dir = unit.dir;
  if (const ai_t* ai = unit.ai_record.get()) {
    seen.ai = ai;
    seen.ai_acted = ai->acted;
    seen.ai_moved = ai->moved;
    seen.skip_turn = ai->skip_turn;
    seen.passive28 = ai->passive28_count;
  }
  return seen;
}

std::span<enemy_facts_t> enemy_selection_t::select(system_t& battle, unit::unit_t& actor,
                                                   const std::vector<side_unit_t>& list, std::uint64_t generation,
                                                   bool catch_up) {
  kept_ = battle.stratum.get() == floor_ && keep(actor, list, generation, catch_up);
  if (!kept_) return select_all(battle, actor, list, generation, catch_up);
  return std::span<enemy_facts_t>(facts_).subspan(first_);
}

// Every entry is tested as a full selection would test it, in the same order and with the same
// effects on the units' records; the candidates' facts are taken and sorted.
std::span<enemy_facts_t> enemy_selection_t::select_all(system_t& battle, unit::unit_t& actor,
                                                       const std::vector<side_unit_t>& list, std::uint64_t generation,
                                                       bool catch_up) {
  facts_.clear();
  facts_.reserve(list.size());
  seen_.resize(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const side_unit_t& entry = list[i];
    const bool chosen = is_listed_candidate(entry, catch_up);
    seen_[i] = seen_of(entry, chosen);
    if (chosen) facts_.emplace_back(entry, true, actor);
  }
  if (facts_.size() >= 2) sort_enemy_candidates(facts_, battle, actor);
  first_ = 0;
  generation_ = generation;
  actor_x_ = actor.x;
  actor_z_ = actor.z;
  floor_ = battle.stratum.get();
  valid_ = true;
  return facts_;
}

// The last order holds when the full selection would choose the same enemies, less some that acted
// and led that order, and would see the same facts of them: the candidates' sort then makes the
// comparisons it made before among them, less those with the ones gone, and so gives the same order.
// The tests that a full selection makes with effects on a unit's record (a passive-28 counter that is
// not 0) are made here too, in the same order.
bool enemy_selection_t::keep(unit::unit_t& actor, const std::vector<side_unit_t>& list, std::uint64_t generation,
                             bool catch_up) {
  if (!valid_ || generation != generation_ || seen_.size() != list.size() || actor.x != actor_x_ || actor.z != actor_z_)
    return false;
  const seen_t* seen = seen_.data();
  for (const side_unit_t& entry : list) {
    const seen_t& before = *seen++;
    const unit::unit_t* unit = entry.unit;
    if (entry.weak.expired() || unit->place_book.map_entries == 0) {
      // Gone: no candidate, which matters only to a waiting one of the order.
      if (before.chosen && !entry.acted) return false;
      continue;
    }
    const ai_t* ai = unit->ai_record.get();
    if (entry.acted) {
      if (ai == nullptr || ai->passive28_count != 0) is_listed_candidate(entry, catch_up);
      continue;
    }
    if (ai != nullptr && ai->passive28_count != 0 && is_listed_candidate(entry, catch_up) != before.chosen)
      return false;
    if (seen_of(entry, before.chosen) != before) return false;
  }
  std::size_t first = first_;
  while (first < facts_.size() && facts_[first].entry->acted) ++first;
  for (std::size_t i = first; i < facts_.size(); ++i) {
    const enemy_facts_t& facts = facts_[i];
    if (facts.entry->acted || facts.engaged || facts.nearest_party) return false;
  }
  first_ = first;
  return true;
}

}  // namespace sorvane::battle::logic
