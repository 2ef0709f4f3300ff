// Valets and the party: adding and erasing valets, party membership and order, the valet state,
// level caps, levels and experience, the build-up (levels bought with money) and valet HP. Id 0 and
// unknown ids always get a neutral answer.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "data/levels.h"
#include "data/records.h"
#include "data/state/containers.h"

namespace sorvane::data {

inline constexpr std::int32_t cap_raising_skill = 0x1008e004;

const valet_entry_t* find_valet(std::int32_t id);
// {the valet or null, whether it was added now}.
std::pair<valet_entry_t*, bool> add_valet(std::int32_t id);
// add_valet, and the id leaves the capture counts whenever a valet resulted.
std::pair<valet_entry_t*, bool> admit_valet(std::int32_t id);
// Clears every trace of the valet: current-valet slot, active set, party, status entry, valet map.
bool erase_valet(std::int32_t id);
bool is_valet_exist(std::int32_t id);
// 3 alive (with check alive), 2 in the party, 1 owned, 0 otherwise.
int valet_state(std::int32_t id, bool check_alive);
int valet_state_active(std::int32_t id);
bool is_valet_active(std::int32_t id);
void set_valet_active(std::int32_t id, bool active);
// The valet's four youkon values, or four zeros.
const std::array<std::int32_t, 4>& valet_record(std::int32_t id);

// Party positions are 0-based; at most three members.
inline constexpr std::size_t party_capacity = 3;
std::size_t party_size();
bool is_in_party(std::int32_t id);
std::size_t party_index_of(std::int32_t id);  // npos-like: SIZE_MAX when absent
std::int32_t party_member_at(std::size_t position);
// {position, added}; {SIZE_MAX, false} for a full party or id 0.
std::pair<std::size_t, bool> party_in_valet(std::int32_t id);
bool party_out_valet(std::int32_t id);
bool party_remove_at(std::size_t position);
bool party_set_at(std::size_t position, std::int32_t id);
bool party_swap_at(std::size_t a, std::size_t b);
bool swap_valet(std::int32_t a, std::int32_t b);

// Levels.
// The race's raised cap when the unit's skill list holds the cap-raising skill (an entry whose flag
// is set), else its base cap; without a record the configuration's default cap.
int race_level_cap(const unit_record_t& unit, bool holds_cap_raising_skill);
int race_level_cap_by_id(std::int32_t id, int level, int rank);
int valet_max_level(const unit_record_t& unit);
int valet_level_limit(const valet_entry_t& valet);
level_change_t set_valet_level(std::int32_t id, int level);
level_change_t set_valet_exp(std::int32_t id, int exp);
level_change_t add_valet_exp(std::int32_t id, int amount);
void valet_sync_level(std::int32_t id);
int valet_remaining_exp(std::int32_t id);
int level_span_exp(int level);

// Build-up: out[k] is the price of k steps from the current level.
void build_up_costs(std::vector<std::int64_t>& out, int limit, bool within_money, int current);
void build_up_cost(std::vector<std::int64_t>& out, std::int32_t id, bool within_money);
struct build_up_result_t {
  level_change_t change;
  bool done = false;
};
build_up_result_t build_up_valet(std::int32_t id, int steps);

// HP.
double valet_stat_at_level(std::int32_t kind, int level);
double valet_max_hp(std::int32_t id);

}  // namespace sorvane::data
