#include "adv/menus/script_menu_service.h"

#include "adv/menus/script_menu.h"

bool ScriptMenuService::ScriptMenusClosed() { return script_menus::AreAllClosed(); }
