// The enemies of a phase in the order they act, kept from one selection to the next within a turn.
// Most selections follow an action that changed nothing the selection reads of the enemies still
// waiting: their order then is the last order without those that acted since, so long as those led
// it. What every enemy of the side list showed the last full selection (its place, facing, kind,
// record and the AI record's turn flags) is kept; a list of the battle's changed units, opened at each
// selection, names the enemies whose facts may differ since, and only those are compared, with the
// few whose test for a candidate has effects of its own (no AI record yet, or a passive-28 counter
// that is not 0). Any difference, an actor that moved, another floor, lists taken again, an enemy
// marked acted that did not lead the order, or a waiting enemy whose engagement or distance to the
// party the last sort asked (those read more than the kept facts), and the candidates are chosen and
// sorted again in full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "battle/turn/turn_phases.h"

namespace sorvane::stratum {
class stratum_t;
}
namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::logic {
class ai_t;
}

namespace sorvane::battle::logic {

class enemy_selection_t {
 public:
  enemy_selection_t() = default;
  enemy_selection_t(const enemy_selection_t&) = delete;
  enemy_selection_t& operator=(const enemy_selection_t&) = delete;
  ~enemy_selection_t() { close_changes(); }

  // The candidates of the side list in the enemies' order. The list must be the one given before
  // while the generation is the same; `marked` holds the places in it of the entries marked acted
  // since the generation began, in order.
  std::span<enemy_facts_t> select(system_t& battle, unit::unit_t& actor, const std::vector<side_unit_t>& list,
                                  std::uint64_t generation, std::span<const std::size_t> marked, bool catch_up);
  // Whether the last selection kept the order of the one before.
  bool kept() const { return kept_; }

 private:
  // What a selection reads of a unit, beside whether it acted.
  struct seen_t {
    bool live = false;  // the weak link holds and the unit map has it
    bool chosen = false;
    const std::uint8_t* record = nullptr;
    std::uint32_t type = 0;
    int x = 0, z = 0, size = 0, dir = 0;
    const ai_t* ai = nullptr;
    bool ai_acted = false, ai_moved = false, skip_turn = false;
    std::int32_t passive28 = 0;
    bool operator==(const seen_t&) const = default;
    // Whether a candidate's test of the unit may change its records (it makes the AI record, or
    // checks a passive-28 counter that is not 0): such a unit is tested at every selection.
    bool watched() const { return live && (ai == nullptr || passive28 != 0); }
  };
  static seen_t seen_of(const side_unit_t& entry, bool chosen);
  std::span<enemy_facts_t> select_all(system_t& battle, unit::unit_t& actor, const std::vector<side_unit_t>& list,
                                      std::uint64_t generation, std::span<const std::size_t> marked, bool catch_up);
  bool keep(unit::unit_t& actor, const std::vector<side_unit_t>& list, std::uint64_t generation,
            std::span<const std::size_t> marked, bool catch_up);
  bool keep_entry(const side_unit_t& entry, const seen_t& before, bool catch_up) const;
  // The battle's list of changed units, opened afresh; closed.
  void open_changes(system_t& battle);
  void close_changes();

  std::vector<enemy_facts_t> facts_;  // the order of the last full selection
  std::size_t first_ = 0;             // where its candidates still waiting begin
  std::size_t asked_end_ = 0;         // past the last candidate whose engagement or party distance was asked
  std::vector<seen_t> seen_;          // by the list's entries
  std::vector<std::pair<const unit::unit_t*, std::size_t>> places_;  // the list's places by unit address
  std::vector<std::size_t> watched_;                                 // the places of the watched entries
  std::vector<std::size_t> visit_;                                   // a selection's places to compare
  std::size_t marked_ = 0;                                           // how many entries of `marked` were read
  std::uint64_t generation_ = 0;
  bool valid_ = false;
  bool kept_ = false;
  int actor_x_ = 0, actor_z_ = 0;
  const stratum::stratum_t* floor_ = nullptr;  // whose rooms the sort asked
  system_t* battle_ = nullptr;                 // whose list of changed units is open
  std::size_t changes_ = 0;
  std::uint64_t changes_serial_ = 0;
};

}  // namespace sorvane::battle::logic
