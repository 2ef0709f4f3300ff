// The battle scene node: the node through which the player plays a running battle. Once per core
// sub-step it gets the input state, decides when the player may act (idle: nothing runs and the
// step pair is acknowledged; ready: idle with a player unit), buffers presses made a little early,
// reads the player's commands and turns each into a game turn through one of the five turn
// handlers, runs the after-turn step machine (pick-ups, traps and exits at the cells the player
// entered, the end-of-turn work, the moment the battle may be saved again), posts the win event
// and asks the fallen question. When the battle has a result the node removes itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/act/toppable.h"
#include "battle/scene/overlay_lines.h"
#include "battle/scene/timed_latch.h"
#include "core/scene/driver.h"
#include "core/scene/inputter.h"
#include "core/scene/suicider.h"
#include "stratum/grid.h"

namespace sorvane::Interface {
class interface_t;
class radar_t;
}  // namespace sorvane::Interface
namespace sorvane::battle::unit {
class unit_t;
class lower_t;
class litem_t;
class ltrap_t;
class player_unit_t;
}  // namespace sorvane::battle::unit
namespace sorvane::battle::logic {
class context_t;
struct pick_up_result_t;
}  // namespace sorvane::battle::logic

namespace sorvane::battle {

class system_t;
class log_batch_t;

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
// The fixed skills the three fixed-skill keys use.
inline constexpr std::int32_t fixed_skill_1 = 0x10000050;
inline constexpr std::int32_t fixed_skill_2 = 0x10000051;
inline constexpr std::int32_t fixed_skill_3 = 0x10000052;

// A player command read from the input: kind 0 none, 1 move, 2 stay, 3 attack; direction -1 none.
struct command_t {
  std::int32_t kind = command_none;
  std::int32_t direction = -1;
};

// A facing asked for: a direction (-1 none) and whether the pointer gave it.
struct facing_t {
  std::int32_t direction = -1;
  bool from_pointer = false;
};

// A turn the keys-and-stick direction asked for where no move could be made: the direction
// record's direction and kind (kind 2 turns at once, the others after the facing delay).
struct turn_request_t {
  std::int32_t direction = -1;
  std::int32_t kind = 0;
};

// A cell the player entered since the step machine last ran: stopped for the cell a move ends on.
struct trail_entry_t {
  stratum::grid_no cell = 0;
  bool stopped = false;
};

// What handling one floor object after a move gave: its presentation node (may be empty), the slot
// an item was picked into (-1 none), and whether the step machine starts over at phase 0.
struct lower_result_t {
  std::shared_ptr<void> node;
  std::int32_t picked = -1;
  bool cancelled = false;
  bool restart = false;
};

class main_t : public suicider::node_t, public suicider::has_on_suicide, public inputter::node_t {
 public:
  // The floor objects still to be handled after a move, in handling order.
  struct lowers_t {
    struct entry_t {
      std::weak_ptr<unit::lower_t> lower;
      bool stopped = false;
    };
    std::vector<entry_t> entries;
  };
  // A pending relocation of units by a warp-like item use.
  struct relocation_t {
    std::int32_t remaining = 0;
    horizontal_t<int> last_cell{};
    std::vector<std::pair<std::int32_t, horizontal_t<int>>> targets;
  };
  // What the pointer rests on: the player or a unit in the player's reach, and the route preview
  // to it.
  struct hover_t {
    bool active = false;
    std::vector<std::shared_ptr<void>> route;  // the route preview's nodes
    std::int32_t last_cell_x = static_cast<std::int32_t>(0x80000000u);
    std::int32_t last_cell_y = static_cast<std::int32_t>(0x80000000u);
    stratum::cell_rect_t target{0, 0, 0, 0};
    bool on_player = false;
    bool stale = false;  // the route preview did not turn the player toward the target
    float last_screen[2] = {-1.0f, -1.0f};
  };
  // The highlight of the cells the player's attack reaches, shown a moment after the player may act
  // while a unit stands in them.
  struct attack_reach_t {
    double timer = 0.0;  // 0 off
    std::int32_t facing = -1;
    std::shared_ptr<void> drawer;
  };

  // A node that is not registered with the core (tests drive it directly); make_main registers one.
  explicit main_t(system_t& battle);
  ~main_t() override;

  void on_suicide(bool) override {}
  // Once per core sub-step: the input dispatch.
  void input(inputter::state_t& state) override;

  // The turn handlers: (acting unit, its turn_log_flag as read just before, the frame's input,
  // argument). Each opens a battle step, runs the rules engine's orders, marks the snapshot pending,
  // records the command, restarts the step machine, consumes the press (a pass instead makes the
  // next advance count no time), updates the situation and boosts the core for 0.1 s.
  void on_move(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, std::int32_t direction);
  void on_still(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, std::int32_t direction);
  // The byte is passed on by the command executor (0) and not read by the attack.
  void on_attack(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, std::uint8_t value);
  void on_action(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, logic::context_t& context);
  // catch_up: one of the scene's automatic passes that bring `turn` level with `step`.
  void on_pass(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, std::uint8_t catch_up);
  // A change of equipment made in the camp takes the player's turn: the rules engine's turn with no
  // action of the player's own (the others act), then the step machine goes straight to the end of
  // the turn, since the player stayed where it stood.
  void run_equip_turn(unit::unit_t& unit, bool turn_flag, inputter::state_t& input);

