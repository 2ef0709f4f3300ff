// The first screen of every facility with a command list: its commands, the help of the command
// under the cursor, and what deciding one does (an item list, save, load, the floor-object menu, the
// battle's question). And the menu of the object at the player's feet in a dungeon.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "camp/facilitator.h"
#include "camp/menu_node.h"
#include "data/query/camp_io.h"

namespace sorvane::camp {

// Calls a label of a script file (CallScript by default; tests put their own): 0 when refused.
std::function<int(const char* path, const char* label)>& return_title_caller();

// Appends a command row: its entry is the id when enabled, the negated id when not.
void add_command(widget::menu::menu_t& menu, std::int32_t id, bool enabled, D3DCOLOR colour);

class command_menu_t final : public menu_node_t {
 public:
  command_menu_t(system_t& system, const chain_t& chain);

  void rebuild() override;
  void on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) override;
  void on_focus(const any::CAny* entry, focus_list_t& focus) override;
  bool is_command_menu() const override { return true; }

  // The system's facilitator as the one that lists the commands (null for any other).
  command_facilitator_t* facilitator = nullptr;
  std::shared_ptr<void> balloon_hold;

 private:
  void load(inputter::state_t& state);
  void save(inputter::state_t& state);
  void ask_battle(inputter::state_t& state);
  // After the notice that the player rests: the camp closes and the game goes back to the title.
  void leave_to_title();
  // A full camp opened by the script ends with the exit request: true when it did.
  bool leave_with(std::int32_t request, inputter::state_t& state);
};

class lower_menu_t final : public menu_node_t {
 public:
  lower_menu_t(system_t& system, const chain_t& chain, const data::floor_objects_t& floor);

  void rebuild() override;
  void on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) override;
  void on_focus(const any::CAny* entry, focus_list_t& focus) override;
  void on_switch_player(int player) override;

  std::shared_ptr<data::item_t> floor_item;
  std::int32_t floor_other = 0;
  data::unit_record_t floor_trap;
  std::shared_ptr<void> balloon_hold;
  std::shared_ptr<void> item_help;
  screen_point_t anchor;
  bool poll_on_switch = true;

 private:
  // The floor item's target list when it names one: true when it did (the list plays its sound).
  bool open_target_list(inputter::state_t& state);
};

}  // namespace sorvane::camp
