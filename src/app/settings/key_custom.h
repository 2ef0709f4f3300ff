// The key configuration of the scenario: twelve entries, each a keyboard key (DirectInput code),
// kept in the settings section "custom" as the binary value "KeyCustom" (one byte per entry, 0 = no
// key). Without a stored value, or with one of another size, the built-in table applies.
#pragma once

#include <array>
#include <cstdint>

#include "app/settings/settings_store.h"

namespace sorvane::settings {

inline constexpr const char* kCustomSection = "custom";
inline constexpr const char* kKeyCustomValue = "KeyCustom";
inline constexpr int kKeyCustomEntries = 12;
// Entry 71 of the keyboard binding table, the key of the system menu: a DWORD in the same section.
inline constexpr const char* kSystemMenuKeyValue = "SystemMenuKey";

// The entries the scenario reads.
enum KeyCustomEntry : int {
  kKeyCustomUp = 0,
  kKeyCustomAdvance = 1,  // also the down key
  kKeyCustomLeft = 2,
  kKeyCustomRight = 3,
  kKeyCustomConfirm = 4,
  kKeyCustomCancel = 5,
  kKeyCustomSkip = 6,  // fast-forward
};

using KeyCustomCodes = std::array<std::uint8_t, kKeyCustomEntries>;

// The built-in table: arrows for 0 to 3, Z confirm, X cancel, C skip, no key for 7 to 11.
const KeyCustomCodes& DefaultKeyCustom();

class KeyCustomTable {
 public:
  KeyCustomTable() : codes_(DefaultKeyCustom()) {}

  // The stored table, or the built-in one when none of the right size is stored.
  void Read(const SettingsStore& store);
  // The key of an entry; 0 (no key) for an entry outside 0..11.
  int Get(int entry) const;
  const KeyCustomCodes& codes() const { return codes_; }
  // The system menu's key: a DirectInput code from 1 to 127, or -1 (none, also for a stored value
  // outside that range).
  int SystemMenuKey() const { return system_menu_key_; }

 private:
  KeyCustomCodes codes_;
  int system_menu_key_ = -1;
};

// The process-wide table, read at start from the process-wide store.
KeyCustomTable& KeyCustomValues();

}  // namespace sorvane::settings

// The keyboard key of key-configuration entry 0..11 (0: none).
int GetKeyCustom(int entry);
// The key bound to the system menu (-1: none).
int GetSystemMenuKey();
