#include "game/title_wiring.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "save/slot_table.h"
#include "system/title_context_menu.h"
#include "system/title_screen.h"

namespace {

constexpr int kLastSlot = 110;

// The load entries of the saved slots, as the window menu listed them: number and title.
std::vector<title_context_entry_t> LoadEntries() {
  RefreshSaveSlotList(false);
  std::vector<title_context_entry_t> entries;
  for (int slot = 0; slot <= kLastSlot; ++slot) {
    const save_header_t& record = SlotRecord(slot);
    if (!record.valid) continue;
    const auto& field = record.header.title;
    const std::string title(field.data(), strnlen(field.data(), field.size()));
    char number[16];
    std::snprintf(number, sizeof number, "%03d ", slot);
    entries.push_back({number + title, kLoadCommandBase + slot});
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
