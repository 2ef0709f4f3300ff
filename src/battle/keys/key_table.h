// The program-wide table that binds the game's input actions to a keyboard key and a pad button:
// the defaults, the user's choices kept in a settings file of the save folder, the names of the
// bound keys, the checks of a proposed key against the other actions, and the sharing entries of
// bindings that use the same key (see overlapable.h).
//
// Action ids: 1 skip, 2 decide, 3 action 3, 4 grid, 5 target (and target repeat), 6 menu, 7 and 8
// radar back and forward, 9 and 10 log back and forward, 11 to 13 the fixed skills, 100 to 109 the
// shortcuts, 50 to 57 the direction keys (keyboard only, no binding of their own). Ids 1 to 5 are
// the primaries, the rest the secondaries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/keys/overlapable.h"
#include "core/basic_string.h"

namespace sorvane::data {

// The file number of the key settings (save\save910.dat).
inline constexpr int kKeyConfigFileNumber = 910;

class KEYCFG {
 public:
  using overlapable_t = data::overlapable_t;
  using text_t = basic_string_t<char>;

  static constexpr std::size_t binding_count = 24;
  static constexpr std::size_t primary_count = 5;
  // The ids of the bindings in table order: skip, decide, action 3, grid, target, target repeat,
  // menu, radar back and forward, log back and forward, fixed skills 1 to 3, shortcuts 1 to 10.
  static constexpr std::array<int, binding_count> binding_ids = {
      1, 2, 3, 4, 5, 5, 6, 7, 8, 9, 10, 11, 12, 13, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109};

  // What a proposed key or button meets: whether it may be bound, and the ids that use it already.
  struct check_t {
    bool allowed = false;
    std::vector<int> users;
  };

  // Every binding cleared, no direction keys; use set_defaults or load to fill it.
  KEYCFG() = default;

  // The single table, loaded from the settings file on first use.
  static KEYCFG& instance();

  // The defaults with their sharing entries.
  void set_defaults();
  // Applies the settings file over the defaults; false (the defaults in force) when there is no
  // usable file.
  bool load();
  // Writes the settings file atomically; false when it could not be written.
  bool save() const;
  // Takes every key word, both lists of each binding (shared with other) and the direction keys.
  void assign(const KEYCFG& other);

  void clear_overlaps();
  // Links each primary with every secondary bound to the same key or button (not target with
  // target repeat).
  void rebuild_overlaps();

  // The name of the key (device 1) or pad button (device 2) of an action; null when there is none.
  text_t key_text(int device, int id) const;
  // Adds to list the ids bound to code on the device that id is compared with, sorts it, drops
  // repeats and id itself; true when the list ends empty.
  bool find_users(std::vector<int>& list, int device, int code, int id) const;
  // A keyboard key proposed for id: refused when reserved, else the ids (direction keys too) using it.
  check_t check_key(int id, int key) const;
  // A pad button (0-based) proposed for id: the ids using it.
  check_t check_pad_button(int id, int button) const;

  // The bindings in table order (see binding_ids).
  std::array<overlapable_t, binding_count>& bindings() { return bindings_; }
  const std::array<overlapable_t, binding_count>& bindings() const { return bindings_; }
  // The first binding with the id (target for 5), null when none has it.
  overlapable_t* find(int id);
  const overlapable_t* find(int id) const;

  overlapable_t& skip() { return bindings_[0]; }
  overlapable_t& decide() { return bindings_[1]; }
  overlapable_t& action3() { return bindings_[2]; }
  overlapable_t& grid() { return bindings_[3]; }
  overlapable_t& target() { return bindings_[4]; }
  overlapable_t& target_repeat() { return bindings_[5]; }
  overlapable_t& menu() { return bindings_[6]; }
  overlapable_t& radar_back() { return bindings_[7]; }
  overlapable_t& radar_forward() { return bindings_[8]; }
  overlapable_t& log_back() { return bindings_[9]; }
  overlapable_t& log_forward() { return bindings_[10]; }
  // Fixed skills 0 to 2, shortcuts 0 to 9.
  overlapable_t& fixed_skill(int index) { return bindings_[11 + index]; }
  overlapable_t& shortcut(int index) { return bindings_[14 + index]; }

  // The eight direction keys: 0 to 3 left, up, right, down; 4 to 7 a second group.
  std::array<std::uint8_t, 8>& direction_keys() { return direction_keys_; }
  const std::array<std::uint8_t, 8>& direction_keys() const { return direction_keys_; }
  // Word 1 holds direction keys 0 to 3, word 2 keys 4 to 7 (key 0 in the low byte).
  std::uint32_t direction_word(int word) const;
  void set_direction_word(int word, std::uint32_t value);

 private:
  std::array<overlapable_t, binding_count> bindings_{};
  std::array<std::uint8_t, 8> direction_keys_{};
};

}  // namespace sorvane::data
