#include "adv/menus/script_menu_service.h"

#include "adv/menus/script_menu.h"
#include "adv/system/system_commands.h"
#include "app/shell/messages.h"

bool ScriptMenuService::DisguiseActive() {
  const auto& shown = ShellHooks().black_disguise_shown;
  return shown && shown();
}

bool ScriptMenuService::ScriptMenusClosed() { return script_menus::AreAllClosed(); }

bool ScriptMenuService::TopMenuOpen() {
  const auto& open = SystemScreenHooks().toplevel_menu_open;
  return open ? open() : screens.Answer(false);
}
