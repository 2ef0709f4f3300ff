#include "battle/system/unit_changes.h"

#include <unordered_set>

namespace sorvane::battle {

std::size_t unit_changes_t::open() {
  lists_.push_back({next_serial_++, changes_.size()});
  return lists_.size() - 1;
}

void unit_changes_t::close(std::size_t list) {
  if (list >= lists_.size()) return;
  lists_.resize(list);
  if (lists_.empty()) {
    changes_.clear();
    units_.clear();
  }
}

// A unit's first change since the innermost list opened is taken once; the outer lists find their own
// first change of it among theirs, the earliest.
void unit_changes_t::take(unit::unit_t& unit, const stratum::cell_rect_t& before, bool mapped) {
  if (lists_.empty()) return;
  const std::uint64_t serial = lists_.back().serial;
  if (unit.place_book.listed >= serial) return;
  unit.place_book.listed = serial;
  changes_.push_back({std::static_pointer_cast<unit::unit_t>(unit.weak_from_this().lock()), before, mapped});
  units_.push_back(&unit);
}

std::vector<unit_changes_t::change_t> unit_changes_t::changes(std::size_t list) const {
  std::vector<change_t> out;
  if (list >= lists_.size()) return out;
  std::unordered_set<const unit::unit_t*> seen;
  for (std::size_t i = lists_[list].first; i < changes_.size(); ++i)
    if (seen.insert(units_[i]).second) out.push_back(changes_[i]);
  return out;
}

std::span<const unit::unit_t* const> unit_changes_t::addresses(std::size_t list) const {
  if (list >= lists_.size()) return {};
  return std::span<const unit::unit_t* const>(units_).subspan(lists_[list].first);
}

}  // namespace sorvane::battle
