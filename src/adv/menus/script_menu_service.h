// The scenario's menu service: whether script menus are open (the page holds while one is), whether
// the black screen disguise is shown (the shell's disguise knows), whether the system screens' top
// menu is open, and the variable viewer.
#pragma once

#include "adv/process/scenario_service_interfaces.h"

class ScriptMenuService final : public MenuService {
 public:
  // The black screen marks (a dialog box, the black screen disguise).
  bool DisguiseActive() override;
  bool ScriptMenusClosed() override;
  bool NoScriptMenuActive() override;
  bool TopMenuOpen() override;
  // A select menu or message box is shown.
  bool BlockingMenuShown() override { return !ScriptMenusClosed(); }
  std::vector<std::string> SelectItems() override;
  void HideShownScriptMenus() override;
  void ShowHiddenScriptMenus() override;
};
