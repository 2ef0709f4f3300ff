#include "game/save_screen_wiring.h"

#include "adv/system/system_commands.h"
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
  system_screen_hooks_t& hooks = SystemScreenHooks();
  hooks.open_save_menu = OpenSaveMenu;
  hooks.open_load_menu = OpenLoadMenu;
  // The page holds its input while a menu lies over it.
  hooks.toplevel_menu_open = [] { return !ToplevelMenus().empty(); };
}

void RemoveSaveScreenWiring() {
  CloseSaveLoadMenu();
  SaveScreens() = save_screens_t{};
  SaveLoadScreenServices() = save_load_screen_services_t{};
  SystemScreenHooks().open_save_menu = nullptr;
  SystemScreenHooks().open_load_menu = nullptr;
  SystemScreenHooks().toplevel_menu_open = nullptr;
}
