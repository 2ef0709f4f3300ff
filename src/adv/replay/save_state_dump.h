// The diagnostic dump of the save state written to the log on Shift + Print Screen: the last save
// header, the process stack with the script frames, and the screen's backlog summary and choices.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct save_state_dump_hooks_t {
  std::function<std::vector<std::string>()> backlog_summary;  // the backlog's dump lines
  std::function<std::vector<std::string>()> select_items;     // the open select menu's items (none: closed)
};
save_state_dump_hooks_t& SaveStateDumpHooks();

void DumpSaveState();
