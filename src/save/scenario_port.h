// What saving and loading a game needs of the scenario engine, the script variables and the screens
// above this library. The game fills it in (one object installed at start); tests install fakes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "save/save_image.h"

// One script variable as the variable block of a save stores it.
struct saved_var_t {
  std::int32_t first = 0;
  std::int32_t second = 0;
  friend bool operator==(const saved_var_t&, const saved_var_t&) = default;
};
using saved_var_map_t = std::map<std::string, saved_var_t, std::less<>>;

class scenario_port_t {
 public:
  virtual ~scenario_port_t() = default;

  // The script-state block (the variable block first, then the script state) appended to `body`.
  virtual bool save_script_state(std::vector<std::uint8_t>& body) = 0;
  // Restores the script state from the block at the start of `bytes`: the block's size, or nothing.
  virtual std::optional<std::size_t> load_script_state(std::span<const std::uint8_t> bytes) = 0;
  // The message-page state appended to `out`.
  virtual void save_page_state(std::vector<std::uint8_t>& out) = 0;
  // The whole game back to its start state (the game data included).
  virtual void reset_game_state() = 0;
  // Runs the saved script at its label, calls the script's "load_init" and, with a page-state
  // block, restores it and replays silently up to the saved page. False when the script cannot be
  // entered.
  virtual bool enter_saved_scenario(std::string_view script_name, std::string_view label,
                                    std::optional<std::span<const std::uint8_t>> page_state) = 0;
  // Why the saved script could not be entered at the label (it is not there, or lacks the label),
  // asked of the running game before a load resets it; empty when it can be entered.
  virtual std::string saved_scenario_fault(std::string_view script_name, std::string_view label) = 0;
  // The innermost script frame's name and the top frame's label ("" when there is none).
  virtual std::string script_name() = 0;
  virtual std::string current_label() = 0;
  // The header of the game just saved or loaded: the last one `_saved_label` and the save-state
  // dump report.
  virtual void note_last_header(const save_header_fields_t& header) = 0;
  // The silent page replay of a load is running.
  virtual bool page_replay_running() = 0;
  // Writes the current snapshot as the slot's thumbnail now; queues the slot for the next snapshot.
  virtual bool save_current_thumbnail(int slot) = 0;
  virtual void queue_slot_thumbnail(int slot) = 0;

  // The memory variables: their names, reading and updating them in a variable block in place, and
  // the live values.
  virtual std::vector<std::string> memory_var_names() = 0;
  virtual bool read_var_block(std::span<const std::uint8_t> bytes, saved_var_map_t& out) = 0;
  virtual bool update_var_block(std::span<std::uint8_t> bytes, const saved_var_map_t& values) = 0;
  virtual saved_var_t get_var(std::string_view name) = 0;
  virtual void set_var(std::string_view name, saved_var_t value) = 0;

  // Questions and notices in the program's code page: confirm is true for OK.
  virtual bool confirm(const std::string& text, const std::string& caption) = 0;
  virtual void notify(const std::string& text, const std::string& caption) = 0;
};

// The installed port (null until the game installs one; saving and loading then fail).
scenario_port_t* ScenarioPort();
void SetScenarioPort(scenario_port_t* port);
