// The effects that put objects on the floor: enemies laying traps in rings around themselves or
// scattered over the rooms of the floor (from the action's own record or from the deliverable lists
// of its btParam entry), and a zone laid on the acting unit's own cells. The trap layers work only
// for computer-driven units; each use that places objects keeps them hidden behind one handle that
// the presentation lets go at its timing kind.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/actions/effect_action.h"
#include "battle/logic/weighted_draws.h"
#include "core/random/xorshift.h"
#include "data/records.h"

namespace sorvane::battle::logic {

// The base of the room-wide trap layers: the collection of the free room cells and the placement of
// one trap on the last of them.
class add_trap_b_t : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;

  struct room_cells_t {
    std::vector<std::int32_t> cells;  // grid numbers, shuffled
    std::int32_t count = 0;           // floor cells of all rooms
  };
  // The floor cells of every room; the list leaves out the player's cell and cells with an object,
  // and comes shuffled with the generator.
  room_cells_t collect_room_cells(Xorshift::xorshift_t<64>& generator);
  // Puts the trap on the last cell of the list (ignited when asked) and takes that cell off it.
  void place_one(std::vector<std::int32_t>& cells, const data::unit_record_t& trap, const std::shared_ptr<void>& handle,
                 bool ignite);
};

// Type 59. Lays traps in up to four rings around the user.
class add_trap_t final : public action_t, public has_global_before_compute_t {
 public:
  using action_t::action_t;
  bool global_before_compute(target_list& targets) override;
};

// Type 63. Scatters traps over the rooms, some of them ignited.
class add_trap_fr_t final : public add_trap_b_t {
 public:
  using add_trap_b_t::add_trap_b_t;
  bool global_before_compute(target_list& targets) override;
};

// Type 66. Scatters traps of the deliverable lists over a share of the room cells.
class add_trap_ex_t final : public add_trap_b_t {
 public:
  using add_trap_b_t::add_trap_b_t;
  bool global_before_compute(target_list& targets) override;
};

// Type 35. Lays a zone on the user's cells.
class add_zone_t final : public action_t, public has_is_hit_t {
 public:
  using action_t::action_t;
  bool compute(act::subject_t& subject, target_t& target) override;
  bool is_hit(target_t& target) override;
};

// The trap kinds of btConfig from index 180 on: {weight, btUnit record}.
weighted_list_t<data::unit_record_t> config_trap_kinds();

}  // namespace sorvane::battle::logic
