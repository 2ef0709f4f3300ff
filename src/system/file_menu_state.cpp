/*
 * Works out which save and load entries are usable right now from two system flags, the open
 * screens and the quick slot's record. Nothing is stored between calls, so each question sees the
 * state of that moment.
 */
#include "system/file_menu_state.h"

#include "adv/process/system_flags.h"
#include "app/shell/messages.h"
#include "save/slot_table.h"
#include "system/system_flows.h"
#include "system/system_menu.h"

namespace {

constexpr int kQuickSlot = 0;

}  // namespace

file_menu_state_t FileMenuState() {
  file_menu_state_t s;
  if (IsMessageBoxOpen() || IsSaveLoadMenuOpen()) return s;
  s.load = GetSystemFlag(kSystemFlagLoadAllowed);
  s.save = GetSystemFlag(kSystemFlagSaveAllowed);
  s.quick_save = s.save;
  s.quick_load = s.load && QuickSlotHoldsSave();
  return s;
}

bool QuickEntryEnabled(int command) {
  if (command == kCmdQuickLoad) return FileMenuState().quick_load;
  if (command == kCmdQuickSave) return FileMenuState().quick_save;
  return false;
}

bool QuickSlotHoldsSave() { return SlotRecord(kQuickSlot).valid; }
