// The battle's head-up display: one per battle, owned by the interface's implementation. It owns
// the status drawers of the player (HP, MP, TP), the floor number and the caption band, keeps the
// valet gauges and the deviltry gauge that the battle core owns, relocates the valet gauges at
// most once per sub-step, keeps the battle log (the history of every line, the rising strip at the
// bottom of the screen and the log window), holds weak references to the overlays over the field
// (scope, loss, alert, miasma), and pops the exclamation mark over a field cell.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "battle/services/interface.h"
#include "core/basic_string.h"
#include "stratum/horizontal.h"

namespace gameid {
using UNIT_ID = std::int32_t;
}  // namespace gameid

namespace sorvane::core {
class core_t;
}

namespace sorvane::Interface {

class implement_t;
class pc_drawer_t;
class mp_drawer_t;
class tp_drawer_t;
class dp_drawer_t;
class vl_drawer_t;
class floor_drawer_t;
class caption_drawer_t;
class valet_relocater_t;
class radar_t;
class dynamic_log_t;
class stable_log_t;
class scope_t;
class loss_t;
class alert_t;
class miasma_t;
class has_update_loss_t;
class manual_t;

// One line of the log history: the action serial it was logged under and its pooled text.
struct log_entry_t {
  std::uint64_t serial = 0;
  basic_string_t<char> text;
};

class cockpit_t {
 public:
  // Sets the toolkit's frame-style switch; no drawer exists yet.
  explicit cockpit_t(implement_t& impl);
  cockpit_t(const cockpit_t&) = delete;
  cockpit_t& operator=(const cockpit_t&) = delete;
  ~cockpit_t();

  // --- The battle log ---
  // A line is kept in the history under its action serial and shown in the strip; a blank line is
  // dropped unless the watched object lives (it then holds an empty row).
  void log(std::uint64_t serial, const basic_string_t<char>& text, const std::weak_ptr<void>& watch);
  // The log window over the history in serial order, opening on the oldest lines (mode > 0) or
  // the newest; cancel closes it and calls on_close. Empty when nothing was logged.
  std::weak_ptr<stable_log_t> open_stable_log(int mode, std::function<void()> on_close);
  // The history as "serial: text\r\n" lines, without markup.
  void flush_log(std::ostream& out);
  // Sorts the history by serial (equal serials keep their order) when a line came since.
  void sort_history();

  // --- The status drawers and the valet gauges ---
  // Builds the player's, MP, TP, floor and caption drawers anew.
  void add_pc_gauge(const pc_gauge_t& gauge);
  // Updates the valet's gauge in place when it lives, else makes it and asks for a relocation.
  void add_valet(const valet_cockpit_t& valet);
  // The gauge slides out to the left and leaves the core; the rest are relocated.
  void erase_valet(std::int32_t id, bool at_once);
  // id != 0: the valet is on the field as `unit` (its gauge turns active); id 0: the unit left the
  // field (its gauge rests, refilled from the dungeon's current-valet slot).
  void link_valet_unit(gameid::UNIT_ID unit, std::int32_t id, bool at_once);
  // The live gauge by valet id or by unit; null for 0, absent, expired or removed ones.
  vl_drawer_t* find_valet(std::int32_t id);
  vl_drawer_t* find_valet_by_unit(gameid::UNIT_ID unit);
  // Asks for a relocation at the next sub-step (requests within one sub-step merge).
  void relocate_valets(bool at_once);
  // Optionally asks for one, then runs a pending relocation now.
  void flush_relocation(bool request, bool at_once);
  // The relocation: orders the gauges by party position, rebuilds the deviltry gauge and puts every
  // gauge into its row.
  void relocate(bool at_once);
  // Stores the deviltry points and feeds the deviltry gauge (0 .. its cap).
  void change_dp(std::int32_t value, bool at_once);
  // The exclamation mark over the cell for one second, with the sound "sc701".
  void pop_exclamation(const horizontal_t<int>& cell);
  // The kotodama pop-up over the cell: the picture of the kind's bits 20 to 23, or the unit's.
  void pop_kotodama(std::uint32_t kind, const horizontal_t<int>& cell);
  void pop_kotodama_unit(const horizontal_t<int>& cell);
  // The operation guide as a click wait in the core: shown until dismissed, then on_done runs.
  std::weak_ptr<manual_t> manual(std::function<void()> on_done);

  // --- The radar ---
  // The radar, made and registered on first use (off until a mode is applied).
  std::shared_ptr<radar_t> make_radar();
  // Makes the radar when needed and applies the mode (1 off, 2 small, 3 large, 0 as 2).
  void set_radar(int mode);

  // --- The overlays ---
  // The scope stays while any of its watches lives (a different kind replaces it); the loss takes
  // the gauges away; the alert blinks with its siren until switched off; the miasma shows the
  // opacity of its level.
  void scope(int kind, const std::weak_ptr<void>& watch, bool at_once);
  void show_loss(bool show, bool at_once);
  void show_alert(bool on);
  void show_miasma(int level, bool at_once);
  // The gauges the loss fades: the player's, MP, TP and deviltry gauges and every live valet gauge.
  void for_each_loss_gauge(const std::function<void(has_update_loss_t&)>& visit);

  std::weak_ptr<cockpit_t> weak_self;
  implement_t* implement;
  core::core_t* core;

  // The battle log.
  std::unordered_set<basic_string_t<char>> text_pool;
  std::vector<log_entry_t> history;
  bool history_unsorted = false;
  std::weak_ptr<dynamic_log_t> dynamic_log;

  // The drawers.
  std::shared_ptr<radar_t> radar;
  std::shared_ptr<pc_drawer_t> pc;
  std::shared_ptr<mp_drawer_t> mp;
  std::shared_ptr<tp_drawer_t> tp;
  std::weak_ptr<dp_drawer_t> dp;
  std::map<std::int32_t, std::weak_ptr<vl_drawer_t>> valets;
  std::map<gameid::UNIT_ID, std::weak_ptr<vl_drawer_t>> valets_by_unit;
  std::weak_ptr<valet_relocater_t> relocater;
  std::int32_t dp_value = 0;
  std::shared_ptr<floor_drawer_t> floor;
  std::shared_ptr<caption_drawer_t> caption;

  // The overlays.
  std::weak_ptr<scope_t> scope_overlay;
  std::weak_ptr<alert_t> alert;
  std::weak_ptr<loss_t> loss;
  std::weak_ptr<miasma_t> miasma;
};

// Makes the implementation's cockpit and fills its weak self reference.
std::shared_ptr<cockpit_t> make_cockpit(implement_t& impl);

}  // namespace sorvane::Interface
