// The two resets of the scenario: InitVar starts the script variables and the script side afresh;
// ResetGameState returns the whole game to a fresh start (the start-up, the restart to the title,
// loading a game). Both keep the read-text table and the choice history.
#pragma once

#include <vector>

// The system screens (SystemScreensSlot, system_commands.h) close their top-level menus and read the
// system save's global variables again for the resets.

// `_InitVar`: the script variables emptied and the global ones read again, the game data reset when
// kept data is asked for outside a reset (the game reset releases them itself), then the script's
// "initialized" (keepData).
void InitVar(bool keep_data, bool from_reset);
// The scenario screen back to empty windows without the enter cursor, no text links, no fonts kept
// for the backlog; with removeLayers also no layers, no pending layer actions and no Live2D eye and
// touch controls. After KeepLayersAtNextScreenReset the next reset keeps the layers whatever it is
// asked (once).
void ResetScenarioScreen(bool remove_layers);
void KeepLayersAtNextScreenReset();
// At the game's end, before the device goes: the layers, the windows, the enter cursor, the backlog,
// the menus' default frame and the save snapshot let go of their textures, so that none outlives the
// device it was made on.
void ReleaseScenarioScreen();
// The whole game to a fresh start: every step of GameResetSteps in order.
void ResetGameState();
// Whether ResetGameState is running: the scripts it runs (_global, reload, init, initialized) run
// inside it, where a restart would reset the game again without end.
bool GameResetRunning();

// One step of the game reset: what it resets, and the call that does it.
struct game_reset_step_t {
  const char* name;
  void (*run)();
};
const std::vector<game_reset_step_t>& GameResetSteps();
