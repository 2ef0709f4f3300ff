// The save and load entries of the window's file menu, enabled as the window would enable them when
// the menu opens: loading while the story allows it (system flag 0), saving while it allows that
// (flag 1), neither over an open save or load screen, the quick load only with a save in the quick
// slot (slot 0), and nothing while a message box is open. The game draws no such menu; the keys that
// stand for its quick entries (F7 and F8) ask here. The button bar has rules of its own and takes
// only the quick slot's test from here.
#pragma once

struct file_menu_state_t {
  bool load = false;        // the load submenu
  bool save = false;        // the save submenu
  bool quick_save = false;  // "クイックセーブ"
  bool quick_load = false;  // "クイックロード"
};

file_menu_state_t FileMenuState();
// Whether the window command of a quick entry (41000 the quick load, 41001 the quick save) would be
// enabled now; false for any other command.
bool QuickEntryEnabled(int command);
// Whether the quick slot holds a save that can be loaded.
bool QuickSlotHoldsSave();
