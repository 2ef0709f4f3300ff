// Starts and stops the system screens as a part of the program: the shell's window commands
// (save, load, the title, quitting, the display settings, the system menu) go to their flows, and a
// reset of the scenario closes the menus. (The scenario's questions are answered from the start:
// scenario_system_screens.h.)
#pragma once

void StartSystemScreens();
// Closes every menu and gives the shell and the scenario their null objects and empty hooks back.
void StopSystemScreens();
