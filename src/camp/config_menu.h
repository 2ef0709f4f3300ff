// The configuration of the full camp (command 86): a small menu that opens the key configuration
// or the battle settings, and the battle settings themselves: three on-off settings and the item
// sorting mode, each applied at once and kept in the settings file.
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "camp/menu_node.h"
#include "core/basic_string.h"

namespace sorvane::camp {

// Where a configuration screen stands: where the screen it was opened from places what it opens
// (its offset from its menu's place and width), at the height of the lists; the default place when
// there is none.
screen_point_t config_position(menu_node_t& screen);

class config_menu_t final : public menu_node_t {
 public:
  config_menu_t(system_t& system, const chain_t& chain);

  void rebuild() override;
  void on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) override;
  void on_focus(const any::CAny* entry, focus_list_t& focus) override;

  std::shared_ptr<void> balloon_hold;
  screen_point_t position;
};

class any_config_menu_t final : public menu_node_t {
 public:
  any_config_menu_t(system_t& system, const chain_t& chain);

  void rebuild() override;
  void on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) override;
  void on_focus(const any::CAny* entry, focus_list_t& focus) override;

  // Sets an on-off setting for the run and stores it when it is not the default or already stored;
  // then the screen shows it.
  void store_flag(std::string_view name, bool on);
  // The same for the sort mode (0 to 3).
  void store_sort_mode(int mode);

  std::shared_ptr<void> balloon_hold;
  screen_point_t position;
  // Rebuilds the screen when the settings change elsewhere while it is open.
  std::shared_ptr<void> settings_hook;
};

// Sets a setting of section "main" for the run and writes it when it differs from its default or is
// already stored, so that a default never chosen stays unwritten. A failed write is logged; the
// value still holds for the run. True when nothing failed.
bool store_main_setting(std::string_view name, int value);

// The title and body of the help of a sort mode (0 to 3), cut from the one stored help text.
std::pair<basic_string_t<char>, basic_string_t<char>> sort_mode_help(int mode);

}  // namespace sorvane::camp