  // Hides the watched units near the player and shows again those the player left, into the orders.
  void proximity_pass(act::order_list& orders, unit::unit_t& player);

  // Readiness.
  bool busy();
  bool is_idle(const inputter::state_t& state);
  bool step_pending();
  bool waiting_for_player();
  void refresh_readiness(const inputter::state_t& state);
  void update_situation(const inputter::state_t& state);
  void take_snapshot(bool handled);
  void attach_hold_providers();
  void detach_hold_providers();

  // Player turns and the after-turn step machine.
  bool run_command(inputter::state_t& state, const command_t& command);
  void turn_player(const facing_t& facing);
  bool use_fixed_skill(inputter::state_t& state, std::int32_t skill_id);
  void step();
  void finish_turn();
  bool player_repeat_flag();
  lower_result_t pick_up_item(unit::litem_t& item, bool stopped, log_batch_t& batch);

  // Readers of the input dispatch.
  command_t read_command(inputter::state_t& state);
  facing_t read_facing(inputter::state_t& state);
  bool read_menu(inputter::state_t& state, bool latch_mode);
  std::int32_t read_log_scroll(inputter::state_t& state);
  std::int32_t read_radar_step(inputter::state_t& state);
  std::int32_t read_shortcut(inputter::state_t& state, bool latch_mode);
  std::int32_t read_fixed_skill(inputter::state_t& state, bool latch_mode);

  // The pointer's hover, its route preview and the overlays of the grid, the targeting and the
  // attack reach (main_pointer.cpp), kept current every sub-step.
  void update_hover();
  void update_route_preview();
  void update_grid_overlay();
  void update_targeting_overlay();
  void update_attack_reach(bool held);

  // The developer console (console.cpp): true when the node removed itself. console_finish ends the
  // battle with a result (1 escape, 2 leave, 3 give up with the boss-remains byte, 4 with the value).
  bool console(inputter::state_t& state);
  bool console_finish(inputter::state_t& state, std::int32_t result, std::int32_t value);

  // The screens and questions over the battle (battle_screens.cpp). Each opened screen goes on the
  // core state's modal stack and into the wait list, so no command is read until it closes.
  using continuation_t = std::function<void(const std::shared_ptr<driver::has_push_t>&)>;
  using on_open_t = std::function<void(const std::shared_ptr<driver::has_push_t>&, const std::weak_ptr<void>&)>;
  // Opens the question box; the continuation runs behind the secondary driver once the player has
  // answered no, or after the battle log viewer that "yes" opens has closed. on_open (may be empty)
  // is called with the join and the box when the box opens. Expired when no box could be opened.
  std::weak_ptr<void> ask(const std::shared_ptr<driver::has_push_t>& join, const std::string& question,
                          const std::string& second, continuation_t then, on_open_t on_open = {});
  void after_modal(inputter::state_t& state, bool play);
  bool open_modal(const std::weak_ptr<void>& node);
  bool open_modal_and_refresh(inputter::state_t& state, const std::weak_ptr<void>& node);
  void open_camp(inputter::state_t& state);
  void open_shortcut_screen(inputter::state_t& state, std::int32_t slot);
  void open_log_viewer(inputter::state_t& state, std::int32_t scroll);
  void open_manual(inputter::state_t& state);
  void step_radar_mode(inputter::state_t& state, std::int32_t step);

  // Traps and exits the player stepped on (traps_and_exits.cpp).
  lower_result_t trigger_trap(unit::ltrap_t& trap, bool stopped, log_batch_t& batch);
  // The trap's skill used by the unit: negative when the effect was refused, 0 when the trap has no
  // skill.
  std::int32_t run_trap_skill(unit::ltrap_t& trap, unit::unit_t& unit, log_batch_t& batch, bool triggered);
  // Asks whether to leave by the exit (the question's node, empty when none opened; then the exit
  // is taken at once).
  std::weak_ptr<void> confirm_exit(const std::shared_ptr<driver::has_push_t>& join, unit::ltrap_t& trap,
                                   unit::unit_t* unit, log_batch_t& batch);

  // The floor events that wait for a quiet moment (quiet_events.cpp).
  bool run_youkon_events();
  bool run_kotodama_events();
  bool update_valet_gauge();
  // Places the valet of the summon gauge beside the player; empty when it could not come.
  std::shared_ptr<unit::unit_t> summon_valet(std::int32_t valet_id, std::int32_t surplus);

