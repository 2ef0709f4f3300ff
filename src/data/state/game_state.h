// The saved game state as a whole: the game-data block of a save file (one data-language object
// whose members are the items' own documents as binary values, with "inf" and "dung2" written in
// place), and the three whole-set operations: save, load and reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace sorvane::data {

// Appends the encoded block to out (out simply receives it when empty). Always true.
bool save_game_data(std::vector<std::uint8_t>& out);
// Resets the whole data model, then reads the block: false (with a logged error) when the bytes
// do not parse as a data-language object, or its "battle" document does not (a battle cut short);
// true otherwise. Each item is decoded on first access.
bool load_game_data(const std::uint8_t* bytes, std::size_t count);
// The data model and every data table back to a fresh start.
void reset_game_data();
// The lazy items' part of the reset.
void reset_lazy_items();

// The "battle" document of the last loaded block, kept for the battle system's restore.
std::vector<std::uint8_t>& battle_restore_blob();

// The parts of the reset that belong to subsystems above the data model; each runs its hooks in
// the order they were added.
enum class reset_step {
  release_scenes,        // the "Camp" and battle processes, the operation guides
  clear_item_selection,  // the item selection of the script commands
  drop_caches,           // sound cache, battle texts, image, field and effect tables, btRange, ...
};
void add_reset_hook(reset_step step, std::function<void()> hook);
// Adds a cache's drop: a function already listed for the step is not added again, so a cache may
// add its drop each time it fills.
void add_reset_hook_once(reset_step step, void (*hook)());
void clear_reset_hooks();

}  // namespace sorvane::data
