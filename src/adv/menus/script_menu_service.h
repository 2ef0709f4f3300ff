// The scenario's menu service: whether script menus are open (the page holds while one is), whether
// the black screen disguise is shown (the shell's disguise knows), and the neutral answers of the
// system screens around the scenario, which are not built here.
#pragma once

#include "adv/process/null_scenario_services.h"
#include "adv/process/scenario_service_interfaces.h"

class ScriptMenuService final : public MenuService {
 public:
  // The black screen marks (a dialog box, the black screen disguise).
  bool DisguiseActive() override;
  bool VariableViewerOpen() override { return screens.Answer(false); }
  void OpenVariableViewer() override { screens.Note(); }
  bool ScriptMenusClosed() override;
  bool TopMenuOpen() override;
  // A select menu or message box is shown.
  bool BlockingMenuShown() override { return !ScriptMenusClosed(); }
  std::vector<std::string> SelectItems() override;
  NotBuiltNotice screens{"system screens"};
};
