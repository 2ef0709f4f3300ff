#include "game/title_wiring.h"

#include <string>
#include <vector>

#include "save/save_image.h"
#include "save/slot_table.h"
#include "saveload/slot_rules.h"
#include "system/title_context_menu.h"
#include "system/title_screen.h"

namespace {

constexpr int kLastSlot = 110;

// The load entries of the saved slots, as the window menu lists them: date, time and title.
std::vector<title_context_entry_t> LoadEntries() {
  RefreshSaveSlotList(false);
  std::vector<title_context_entry_t> entries;
  for (int slot = 0; slot <= kLastSlot; ++slot) {
    const save_header_t& record = SlotRecord(slot);
    if (!record.valid) continue;
    entries.push_back(
        {saveload::SlotMenuText(true, record.time, HeaderText(record.header.title)), kLoadCommandBase + slot});
  }
  return entries;
}

}  // namespace

void InstallTitleWiring() {
  InstallTitleScreen();
  TitleContextEntries() = LoadEntries;
}

void RemoveTitleWiring() {
  ReleaseTitleScreen();
  TitleContextEntries() = nullptr;
}
