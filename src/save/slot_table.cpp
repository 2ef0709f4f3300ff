#include "save/slot_table.h"

#include <array>

#include "app/clock/clock.h"
#include "app/files/file_access.h"
#include "core/log.h"
#include "save/save_paths.h"

namespace {

struct slot_table_t {
  std::array<save_header_t, kSlotCount> records{};
  bool current = false;
};

slot_table_t& Table() {
  static slot_table_t table;
  return table;
}

// What a refresh leaves in a slot without a save: every field zero (a blank record, with the header
// size and version of a new image, is what a slot outside the table reads as).
save_header_t ZeroRecord() {
  save_header_t record;
  record.header.size = 0;
  record.header.version = 0;
  return record;
}

save_header_t ReadSlotHeader(int slot) {
  save_header_t record = ZeroRecord();
  FileInformation info;
  const std::string path = SlotFilePath(slot);
  if (!LocateFileW(path, &info)) return record;
  save_image_t image;
  if (!ReadSaveImage(path, image)) {
    record.damaged = true;
    record.time = info.write_time;
    return record;
  }
  save_header_t read;
  read.header = image.header;
  if (read.header.size == 0 || read.header.marker != kSaveMarkerFilled) return record;
  // A save of a format this program does not read is refused by the load: the list shows it as
  // damaged (its file kept), not as a save to load.
  if (read.header.version == 0 || read.header.version > kSaveFormatVersion) {
    DebugPrintf("saveload: the save of slot %d is of format version %u, which this program does not read (1 to %u)",
                slot, read.header.version, kSaveFormatVersion);
    record.damaged = true;
    record.time = info.write_time;
    return record;
  }
  read.time = info.write_time;
  read.valid = true;
  return read;
}

}  // namespace

save_header_t& SlotRecord(int slot) {
  static save_header_t blank;
  if (!IsSaveSlot(slot)) {
    blank = save_header_t{};
    return blank;
  }
  RefreshSaveSlotList(false);
  return Table().records[static_cast<std::size_t>(slot)];
}

void RefreshSaveSlotList(bool force) {
  slot_table_t& table = Table();
  if (table.current && !force) return;
  for (int slot = 0; slot < kSlotCount; ++slot) table.records[static_cast<std::size_t>(slot)] = ReadSlotHeader(slot);
  table.current = true;
}

void ResetSaveSlotList() {
  Table() = slot_table_t{};
  AutoSlotState() = auto_slot_state_t{};
}

auto_slot_state_t& AutoSlotState() {
  static auto_slot_state_t state;
  return state;
}

void SelectLatestAutoSaveSlot() {
  auto_slot_state_t& state = AutoSlotState();
  state.latest = kLastAutoSlot;
  RefreshSaveSlotList(false);
  const auto& records = Table().records;
  std::int64_t newest = 0;
  bool any = false;
  for (int slot = kFirstAutoSlot; slot <= kLastAutoSlot; ++slot) {
    const save_header_t& r = records[static_cast<std::size_t>(slot)];
    if (r.valid && (!any || r.time >= newest)) {
      newest = r.time;
      state.latest = slot;
      any = true;
    }
  }
  if (!any) return;
  // A run of equal newest times from slot 100 on means the ring wrapped there: its end is newest.
  for (int slot = kFirstAutoSlot; slot <= kLastAutoSlot; ++slot) {
    const save_header_t& r = records[static_cast<std::size_t>(slot)];
    if (!r.valid) continue;
    if (r.time != newest) break;
    state.latest = slot;
  }
}

int NextAutoSaveSlot() {
  auto_slot_state_t& state = AutoSlotState();
  if (state.latest == -1) SelectLatestAutoSaveSlot();
  if (state.latest == state.last_loaded && ReadClock() < state.load_time + 1.0) return state.latest;
  state.last_loaded = -1;
  if (state.latest == -1) SelectLatestAutoSaveSlot();
  int next = state.latest + 1;
  if (!IsAutoSlot(next)) next = kFirstAutoSlot;
  state.latest = next;
  return next;
}

int SaveSlotOfCommand(int command) {
  const int slot = command - kSaveCommandBase;
  return IsSaveSlot(slot) ? slot : -1;
}

int LoadSlotOfCommand(int command) {
  const int slot = command - kLoadCommandBase;
  return IsSaveSlot(slot) ? slot : -1;
}

bool SlotHoldsSave(int slot) {
  const save_header_t& record = SlotRecord(slot);
  return record.valid || record.damaged;
}

std::string SlotTitle(int slot) {
  const save_header_t& record = SlotRecord(slot);
  return record.valid ? HeaderText(record.header.title) : std::string(record.damaged ? kDamagedSaveTitle : "");
}
