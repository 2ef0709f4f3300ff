// Select menus: the text choice a script opens with `_select` (options given at once) or builds
// item by item with `_param`. The menu sits over the message window; the decision goes to the
// script variables "Result" and "Code" and into the decision history; during a replay the history
// answers instead and nothing is shown.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "adv/menus/script_menu.h"

// A script menu with a list of shortcut keys: {character, item index}.
class CSelectMenu : public CMenu {
 public:
  struct Shortcut {
    char key;
    int item;
  };
  std::vector<Shortcut> keys;
  std::vector<bool> keyWasDown;  // parallel to keys: the key's state at the last poll
};

struct SelectMenuState {
  float pendingPos[2] = {0.5f, 0.5f};
  int pendingDefault = -1;
  std::map<const CMenu*, std::pair<float, float>> positions;
  bool cancelAllowed = false;
  bool choiceOpen = false;
  CSelectMenu* pending = nullptr;  // the menu `_param` builds
  int selectNumber = 0;
  D3DCOLOR colour = 0xFFFFFFFF;  // `_SetMenuColor`: the frame colour of the menus made afterwards
};

SelectMenuState& SelectMenus();
void ResetSelectMenus();

CSelectMenu* CreateSelectMenu();
void PlaceSelectMenu(CMenu* menu);
int OnSelectMenuEvent(CMenu* menu, int event, int item, void* data);

void CmdSelect(std::int32_t number, bool cancel, std::int32_t cursor, const char* const options[16]);
void CmdParam(const char* text, std::int32_t value, const char* text2);
// `_Message`: a message box at the vertical place y (client pixels).
void CmdMessage(const char* text, bool flag, std::int32_t y);
