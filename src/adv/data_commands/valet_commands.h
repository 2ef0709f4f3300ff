// The script commands of the valets and the party, youkon and youriki. Id 0 and unknown valets get
// the neutral answer; the setters answer with the change they made or the level-change code.
#pragma once

#include <cstdint>

namespace sorvane::data::lua {

bool is_valet_alive(std::int32_t id);
std::int32_t get_valet_level(std::int32_t id);
std::int32_t get_valet_min_level(std::int32_t race);
std::int32_t get_valet_max_level(std::int32_t id);
std::int32_t get_valet_exp(std::int32_t id);
std::int32_t get_tender_exp(std::int32_t id);
std::int32_t get_valet_count();
// While a battle runs: false, nothing changes. A valet of the map joins or leaves the active set
// (true); any other id leaves it (false).
bool set_valet_active_command(std::int32_t id, bool active);
int set_valet_level_command(std::int32_t id, std::int32_t level);
int set_valet_exp_command(std::int32_t id, std::int32_t exp);
int add_valet_exp_command(std::int32_t id, std::int32_t amount);
int build_up_valet_command(std::int32_t id, std::int32_t step);
// The id when the valet is (now) in the map; 0 for id 0 or an id without a btUnit record.
std::int32_t add_valet_command(std::int32_t id);
bool party_in_valet_command(std::int32_t id);
bool party_has_free_space();

std::int32_t get_youkon();
std::int32_t get_youkon_limit();
int add_youkon(std::int32_t delta);
// Youkon values 0 to 3 of a valet; the reads also take 4, the sum of values 1 to 3.
int set_valet_youkon_command(std::int32_t id, std::int32_t index, std::int32_t value);
int add_valet_youkon(std::int32_t id, std::int32_t index, std::int32_t delta);
int compute_set_youkon_cost(std::int32_t id, std::int32_t index, std::int32_t value);
int compute_add_youkon_cost(std::int32_t id, std::int32_t index, std::int32_t delta);

}  // namespace sorvane::data::lua
