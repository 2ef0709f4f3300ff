// The battle's head-up display: one per battle, owned by the interface's implementation. It owns
// the status drawers of the player (HP, MP, TP), the floor number and the caption band, keeps the
// valet gauges and the deviltry gauge that the battle core owns, relocates the valet gauges at
// most once per sub-step, holds the battle log and references the transient overlays, and pops the
// exclamation mark over a field cell.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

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
class scope_t;
class alert_t;
class loss_t;
class miasma_t;

class cockpit_t {
 public:
  // Sets the toolkit's frame-style switch; no drawer exists yet.
  explicit cockpit_t(implement_t& impl);
  cockpit_t(const cockpit_t&) = delete;
  cockpit_t& operator=(const cockpit_t&) = delete;
  virtual ~cockpit_t();

  // --- The battle log ---
  // A line of the battle log, sorted by its action serial; the line may follow the watched object.
  virtual void log(std::uint64_t serial, const basic_string_t<char>& text, std::weak_ptr<void> watch);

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

  std::weak_ptr<cockpit_t> weak_self;
  implement_t* implement;
  core::core_t* core;

  // --- The battle log's members ---

  // --- The drawers and the overlays ---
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
  std::weak_ptr<scope_t> scope;
  std::weak_ptr<alert_t> alert;
  std::weak_ptr<loss_t> loss;
  std::weak_ptr<miasma_t> miasma;
};

// Makes the implementation's cockpit and fills its weak self reference.
std::shared_ptr<cockpit_t> make_cockpit(implement_t& impl);

}  // namespace sorvane::Interface
