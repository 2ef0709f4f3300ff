// The floor events that wait for a quiet moment of the battle: youkon pick-ups and kotodama finds
// hand control to the scenario script (a named script event with its details in "BtlArg0" and
// "BtlArg1"), and the valet summon gauge fills from the gauge points and brings its valet in once
// full.
#include <algorithm>

#include "adv/variables/script_variables.h"
#include "battle/actions/summon_effects.h"
#include "battle/scene/main.h"
#include "battle/services/interface.h"
#include "battle/system/active_valet.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/system/unit_spawn.h"
#include "battle/text/bt_message.h"
#include "battle/unit/party_resources.h"
#include "battle/unit/valet_unit.h"
#include "data/deviltry.h"
#include "data/floor_kinds.h"
#include "data/items/passive_index.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "data/valets/valets.h"
#include "stratum/grid.h"

namespace sorvane::battle {

namespace {

// Seconds between an event's start and its log line.
constexpr double event_log_delay = 0.25;
constexpr std::int32_t one_youkon_message = 261;
constexpr std::int32_t youkon_message = 262;
constexpr std::int32_t kotodama_message = 260;

constexpr std::int32_t gauge_points_variable = 35;
// The shown value sits in the bits from 20 up. As 1023 differs from the value 0, an emptied slot
// counts as changed the next time the gauge is compared.
constexpr std::uint32_t empty_gauge = 0x3FF00000u;  // shown 1023, value 0, size 0
constexpr double gauge_volume = 0.85;
constexpr std::int32_t summon_message = 227;
constexpr int summon_effect = 31;
constexpr double summon_end_wait = 0.5;
constexpr std::size_t summon_size_offset = 38;  // btUnit: a valet race's gauge size

// The cell of a queued event, unset when the number lies outside the floor.
horizontal_t<int> event_cell(std::uint32_t cell) {
  const stratum::floor_size_t size = stratum::floor_size();
  // Testing the width first also keeps the division below from dividing by zero.
  if (size.width <= 0 || cell >= static_cast<std::uint32_t>(size.width) * static_cast<std::uint32_t>(size.height))
    return {static_cast<int>(0x80000000u), static_cast<int>(0x80000000u)};
  const auto width = static_cast<std::uint32_t>(size.width);
  // Cells are numbered row by row: on a floor 20 wide, cell 45 is x 5, y 2.
  return {static_cast<int>(cell % width), static_cast<int>(cell / width)};
}

// Posts one script event per distinct entry of the queue (equal entries go together, counted),
// each behind the one before from a zero wait on the primary driver; the chain's last node goes to
// the wait list. body(entry, count, serial) is what the event does when it plays.
template <class Entry>
bool post_events(main_t& node, std::vector<Entry>& queue, const std::string& label,
                 const std::function<void(const Entry&, std::int32_t, std::uint64_t)>& body) {
  // False tells the caller that nothing was posted.
  if (queue.empty()) return false;
  Interface::interface_t* ui = node.interface;
  std::shared_ptr<driver::has_push_t> chain;
  if (ui != nullptr) chain = driver::push(ui->primary_driver(), ui->wait_time(0.0));
  while (!queue.empty()) {
    // A copy, not a reference, since the erase below removes the element it came from. For the
    // queue 7, 9, 7 the first pass takes 7 with count 2 and the second 9 with count 1; each pass
    // removes at least one entry, so the loop ends with the queue empty.
    const Entry entry = queue.front();
    const auto n = static_cast<std::int32_t>(std::erase(queue, entry));
    // Drawn while posting, not while playing, so the serials follow the order of the queue.
    const std::uint64_t serial = ++action_serial();
    if (ui == nullptr) {
      // With no interface there is nothing to wait for, and the event takes effect at once.
      body(entry, n, serial);
      continue;
    }
    // The lambda holds copies because it may run after this function has returned and its locals
    // are gone.
    chain = driver::push(chain, ui->post_record(label, [body, entry, n, serial] { body(entry, n, serial); }));
  }
  if (chain) node.modal_nodes.push_back(std::dynamic_pointer_cast<driver::node_t>(chain));
  return true;
}

// The event's message logged with the serial after a short wait, then its pop-up.
void show_event(Interface::interface_t* ui, const string_t& text, std::uint64_t serial,
                const Interface::node_ptr& pop_up) {
  if (ui == nullptr) return;
  // The log line hangs from the wait, while the pop-up is pushed on the driver itself.
  auto waited = driver::push(ui->secondary_driver(), ui->wait_time(event_log_delay));
  driver::push(waited, ui->show_log(serial, text, {}, nullptr));
  driver::push(ui->secondary_driver(), pop_up);
}

// The gauge size a valet's summon needs: its race's gauge field, at least 1.
std::int32_t summon_size(std::int32_t valet_id) {
  const data::unit_record_t record = data::find_unit_record(valet_id);
  // Anything but a record of kind 1 counts as size 1, and the lower bound also lifts a zero or
  // negative field.
  const std::int32_t size = record && record.kind() == 1 ? record.at<std::int16_t>(summon_size_offset) : 1;
  return std::max(size, 1);
}

}  // namespace

bool main_t::run_youkon_events() {
  std::deque<std::uint32_t>& queue = data::dung2().youkon;
  std::vector<std::uint32_t> cells(queue.begin(), queue.end());
  // Emptied before posting, so the copied cells are handled once and later pick-ups start a fresh
  // queue.
  queue.clear();
  Interface::interface_t* ui = interface;
  return post_events<std::uint32_t>(
      *this, cells, "youkon", [ui](const std::uint32_t& cell, std::int32_t n, std::uint64_t serial) {
        const bt_message_t message =
            n == 1 ? bt_message_t(one_youkon_message) : bt_message_t(youkon_message).fill_num(n);
        show_event(ui, message.to_string(), serial, ui != nullptr ? ui->pop_kotodama_unit(event_cell(cell)) : nullptr);
        // Set when the event plays, not when it is posted, so a following event in the chain
        // cannot overwrite the value early.
        SetVar("BtlArg1", n);
      });
}

bool main_t::run_kotodama_events() {
  std::vector<data::dung2_t::kotodama_t>& list = data::dung2().kotodama;
  Interface::interface_t* ui = interface;
  return post_events<data::dung2_t::kotodama_t>(
      *this, list, "kotodama", [ui](const data::dung2_t::kotodama_t& found, std::int32_t /*n*/, std::uint64_t serial) {
        const bt_message_t message = bt_message_t(kotodama_message).fill_name(found.id);
        show_event(
            ui, message.to_string(), serial,
            ui != nullptr ? ui->pop_kotodama(static_cast<std::uint32_t>(found.id), event_cell(found.cell)) : nullptr);
        // The low 16 bits go to the first argument and bits 20 to 23 to the second; bits 16 to 19
        // are dropped. An id of 0x00310025 gives 37 and 3.
        SetVar("BtlArg0", found.id & 0xFFFF);
        SetVar("BtlArg1", (found.id >> 20) & 0xF);
      });
}

// Does at most one of its first two steps per call, a changed gauge before new points, and returns
// true for either. The valet change at the end is handled only when neither returned, and reports
// false.
bool main_t::update_valet_gauge() {
  if (!system->has_player() || data::floor_info().flag != 0) return false;
  data::dung2_t::valet_slot_t& slot = data::current_valet_slot();

  // The summon check sits inside this branch, so a full gauge is acted on only when its value
  // differs from the one last shown.
  if (slot.last_shown() != slot.gauge_value()) {
    slot.set_last_shown(slot.gauge_value());
    choose_active_valet(*system, false);
    if (slot.gauge_value() >= slot.gauge_size() && slot.has_valet()) {
      // Read before the slot is cleared: a gauge of 120 with size 100 leaves a surplus of 20. The
      // clearing in turn must come before the summon, which credits that surplus to the current
      // slot and would otherwise have it wiped.
      const std::int32_t id = slot.id;
      const std::int32_t surplus = slot.gauge_value() - slot.gauge_size();
      slot.id = 0;
      slot.packed = empty_gauge;
      if (!summon_valet(id, surplus)) {
        // A valet that could not be called is put at 0 HP, in the data and on the display.
        data::set_valet_hp(id, 0.0);
        if (interface != nullptr)
          driver::push(
              interface->secondary_driver(),
              interface->change_valet_hp_at(id, 0.0, data::valet_hp_with_passives(data::valet_max_hp(id), id)));
      }
    }
    return true;
  }

  const std::int32_t points = data::get_variable(gauge_points_variable);
  const std::int32_t needed = slot.gauge_size() - slot.gauge_value();
  if (points >= 1 && slot.has_valet() && needed > 0) {
    // Takes no more than the gauge lacks: with 150 points and a gauge at 40 of 100, it takes 60
    // and leaves 90 in the variable.
    const std::int32_t take = std::min(points, needed);
    if (slot.set_gauge(slot.gauge_value() + take) && slot.has_valet()) {
      // The number itself means nothing. The handle stands for the gauge animation in the modal
      // list, and the chain's last node discards it after the gauge change.
      auto hold = std::make_shared<int>(0);
      modal_nodes.push_back(hold);
      if (interface != nullptr) {
        // The pause grows with the amount taken: up to 100 points give 0.25 seconds, 150 give
        // 0.375, and 200 or more give 0.5.
        const double pause = std::clamp(0.25 + (take - 100) / 100.0 * 0.25, 0.25, 0.5);
        auto sound = driver::push(interface->secondary_driver(), interface->play_se("sc702", gauge_volume));
        auto waited = driver::push(sound, interface->wait_time(pause));
        auto shown = driver::push(waited, interface->change_valet_turn(slot.id, slot.gauge_value(), slot.gauge_size()));
        driver::push(shown, interface->discard(hold));
      }
      // Points are paid only here, after the gauge accepted them; if it refuses, the variable
      // stays untouched and control falls through to the valet change.
      data::set_int_var(gauge_points_variable, points - take);
      return true;
    }
  }

  if (slot.id != slot.previous) {
    // Noted at once, so the display is refreshed once per change of valet.
    slot.previous = slot.id;
    if (interface != nullptr) {
      const auto push = [this](Interface::node_ptr node) {
        driver::push(interface->secondary_driver(), std::move(node));
      };
      push(interface->update_valet(false));
      // Party members neither in the slot nor present in the battle are shown an empty gauge of
      // their own size.
      for (const std::int32_t member : data::party())
        if (member != slot.id && !valet_present(*system, member, true))
          push(interface->change_valet_turn(member, 0, summon_size(member)));
      if (slot.has_valet()) push(interface->change_valet_turn(slot.id, slot.gauge_value(), slot.gauge_size()));
    }
    // Points still unspent when the slot's valet changes are dropped, not carried over to the new
    // one.
    if (points > 0) data::set_int_var(gauge_points_variable, 0);
  }
  return false;
}

// Returns null when the valet cannot be called, and the surplus is credited only on success. The
// unit joins the battle right away, while the nodes pushed here only play the summon out.
std::shared_ptr<unit::unit_t> main_t::summon_valet(std::int32_t valet_id, std::int32_t surplus) {
  if (!data::is_in_party(valet_id) || data::valet_hp(valet_id) < 1.0) return nullptr;
  const std::uint64_t serial = ++action_serial();
  if (system->has_player()) {
    // The living party is counted before the new valet joins. Without level data for that count,
    // or with a last level whose first value is below 1, the player's DP is set to 0.
    const auto info = data::deviltry_info(living_party_count(*system), static_cast<int>(data::valets().size()));
    if (!info || info->levels.empty() || info->levels.back().first < 1) set_player_dp(0);
  }
  // The valet joins the tail of the party chain, hidden until its summoning effect plays.
  logic::called_valet_t called = logic::call_valet_to_tail(*system, valet_id);
  if (!called.unit) return nullptr;
  unit::valet_unit_t& valet = *called.unit;
  if (interface != nullptr) {
    // Each node follows the one before: the call's own node, the log line, HP, the valet display,
    // the effect and then the release of the handle.
    auto chain = driver::push(interface->primary_driver(), called.node);
    const string_t line = bt_message_t(summon_message).fill_unit(valet).to_string();
    chain = driver::push(chain, interface->show_log(serial, line, {}, nullptr));
    chain = driver::push(chain, interface->change_valet_hp_at(valet_id, valet.hp(), valet.max_hp()));
    chain = driver::push(chain, interface->update_valet(false));
    chain = driver::push(chain, interface->range_effect(summon_effect, valet.area(), {valet.id()}, {valet.area()}));
    chain = driver::push(chain, interface->discard(std::move(called.handle)));  // the summon's end
    if (surplus > 0) {
      // The current slot is asked for anew, since the summoned valet's slot was emptied. The
      // surplus is added now; only its display waits in the chain.
      data::dung2_t::valet_slot_t& next = data::current_valet_slot();
      next.add_gauge(surplus);
      chain = driver::push(chain, interface->change_valet_turn(next.id, next.gauge_value(), next.gauge_size()));
    }
    driver::push(chain, interface->wait_time(summon_end_wait));
  } else if (surplus > 0) {
    // Without an interface the surplus is still credited, so the game state does not depend on the
    // display.
    data::current_valet_slot().add_gauge(surplus);
  }
  return called.unit;
}

}  // namespace sorvane::battle
