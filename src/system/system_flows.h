// The system flows: saving, loading, returning to the title and quitting, each asking the player
// when needed with the game's message boxes, letting the script hook "system_voice" speak at fixed
// events, doing the work and reporting the outcome. The save files are asked and written through
// src/save (slot_table.h, save_game.h); slots are 0 to 110.
#pragma once

#include <functional>

// The result a flow hands its completion callback: the save or load result, or -1 when the player
// answered no.
using SAVELOAD_RESULT = int;
using saveload_callback_t = std::function<void(SAVELOAD_RESULT)>;

// Runs the hook's function for the event: true when it answered true (then no sound); otherwise
// plays the sound (when given) and returns false.
bool CallSystemVoice(const char* event, const char* sound);

// A negative ask mode never asks; a save shows its success notice with a notice mode of 0 or more,
// a load with 1 or more. Failure notices always appear.
void SaveAndNotify(int slot, int command, bool system_menu, int ask, int notice, bool unused,
                   saveload_callback_t callback);
void LoadAndNotify(int slot, int command, bool system_menu, int ask, int notice, bool unused,
                   saveload_callback_t callback, bool unused2);
// True when it was a load command.
bool RunSaveLoadCommand(int command, int ask, int notice);
void RunRestartFlow();
void RunQuitFlow();
// The answer to the quit question.
void RunPostQuit(int answer);

bool IsMessageBoxOpen();
bool IsQuitBoxOpen();
// Whether an open menu carries the system-menu flag.
bool AnySystemMenuFlagOpen();
