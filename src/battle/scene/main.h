// The battle scene node: what of it turns the player's commands into turns. Each of the five event
// handlers opens a battle step, asks the rules engine for the whole turn's orders, marks the battle
// state dirty, plays the orders through the battle Interface, records the kind of command and asks
// the battle core for a short advance boost. The node's frame input, command decision, idle routine
// and key bindings come with the rest of the scene; its after-action step is reached through a slot
// until then (empty: nothing more happens after the orders).
#pragma once

#include <cstdint>
#include <functional>

#include "battle/act/toppable.h"
#include "core/scene/inputter.h"

namespace sorvane::Interface {
class interface_t;
}
namespace sorvane::battle::unit {
class unit_t;
}
namespace sorvane::battle::logic {
class context_t;
}

namespace sorvane::battle {

class system_t;

// Kinds of the last command taken.
enum last_command_t : std::int32_t {
  command_none = 0,
  command_move = 1,
  command_still = 2,
  command_attack = 3,
  command_use = 4,
  command_pass = 5,
};

// How long the core keeps advancing after a handled command.
inline constexpr double command_boost = 0.1;

class main_t {
 public:
  explicit main_t(system_t& battle);

  // The handlers: (acting unit, its turn_log_flag as read just before, the frame's input, argument).
  void on_move(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, std::int32_t direction);
  void on_still(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, std::int32_t direction);
  // The byte is passed on by the command executor (0) and not read by the attack.
  void on_attack(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, std::uint8_t value);
  void on_action(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, logic::context_t& context);
  // catch_up: one of the scene's automatic passes that bring `turn` level with `step`.
  void on_pass(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, std::uint8_t catch_up);

  // Hides the watched units near the player and shows again those the player left, into the orders.
  void proximity_pass(act::order_list& orders, unit::unit_t& player);

  system_t* system;
  Interface::interface_t* interface;
  std::int32_t last_action = command_none;  // the scene's last command
  std::int32_t action_streak = 0;
  // The scene's after-action step with the frame's input.
  std::function<void(inputter::state_t&)> after_action;

 private:
  void handle(std::int32_t kind, inputter::state_t& input, const std::function<void(act::order_list&)>& turn);
};

}  // namespace sorvane::battle
