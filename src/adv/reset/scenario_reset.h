// The two resets of the scenario: InitVar starts the script variables and the script side afresh;
// ResetGameState returns the whole game to a fresh start (the start-up, the restart to the title,
// loading a game). Both keep the read-text table and the choice history.
#pragma once

#include <functional>

// What the resets need of the parts around the scenario; empty members do nothing.
struct scenario_reset_hooks_t {
  std::function<void()> close_toplevel_menus;  // the save/load menu and the other top-level menus
  std::function<void()> release_effects;
  std::function<void()> release_game_data;  // the game data tables (the game reset)
  std::function<void()> reset_game_data;    // InitVar with its data kept: the data start afresh
  std::function<void()> release_script_menus;
  std::function<void()> load_system_save_data;  // the global variables of the system save
  std::function<bool()> keep_layers_mark;       // read and cleared by ResetScenarioScreen
  std::function<void()> remove_links;
  std::function<void()> reset_parts;  // the page play, flags and modes at their start values
};
scenario_reset_hooks_t& ScenarioResetHooks();

// `_InitVar`: the script variables emptied and the global ones read again, the game data reset when
// kept data is asked for outside a reset, then the script's "initialized" (keepData).
void InitVar(bool keep_data, bool from_reset);
// The scenario screen back to empty windows without the enter cursor (and no layers with
// removeLayers, unless the layers are marked to be kept).
void ResetScenarioScreen(bool remove_layers);
// At the game's end, before the device goes: the layers, the windows, the enter cursor, the backlog,
// the menus' default frame and the save snapshot let go of their textures, so that none outlives the
// device it was made on.
void ReleaseScenarioScreen();
// The whole game to a fresh start, in the order the parts depend on.
void ResetGameState();
