// The presentation of an action's result entries: the player's unit going down (its log line at the
// hit, its DEAD animation after the whole action), and every other unit's log line, sound and
// death from the hit time on (a capture from the hit time of the main timeline, without a line).
#include <algorithm>
#include <memory>

#include "battle/act/action.h"
#include "battle/act/action_results.h"
#include "battle/act/death_orders.h"
#include "battle/act/stage.h"
#include "battle/act/timing.h"
#include "battle/services/interface.h"
#include "battle/text/bt_message.h"
#include "battle/text/bt_text.h"
#include "core/scene/driver.h"
#include "data/bt_config.h"

namespace sorvane::battle::act {
namespace {

using node_ptr = std::shared_ptr<driver::node_t>;
using driver::push;

constexpr std::int32_t party_down_line = 139;
constexpr std::int32_t beaten_line = 140;
constexpr std::int32_t plain_down_line = 141;
constexpr std::int32_t neutral_down_line = 183;
constexpr std::int32_t dead_motion = 4;
constexpr std::int32_t sounding_object = 1011;  // a floor object that sounds and flashes as it goes
constexpr int sound_text_group = 0;
constexpr int sound_text_id = 345;
constexpr unsigned sound_volume_entry = 137;
constexpr double flash_delay = 0.1;
constexpr std::int32_t party_down_remark = 2;  // the user's remark when an enemy went down

std::uint8_t byte_of(const data::unit_record_t& record, int offset) {
  return record ? record.at<std::uint8_t>(offset) : 0;
}

// The line of a unit that went down, named by its record in the colour.
basic_string_t<char> down_line(std::int32_t message, const result_entry_t& entry, const char* colour) {
  return bt_message_t(message).fill_unit_name(entry.record_id, colour).to_string();
}

// The log line behind the node, which then stands at the line.
void log_behind(Interface::interface_t& ui, node_ptr& node, std::uint64_t serial, const basic_string_t<char>& line) {
  node = push(node, ui.show_log(serial, line, {}, nullptr));
}

}  // namespace

void present_results(Interface::interface_t& ui, stage_t& stage, const timing_t& timing, const action_t& action) {
  if (action.results.empty()) return;
  node_ptr hit_node = stage.parallel.wait_at(timing.kind4_time);
  node_ptr end_node = stage.parallel.wait_at(timing.kind7_time);
  node_ptr after_node = stage.main.wait_at(std::max({timing.kind4_time, timing.kind6_time, timing.kind7_time}));
  bool party_down = false;

  for (const result_entry_t& entry : action.results) {
    if ((entry.side & 0x1u) == 0) continue;
    auto token = std::make_shared<int>(0);
    log_behind(ui, entry.late ? end_node : hit_node, action.serial, down_line(party_down_line, entry, colour_friend));
    after_node = push(push(after_node, ui.motion(entry.unit, dead_motion, token, nullptr)),
                      ui.hold_with_actor(entry.unit, token));
  }

  for (const result_entry_t& entry : action.results) {
    if ((entry.side & 0x1u) != 0) continue;
    if (entry.fate == 1 && (entry.side & 0xFF00u) != 0) party_down = true;
    auto token = std::make_shared<int>(0);
    node_ptr node = hit_node;
    bool removed = false;
    const bool party = (entry.side & 0xFFu) != 0;
    if (entry.capture != 0) {
      node = stage.main.wait_at(timing.kind4_time);
    } else if (entry.fate == doa_removed) {
      removed = true;
    } else {
      if ((byte_of(entry.record, 69) & 0x40u) == 0) {
        basic_string_t<char> line;
        if (party) {
          line = down_line(party_down_line, entry, colour_friend);
        } else {
          std::int32_t message = entry.reason < 2 ? plain_down_line : beaten_line;
          if ((byte_of(entry.record, 70) & 0x02u) != 0) message = neutral_down_line;
          line = down_line(message, entry, colour_enemy);
        }
        log_behind(ui, entry.late ? end_node : hit_node, action.serial, line);
      }
      if (entry.record_id == sounding_object) {
        push(node,
             ui.play_se_text(bt_text(sound_text_group, sound_text_id), bt_config_float(sound_volume_entry, 1.0f)));
        if (entry.source != nullptr)
          push(push(node, ui.wait_time(flash_delay)),
               ui.range_effect_45({entry.source->unit, entry.source->cells_after}));
      }
    }
    present_death(ui, node, entry.unit, entry.record_id, party, (entry.side & 0x400u) != 0, removed, token,
                  entry.capture, (byte_of(entry.record, 70) & 0x04u) != 0, (byte_of(entry.record, 69) & 0x20u) != 0);
  }

  if (!party_down || !action.user) return;
  const user_t& user = *action.user;
  if ((user.side & 0x1u) != 0 && (byte_of(user.record, 70) & 0x20u) != 0 && !user.muted)
    push(stage.parallel.wait_at(timing.kind7_time), ui.speak_subject({{user.record_id, 0, party_down_remark}}, {}));
}

}  // namespace sorvane::battle::act
