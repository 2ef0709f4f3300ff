// The party walk of the battle object, re-entrant through its depth counter.
#include "battle/system/system.h"
#include "battle/unit/unit.h"

namespace sorvane::battle {

bool system_t::walk_party(const std::function<bool(unit::unit_t&)>& visitor) {
  struct depth_guard_t {
    std::int32_t& depth;
    ~depth_guard_t() { --depth; }
  };
  const bool outermost = party_depth == 0;
  ++party_depth;
  const depth_guard_t guard{party_depth};
  for (auto it = party.begin(); it != party.end();) {
    std::shared_ptr<unit::unit_t> valet = it->second.lock();
    if (!valet) {
      it = outermost ? party.erase(it) : std::next(it);
      continue;
    }
    if (visitor(*valet)) return true;
    ++it;
  }
  return false;
}

}  // namespace sorvane::battle
