/*
 * Holds the bindings and direction keys, fills them from defaults and then the settings file, and
 * answers which actions already use a key or button. The sharing lists are derived from the bound
 * codes, so whatever changes a code must call clear_overlaps and then rebuild_overlaps, as load
 * does. A primary and a secondary may share a key and are linked for it, while find_users looks
 * for clashes within a group. Direction keys live in their own array and are handled apart from
 * the bindings.
 */
#include "battle/keys/key_table.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "battle/keys/key_settings_file.h"
#include "battle/scene/shared_factories.h"
#include "battle/services/key_tests.h"
#include "battle/services/reserved_keys.h"
#include "battle/text/bt_text.h"
#include "core/input.h"
#include "core/log.h"

namespace sorvane::data {
namespace {

using battle::device_keyboard;
using battle::device_pad;

// The battle text groups naming keyboard keys (by code) and pad buttons (by 0-based index).
constexpr int key_name_group = 5;
constexpr int pad_name_group = 6;
// A direction id is this plus the index into direction_keys_, so 52 is the key at index 2.
constexpr int first_direction_id = 50;

// pad_button is one more than the 0-based button number, which leaves 0 to mean no button;
// check_pad_button adds the 1 and key_text takes it off.
struct default_binding_t {
  std::uint8_t key;
  std::uint8_t pad_button;
};

// Row i belongs to binding_ids[i], so both tables must change together. A row left out at the end
// would compile and read as unset.
constexpr std::array<default_binding_t, KEYCFG::binding_count> default_bindings = {{
    {0x1D, 2},  // skip: left Control
    {0x1C, 1},  // decide: Return
    {0x39, 3},  // action 3: Space
    {0x2A, 5},  // grid: left Shift
    {0x0F, 4},  // target: Tab
    {0x0F, 4},  // target repeat: Tab
    {0x39, 3},  // menu: Space
    {0xC7, 0},  // radar back: Home
    {0xCF, 6},  // radar forward: End
    {0xC9, 7},  // log back: Page Up
    {0xD1, 0},  // log forward: Page Down
    {0xD2, 0},  // fixed skill 1: Insert
    {0xD3, 0},  // fixed skill 2: Delete
    {0x00, 0},  // fixed skill 3
    {0x02, 0},  // shortcuts: the number keys 1 to 9 and 0
    {0x03, 0}, {0x04, 0}, {0x05, 0}, {0x06, 0}, {0x07, 0}, {0x08, 0}, {0x09, 0}, {0x0A, 0}, {0x0B, 0},
}};

// Left, up, right, down, then four unset.
constexpr std::array<std::uint8_t, 8> default_direction_keys = {0xCB, 0xC8, 0xCD, 0xD0, 0, 0, 0, 0};

// Id 5 passes both tests because target is the last primary and target repeat the first secondary.
bool is_secondary_id(int id) { return (id >= 5 && id <= 13) || (id >= 100 && id <= 109); }
bool is_primary_id(int id) { return id >= 1 && id <= 5; }

}  // namespace

// The load runs once, inside the static's initialiser, so nothing that load calls may call
// instance(). Its result can be ignored, since a failed load leaves the defaults in force.
KEYCFG& KEYCFG::instance() {
  static KEYCFG table = [] {
    KEYCFG loaded;
    loaded.load();
    return loaded;
  }();
  return table;
}

void KEYCFG::set_defaults() {
  for (std::size_t i = 0; i < binding_count; ++i) {
    overlapable_t& binding = bindings_[i];
    battle::binding_clear(binding);
    binding.key = static_cast<std::uint8_t>(input::to_left_key(default_bindings[i].key));
    binding.pad_button = default_bindings[i].pad_button;
  }
  for (std::size_t i = 0; i < direction_keys_.size(); ++i)
    direction_keys_[i] = static_cast<std::uint8_t>(input::to_left_key(default_direction_keys[i]));
  clear_overlaps();
  rebuild_overlaps();
}

// The lists are taken over as they stand, not rebuilt, so they fit the keys only if the other
// table's lists did.
void KEYCFG::assign(const KEYCFG& other) {
  for (std::size_t i = 0; i < binding_count; ++i) {
    bindings_[i].set_key_word(other.bindings_[i].key_word());
    bindings_[i].keyboard_overlaps = other.bindings_[i].keyboard_overlaps;
    bindings_[i].pad_overlaps = other.bindings_[i].pad_overlaps;
  }
  direction_keys_ = other.direction_keys_;
}

void KEYCFG::clear_overlaps() {
  for (overlapable_t& binding : bindings_) {
    binding.keyboard_overlaps.clear();
    binding.pad_overlaps.clear();
  }
}

// Only appends, so old entries must be cleared first or they would be doubled. In the defaults,
// action 3 and menu share both 0x39 and button 3, which links them once per device.
void KEYCFG::rebuild_overlaps() {
  for (std::size_t s = 0; s < primary_count; ++s) {
    overlapable_t& source = bindings_[s];
    for (const int device : {device_keyboard, device_pad}) {
      const int code = source.code(device);
      // Code 0 means unset; without this test, unset bindings would be linked to each other.
      if (code == 0) continue;
      for (std::size_t t = primary_count; t < binding_count; ++t) {
        // Target and target repeat are one action under id 5, so their common key is not sharing.
        if (binding_ids[t] == binding_ids[s]) continue;
        overlapable_t& target = bindings_[t];
        if (target.code(device) != code) continue;
        auto entry = battle::make_overlap(static_cast<std::int16_t>(code));
        source.overlaps(device).push_back(entry);
        target.overlaps(device).push_back(std::move(entry));
      }
    }
  }
}

// The first match wins, so target repeat is out of reach by id. Direction ids give null, as they
// have no binding.
const KEYCFG::overlapable_t* KEYCFG::find(int id) const {
  for (std::size_t i = 0; i < binding_count; ++i) {
    if (binding_ids[i] == id) return &bindings_[i];
  }
  return nullptr;
}

// as_const picks the const overload, without which this would call itself forever. Casting const
// away is sound because this object is not const.
KEYCFG::overlapable_t* KEYCFG::find(int id) { return const_cast<overlapable_t*>(std::as_const(*this).find(id)); }

KEYCFG::text_t KEYCFG::key_text(int device, int id) const {
  if (id == 0) return {};
  // Direction ids must be caught before find, which knows none of them.
  if (device == device_keyboard && id >= first_direction_id && id < first_direction_id + 8)
    return battle::bt_text(key_name_group, direction_keys_[static_cast<std::size_t>(id - first_direction_id)]);
  const overlapable_t* binding = find(id);
  if (!binding) return {};
  if (device == device_keyboard) return battle::bt_text(key_name_group, binding->key);
  if (device == device_pad) return battle::bt_text(pad_name_group, binding->pad_button - 1);
  return {};
}

bool KEYCFG::find_users(std::vector<int>& list, int device, int code, int id) const {
  for (std::size_t i = 0; i < binding_count; ++i) {
    const bool primary = i < primary_count;
    // Ids 1 to 4 are compared with primaries, 6 to 13 and 100 to 109 with secondaries, direction
    // ids with both, and 5 with neither. Proposing log back's key for menu reports 9, but decide's
    // key for menu does not report 2.
    const bool compared = primary ? !is_secondary_id(id) : !is_primary_id(id);
    if (compared && bindings_[i].code(device) == code) list.push_back(binding_ids[i]);
  }
  // Sorting also merges in the direction ids check_key put there, and unique needs it to find
  // repeats. Dropping id last lets an action keep its own key without clashing with itself.
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  list.erase(std::remove(list.begin(), list.end(), id), list.end());
  return list.empty();
}

KEYCFG::check_t KEYCFG::check_key(int id, int key) const {
  // A refusal also comes with an empty user list, so callers must look at allowed before taking
  // the key as free.
  if (battle::is_reserved_key(key)) return {false, {}};
  check_t result{true, {}};
  for (std::size_t i = 0; i < direction_keys_.size(); ++i) {
    if (direction_keys_[i] == key) result.users.push_back(first_direction_id + static_cast<int>(i));
  }
  find_users(result.users, device_keyboard, key, id);
  return result;
}

KEYCFG::check_t KEYCFG::check_pad_button(int id, int button) const {
  check_t result{true, {}};
  find_users(result.users, device_pad, button + 1, id);
  return result;
}

std::uint32_t KEYCFG::direction_word(int word) const {
  const std::size_t first = word == 2 ? 4 : 0;
  std::uint32_t value = 0;
  // Keys 0xCB, 0xC8, 0xCD, 0xD0 give 0xD0CDC8CB. The cast comes before the shift because a key of
  // 0x80 or more moved up 24 bits would not fit a signed int.
  for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(direction_keys_[first + i]) << (8 * i);
  return value;
}

// Replaces all four keys of the group: a value of 0xC8 sets the first and clears the other three.
void KEYCFG::set_direction_word(int word, std::uint32_t value) {
  const std::size_t first = word == 2 ? 4 : 0;
  for (std::size_t i = 0; i < 4; ++i) direction_keys_[first + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

bool KEYCFG::load() {
  // The defaults go in first because the file may name only some of the bindings, and an early
  // return must leave a usable, linked table.
  set_defaults();
  try {
    const std::optional<key_pairs_t> pairs = read_key_settings_file();
    if (!pairs) return false;
    apply_key_pairs(*this, *pairs);
  } catch (const std::exception& error) {
    ErrorPrintf("key settings: %s; the defaults stay", error.what());
    // The exception may have come halfway through applying the pairs, so the defaults are set
    // again to remove a partial mix.
    set_defaults();
    return false;
  }
  // The links made by set_defaults describe the default keys, so they are dropped and made anew
  // for the loaded ones.
  clear_overlaps();
  rebuild_overlaps();
  return true;
}

bool KEYCFG::save() const { return write_key_settings_file(*this); }

}  // namespace sorvane::data
