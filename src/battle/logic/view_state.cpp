/*
 * Walks the objects on the floor, decides for each whether it is shown and whether it is marked,
 * and gathers the outcome in a record that flush_view turns into sub-orders. An object's
 * attachment is the state that lasts between walks: a token there means hidden, none means shown,
 * so a hide or a release is recorded only when that state flips. Enemies that flip also update the
 * battle's lost and found sets, which decide whether coming into view counts as a first sight.
 */
#include "battle/logic/view_state.h"

#include <utility>

#include "app/settings/main_settings.h"
#include "battle/act/action.h"
#include "battle/logic/placement.h"
#include "battle/logic/reach.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t condition_unseen = 0x24000019;

// The int is never read here; the pointer serves as an identity and a lifetime, so each call must
// allocate a new one.
std::shared_ptr<void> new_token() { return std::make_shared<int>(0); }

bool exclamation_on() { return settings::MainSettingValues().GetInt("BtlExclamation") != 0; }

// An enemy that takes part in the sight sets: a unit of the enemy side whose current record does not
// keep it out of the turns.
const unit::unit_t* sighted_enemy(const unit::object_t& object) {
  const auto* unit = dynamic_cast<const unit::unit_t*>(&object);
  if (unit == nullptr || unit->owner() == nullptr || (unit->type & 0xFF00u) == 0) return nullptr;
  // A unit with no record still counts as sighted; only a record with the bit set rules it out.
  const data::unit_record_t record = unit->record();
  if (record && (record.at<std::uint8_t>(70) & 0x02u) != 0) return nullptr;
  return unit;
}

// An enemy came into view: one that was lost from view before only leaves the lost set; one never
// seen joins the found set and shares the update's sight token.
void enemy_shown(scoped_t& record, const unit::unit_t& enemy) {
  system_t::seen_t& seen = enemy.owner()->seen;
  // Such an enemy leaves the lost set but neither joins the found set nor adds a sight token.
  if (enemy.has_condition(condition_unseen) || enemy.hidden_near_player()) {
    seen.lost.erase(enemy.id());
    return;
  }
  if (seen.lost.erase(enemy.id()) != 0) return;
  seen.found.insert(enemy.id());
  // The battle holds the token weakly, so enemies share it while a record or order still owns it;
  // once the last owner lets go, the next first sight makes a new one.
  std::shared_ptr<void> token = seen.token.lock();
  if (!token) {
    token = new_token();
    seen.token = token;
  }
  record.objects.push_back(std::move(token));
}

// The entry in the lost set is what keeps enemy_shown silent when this enemy comes back into view.
void enemy_hidden(const unit::unit_t& enemy) {
  system_t::seen_t& seen = enemy.owner()->seen;
  seen.lost.insert(enemy.id());
  seen.found.erase(enemy.id());
}

// Every unit but the player in id order, then every floor object in the lower index's order.
template <class Visit>
void visit_view_objects(system_t& battle, const Visit& visit) {
  battle.for_each_unit([&](unit::unit_t& unit) {
    if ((unit.type & 0x1u) == 0) visit(unit);
  });
  for (const lower_index_t::entry_t& entry : battle.lowers.entries())
    if (entry.lower) visit(*entry.lower);
}

// The view record as sub-orders of the action.
class suborder_pushers_t final : public view_pushers_t {
 public:
  suborder_pushers_t(act::action_t& action, bool hide) : action_(action), hide_(hide) {}
  void hides(std::vector<hidden_entry_t>&& hidden) override { action_.push_hides5(hidden, hide_); }
  void released(act::objects_t&& handles) override { action_.push_discard_objects4(std::move(handles)); }
  void blind(bool erratic) override { action_.push_marker_blind(erratic); }
  void marks(const std::set<gameid::UNIT_ID>& marked, std::uint8_t kind) override {
    // The set is copied because the caller keeps its own; kind shrinks to a flag, 0 giving false
    // and the rest true.
    action_.push_marker(std::set<gameid::UNIT_ID>(marked), kind != 0);
  }

 private:
  act::action_t& action_;
  bool hide_;
};

}  // namespace

void set_view_state(scoped_t& record, unit::object_t& object, bool shown, bool seen) {
  // Marking comes before the early returns, so an object whose shown state has not changed is
  // still marked on each walk.
  if (seen) record.marked.insert(object.id());
  record.dirty = true;
  if (shown) {
    if (!object.attachment) return;
    // The token moves into the record, which clears the attachment and keeps the token alive until
    // the record gives it up.
    record.objects.push_back(std::exchange(object.attachment, nullptr));
    if (!exclamation_on()) return;
    if (const unit::unit_t* enemy = sighted_enemy(object)) enemy_shown(record, *enemy);
    return;
  }
  if (object.attachment) return;
  object.attachment = new_token();
  record.hides.push_back({object.id(), object.attachment});
  if (!exclamation_on()) return;
  if (const unit::unit_t* enemy = sighted_enemy(object)) enemy_hidden(*enemy);
}

// With the room known, each object is shown wherever it stands, and the room, the id list and
// nearness decide just the mark. For player_room 3, an active object in room 5 that is neither
// listed nor near is shown unmarked; for player_room -1 all are hidden.
void view_by_room_object(scoped_t& record, unit::unit_t& reference, std::int32_t sight, const seen_ids_t* ids,
                         unit::object_t& object, int player_room, bool room_known, const stratum::stratum_t& floor) {
  bool seen = false;
  if (room_known && object.is_active()) {
    if (ids != nullptr && ids->count(object.id()) != 0) {
      seen = true;
    } else {
      const stratum::cell_rect_t area = object.area();
      // The room is judged by one corner cell of the area, even when the object covers several.
      seen = room_index_of(floor, {area.x0, area.y0}) == player_room || near_object(sight, reference, object);
    }
  }
  set_view_state(record, object, room_known, seen);
}

void view_by_room(scoped_t& record, system_t& battle, unit::unit_t& reference, std::int32_t sight,
                  std::unique_ptr<seen_ids_t>& ids, int player_room) {
  const stratum::stratum_t& floor = floor_of(battle);
  const bool room_known = player_room != -1;
  visit_view_objects(battle, [&](unit::object_t& object) {
    view_by_room_object(record, reference, sight, ids.get(), object, player_room, room_known, floor);
  });
  // The walk reads the list through a raw pointer, so it may be freed only here; the list serves a
  // single walk.
  ids.reset();
}

void view_near_object(scoped_t& record, unit::unit_t& reference, std::int32_t sight, unit::object_t& object) {
  const auto* unit = dynamic_cast<const unit::unit_t*>(&object);
  const bool near = unit != nullptr ? near_hug_area(sight, reference, *unit) : near_object(sight, reference, object);
  // An inactive object within the sight is shown but gets no mark.
  set_view_state(record, object, near, near && object.is_active());
}

void view_near(scoped_t& record, system_t& battle, unit::unit_t& reference, std::int32_t sight) {
  visit_view_objects(battle, [&](unit::object_t& object) { view_near_object(record, reference, sight, object); });
}

void flush_view(act::action_t& action, scoped_t& record, bool hide, std::int32_t blind_mode, bool force) {
  suborder_pushers_t push(action, hide);
  act::flush_marker_batch(record, push, blind_mode, force);
}

}  // namespace sorvane::battle::logic
