// The slot table: one cached header per save slot (0-110), so screens and save flows can show and
// test slots without opening files; the choice of the latest and the next automatic slot; and the
// window-menu command ids of saving (40400 + slot) and loading (40200 + slot).
#pragma once

#include <cstdint>
#include <string>

#include "save/save_image.h"

struct save_header_t {
  save_header_fields_t header;
  std::int64_t time = 0;  // nanoseconds since 1970 UTC: the file's last write, or the save's moment
  bool valid = false;
  bool damaged = false;  // the slot's file is there but cannot be read: not valid, but not empty either
};

// The title a damaged slot shows and is asked about, in the program's code page: "データ破損".
inline constexpr const char* kDamagedSaveTitle = "\x83\x66\x81\x5b\x83\x5e\x94\x6a\x91\xb9";

inline constexpr int kSaveCommandBase = 40400;
inline constexpr int kLoadCommandBase = 40200;

// The record of a slot; a blank record for a slot outside 0-110. The table refreshes first when it
// is not current.
save_header_t& SlotRecord(int slot);
// Re-reads every slot's header unless the table is current and `force` is false. A slot whose file
// is missing, or whose header lacks the filled marker, is empty; one whose file cannot be read is
// damaged (and keeps its file).
void RefreshSaveSlotList(bool force);
// Forgets the table (and the automatic-slot state): the next use reads the folder again.
void ResetSaveSlotList();

// The automatic-slot state: the latest automatic slot (-1 until selected), the slot of the last
// load (-1 none) and the clock reading at that load.
struct auto_slot_state_t {
  int latest = -1;
  int last_loaded = -1;
  double load_time = 0.0;
};
auto_slot_state_t& AutoSlotState();

// The newest automatic slot becomes the latest (109 when none is valid, so the ring starts at 100).
// Equal newest times: the later slot wins, except that a run of them starting at slot 100 gives
// the last slot of that run.
void SelectLatestAutoSaveSlot();
// The slot the next automatic save goes to: the slot just loaded when less than a second has passed
// since the load, else the one after the latest (109 wraps to 100), which becomes the latest.
int NextAutoSaveSlot();

// The slot of a command id, or -1; the command ids of a slot.
int SaveSlotOfCommand(int command);
int LoadSlotOfCommand(int command);
inline int SaveCommandOfSlot(int slot) { return kSaveCommandBase + slot; }
inline int LoadCommandOfSlot(int slot) { return kLoadCommandBase + slot; }

// The slot holds a save, a damaged one too: saving over either asks first.
bool SlotHoldsSave(int slot);
// The title a question names a slot by: its save's title, kDamagedSaveTitle, or "" when empty.
std::string SlotTitle(int slot);
