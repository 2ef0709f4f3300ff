// The party walking as a chain: who walks ahead of and behind a member, and the contiguous run of
// living members around it.
#pragma once

#include <memory>
#include <vector>

namespace sorvane::battle {
class system_t;
}

namespace sorvane::battle::unit {

class unit_t;

struct chain_t {
  std::vector<std::shared_ptr<unit_t>> units;
  int index = -1;
};

class has_unit_chain_t {
 public:
  virtual ~has_unit_chain_t() = default;
  virtual std::shared_ptr<unit_t> chain_ahead() = 0;
  virtual std::shared_ptr<unit_t> chain_behind(bool alive_only) = 0;
  virtual chain_t chain_list() = 0;

  // The member walking ahead (for a valet: the living member before it, else the player with HP of
  // at least 1).
  std::shared_ptr<unit_t> chain_ahead_of() { return chain_ahead(); }
};

}  // namespace sorvane::battle::unit

namespace sorvane::battle {

// The living party (the player first, then the party order) cut down to the run of members around
// the requester in which each stands within one cell of the next.
unit::chain_t party_units(system_t& battle, const unit::unit_t& requester);

}  // namespace sorvane::battle
