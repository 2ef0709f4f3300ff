#include "app/settings/key_custom.h"

#include <algorithm>
#include <optional>

#include "core/log.h"
#include "platform/input/dik_codes.h"

namespace sorvane::settings {

const KeyCustomCodes& DefaultKeyCustom() {
  static const KeyCustomCodes table = {DIK_UP, DIK_DOWN, DIK_LEFT, DIK_RIGHT, DIK_Z, DIK_X, DIK_C, 0, 0, 0, 0, 0};
  return table;
}

namespace {

constexpr int kPadButtonCount = 128;

// A stored pad button: 0 to 127, or none for -1 and for a value beyond 127; any other negative value
// is logged and means none too.
int ReadPadButton(const SettingsStore& store, int role) {
  const std::optional<DWORD> stored = store.ReadDword(kCustomSection, kPadButtonValues[role]);
  if (!stored) return kDefaultPadButtons[role];
  const auto button = static_cast<std::int32_t>(*stored);
  if (button >= 0 && button < kPadButtonCount) return button;
  if (button < -1)
    DebugPrintf("Settings: %s\\%s is %d, not a pad button; no button does it.", kCustomSection, kPadButtonValues[role],
                button);
  return -1;
}

}  // namespace

void KeyCustomTable::Read(const SettingsStore& store) {
  codes_ = DefaultKeyCustom();
  system_menu_key_ = -1;
  for (int role = 0; role < kPadRoles; ++role)
    pad_buttons_[static_cast<std::size_t>(role)] = ReadPadButton(store, role);
  if (const auto key = store.ReadDword(kCustomSection, kSystemMenuKeyValue)) {
    const auto code = static_cast<std::int32_t>(*key);
    if (code >= 1 && code < 128) {
      system_menu_key_ = code;
    } else if (code != -1) {
      DebugPrintf("Settings: %s\\%s is %d, not a key below 128; the system menu has no key.", kCustomSection,
                  kSystemMenuKeyValue, code);
    }
  }
  const auto bytes = store.ReadBinary(kCustomSection, kKeyCustomValue);
  if (!bytes) return;
  if (bytes->size() != codes_.size()) {
    DebugPrintf("Settings: %s\\%s holds %zu bytes, %zu expected; the built-in keys apply.", kCustomSection,
                kKeyCustomValue, bytes->size(), codes_.size());
    return;
  }
  std::copy(bytes->begin(), bytes->end(), codes_.begin());
}

int KeyCustomTable::Get(int entry) const {
  if (entry < 0 || entry >= kKeyCustomEntries) return 0;
  return codes_[static_cast<std::size_t>(entry)];
}

KeyCustomTable& KeyCustomValues() {
  static KeyCustomTable table;
  return table;
}

}  // namespace sorvane::settings

int GetKeyCustom(int entry) { return sorvane::settings::KeyCustomValues().Get(entry); }

int GetSystemMenuKey() { return sorvane::settings::KeyCustomValues().SystemMenuKey(); }

int GetPadButton(sorvane::settings::pad_role_t role) { return sorvane::settings::KeyCustomValues().PadButton(role); }
