// Saving and loading a game: the current save point (the last save point of the scenario) and the
// suspend image, the save routine that writes them to slots, the load routine that brings a slot
// back through the scenario's replay, and the system save file (save980.dat) that keeps the memory
// variables across new games and loads.
//
// Result codes: 0 done; 1 the file could not be read; 2 the file could not be written; 3 the script
// state or game data could not be saved or restored (or the save names a script that is not a
// plain name); 4 the command id has no slot; 5 cancelled.
#pragma once

#include <string>

#include "save/save_image.h"

// Target 0: the current save point, written to the next automatic slot; target 1: the suspend
// image, written to the suspend slot.
inline constexpr int kSaveTargetCurrent = 0;
inline constexpr int kSaveTargetSuspend = 1;

save_image_t& CurrentSavePoint();
save_image_t& SuspendImage();

// Builds the save point: a title (null keeps the header and the script block and only renews the
// game data; a title beginning with "*" or empty keeps the previous title), the label (null or
// empty: the current label). With `write` it saves to the target's slot.
int PushGameData(const char* title, const char* label, bool write, bool ask, bool force, int target, const char* tag);
// Builds the current save point afresh, its script block included and its title kept, to enter at a
// label of a script named by the caller (an empty label: the current label of the innermost script,
// as PushGameData("*", label) names them). A script name or label no load could enter (too long for
// the header, control bytes, a folder) is refused as a script's save point is, the player told with
// the notice of a failed save, and nothing is built: 3.
int PushGameDataAt(const std::string& script, const std::string& label);
// Writes the image to the slot of a save command id (40400 + slot). A used player slot asks first
// (or gives 5 without asking when `ask` is false) unless `force`. A failed write gives 2 and leaves
// the slot's record as it was.
int SaveGameData(int command, bool ask, bool force);
// Saves the current save point to the slot of a save command id without asking (the caller has
// asked the player): 4 while the scenario has reached no save point yet, otherwise as SaveGameData.
int SaveCurrentGame(int command);
// The title, the script name and the label of the current save point.
std::string CurrentSaveTitle();
std::string CurrentSaveScript();
std::string CurrentSaveLabel();
// Loads the slot of a load command id (40200 + slot): reads it, resets the game, restores the
// script state and game data, the memory variables, and enters the saved script. Loading the
// suspend slot moves its file to save311.dat, so it comes back at the next start. `reset`, when
// given, tells whether the running game was reset: a load refused before that (no readable file, a
// format not known, a name no save point has, a script or label the game cannot enter) leaves the
// game as it was. `show_error` shows the notices of an unreadable file and an unknown format.
int LoadGameData(int command, bool show_error, bool* reset = nullptr);
// The memory variables from the system save file; false when there is none or it is damaged.
bool LoadSystemSaveData();
// Writes the current value of a memory variable (null: of all of them) into the system save file,
// for the variables the file lists already.
bool RedefinitionMemoryVar(const char* name);
