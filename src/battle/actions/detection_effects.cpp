/*
 * Changes the floor's detection state and clears what lies on it, writing to the battle system at
 * once and queuing the matching presentation on the use's order. Detection bits are kept in the
 * system's general record as a permanent mask and a list of timed entries; a step that changes
 * either store recombines them before it sends the combined value to the marker. These steps run
 * once, ahead of the per-target ones, and report true even when the user has no system. Removal
 * alone also has a per-target step, which marks units as defeated.
 */
#include "battle/actions/detection_effects.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "battle/act/action.h"
#include "battle/actions/floor_marks.h"
#include "battle/logic/floor_predicates.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/unit/lower.h"
#include "data/state/player_records.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t for_the_battle = 2147483647;
// Equal to an unset integer parameter of a row, so a record that leaves param2 unset keeps the
// current level.
constexpr std::int32_t level_unchanged = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t removed_cause = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t map_detected_message = 7;
constexpr std::int32_t traps_detected_message = 88;
constexpr std::int32_t items_detected_message = 86;

std::string message_text(std::int32_t id) { return bt_message_t(id).to_string().str(); }

// Whether the object is examined by a removal with these bits (kinds 3 to 11 by their bit).
bool examined_by(std::int32_t kind, std::int32_t bits) {
  // Kind 3 is never examined, whatever the bits. Kinds outside 3 to 11 fall through to true and
  // need no bit; that includes 0, which the removal uses for an object without a record.
  if (kind == 3) return false;
  if (kind == 4) return (bits & 0x08) != 0;
  if (kind == 5) return (bits & 0x10) != 0;
  if (kind >= 6 && kind <= 11) return (bits & 0x20) != 0;
  return true;
}

}  // namespace

bool detector_t::global_before_compute(target_list& /*targets*/) {
  if (system == nullptr) return true;
  general_record_t& general = system->general;
  const std::int32_t bits = record.param(0);
  const std::int32_t turns = record.param(1);
  // Permanent bits are merged into one mask, so repeating them changes nothing. A timed use
  // appends its own entry even when the same bits are already running, and each entry keeps its
  // own turns.
  if (turns == for_the_battle) {
    permanent_marks(general) |= bits;
  } else {
    general.gacnd.emplace_back(turns, static_cast<std::uint32_t>(bits));
  }
  general.recombine();
  order->push_update_marker(general.combined());

  const std::int32_t level = record.param(2);
  // Setting the level already held skips this block, so the saved detection is dropped and the
  // user's unit noted only on a real change.
  if (level != level_unchanged && level != detection_level(general)) {
    detection_level(general) = level;
    clear_saved_detection();
    note_moved_unit(user->unit());
  }

  if ((bits & 0x08) != 0) {
    bool first = true;
    for (const auto& entry : system->lowers.entries()) {
      auto* trap = dynamic_cast<unit::ltrap_t*>(entry.lower.get());
      // A trap whose ext is already false is passed over, so a repeated use presents nothing for
      // it. The last argument is true just for the first trap presented: three traps get true,
      // false, false.
      if (trap == nullptr || !trap->ext) continue;
      trap->ext = false;
      order->push_ignite_actor(trap->id(), true, first);
      first = false;
    }
  }

  // One message at most is shown, in the order 0x01, 0x08, 0x02. Bits 0x0A therefore give the trap
  // message and not the item one; bits with none of the three show nothing.
  std::int32_t message = 0;
  if ((bits & 0x01) != 0) {
    message = map_detected_message;
  } else if ((bits & 0x08) != 0) {
    message = traps_detected_message;
  } else if ((bits & 0x02) != 0) {
    message = items_detected_message;
  }
  if (message != 0) order->push_show_log4_copy(message_text(message));
  return true;
}

