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

// The pad button map: the pad buttons of the scenario's cancel, of its skip toggle and of the key
// configuration's skip entry (fast-forward, entry 6), each a DWORD in the same section holding a
// pad button number 0 to 127; -1 means no button, and so does any other value (logged).
enum class pad_role_t : int { kCancel = 0, kSkipToggle = 1, kFastForward = 2 };
inline constexpr int kPadRoles = 3;
inline constexpr const char* kPadButtonValues[kPadRoles] = {"PadCancel", "PadSkipToggle", "PadFastForward"};
// Without a stored value: cancel 1, skip toggle 3, no fast-forward button.
inline constexpr int kDefaultPadButtons[kPadRoles] = {1, 3, -1};

// The pad buttons a scenario page keeps whatever the map says: 0 and 3 advance the page, 2 held
// skips. A cancel mapped onto one of them (or onto the skip toggle's button) never hides the
// message window on a page, as those inputs come first and use up the frame's input.
inline constexpr int kPadAdvanceButtons[2] = {0, 3};
inline constexpr int kPadHeldSkipButton = 2;

// The built-in table: arrows for 0 to 3, Z confirm, X cancel, C skip, no key for 7 to 11.
const KeyCustomCodes& DefaultKeyCustom();

class KeyCustomTable {
 public:
  KeyCustomTable() : codes_(DefaultKeyCustom()) {}

  // The stored table, or the built-in one when none of the right size is stored; the pad map read
  // with it, a map that cannot take effect logged.
  void Read(const SettingsStore& store);
  // The key of an entry; 0 (no key) for an entry outside 0..11.
  int Get(int entry) const;
  const KeyCustomCodes& codes() const { return codes_; }
  // The system menu's key: a DirectInput code from 1 to 127, or -1 (none, also for a stored value
  // outside that range).
  int SystemMenuKey() const { return system_menu_key_; }
  // The pad button of a role, 0 to 127, or -1 (none).
  int PadButton(pad_role_t role) const { return pad_buttons_[static_cast<int>(role)]; }

 private:
  KeyCustomCodes codes_;
  int system_menu_key_ = -1;
  std::array<int, kPadRoles> pad_buttons_ = {kDefaultPadButtons[0], kDefaultPadButtons[1], kDefaultPadButtons[2]};
};

// The process-wide table, read at start from the process-wide store.
KeyCustomTable& KeyCustomValues();

}  // namespace sorvane::settings

// The keyboard key of key-configuration entry 0..11 (0: none).
int GetKeyCustom(int entry);
// The key bound to the system menu (-1: none).
int GetSystemMenuKey();
// The pad button mapped to a role (-1: none).
int GetPadButton(sorvane::settings::pad_role_t role);
