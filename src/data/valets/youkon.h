// Youkon and youriki: the player's youkon pool and what each valet has invested (indexes 1 to 3
// share one capacity), the per-valet youriki values and the ranks they buy with money, which grant
// the skills of the valet kind's btMaster record and may raise its level cap.
#pragma once

#include <cstdint>

namespace sorvane::data {

// Youkon.
int set_youkon(int value);
int valet_youkon(std::int32_t id, int index);
int get_valet_youkon_limit(std::int32_t id, int index);
int set_valet_youkon(std::int32_t id, int index, int value);
// Moves the valet's value at the index by the amount within 0 and its limit, charging nothing;
// the change made.
int youkon_raise_cost(std::int32_t id, int index, int amount);
int youkon_cost(std::int32_t id, int index, int target);
// Empties the valet's kinds 1 to 3 and adds their sum to the pool (within its cap); false when they
// held nothing.
bool youkon_refund(std::int32_t id);

// Youriki.
int youriki_limit();
int set_youriki_value(int value, std::int32_t id, int current);
int set_valet_youriki(std::int32_t id, int value);
int add_valet_youriki(std::int32_t id, int amount);
int valet_youriki(std::int32_t id);
bool valet_at_base_cap(std::int32_t id);
bool check_youriki();
int youriki_rank_limit(std::int32_t id);
int set_youriki_rank_value(int rank, std::int32_t id, int current);
int set_valet_youriki_rank(std::int32_t id, int rank);
int add_valet_youriki_rank(std::int32_t id, int delta);
int valet_youriki_rank(std::int32_t id);
std::int32_t get_valet_youriki_rank_skill(std::int32_t kind, int rank);
bool youriki_rank_allowed(std::int32_t kind, int level, int rank);

struct rank_info_t {
  int code = 0;  // 0 nothing to do or not affordable, 1 reachable, -1 the target was clamped
  std::int64_t cost = 0;
  int required = 0;
  int target = 0;
};
rank_info_t youriki_rank_info(int current, int target, std::int32_t id);
rank_info_t try_set_youriki_rank(std::int32_t id, int rank);
rank_info_t try_add_youriki_rank(std::int32_t id, int delta);
// Both flags true when the rank was raised and paid for.
struct rank_raise_t {
  bool raised = false;
  bool paid = false;
};
rank_raise_t raise_youriki_rank(std::int32_t id, int delta);

}  // namespace sorvane::data
