// The system flows: saving, loading, returning to the title and quitting, each asking the player
// when needed with the game's message boxes, letting the script hook "system_voice" speak at fixed
// events, doing the work and reporting the outcome. Save files are reached through save_load_io_t.
#pragma once

#include <functional>
#include <string>

// What the flows need of the save files; the game fills it in. Slots are 0 to 110.
struct save_load_io_t {
  // The slot a window command saves to / loads from, or -1.
  std::function<int(int command)> save_slot_of;
  std::function<int(int command)> load_slot_of;
  // The commands of a slot.
  std::function<int(int slot)> save_command_of;
  std::function<int(int slot)> load_command_of;
  // The slot holds a save (a damaged one too: saving over it asks first).
  std::function<bool(int slot)> slot_valid;
  std::function<std::string(int slot)> slot_title;
  std::function<int(int slot)> slot_file_number;
  // The title of the current save point.
  std::function<std::string()> current_title;
  // Result codes: save 0 saved, 2 write failed, 4 no slot; load 0 loaded, 1 read failed, 3 restore failed, 4 no slot.
  std::function<int(int command)> save_game;
  std::function<int(int command)> load_game;
};

save_load_io_t& SaveLoadIo();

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
