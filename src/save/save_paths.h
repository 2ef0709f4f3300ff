// Where each save slot lives: slot numbers, the file numbers they are stored under, and the paths of
// a slot's file and its side files (thumbnail, work files of slot copies and exchanges).
//
// Slots 0-99 are the player's (0 is also the quick slot), 100-109 the automatic ring, 110 the
// suspend slot. Slot n (n <= 111) is file number n + base; larger numbers are file numbers already.
#pragma once

#include <string>

inline constexpr int kPlayerSlotCount = 100;
inline constexpr int kFirstAutoSlot = 100;
inline constexpr int kLastAutoSlot = 109;
inline constexpr int kSuspendSlot = 110;
inline constexpr int kSlotCount = 111;
inline constexpr int kWorkFileNumber = 112;
inline constexpr int kSystemSaveFileNumber = 980;
inline constexpr int kKeyConfigFileNumber = 910;

inline bool IsPlayerSlot(int slot) { return slot >= 0 && slot < kPlayerSlotCount; }
inline bool IsAutoSlot(int slot) { return slot >= kFirstAutoSlot && slot <= kLastAutoSlot; }
inline bool IsSaveSlot(int slot) { return slot >= 0 && slot < kSlotCount; }

// The file-number base (1 in practice). The save and load screens take it when they open and give
// it back with ReleaseSlotBase; the last one to close sets it to 1 again.
int SlotFileBase();
void HoldSlotBase();
void ReleaseSlotBase();

// The file number of a slot (numbers above 111 unchanged).
int SlotFileNumber(int slot);
// The number of the backup file of a resumed suspend save (311 for slot 110).
int InterruptBackupNumber(int slot);

// save/saveNNN.dat in the user folder for a slot, or for a file number above 111.
std::string SlotFilePath(int slot);
// The slot's path with the extension replaced (".bmp", ".snap.wrk", ...).
std::string SlotSideFilePath(int slot, const char* extension);
// The path of the system save file (save980.dat).
std::string SystemSaveFilePath();
