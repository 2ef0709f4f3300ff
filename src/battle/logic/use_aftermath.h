// The last steps of an action use, after its effects: the radar reveal of the area, identifying the
// used item, the throw line and the landing of a thrown object (the flight kept by the action), the costs of the use (a
// valet's TP, the player's MP, TP and DP), using up the held object, the dungeon's marked cell, the report, the
// hand-over of the presentation action and the proximity pass.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/actions/effect_record.h"
#include "battle/logic/perform_action.h"
#include "stratum/grid.h"

namespace sorvane::battle::unit {
class object_t;
}

namespace sorvane::battle::logic {

// What the steps of a use hand on to its aftermath.
struct use_state_t {
  unit::unit_t* user = nullptr;
  bool is_player = false;
  bool is_valet = false;
  effect_record_t main;
  effect_record_t effective;
  stratum::cell_rect_t user_area;        // before the use
  std::shared_ptr<unit::object_t> held;  // the held object of a plain attack or throw
  std::int32_t throw_text = 0;           // the log text of the throw (param1 of a plain attack)
  bool area_chosen = false;              // the use chose an action area
  std::int32_t outcome = 0;
  std::int32_t eligible = 1;
  bool forced = false;
  bool performed = false;
};

// Runs the aftermath; answers the use's result (use_not_performed when it was not performed).
int use_aftermath(act::order_list& orders, const std::shared_ptr<act::action_t>& action, context_t& context,
                  const use_request_t& request, use_state_t& use, int result);

}  // namespace sorvane::battle::logic
