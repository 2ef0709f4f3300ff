// The kind of camp being opened (full camp, shop, refinery, storage, delivery box, barn, shortcut
// editor): it says which process keeps running beneath the camp, makes the panels and opens the
// first screen. Command facilitators also list the commands of their top menu.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "camp/viewer.h"
#include "platform/win_types.h"

namespace sorvane::data {
struct floor_objects_t;
}

namespace sorvane::camp {

class io_t;
class system_t;

class facilitator_t {
 public:
  virtual ~facilitator_t() = default;

  // Each empty by default.
  virtual void make_status_viewer(std::shared_ptr<base_viewer_t>& out, system_t& system);
  virtual void make_money_viewer(std::shared_ptr<base_viewer_t>& out, system_t& system);
  // By default the help balloon of the camp's screens.
  virtual void make_balloon_viewer(std::shared_ptr<balloon_viewer_t>& out, system_t& system);
  // Opens the first screen.
  virtual void start(system_t& system) = 0;
  // Whether the command menu keeps the help balloon up with the help of the command under the cursor.
  virtual bool has_command_help() const { return true; }

  // Set: no "Battle" process is stepped beneath the camp. Set: the "Script" process is, and the
  // status panel may show the best level reached beside the level.
  std::uint8_t no_battle_successor = 0;
  std::uint8_t script_successor = 0;
};

// Opens the top command menu of the camp's facility; "se003" when no menu results.
void start_command_menu(system_t& system);

class command_facilitator_t : public facilitator_t {
 public:
  // The status panel of the active party member.
  void make_status_viewer(std::shared_ptr<base_viewer_t>& out, system_t& system) override;
  // Opens the top command menu.
  void start(system_t& system) override;

  // One command of the top menu: {btText id, enabled, colour}.
  using sink_t = std::function<void(std::int32_t text_id, bool enabled, D3DCOLOR colour)>;

  // Adds the facility's commands in order; several_players: more than one player unit exists.
  virtual void fill_commands(io_t& io, bool several_players, const sink_t& sink) = 0;
  // What the last command left to show (the full camp's floor objects); null when nothing.
  virtual const data::floor_objects_t* pending_result() const { return nullptr; }
  virtual void clear_result() {}
};

// The money panels of the facilities: a static money panel (storage, delivery), a dynamic one in
// the facility's currency (shop, refinery), the static youkon panel (the full camp) and the
// barn's dynamic youkon panel.
class static_money_facilitator_t : public command_facilitator_t {
 public:
  void make_money_viewer(std::shared_ptr<base_viewer_t>& out, system_t& system) override;
};

class dynamic_money_facilitator_t : public command_facilitator_t {
 public:
  void make_money_viewer(std::shared_ptr<base_viewer_t>& out, system_t& system) override;
  // 0 money, 1 the pieces of object 0x8000001, 2 the script's kotodama.
  int money_kind = 0;
};

class static_youkon_facilitator_t : public command_facilitator_t {
 public:
  void make_money_viewer(std::shared_ptr<base_viewer_t>& out, system_t& system) override;
};

class dynamic_youkon_facilitator_t : public command_facilitator_t {
 public:
  void make_money_viewer(std::shared_ptr<base_viewer_t>& out, system_t& system) override;
};

}  // namespace sorvane::camp
