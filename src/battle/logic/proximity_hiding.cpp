/*
 * Decides whether a unit with passive 91 hides from the player or shows itself, and writes the
 * orders or log sub-orders for it. proximity_state gives the decision, 1 for hiding and 2 for
 * showing, and the caller then picks the matching method. They share two things on the unit, the
 * hide_node token and the hidden_near mark: hiding sets both, while showing clears both and hands
 * the token to a discard.
 */
#include "battle/logic/proximity_hiding.h"

#include <utility>

#include "battle/act/bound_orders.h"
#include "battle/logic/area_distances.h"
#include "battle/logic/proximity_walks.h"
#include "battle/logic/records.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/player_unit.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t hide_mode = 2;
constexpr double show_wait = 0.1;
constexpr int nearest = 1;
constexpr int farthest = 4;

// The empty presentation object whose life keeps an actor hidden.
std::shared_ptr<void> new_token() { return std::make_shared<int>(0); }

}  // namespace

std::int32_t proximity_state(unit::npc_unit_t& unit, bool force) {
  if (!unit.has_passive_91) return 0;
  system_t* battle = unit.owner();
  ai_t& ai = ai_of(unit);
  const std::int32_t turn = battle != nullptr ? battle->turn : 0;
  // In the first two turns only a scene that has stayed idle past its idle time lets the test run.
  if (unit.spare != 0 || turn > 1 || (battle != nullptr && battle->main_idle())) {
    // A nonzero spare lets the test through once in the early turns and is spent here.
    unit.spare = 0;
    const std::shared_ptr<unit::player_unit_t> pc = battle != nullptr ? player(*battle) : nullptr;
    if (pc) {
      const int distance = area_distance(unit.area(), pc->area());
      // Distances 1 to 4 count as near; 0 does not.
      if (distance >= nearest && distance <= farthest) {
        ai.proximity_turn = static_cast<std::uint32_t>(turn);
        return 1;
      }
    }
  }
  // A full turn must pass without the player near: last near on turn 5, turn 6 still gives 0 and
  // turn 7 gives 2. The 64-bit sum keeps the + 1 from wrapping.
  if (force || static_cast<std::int64_t>(ai.proximity_turn) + 1 < turn) return 2;
  return 0;
}

void hide_near_player(unit::npc_unit_t& unit, act::order_list& list, const unit::unit_t* other) {
  ai_of(unit).hidden_near = true;
  // A unit that already holds a token gets the mark but no second hide order.
  if (unit.hide_node) return;
  unit.hide_node = new_token();
  const unit::unit_t& maker = other != nullptr ? *other : unit;
  const bool fading = other != nullptr && unit.owner() != nullptr && unit.owner()->ui().is_fading(unit.id());
  // Made from the other unit while the unit's actor fades: it then waits for the primary-driver
  // commands of the maker.
  const act::fade_request_t fade{unit.hide_node, true, false, -1};
  auto order =
      fading ? act::make_hide_t(maker.id(), unit.id(), fade) : act::make_hide_t_plain(maker.id(), unit.id(), fade);
  order->mode = hide_mode;
  list.push_back(std::move(order));
}

void show_after_leave(unit::npc_unit_t& unit, act::order_list& list, bool show, bool discard) {
  ai_of(unit).hidden_near = false;
  if (!unit.hide_node) return;
  // Emptying hide_node lets a later hide make a new token.
  std::shared_ptr<void> token = std::exchange(unit.hide_node, nullptr);
  if (show) {
    // The show order gets a handle of its own. The hide token's discard is queued last, after the
    // show and the waited discard of that handle.
    std::shared_ptr<void> handle = new_token();
    list.push_back(act::make_show_t(unit.id(), unit.id(), {handle, true, false, -1}));
    list.push_back(std::make_shared<act::waited_discard_t>(unit.id(), handle, show_wait));
    list.push_back(
        std::make_shared<act::discard_t>(act::binding_t::of(unit.id()), 0, act::objects_t{std::move(token)}));
  } else {
    list.push_back(std::make_shared<act::discard_t>(
        act::binding_t::of(unit.id()), discard ? act::toppable_t::chained : 0, act::objects_t{std::move(token)}));
  }
}

void hide_near_player_log(unit::npc_unit_t& unit, act::action_t& action) {
  ai_of(unit).hidden_near = true;
  if (unit.hide_node) return;
  unit.hide_node = new_token();
  action.push_owned(std::make_unique<act::hides_so<hide_mode>>(
      std::vector<act::actor_entry_t>{{unit.id(), unit.hide_node}}, false, false, 0));
}

void show_after_leave_log(unit::npc_unit_t& unit, act::action_t& action, bool show) {
  ai_of(unit).hidden_near = false;
  if (!unit.hide_node) return;
  std::shared_ptr<void> token = std::exchange(unit.hide_node, nullptr);
  if (show) {
    std::shared_ptr<void> handle = new_token();
    action.push_shows3({{unit.id(), handle}}, false, false, 0);
    action.push_discard_object6(std::move(handle));
  }
  // The hide token is discarded with or without a show, and after it when there is one.
  action.push_discard_object3(std::move(token));
}

bool hidden_near_player(const unit::npc_unit_t& unit) {
  return unit.has_passive_91 && unit.ai_record && unit.ai_record->hidden_near;
}

std::shared_ptr<void> hide_token_for_load(unit::npc_unit_t& unit) {
  if (!hidden_near_player(unit)) return nullptr;
  // The token stays on the unit, so a later show has something to release.
  if (!unit.hide_node) unit.hide_node = new_token();
  return unit.hide_node;
}

}  // namespace sorvane::battle::logic
