/*
 * Turns slot numbers into file numbers and those into paths, with a base that stays 1 throughout.
 */
#include "save/save_paths.h"

#include "app/files/path_table.h"

namespace {

int g_slot_base = 1;
int g_open_screens = 0;

}  // namespace

int SlotFileBase() { return g_slot_base; }

void HoldSlotBase() {
  ++g_open_screens;
  g_slot_base = 1;
}

void ReleaseSlotBase() {
  // A surplus release leaves the count at zero.
  if (g_open_screens > 0) --g_open_screens;
  if (g_open_screens == 0) g_slot_base = 1;
}

int SlotFileNumber(int slot) { return slot <= kSlotCount ? slot + g_slot_base : slot; }

// Slot 110 gives 110 + 1 + 200 = 311, which SlotFileNumber then passes unchanged.
int InterruptBackupNumber(int slot) { return slot <= kSlotCount ? slot + g_slot_base + 200 : slot + 200; }

std::string SlotFilePath(int slot) { return MakeFilePathW(1, SlotFileNumber(slot)); }

std::string SlotSideFilePath(int slot, const char* extension) {
  std::string path = SlotFilePath(slot);
  if (path.empty()) return path;
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  // Only a dot after the last slash starts an extension; one in a folder name must not cut the
  // path.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  return path + extension;
}

std::string SystemSaveFilePath() { return MakeFilePathW(1, kSystemSaveFileNumber); }
