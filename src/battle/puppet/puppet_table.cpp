/*
 * Lookups that, unlike find_or_add(), leave both map levels unchanged.
 */
#include "battle/puppet/puppet_table.h"

namespace sorvane::puppet {

puppet_entry_t* puppet_table_t::find(int kind, const string_t& name) {
  // operator[] would add an empty kind here and show up in kinds().
  auto kind_it = kinds_.find(kind);
  if (kind_it == kinds_.end()) return nullptr;
  auto it = kind_it->second.find(name);
  return it == kind_it->second.end() ? nullptr : &it->second;
}

std::size_t puppet_table_t::entry_count() const {
  std::size_t n = 0;
  for (const auto& [kind, entries] : kinds_) n += entries.size();
  return n;
}

}  // namespace sorvane::puppet
