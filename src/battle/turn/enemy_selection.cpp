#include "battle/turn/enemy_selection.h"

#include <algorithm>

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
                                                   std::span<const std::size_t> marked, bool catch_up) {
  kept_ = &battle == battle_ && battle.stratum.get() == floor_ && keep(actor, list, generation, marked, catch_up);
  if (!kept_) return select_all(battle, actor, list, generation, marked, catch_up);
  open_changes(battle);
  return std::span<enemy_facts_t>(facts_).subspan(first_);
}

// Every entry is tested as a full selection would test it, in the same order and with the same
// effects on the units' records; the candidates' facts are taken and sorted. The list of changed
// units opens after the tests, whose own changes are in what was seen.
std::span<enemy_facts_t> enemy_selection_t::select_all(system_t& battle, unit::unit_t& actor,
                                                       const std::vector<side_unit_t>& list, std::uint64_t generation,
                                                       std::span<const std::size_t> marked, bool catch_up) {
  facts_.clear();
  facts_.reserve(list.size());
  seen_.resize(list.size());
  places_.clear();
  watched_.clear();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const side_unit_t& entry = list[i];
    const bool chosen = is_listed_candidate(entry, catch_up);
    seen_[i] = seen_of(entry, chosen);
    if (chosen) facts_.emplace_back(entry, true, actor);
    places_.emplace_back(entry.unit, i);
    if (seen_[i].watched()) watched_.push_back(i);
  }
  std::sort(places_.begin(), places_.end());
  if (facts_.size() >= 2) sort_enemy_candidates(facts_, battle, actor);
  asked_end_ = 0;
  for (std::size_t i = 0; i < facts_.size(); ++i)
    if (facts_[i].engaged || facts_[i].nearest_party) asked_end_ = i + 1;
  first_ = 0;
  marked_ = marked.size();
  generation_ = generation;
  actor_x_ = actor.x;
  actor_z_ = actor.z;
  floor_ = battle.stratum.get();
  valid_ = true;
  open_changes(battle);
  return facts_;
}

// The last order holds when the full selection would choose the same enemies, less some that acted
// and led that order, and would see the same facts of them: the candidates' sort then makes the
// comparisons it made before among them, less those with the ones gone, and so gives the same order.
// An entry is compared when the list of changed units has its unit or its test has effects (which are
// made as a full selection makes them, in the list's order); any other entry shows what it showed.
bool enemy_selection_t::keep(unit::unit_t& actor, const std::vector<side_unit_t>& list, std::uint64_t generation,
                             std::span<const std::size_t> marked, bool catch_up) {
  if (!valid_ || generation != generation_ || seen_.size() != list.size() || actor.x != actor_x_ ||
      actor.z != actor_z_ || marked.size() < marked_ || battle_->units.changes().serial(changes_) != changes_serial_)
    return false;
  visit_.assign(watched_.begin(), watched_.end());
  for (const unit::unit_t* unit : battle_->units.changes().addresses(changes_)) {
    auto it = std::lower_bound(places_.begin(), places_.end(), std::make_pair(unit, std::size_t{0}));
    for (; it != places_.end() && it->first == unit; ++it) visit_.push_back(it->second);
  }
  std::sort(visit_.begin(), visit_.end());
  visit_.erase(std::unique(visit_.begin(), visit_.end()), visit_.end());
  for (const std::size_t i : visit_)
    if (!keep_entry(list[i], seen_[i], catch_up)) return false;

  // The entries marked acted since: those that were candidates must lead the waiting order.
  std::size_t led = 0;
  for (std::size_t m = marked_; m < marked.size(); ++m)
    if (marked[m] < seen_.size() && seen_[marked[m]].chosen) ++led;
  std::size_t first = first_;
  while (first < facts_.size() && facts_[first].entry->acted) ++first;
  if (first - first_ != led || first < asked_end_) return false;

  first_ = first;
  marked_ = marked.size();
  std::erase_if(watched_, [this](std::size_t i) { return std::binary_search(visit_.begin(), visit_.end(), i); });
  for (const std::size_t i : visit_)
    if (seen_of(list[i], false).watched()) watched_.push_back(i);
  std::sort(watched_.begin(), watched_.end());
  return true;
}

// One entry as the full selection would see it: false when that would differ from what was kept.
bool enemy_selection_t::keep_entry(const side_unit_t& entry, const seen_t& before, bool catch_up) const {
  const unit::unit_t* unit = entry.unit;
  if (entry.weak.expired() || unit->place_book.map_entries == 0) {
    // Gone: no candidate, which matters only to a waiting one of the order.
    return !(before.chosen && !entry.acted);
  }
  const ai_t* ai = unit->ai_record.get();
  if (entry.acted) {
    if (ai == nullptr || ai->passive28_count != 0) is_listed_candidate(entry, catch_up);
    return true;
  }
  if (ai != nullptr && ai->passive28_count != 0 && is_listed_candidate(entry, catch_up) != before.chosen) return false;
  return seen_of(entry, before.chosen) == before;
}

void enemy_selection_t::open_changes(system_t& battle) {
  close_changes();
  battle_ = &battle;
  changes_ = battle.units.changes().open();
  changes_serial_ = battle.units.changes().serial(changes_);
}

void enemy_selection_t::close_changes() {
  if (battle_ != nullptr && battle_->units.changes().serial(changes_) == changes_serial_)
    battle_->units.changes().close(changes_);
}

}  // namespace sorvane::battle::logic
