/*
 * Answers the scenario's questions about its menus by passing them on to the script menu list, the
 * black screen mark and the system screens, and keeps no state itself.
 */
#include "adv/menus/script_menu_service.h"

#include "adv/choice/select_menu.h"
#include "adv/menus/script_menu.h"
#include "adv/system/system_commands.h"
#include "app/shell/dialog_box.h"

bool ScriptMenuService::DisguiseActive() { return BlackScreenMarked(); }

bool ScriptMenuService::ScriptMenusClosed() { return script_menus::AreAllClosed(); }

bool ScriptMenuService::NoScriptMenuActive() { return ScriptMenus().active == nullptr; }

bool ScriptMenuService::TopMenuOpen() { return SystemScreensSlot()->ToplevelMenuOpen(); }

// Only the first select menu in list order counts; without one the result is empty. Items without
// text are kept, so positions match the menu's.
std::vector<std::string> ScriptMenuService::SelectItems() {
  std::vector<std::string> items;
  for (CMenu* menu : ScriptMenus().list)
    if (const auto* select = dynamic_cast<const CSelectMenu*>(menu)) {
      for (const CMenuItem& item : select->items) items.push_back(item.text);
      break;
    }
  return items;
}

void ScriptMenuService::HideShownScriptMenus() { script_menus::HideShown(); }

void ScriptMenuService::ShowHiddenScriptMenus() { script_menus::ShowHidden(); }