  system_t* system;
  Interface::interface_t* interface;
  std::vector<std::weak_ptr<void>> modal_nodes;  // screens and chains that must end before the player acts
  std::int32_t wheel_mark = 0;
  double command_time = 0.0;
  std::unique_ptr<turn_request_t> turn_request;
  bool idle = false;
  bool ready = false;
  bool reopen_log = false;
  bool no_result = true;
  bool first_ready = true;
  std::int32_t last_action = command_none;  // the last command (last_command)
  std::int32_t action_streak = 0;
  std::int32_t step_phase = 0;
  std::shared_ptr<lowers_t> pending_lowers;
  hover_t hover;
  bool tab_held = false;
  bool tab_repeat = false;
  std::shared_ptr<void> tab_overlay;
  std::int32_t tab_overlay_facing = -1;  // the facing the targeting overlay shows
  bool shift_held = false;
  std::shared_ptr<void> grid_overlay;
  std::vector<trail_entry_t> trail;
  attack_reach_t reach;
  // The floor trap last handed to trigger_trap (0 none).
  std::int32_t last_trap_id = 0;
  bool latch_set = false;
  input_latch_t click_latch;
  input_latch_t decide_latch;  // stay or attack is read from the keys when the latch is taken
  input_latch_t menu_latch;
  input_value_latch_t shortcut_latch;
  input_value_latch_t fixed_skill_latch;
  double input_deadline = 0.0;
  // Frames counted by their first sub-step, and the frame in which a turn handler last ran.
  std::uint64_t frame_serial = 0;
  std::uint64_t command_frame = ~std::uint64_t{0};
  std::int32_t hold_handles[3] = {0, 0, 0};
  std::unique_ptr<relocation_t> relocation;
  // The console's two short level words work once a long level word was used in this battle.
  bool short_level_words = false;
  // What the pointer points at on the floor.
  pointer_pick_t pick;
  // The three lines of the core's debug overlay, supplied while these are held.
  std::vector<std::shared_ptr<void>> overlay_handles;
  // The radar frozen as it stood when the battle ended for the player (the fallen question): the
  // node holds it for as long as it lives.
  std::shared_ptr<Interface::radar_t> radar;

 private:
  void handle(std::int32_t kind, inputter::state_t& input, const std::function<void(act::order_list&)>& turn,
              std::int32_t phase = 0);
  void step_collect();
  void step_lowers();
  void latch_presses(inputter::state_t& state);
  void run_relocation(inputter::state_t& state);
  void run_steps(const inputter::state_t& state);
  // The "!" over the player in a corridor once the view that found new enemies has been shown
  // (ready_upkeep.cpp), with a moment of deafness after it.
  void pop_sighted_enemies(const inputter::state_t& state);
  // While the player may act: the held action let go, the miasma levels the floor's clock reached,
  // the first turn's view and the units' condition icons once a turn.
  void ready_upkeep(const inputter::state_t& state);
  void first_turn_view();
  void refresh_condition_icons(const inputter::state_t& state);
  void read_and_run(inputter::state_t& state);
  bool blocked();
  bool escape_test(inputter::state_t& state);
  // Key reads through the key table and the input device.
  static bool logic_turn_flag(unit::unit_t& pc);
  bool decide_pressed();
  // The command the decide action asks for as the keys stand now: a stay while the skip action or
  // action 3 is held, else an attack.
  std::int32_t decide_meaning();
  bool click_pressed();
  bool left_button_held();
  bool manual_pressed();
  void refresh_key_bindings();
  void refresh_target_bindings();
  // The targeting key (or a pointer hold on the field) held, and its repeat fired; the grid key held.
  void read_targeting(bool& held, bool& repeat);
  void read_grid_key(bool& held);
  // The left button held over the field: a step toward the pointer or a stay (no player: none).
  command_t read_left_button(unit::player_unit_t* pc);
  bool pointer_hold_active() const;
  // A key or the stick took over from the pointer: the core stack learns it and the hover is looked
  // at again.
  void keys_took_over();
};

// Whether the battle's process is on top of the process stack.
bool battle_process_on_top(system_t& battle);

// Makes the scene node of the battle, registers it with the battle's core (input each sub-step,
// owned until it removes itself) and keeps it as the battle's scene node. The typed characters are
// emptied, so the console reads only words typed in this battle. On a monster floor the
// floor's notice (battle message 6) is logged and shown first; the player acts after it closes.
std::shared_ptr<main_t> make_main(system_t& battle);

// The rules engine's own pick-up when the player ends a move on a cell: the items lying there go
// into the belongings (all stay while the skip key is held, or when the bag refuses them); a floor
// object there that holds the player stops the walk.
struct cell_pick_up_t {
  bool stopped = false;
  std::vector<std::shared_ptr<unit::lower_t>> picked;
  std::vector<std::shared_ptr<unit::lower_t>> left;
};
cell_pick_up_t pick_up_at_cells(system_t& battle, horizontal_t<int> cell);
// pick_up_at_cells at the player's cell: the turn's pick-up.
logic::pick_up_result_t pick_up_for_turn(unit::unit_t& player);

}  // namespace sorvane::battle
