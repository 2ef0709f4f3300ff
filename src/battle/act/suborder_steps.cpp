// What the sub-orders of log lines, sounds, releases, markers, valet gauges, radar cells, footers
// and shown or hidden actors push behind the wait node of their moment.
#include <utility>

#include "battle/act/suborders.h"
#include "battle/services/interface.h"
#include "stratum/grid.h"

namespace sorvane::battle::act {

using node_ptr = std::shared_ptr<driver::node_t>;

// The cancel flag is handed on as a shared pointer and not tested here; the line is pushed
// whatever the flag holds at this point.
void push_show_log(Interface::interface_t& ui, const node_ptr& at, std::uint64_t serial, const std::string& text,
                   const std::weak_ptr<void>& args, const std::shared_ptr<bool>& cancel) {
  driver::push(at, ui.show_log(serial, string_t::create(text), args, cancel));
}

void push_discard(Interface::interface_t& ui, const node_ptr& at, std::shared_ptr<void> object) {
  driver::push(at, ui.discard(std::move(object)));
}

void push_discard_list(Interface::interface_t& ui, const node_ptr& at, std::vector<std::shared_ptr<void>> objects) {
  driver::push(at, ui.discard_objects(std::move(objects)));
}

// Each entry gets its own node directly behind `at`, not behind the previous entry's node, so the
// list does not form a chain of waits. An empty list pushes nothing.
void push_shows_hides(Interface::interface_t& ui, const std::shared_ptr<driver::has_push_t>& at, bool show,
                      const std::vector<actor_entry_t>& entries, bool option_a, bool option_b, std::int32_t option_c) {
  for (const actor_entry_t& entry : entries) {
    // This tests the watch when the step is pushed; the weak pointer also goes into the call, so
    // nothing here keeps the watched object alive.
    if (entry.watch.expired()) continue;
    driver::push(at, show ? ui.show_actor(entry.unit, entry.watch, option_a, option_b, option_c)
                          : ui.hide_actor(entry.unit, entry.watch, option_a, option_b, option_c));
  }
}

void show_loss_so::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  driver::push(at, ui.show_loss(on, false));
}

void show_alert_so::execute_at(Interface::interface_t& ui, const node_ptr& at) { driver::push(at, ui.show_alert(on)); }

void erase_actor_t::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  driver::push(at, ui.erase_actor(unit));
}

std::string sound_so::describe() const {
  return "sound " + name + " " + std::to_string(volume) + " " + std::to_string(late);
}

void sound_so::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  driver::push(at, ui.play_se_text(string_t::create(name), volume));
}

// Names only whether a valet is set, not its id, and writes the sentinel as "unset" rather than as
// the lowest 32-bit number.
std::string update_valet_so::describe() const {
  std::string line = "update_valet ";
  line += valet != 0 ? "valet" : "none";
  line += " " + std::to_string(turn) + " " + std::to_string(turn_max) + " ";
  line += shown_turn == unset ? std::string("unset") : std::to_string(shown_turn);
  return line + " " + std::to_string(relayout);
}

// Pushes up to two nodes in sequence: the gauge update behind `at`, then the turn change behind
// the node that the first push returned, so the turn is set after the update.
void update_valet_so::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  const node_ptr current = driver::push(at, ui.update_valet(relayout));
  if (valet == 0) return;
  // With turn 5 and shown_turn 3, the gauge gets 3 without a relayout and 5 with one; an unset
  // shown_turn also gives 5. A shown turn of 0 or below still counts, as only the sentinel means
  // unset.
  const std::int32_t value = !relayout && shown_turn != unset ? shown_turn : turn;
  driver::push(current, ui.change_valet_turn(valet, value, turn_max));
}

void touch_ladar_so::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  std::vector<stratum::grid_no> numbers;
  numbers.reserve(cells.size());
  // Cells become grid numbers one for one, in their order and with duplicates kept.
  for (const horizontal_t<int>& cell : cells) numbers.push_back(stratum::to_grid_no(cell));
  driver::push(at, ui.touch_radar(std::move(numbers)));
}

void footer_so::execute_at(Interface::interface_t& ui, const node_ptr& at) { driver::push(at, ui.footer(unit, text)); }

void marker_blind_so::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  driver::push(at, ui.marker_blind(blind));
}

std::string marker_so::describe() const {
  std::string line = "marker";
  for (const gameid::UNIT_ID id : units) line += " " + std::to_string(id);
  return line + (early ? " early" : "");
}

void marker_so::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  // The set is rebuilt with the element type the call takes; an empty set is pushed too, not
  // skipped.
  driver::push(at, ui.marker(std::set<std::int32_t>(units.begin(), units.end())));
}

}  // namespace sorvane::battle::act
