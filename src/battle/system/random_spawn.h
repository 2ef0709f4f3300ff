// Enemies of no fixed race: one drawn from the floor's race weights for a periodic or summoned spawn
// (behind the batch's spawn decision), one for the floor's initial set-up, and the batch that spawns
// several with one decision, one shared candidate list and one special rate.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/system/unit_spawn.h"
#include "stratum/grid.h"

namespace sorvane::battle {

// A random spawn batch's decision: 0 undecided, 1 yes, -1 no; forced skips the cap test.
struct spawn_decision_t {
  int state = 0;
  bool force = false;
};

// The initial set-up's special quota: while it lasts, each enemy placed takes one and is special.
// The extra flag would make a special of a marked race; the game data marks none.
struct special_quota_t {
  std::int32_t quota = 0;
  bool extra = false;
};
// The special flag of a record about to be placed under the quota.
bool take_special(special_quota_t& quota, const data::unit_record_t& record);

struct enemy_request_t {
  // Near this point when both coordinates are set.
  horizontal_t<int> point{unset_int, unset_int};
  int facing = 4;
  spawn_decision_t* decision = nullptr;  // random spawns only
  double special_rate = 0.0;
  // The batch's candidate cells, made on first need.
  std::unique_ptr<std::vector<stratum::grid_no>>* candidates = nullptr;
  double balance = 0.75;
  // When set, the set-up's quota decides the special flag of each record about to be placed
  // (special_rate unused).
  special_quota_t* special_quota = nullptr;
  // What spawn_unit receives besides the record, cell, facing and special flag.
  unit_request_t unit;
};

// One enemy of a drawn race near the point, else on a candidate cell, which the batch then stops
// offering. Empty when the decision is no, no race or record, or no cell.
std::shared_ptr<unit::unit_t> spawn_random_enemy(system_t& battle, enemy_request_t& request);
// The same without a spawn decision, searching near the point with facing 4; with the first node of
// the new actor's orders, for the set-up to chain behind.
spawned_t<unit::unit_t> spawn_initial_enemy(system_t& battle, enemy_request_t& request);

// Up to count enemies under one decision (forced or below the floor's cap), in creation order,
// without their actors: the caller's orders make them appear.
std::vector<std::shared_ptr<unit::unit_t>> spawn_random_enemies(system_t& battle, horizontal_t<int> centre, int facing,
                                                                int count, bool force, double special_rate);

}  // namespace sorvane::battle
