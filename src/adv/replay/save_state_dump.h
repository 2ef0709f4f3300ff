// The diagnostic dump of the save state written to the log on Shift + Print Screen: the last save
// header, the process stack with the script frames, and the screen's backlog summary and choices.
#pragma once

// The backlog's summary and the open select menu's items come from the scenario's backlog and menu
// services.
void DumpSaveState();
