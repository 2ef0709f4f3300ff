/*
 * Gives the save and load screens a thumbnail reader whose textures release their own Direct3D
 * reference, and on removal resets the shared tables to empty.
 */
#include "game/save_screen_wiring.h"

#include "game/save_thumbnails.h"
#include "saveload/save_load_screen.h"
#include "system/system_menu.h"

void InstallSaveScreenWiring() {
  InstallSaveLoadScreens();
  SaveLoadScreenServices().read_thumbnail = [](int slot, menu2::texture_ptr* texture, bool* point,
                                               std::string* comment) {
    D3DTexture* made = nullptr;
    if (ReadSlotThumbnail(slot, &made, point, comment) != 0 || made == nullptr) return false;
    *texture = menu2::texture_ptr(made, [](D3DTexture* t) { t->Release(); });
    return true;
  };
}

void RemoveSaveScreenWiring() {
  // Closed first, while the tables reset below are still filled.
  CloseSaveLoadMenu();
  SaveScreens() = save_screens_t{};
  SaveLoadScreenServices() = save_load_screen_services_t{};
}
