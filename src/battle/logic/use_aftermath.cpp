// The aftermath of an action use: reveal, identification, throw line, costs, using up, marks,
// report, hand-over and proximity.
#include "battle/logic/use_aftermath.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "battle/act/record_functions.h"
#include "battle/logic/context.h"
#include "battle/logic/floor_predicates.h"
#include "battle/logic/orderings.h"
#include "battle/logic/placement.h"
#include "battle/logic/proximity_walks.h"
#include "battle/logic/records.h"
#include "battle/logic/targets.h"
#include "battle/logic/use_costs.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/party_resources.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit.h"
#include "data/items/item_names.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "stratum/rect_differs.h"

namespace sorvane::battle::logic {
namespace {

constexpr int text_trap_revealed = 157;
constexpr std::int32_t on_floor_index = static_cast<std::int32_t>(0x80000000u);
constexpr int low_tp_caution = 34;

bool bit(std::uint8_t byte, int n) { return (byte & (1u << n)) != 0; }

// The player keeps the party's TP with passive 68.
bool keeps_tp(unit::unit_t& user) {
  system_t* battle = user.owner();
  const auto hero = battle != nullptr ? player(*battle) : nullptr;
  return hero && hero->has_passive(68);
}

bool object_alive(const std::shared_ptr<unit::object_t>& object) { return object && object->owner() != nullptr; }

// 1. The hidden traps of the area come to light, and the area is touched by the radar.
void radar_reveal(act::action_t& action, const use_state_t& use) {
  if (!use.is_player || !use.performed || !bit(use.effective.flags(82), 4) || !use.area_chosen) return;
  if (use.main.type() == 1 && object_alive(use.held) && (action.targets.empty() || use.eligible == 1)) return;
  system_t* battle = use.user->owner();
  if (battle == nullptr) return;
  for (const horizontal_t<int>& cell : action.area_cells) {
    for (const auto& lower : battle->lowers.lowers_at(stratum::to_grid_no(cell))) {
      auto* trap = dynamic_cast<unit::ltrap_t*>(lower.get());
      if (trap == nullptr || !trap->ext) continue;
      trap->ext = false;
      action.push_ignite_actor(trap->id(), true, false);
      action.push_show_log0(bt_message_t(text_trap_revealed).fill_object(*trap).to_string().str());
    }
  }
  std::vector<horizontal_t<int>> cells = action.area_cells;
  action.push_touch_ladar(std::move(cells));
}

std::string item_label(const data::item_t& item) { return data::item_name(item, false).str(); }

// 2. The player's use of an object makes its item known (and, for a kind that is not equipment, the
// whole kind, the floor's items of it too), each with a footer naming it.
void identify(act::action_t& action, const context_t& context, const use_state_t& use) {
  if (!use.is_player || context.object_id == 0) return;
  if (action.targets.empty() && !(use.forced && use.main.type() != 1)) return;
  data::item_t* item = nullptr;
  gameid::UNIT_ID shown_on = use.user->id();
  const std::shared_ptr<unit::object_t> holder = context.holder.lock();
  if (auto* floor_item = dynamic_cast<unit::litem_t*>(holder.get()); floor_item != nullptr && object_alive(holder)) {
    item = &floor_item->item;
    shown_on = floor_item->id();
  } else if (!holder) {
    data::item_list_t& list = data::belongings().get_mutable();
    if (const std::optional<std::size_t> entry = used_entry(list, context.value_c, context.object_id))
      item = &list.items[*entry];
  }
  if (item == nullptr || item->is_identified()) return;
  item->set_identified(true);
  action.push_footer(shown_on, item_label(*item));
  if (item->is_equipment() || use.user->owner() == nullptr) return;
  data::identify_item_kind(item->id());
  for (const auto& entry : use.user->owner()->lowers.entries()) {
    auto* other = dynamic_cast<unit::litem_t*>(entry.lower.get());
    if (other == nullptr || other->item.id() != context.object_id || other->item.is_identified()) continue;
    other->item.set_identified(true);
    action.push_footer(other->id(), item_label(other->item));
  }
}

// 3. The throw line names the held object and the user.
void throw_line(act::action_t& action, use_state_t& use) {
  if (object_alive(use.held) && use.throw_text != 0) {
    std::string text = bt_message_t(use.throw_text).fill_object(*use.held).fill_unit(*use.user).to_string().str();
    if (!text.empty()) action.push_show_log0(std::move(text));
  }
}

// 4. A thrown object that reached nobody lands near the aimed cell (or at the user's feet); one that
// hit, or found no cell, vanishes. Either way the action keeps the flight.
void land_thrown(act::action_t& action, const use_state_t& use) {
  const auto object = std::dynamic_pointer_cast<unit::lower_t>(use.held);
  if (use.main.type() != 1 || !object_alive(use.held) || !object) return;
  system_t& battle = *object->owner();
  const horizontal_t<float> centre = area_centre(action.focus_cells);
  const horizontal_t<float> user_centre = area_centre(use.user_area);
  const horizontal_t<int> aimed{static_cast<int>(std::floor(centre.x)), static_cast<int>(std::floor(centre.y))};
  const horizontal_t<int> user_cell{use.user->x, use.user->z};
  const bool missed = action.targets.empty() || use.eligible == 1;
  const data::unit_record_t record = object->record();
  const placement_t placement{false, record ? record.kind() : 0, 1, object->record_id(), &battle};
  const auto placeable_here = [&](horizontal_t<int> cell) {
    return object_rule_ok(battle, {cell.x, cell.y, cell.x + 1, cell.y + 1}, [&](const unit::lower_t& other) {
      return &other != object.get() && blocks_placement(other, object->record_id());
    });
  };
  std::optional<horizontal_t<int>> landing;
  if (missed) {
    if (aimed.x == object->x && aimed.y == object->z && placeable_here(aimed)) {
      landing = aimed;
    } else if (const free_cell_t near = free_cell_near(aimed, use.user->dir, placement, false, nullptr); near.found) {
      landing = near.cell;
    } else if (placeable_here(user_cell)) {
      landing = user_cell;
    }
  }
  auto flight = std::make_unique<act::throw_t>();
  flight->unit = object->id();
  flight->distance = act::vector_length(centre.x - user_centre.x, centre.y - user_centre.y);
  flight->from = user_cell;
  flight->landing = landing ? *landing : aimed;
  flight->rest = flight->landing;
  flight->held = use.held;
  flight->height = use.main.fparam(0);
  flight->pace = use.main.fparam(1);
  if (use.main.fparam(0) > 0.01f && use.main.param(0) > 0) {
    const double reach =
        std::max(std::abs(flight->landing.x - user_centre.x), std::abs(flight->landing.y - user_centre.y));
    flight->ratio = std::min(reach / use.main.param(0), 1.0);
  }
  battle.lowers.remove(*object);
  if (landing) {
    object->x = landing->x;
    object->z = landing->y;
    battle.lowers.add(object);
  } else {
    flight->vanish = missed ? 2 : 1;
  }
  action.throw_record = std::move(flight);
}

using speech_list_ptr = std::shared_ptr<act::speech_list_t>;

// The unit's caution lines of the kind, as the consumption speech says them: {record id, 0, kind}
// while the unit may speak it (none when its kind does not speak, or it is muted or down).
speech_list_ptr cautions(unit::unit_t& unit, int kind) {
  auto speech = std::make_shared<act::speech_list_t>();
  for (const unit::list_entry_t& entry : unit.list_for(kind, 0)) speech->push_back({entry.id, entry.zero, entry.kind});
  return speech;
}
// The caution entries of a TP change (kind 34 when it ran out, 33 at the thresholds), none without.
speech_list_ptr tp_cautions(unit::unit_t& unit, const gauge_change_t& tp) {
  const int kind = tp_caution_kind(tp.before, tp.after);
  return kind != 0 ? cautions(unit, kind) : nullptr;
}

// 6. A valet's TP. A use that costs TP shows the gauge even when the player keeps it (passive 68):
// the gauge then stands where it was.
void valet_tp(act::action_t& action, const use_state_t& use, bool pays) {
  if (!use.is_valet || !pays || use.main.tp_cost() <= 0) return;
  const std::int32_t before = player_raw_tp();
  const gauge_change_t tp =
      pay_valet_tp(use.main.tp_cost(), keeps_tp(*use.user)).value_or(gauge_change_t{before, before});
  auto shown = act::new_show_consumed_t(action);
  shown->tp = tp.after;
  shown->max_tp = tp.before;
  shown->speech = tp_cautions(*use.user, tp);
  action.push_owned(std::move(shown));
}

// 7. The dungeon remembers the cell of a marking use.
void marked_cell(const use_state_t& use) {
  if (!bit(use.main.flags80(), 5) || !bit(use.main.flags(77), 3)) return;
  const std::uint32_t cell = static_cast<std::uint32_t>(stratum::to_grid_no({use.user->x, use.user->z}));
  if (use.is_player) data::dung2().record_action(cell, use.user->dir);
  if (use.is_valet) data::dung2().record_kind_action(use.user->record_id(), cell, use.user->dir);
}

// 8. The player's MP, DP and TP.
void player_costs(act::action_t& action, const use_state_t& use, bool pays) {
  if (!use.is_player || !pays) return;
  system_t* battle = use.user->owner();
  const bool mp_waived =
      battle != nullptr && battle->difficulty && (battle->difficulty.at<std::uint8_t>(116) & 0x2u) != 0;
  const std::int32_t dp_cap = battle != nullptr ? battle->party_count_value() : 0;
  const player_costs_t paid =
      pay_player_costs(use.main.cost(), use.main.tp_cost(), use.main.dp_cost(), mp_waived, keeps_tp(*use.user), dp_cap);
  if (!paid.any()) return;
  auto shown = act::new_show_consumed_t(action);
  if (paid.mp) {
    shown->mp = paid.mp->after;
    shown->max_mp = player_max_mp();
  }
  if (paid.dp) {
    shown->dp = paid.dp->after;
    shown->max_dp = dp_cap;
  }
  if (paid.tp) {
    shown->tp = paid.tp->after;
    shown->max_tp = player_max_tp();
    shown->speech = tp_cautions(*use.user, *paid.tp);
  }
  action.push_owned(std::move(shown));
}

// 9. The player's use takes one piece of the held object.
void use_up(act::action_t& action, const context_t& context, const use_state_t& use, bool pays) {
  if (!use.is_player || !pays || context.object_id == 0) return;
  const std::shared_ptr<unit::object_t> holder = context.holder.lock();
  auto* on_floor = dynamic_cast<unit::lower_t*>(holder.get());
  if (context.value_c == on_floor_index || on_floor != nullptr) {
    if (on_floor == nullptr || on_floor->owner() == nullptr || use.main.type() == 1) return;
    auto* item = dynamic_cast<unit::litem_t*>(on_floor);
    if (item != nullptr && !item->item.is_equipment() && item->item.count() > 1) {
      item->item.set_owner(item->item.count() - 1);
      return;
    }
    action.push_erase_actor(on_floor->id());
    on_floor->owner()->lowers.remove(*on_floor);
    return;
  }
  data::item_list_t& list = data::belongings().get_mutable();
  if (const std::optional<std::size_t> entry = used_entry(list, context.value_c, context.object_id))
    use_up_entry(list, *entry);
}

// 10. An NPC's AI remembers whose mark the report named.
void report_marks(const use_request_t& request, const use_state_t& use) {
  if (request.report == nullptr || !request.report->object || use.user == nullptr) return;
  if (dynamic_cast<const unit::npc_unit_t*>(use.user) == nullptr) return;
  const unit::unit_t& named = *request.report->object;
  const data::dung2_t& marks = data::dung2();
  if ((named.type & 0x1u) != 0) {
    ai_of(*use.user).seen_order_a = marks.last_action.value;
  } else if ((named.type & 0x2u) != 0) {
    const auto found = marks.kind_actions.find(named.record_id());
    if (found != marks.kind_actions.end()) ai_of(*use.user).seen_order_b = found->second.value;
  }
}

}  // namespace

int use_aftermath(act::order_list& orders, const std::shared_ptr<act::action_t>& shared, context_t& context,
                  const use_request_t& request, use_state_t& use, int result) {
  act::action_t& action = *shared;
  radar_reveal(action, use);
  identify(action, context, use);
  throw_line(action, use);
  land_thrown(action, use);
  use.held.reset();
  if (!use.performed) return use_not_performed;

  const bool pays = use_pays(use.outcome, use.effective.flags(82), request.flags);
  valet_tp(action, use, pays);
  marked_cell(use);
  player_costs(action, use, pays);
  use_up(action, context, use, pays);
  report_marks(request, use);

  // 11. Hand-over.
  // The presentation action is the caller's through its handle; the order list takes it too.
  orders.push_back(shared);
  if (context.shared_a && request.extra_orders != nullptr) request.extra_orders->push_back(context.shared_a);

  // 12. Proximity: a party unit that moved runs the watch pass; otherwise an NPC user runs its own
  // proximity step.
  if ((use.user->type & 0xFFu) != 0 && quad_int_differs(use.user->area(), use.user_area)) {
    refresh_proximity_hiding(orders);
  } else if (auto* npc = dynamic_cast<unit::npc_unit_t*>(use.user)) {
    npc->proximity_step(orders, false);
  }
  return result;
}

}  // namespace sorvane::battle::logic