bool jamming_t::global_before_compute(target_list& /*targets*/) {
  if (system == nullptr) return true;
  general_record_t& general = system->general;
  const auto bits = static_cast<std::uint32_t>(record.param(0));
  permanent_marks(general) &= static_cast<std::int32_t>(~bits);
  auto& timed = general.gacnd;
  // Entries lose only the jammed bits and keep their turns. Jamming 0x08 turns an entry of 0x0A
  // into 0x02, which stays, and one of 0x08 into 0, which is erased below.
  for (auto& entry : timed) entry.second &= ~bits;
  timed.erase(std::remove_if(timed.begin(), timed.end(), [](const auto& entry) { return entry.second == 0; }),
              timed.end());
  general.recombine();
  order->push_update_marker(general.combined());
  return true;
}

bool remove_t::global_before_compute(target_list& /*targets*/) {
  if (system == nullptr) return true;
  const bool on_shelter = user->stands_on_trap5();
  const stratum::cell_rect_t area = user->unit().area();
  const std::int32_t bits = record.param(0);
  // Gathered before anything is taken out, since the predicate below consults them while the same
  // list is being filtered. The shared pointers keep them alive during that.
  std::vector<std::shared_ptr<unit::lower_t>> shelters;
  for (const auto& entry : system->lowers.entries())
    if (entry.lower && is_kind5_trap(*entry.lower)) shelters.push_back(entry.lower);
  const auto sheltered = [&shelters](const unit::lower_t& object) {
    return std::any_of(shelters.begin(), shelters.end(),
                       [&object](const auto& shelter) { return shelter->x == object.x && shelter->z == object.z; });
  };
  const std::vector<lower_ptr> removed = system->lowers.take_where([&](const unit::lower_t& object) {
    const data::unit_record_t kind_record = object.record();
    const std::int32_t kind = kind_record ? kind_record.kind() : 0;
    if (!examined_by(kind, bits)) return false;
    // With on_shelter set, only objects on the cell (x0, y0) of the user's area go. Otherwise
    // anything sharing a cell with a collected shelter stays, and so does the shelter itself,
    // because it matches its own position.
    if (on_shelter) return object.x == area.x0 && object.z == area.y0;
    return !sheltered(object);
  });
  if (!removed.empty()) {
    std::vector<gameid::UNIT_ID> ids;
    ids.reserve(removed.size());
    for (const lower_ptr& object : removed) ids.push_back(object->id());
    order->push_erase_actors(std::move(ids));
  }
  if (record.param(1) != 0) order->push_show_log5_copy(message_text(record.param(1)));
  return true;
}

bool remove_t::compute(act::subject_t& subject, target_t& target) {
  // Needs a hit value of at least 2 and bit 0x02 of param0. Units below 1 HP, units with any ally
  // flag and units with enemy flag 0x02 are left alone.
  if (subject.hit < 2 || (record.param(0) & 0x02) == 0) return false;
  const unit::unit_t& unit = target.unit();
  if (unit.hp() < 1.0 || ally_flags(unit) != 0 || (enemy_flags(unit) & 0x02) != 0) return false;
  // Defeated with an unset cause: the use settles the unit as a departure and takes it off the floor.
  subject.down = true;
  subject.reason = removed_cause;
  order->push_hide_actor(unit.id());
  return true;
}

bool retreat_t::global_before_compute(target_list& /*targets*/) {
  data::latest_result_t& result = data::latest_result_item().get_mutable();
  // Only a result still at -1 is replaced; one that has already been set stands.
  if (result.result == -1) result.result = 1;
  auto token = std::make_shared<std::int32_t>(0);
  // The system's list has to receive the token first, because the move into the discard order
  // leaves the local pointer empty.
  if (system != nullptr) system->retreat_tokens.push_back(token);
  order->push_discard_object7(std::move(token));
  return true;
}

check_result check_detector(unit::unit_t& user, unit::unit_t* /*target*/, effect_record_t record) {
  system_t* battle = user.owner();
  // Timed entries and the level in param2 are not considered. With 0x0A held, a detector of 0x08
  // is no gain, while 0x09 is still worth using because 0x01 is missing.
  const std::int32_t held = battle != nullptr ? permanent_marks(battle->general) : 0;
  const std::int32_t bits = record.param(0);
  return (held & bits) == bits ? check_result::no_gain : check_result::use;
}

}  // namespace sorvane::battle::logic
