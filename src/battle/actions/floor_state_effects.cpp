/*
 * Changes the floor's shared state in the system's general record and queues on the order what the
 * player gets to see of it. Each effect works in its hook before the targets, never reads the
 * target list, and answers false when it leaves the floor untouched. Alert and loss live in
 * records owned by the general record, so a record's mere existence tells a start from a rise and
 * decides the log line. Forgetting the map depends on its order: marks first, then the explored
 * cells, then the traps, and last the presentation built from the results.
 */
#include "battle/actions/floor_state_effects.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/act/action.h"
#include "battle/act/detect_suborders.h"
#include "battle/actions/floor_marks.h"
#include "battle/logic/context.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t map_forgotten_message = 147;
constexpr std::int32_t map_lost_message = 148;
constexpr std::int32_t alert_raised_message = 184;
constexpr std::int32_t alert_started_message = 185;
constexpr std::int32_t loss_raised_message = 248;
constexpr std::int32_t loss_started_message = 249;
// The smallest 32-bit value serves as the sign for "no line of its own", which leaves 0 and all
// higher numbers usable as message ids.
constexpr std::int32_t default_lines = static_cast<std::int32_t>(0x80000000u);
// The low bits of the permanent marker word that hold detections.
constexpr std::int32_t detection_bits = 0x3F;

bool starts_hidden(const data::unit_record_t& record) { return record && (record.at<std::uint8_t>(71) & 0x01) != 0; }
bool unnamed_unit(const unit::unit_t& unit) {
  const data::unit_record_t record = unit.record();
  return record && (record.at<std::uint8_t>(70) & 0x02) != 0;
}

void append_line(act::action_t& order, const std::string& text) { order.push_show_log4_copy(text); }

}  // namespace

bool forget_map_t::global_before_compute(target_list& /*targets*/) {
  if (derived_without_targets(context) || system == nullptr) return false;
  general_record_t& general = system->general;
  // Bit 0 is read before and after the clearing, because the line about losing the map belongs
  // only to a change from set to clear.
  const bool map_shown_before = (general.combined() & 0x1) != 0;
  // Only the six low bits go; higher bits of the permanent word survive.
  permanent_marks(general) &= ~detection_bits;
  general.gacnd.clear();
  // Has to follow both clearings and precede the second reading of the combined word, which would
  // otherwise still show the old marks.
  general.recombine();
  const bool map_shown_after = (general.combined() & 0x1) != 0;
  if (detection_level(general) != 0) {
    detection_level(general) = 0;
    clear_saved_detection();
  }

  if (system->stratum) {
    // Forgetting comes first; the other way round it would wipe the map that a still set bit 0 has
    // just revealed.
    system->stratum->forget_explored();
    if (map_shown_after) system->stratum->reveal_all();
  }

  // The trap that set this use off stays found: named by the context's value, or, without one, the
  // trap of the context's record under the user.
  const stratum::cell_rect_t area = user->unit().area();
  const auto triggered = [this, &area](const unit::ltrap_t& trap) {
    if (context == nullptr) return false;
    // An id match wins at once. The fallback compares record addresses, not contents, and the
    // area's upper bounds are exclusive: with x0 4 and x1 5, a trap at x 4 matches and one at x 5
    // does not.
    if (context->value_a == trap.id()) return true;
    return context->value_a == 0 && context->record_b != nullptr && context->record_b == trap.record().data() &&
           trap.x >= area.x0 && trap.x < area.x1 && trap.z >= area.y0 && trap.z < area.y1;
  };
  std::set<gameid::UNIT_ID> marked;
  std::vector<gameid::UNIT_ID> hidden_again;
  for (const auto& entry : system->lowers.entries()) {
    if (!entry.lower) continue;
    marked.insert(entry.lower->id());
    auto* trap = dynamic_cast<unit::ltrap_t*>(entry.lower.get());
    if (trap == nullptr || !starts_hidden(trap->record()) || triggered(*trap)) continue;
    trap->ext = true;
    hidden_again.push_back(trap->id());
  }
  system->for_each_unit([&marked](unit::unit_t& unit) {
    if (unnamed_unit(unit)) marked.insert(unit.id());
  });

  if (!marked.empty()) {
    order->push_owned(act::new_reset_marker(std::move(marked), general.combined()));
  } else {
    order->push_owned(act::new_update_detect_so(general.combined()));
  }
  // Queued after the marker, from ids gathered during the walk.
  for (const gameid::UNIT_ID id : hidden_again) order->push_ignite_actor(id, false, false);

  append_line(*order, bt_message_t(map_forgotten_message).to_string().str());
  if (map_shown_before && !map_shown_after) append_line(*order, bt_message_t(map_lost_message).to_string().str());
  note_moved_unit(user->unit());
  return true;
}

bool alert_t::global_before_compute(target_list& /*targets*/) {
  if (derived_without_targets(context) || system == nullptr) return false;
  std::string line;
  const bool own_line = record.param(2) != default_lines;
  if (own_line) line = bt_message_t(record.param(2)).to_string().str();
  std::unique_ptr<alert_record_t>& alert = system->general.alert;
  std::int32_t default_message = alert_raised_message;
  if (alert) {
    // Only a keeps the higher value, while b and c take the newer use's: a stored a of 3 against a
    // param0 of 2 stays 3.
    alert->a = std::max(alert->a, record.param(0));
    alert->b = record.fparam(0);
    alert->c = record.param(1);
  } else {
    alert = std::make_unique<alert_record_t>(alert_record_t{record.param(0), record.fparam(0), record.param(1)});
    default_message = alert_started_message;
  }
  if (!own_line) line = bt_message_t(default_message).to_string().str();
  order->push_show_alert(true);
  append_line(*order, line);
  return true;
}

bool loss_t::global_before_compute(target_list& /*targets*/) {
  if (derived_without_targets(context) || system == nullptr) return false;
  std::unique_ptr<loss_record_t>& loss = system->general.loss;
  std::int32_t message = loss_raised_message;
  if (loss) {
    loss->value = std::max(loss->value, record.param(0));
  } else {
    loss = std::make_unique<loss_record_t>(loss_record_t{record.param(0)});
    message = loss_started_message;
  }
  order->push_show_loss(true);
  append_line(*order, bt_message_t(message).fill_unit(user->unit()).to_string().str());
  return true;
}

bool dealert_t::global_before_compute(target_list& /*targets*/) {
  // Without a running alert nothing is queued and the use counts as having done nothing here.
  if (system == nullptr || !system->general.alert) return false;
  system->general.alert.reset();
  order->push_show_alert(false);
  return true;
}

}  // namespace sorvane::battle::logic
