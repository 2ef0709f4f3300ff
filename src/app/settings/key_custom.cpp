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

// A stored pad button: 0 to 127, or none for -1; any other value is logged and means none too.
int ReadPadButton(const SettingsStore& store, int role) {
  const std::optional<DWORD> stored = store.ReadDword(kCustomSection, kPadButtonValues[role]);
  if (!stored) return kDefaultPadButtons[role];
  const auto button = static_cast<std::int32_t>(*stored);
  if (button >= 0 && button < kPadButtonCount) return button;
  if (button != -1)
    DebugPrintf("Settings: %s\\%s is %s, not a pad button (0 to 127, or -1 for none); no button does it.",
                kCustomSection, kPadButtonValues[role],
                store.DwordAsWritten(kCustomSection, kPadButtonValues[role]).value_or("").c_str());
  return -1;
}

// The skip toggle, taken first on a page, on a page advance's button other than the default map's:
// that button no longer advances the page, which is said once, when the map is read.
void LogShadowedAdvance(int skip_toggle) {
  const int role = static_cast<int>(pad_role_t::kSkipToggle);
  if (skip_toggle < 0 || skip_toggle == kDefaultPadButtons[role]) return;
  for (const int advance : kPadAdvanceButtons)
    if (skip_toggle == advance)
      DebugPrintf("Settings: %s\\%s is %d, a page advance's button: it toggles skip mode and never advances the page.",
                  kCustomSection, kPadButtonValues[role], skip_toggle);
}

// The cancel's button taken first on a page by the skip toggle or by an input the page keeps (in the
// order a page takes them): such a map never hides the message window, which is said once, when
// the map is read.
void LogShadowedCancel(int cancel, int skip_toggle) {
  if (cancel < 0) return;
  const char* taken_by = nullptr;
  if (cancel == skip_toggle) {
    taken_by = "PadSkipToggle's button too: it toggles skip mode";
  } else if (cancel == kPadHeldSkipButton) {
    taken_by = "the held skip's button: it skips the page";
  } else {
    for (const int advance : kPadAdvanceButtons)
      if (cancel == advance) taken_by = "a page advance's button: it advances the page";
  }
  if (taken_by == nullptr) return;
  DebugPrintf("Settings: %s\\%s is %d, %s and never hides the message window.", kCustomSection,
              kPadButtonValues[static_cast<int>(pad_role_t::kCancel)], cancel, taken_by);
}

}  // namespace

void KeyCustomTable::Read(const SettingsStore& store) {
  codes_ = DefaultKeyCustom();
  system_menu_key_ = -1;
  for (int role = 0; role < kPadRoles; ++role)
    pad_buttons_[static_cast<std::size_t>(role)] = ReadPadButton(store, role);
  LogShadowedCancel(PadButton(pad_role_t::kCancel), PadButton(pad_role_t::kSkipToggle));
  LogShadowedAdvance(PadButton(pad_role_t::kSkipToggle));
  if (const auto key = store.ReadDword(kCustomSection, kSystemMenuKeyValue)) {
    const auto code = static_cast<std::int32_t>(*key);
    if (code >= 1 && code < 128) {
      system_menu_key_ = code;
    } else if (code != -1) {
      DebugPrintf("Settings: %s\\%s is %s, not a key below 128; the system menu has no key.", kCustomSection,
                  kSystemMenuKeyValue, store.DwordAsWritten(kCustomSection, kSystemMenuKeyValue).value_or("").c_str());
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
