// The valet's turn: it walks in the party chain behind the player, catches up along its leader's
// trail, takes up the party's orders through a successful action, moves beside its leader to cells
// from which it can strike, keeps as far from enemies as the cells next to its leader allow when it
// must keep safe, and fights with the action chooser. The party order lives in the dungeon run's
// second record; the valet's AI record remembers the serials it has taken up.
#pragma once

#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/ai/ai_turn.h"
#include "battle/ai/warpable.h"
#include "battle/logic/reach.h"

namespace sorvane::battle::logic {

class ai_t;

// A candidate of step_to_safest: the direction (-1 stays), its score and the point it leads to.
struct safe_candidate_t {
  int direction = -1;
  float score = FLT_MAX;
  float x = 0.0f;
  float y = 0.0f;
};

// Where an order puts a unit: a cell and a facing (the value of the order).
struct order_position_t {
  stratum::grid_no cell = -1;
  std::int32_t value = 0;
};

// The unit's own order position: its entry in the run's map by record id, else its cell and facing.
order_position_t order_position_of(const unit::unit_t& unit);
// The party's order position: the run's order cell and value.
order_position_t party_order_position();

// Whether the floor is of kind 3 (the third byte of the floor holder's kind word) and the unit's
// attack override reaches a target.
bool can_attack_now(unit::unit_t& unit);

// The members the valet walks with on its own cell: from its leader toward the player, nearest first,
// while each stands on the valet's first cell; the target joins when it stands on the last one's.
std::vector<std::shared_ptr<unit::unit_t>> chain_members(unit::unit_t& valet,
                                                         const std::shared_ptr<unit::unit_t>& leader,
                                                         const std::shared_ptr<unit::unit_t>& target);

class valet_turn_t {
 public:
  explicit valet_turn_t(const ai_request_t& request);

  // The whole procedure; 0 nothing, -1 moved, else the action's result.
  int run();

  // -1 when the valet stepped onto the trail of the unit it follows, else 0.
  int follow_trail(unit::unit_t& followed, bool may_push);
  // -1 moved, 0 nothing, else an action's result; act_later leaves the action to the last step.
  int engage_target(bool act_later);
  // Scores every candidate by its nearest living enemy and steps to the farthest; false when the
  // choice is to stay (or there is none).
  bool step_to_safest(std::vector<safe_candidate_t> candidates);

  // What step 1 to 5 found, readable by the tests.
  bool near() const { return near_; }
  const std::vector<std::shared_ptr<unit::unit_t>>& follow_list() const { return follow_; }

 private:
  int orders_and_leader();
  int catch_up();
  int cluster_step();
  int search_trails();
  int act(bool pending_scope, const order_position_t* bound, const std::shared_ptr<unit::unit_t>& aim);
  int attack_position();
  int stay_beside_leader();
  int drift();
  bool in_corridor() const;
  bool strictly_adjacent(const stratum::cell_rect_t& a, const stratum::cell_rect_t& b) const;
  void withdraw_moves() { catch_up_ = can_step_now_ = false; }
  int slack(int base) const;

  const ai_request_t& request_;
  unit::unit_t& valet_;
  ai_t& ai_;
  std::shared_ptr<unit::unit_t> leader_;
  std::shared_ptr<unit::unit_t> target_;
  // The previous member whose order a chained turn follows.
  std::shared_ptr<unit::unit_t> order_target_;
  std::vector<std::shared_ptr<unit::unit_t>> follow_;
  sight_t sight_;
  bool hugged_ = false;
  bool can_step_now_ = false;
  bool free_to_move_ = false;
  bool pending_order_ = false;
  bool leader_kept_ = false;
  bool near_ = false;
  bool catch_up_ = false;
  bool far_ = false;
  bool try_act_ = false;
  bool endangered_ = false;
  bool moves_allowed_ = false;
};

}  // namespace sorvane::battle::logic
