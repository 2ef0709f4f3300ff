// The key configuration of the camp: choose the keyboard or the pad, then an action, then press
// the key or button for it (or clear it); a device's bindings can be put back to their defaults.
// Every change is made in the program's key table, which the battle reads, and saved at once.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/keys/key_table.h"
#include "camp/menu_node.h"

namespace sorvane::camp {

// The devices of the key configuration.
inline constexpr int kKeyboardDevice = 1;
inline constexpr int kPadDevice = 2;

// The questions and changes the screens ask of the key table; each walks its bindings.
namespace key_bindings {
// Whether the action holds a key (keyboard) or a button (pad) on the device.
bool has_binding(data::KEYCFG& config, int device, int action);
// Takes every key or button of the action away; true when something changed.
bool clear_binding(data::KEYCFG& config, int device, int action);
// Gives the key (keyboard) or the 0-based button (pad) to the action; false when it may not be
// bound or the device does not have the action.
bool bind(data::KEYCFG& config, int device, int action, int code);
// Takes the key or button from every listed action.
void release(data::KEYCFG& config, int device, int code, const std::vector<int>& actions);
// Copies the device's part of the other table: the keyboard keys and direction keys, or the pad
// buttons.
void copy_part(data::KEYCFG& config, const data::KEYCFG& from, int device);
// Links the bindings that share a key anew and saves the table; a failed save is logged (the
// change holds until the game ends). True when saved.
bool commit(data::KEYCFG& config);
}  // namespace key_bindings

// The actions a device lists, in order: 31 on the keyboard, 13 on the pad.
std::vector<int> key_config_targets(int device);

class key_config_base_t : public menu_node_t {
 public:
  key_config_base_t(system_t& system, const chain_t& chain);

  data::KEYCFG* config;
  std::shared_ptr<void> balloon_hold;
};

class key_config_menu_t final : public key_config_base_t {
 public:
  key_config_menu_t(system_t& system, const chain_t& chain);

  void rebuild() override;
  void on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) override;
  void on_focus(const any::CAny* entry, focus_list_t& focus) override;

  screen_point_t position;
};

class kc_targets_menu_t final : public key_config_base_t {
 public:
  kc_targets_menu_t(system_t& system, const chain_t& chain, int device);

  void rebuild() override;
  void on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) override;
  void on_focus(const any::CAny* entry, focus_list_t& focus) override;
  // The answer to the question whether to restore the defaults.
  void answer_restore(bool yes);

  int device;
  screen_point_t position;
};

// Waits for the key or button to bind to one action.
class kc_reception_node_t final : public key_config_base_t, public inputter::node_t {
 public:
  kc_reception_node_t(system_t& system, const chain_t& chain, int device, int action);

  void activate(bool first) override;
  void rebuild() override;
  // The keyboard screen hears the mouse only: keys are what it captures.
  menu2::Input_ID filter_input(menu2::Input_ID id, bool repeat, bool from_mouse) override;
  void on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) override;
  void on_focus(const any::CAny* entry, focus_list_t& focus) override;
  void input(inputter::state_t& state) override;

  int device;
  int action;
  std::shared_ptr<void> action_help;
  bool action_help_shown = true;
  bool ready = false;

 private:
  // The key or button was bound: save, and back to the list.
  void finish(inputter::state_t& state);
  bool try_key(int key);
  bool try_button(int button);
};

}  // namespace sorvane::camp
