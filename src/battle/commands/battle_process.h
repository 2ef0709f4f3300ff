// The life of the battle process as the scenario scripts drive it: starting a new battle (with the
// party's MP rising by one on a fresh start), ending it, its activity and visibility flags, the
// end of the scripted set-up, and the battle of the running process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace sorvane::battle {

class system_t;

// The battle of the "Battle" process; null when no process or no battle exists.
system_t* running_battle();
// Whether a "Battle" process exists.
bool battle_process_exists();

// The battle's scene is over: when the battle's process is on top, the "Script" processes directly
// below it go above it (as when the battle was made), so the script goes on and reads the result.
// False while another process is on top (nothing moved; the caller tries again later).
bool hand_back_to_script(const system_t& battle);

// Tells the game data whether a battle runs (a "Battle" process holding a battle); the battle's
// own save is left to the battle state's writer. The game data's reset releases the battle process.
void install_battle_running();

// What a new battle's set-up asks of the save files: rebuild the save image as the save menu writes
// it. The game fills it in; until then nothing is rebuilt.
std::function<void()>& save_point_hook();
// Where a save point enters the scenario: the script and the label in it.
struct save_point_name_t {
  std::string script;
  std::string label;
};
// What the camp's save command asks of the save files while saving is allowed and a battle runs:
// build the save point afresh, its script block included, at the script and label given (an empty
// label: the current script and label), keeping its title; false when those could not be loaded
// back, and nothing is built. And where the names of the current save point are read. The game
// fills both in.
std::function<bool(const save_point_name_t& at)>& labelled_save_point_hook();
std::function<save_point_name_t()>& save_point_name_hook();
// The script and label the save point held when the running battle was made (a loaded battle: the
// loaded save's); empty before any.
const save_point_name_t& battle_creation_save_point();

// Releases the current battle process, closes the operation guides at once, empties the restore
// buffer and, when fresh, lets the party's MP rise by one below the MP limit; then starts a new
// "Battle" process whose battle is made with entry pending unless skip_entry. True when the
// process was made.
bool initialize(bool skip_entry, bool fresh);
// Brings back the battle the loaded save holds: takes the restore buffer (left empty), starts a
// battle as a non-fresh initialize does and loads the saved state into it. False, with no battle
// left running, when the buffer is empty, its bytes are no document or the floor cannot be rebuilt.
bool restore_data();
// Drops the battle process, closes the operation guides, empties the restore buffer, drops the
// scripts' resource backup and resets the floor-entry record; a battle dropped so leaves the save
// point's game data rebuilt without it.
void release();
// The scripted set-up is over: a loaded battle's marked units take their markers back, the start is
// settled and the set-up token goes; the resource backup goes; with a battle the save point is
// rebuilt.
void initialized();
// Rebuilds the save image as the save menu writes it and refreshes the scenario's ready-to-advance
// flag.
void rebuild_save_point();
// With a battle: builds a save image labelled with the current floor's label (floor_save_label) and
// clears the battle-progress flag (the camp's answer to leaving a floor for the surface). The game
// fills the hook in while it runs; without it (a battle run alone, as in the battle's tests) no
// image is built.
std::function<void(const std::string& label)>& floor_save_image_hook();
void push_floor_save_image();

// The process's activity: 1 active, -1 active and suspended, 0 inactive.
void set_active(bool active, bool suspend);
bool is_active();
void set_visible(bool visible);
bool is_visible();

// Sets the script global "btl_backuped_resource" to nil and runs a full garbage collection.
void drop_backuped_resource();

}  // namespace sorvane::battle
