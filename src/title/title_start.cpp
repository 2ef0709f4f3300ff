#include "title/title_start.h"

#include <string>
#include <vector>

#include "adv/system/system_commands.h"
#include "save/save_image.h"
#include "save/slot_table.h"
#include "saveload/slot_rules.h"
#include "title/title_context_menu.h"
#include "title/title_screen.h"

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

// The scenario's marks go to the title's one gallery.
class scenario_gallery_t final : public ScenarioGallery {
 public:
  bool SetMeFlag(const char* name, bool save) override { return TitleGallery().SetMeFlag(name ? name : "", save); }
};

}  // namespace

void StartTitle() {
  static scenario_gallery_t gallery;
  InstallTitleScreen();
  TitleContextEntries() = LoadEntries;
  GallerySlot().Use(&gallery);
}

void StopTitle() {
  GallerySlot().Use(nullptr);
  ReleaseTitleScreen();
  TitleContextEntries() = nullptr;
}
