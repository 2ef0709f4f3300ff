#include "battle/system/random_spawn.h"

#include <algorithm>

#include "battle/logic/placement.h"
#include "battle/system/cell_choice.h"
#include "battle/system/race_distributer.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"
#include "data/record_tables.h"

namespace sorvane::battle {
namespace {

bool is_set(horizontal_t<int> cell) { return cell.x != unset_int && cell.y != unset_int; }

// Places an enemy of the race: near the point when it has one and a free cell is found there
// (facing the point), else on a cell of the batch's candidate list, which then loses that cell.
spawned_t<unit::unit_t> place_enemy(system_t& battle, std::int32_t race, int near_facing, enemy_request_t& request) {
  const data::unit_record_t record = data::find_unit_record(race);
  if (race == 0 || !record || record.id() != race) return {};
  // The special flag is drawn for each enemy as it is placed, so a spawn that finds no cell draws nothing.
  const auto spawn = [&](horizontal_t<int> cell, int facing) {
    unit_request_t made = request.unit;
    made.special = request.special_quota ? take_special(*request.special_quota, record)
                                         : request.special_rate > 0.0 && special_chance(request.special_rate);
    return spawn_unit(battle, record, cell, facing, made);
  };
  const bool has_point = is_set(request.point);
  if (has_point) {
    const logic::free_cell_t found =
        logic::free_cell_near(request.point, near_facing, record_placement(battle, record, false), false, nullptr);
    if (found.found) {
      const horizontal_t<float> to_point{static_cast<float>(request.point.x - found.cell.x),
                                         static_cast<float>(request.point.y - found.cell.y)};
      return spawn(found.cell, stratum::dir_from_vector(to_point));
    }
  }
  std::unique_ptr<std::vector<stratum::grid_no>> local;
  std::unique_ptr<std::vector<stratum::grid_no>>& list = request.candidates ? *request.candidates : local;
  if (!list) {
    list = std::make_unique<std::vector<stratum::grid_no>>(
        has_point ? candidate_cells(battle, 0, false, false, false, nullptr)
                  : candidate_cells(battle, 6, false, false, true, nullptr));
  }
  horizontal_t<int> cell{unset_int, unset_int};
  int facing = 4;
  if (!choose_cell(battle, record, cell, facing, *list, request.balance)) return {};
  spawned_t<unit::unit_t> made = spawn(cell, facing);
  const stratum::grid_no n = stratum::to_grid_no(cell);
  const auto last = std::find(list->rbegin(), list->rend(), n);
  if (last != list->rend()) list->erase(std::next(last).base());
  return made;
}

}  // namespace

bool take_special(special_quota_t& quota, const data::unit_record_t& /*record*/) {
  if (quota.quota >= 1) {
    --quota.quota;
    return true;
  }
  // With the extra flag only a record of the marked-race set could be special, and the set is empty.
  return false;
}

std::shared_ptr<unit::unit_t> spawn_random_enemy(system_t& battle, enemy_request_t& request) {
  race_distributer_t& picker = race_distributer(battle);
  spawn_decision_t none;
  spawn_decision_t& decision = request.decision ? *request.decision : none;
  if (decision.state == 0) decision.state = may_spawn_enemy(battle, decision.force) ? 1 : -1;
  if (decision.state != 1) return nullptr;
  return place_enemy(battle, picker.pick(), request.facing, request).object;
}

spawned_t<unit::unit_t> spawn_initial_enemy(system_t& battle, enemy_request_t& request) {
  race_distributer_t& picker = race_distributer(battle);
  return place_enemy(battle, picker.pick(), 4, request);
}

std::vector<std::shared_ptr<unit::unit_t>> spawn_random_enemies(system_t& battle, horizontal_t<int> centre, int facing,
                                                                int count, bool force, double special_rate) {
  std::vector<std::shared_ptr<unit::unit_t>> out;
  spawn_decision_t decision{0, force};
  std::unique_ptr<std::vector<stratum::grid_no>> candidates;
  for (int i = 0; i < count; ++i) {
    enemy_request_t request;
    request.point = centre;
    request.facing = facing;
    request.decision = &decision;
    request.special_rate = special_rate;
    request.candidates = &candidates;
    request.balance = 0.75;
    request.unit.no_actor = true;  // the caller's orders make the actors
    if (std::shared_ptr<unit::unit_t> made = spawn_random_enemy(battle, request)) out.push_back(std::move(made));
  }
  return out;
}

}  // namespace sorvane::battle
