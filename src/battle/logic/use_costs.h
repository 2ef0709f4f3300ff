// The costs and the using up of an action use, taken after its effects: whether a use pays at all,
// the player's MP, TP and DP, a valet's TP with its cautions, and the belonging that a player's use
// consumes.
#pragma once

#include <cstdint>
#include <optional>

#include "data/state/containers.h"

namespace sorvane::battle::logic {

// Whether the use pays and uses up: the outcome is 2 or more or the effective record's flags82 bit 6
// is clear, and the option flags do not have both bits 0 and 2.
bool use_pays(std::int32_t outcome, std::uint8_t effective_flags82, std::uint32_t option_flags);

// The caution kind of a TP change: 34 when it fell below 1 from above 0; 33 when it fell from above
// 10 to 10 or less, or from above 20 to 20 or less; else 0.
int tp_caution_kind(std::int32_t previous, std::int32_t now);

// A gauge before and after a payment.
struct gauge_change_t {
  std::int32_t before = 0;
  std::int32_t after = 0;
};

// The player's payment of a use's costs.
struct player_costs_t {
  std::optional<gauge_change_t> mp;
  std::optional<gauge_change_t> tp;
  std::optional<gauge_change_t> dp;
  int tp_caution = 0;

  bool any() const { return mp || tp || dp; }
};
// The cost byte (127: all current MP), the signed TP cost and the DP cost; mp_waived: bit 1 of the
// difficulty record's byte 116; keeps_tp: the player has passive 68; dp_cap: the DP cap of the
// party. TP may go below 0, DP stays within [0, cap].
player_costs_t pay_player_costs(std::uint8_t cost, std::int8_t tp_cost, std::int16_t dp_cost, bool mp_waived,
                                bool keeps_tp, std::int32_t dp_cap);
// A valet's TP payment; none when tp_cost is not above 0 or the player keeps TP.
std::optional<gauge_change_t> pay_valet_tp(std::int8_t tp_cost, bool keeps_tp);

// The entry of the belongings that a use consumes: the one at the index when the index lies inside
// the list and its id matches (the list may have changed during the use), else the first entry with
// the id; none when no entry has it.
std::optional<std::size_t> used_entry(const data::item_list_t& list, std::int32_t index, std::int32_t id);
// Takes one piece of the entry, or removes it at its last piece (a worn piece loses its wearer first).
void use_up_entry(data::item_list_t& list, std::size_t position);

}  // namespace sorvane::battle::logic
