// Starts and stops the system screens as a part of the program: the shell's window commands
// (save, load, the title, quitting, the display settings, the system menu) go to their flows, a
// reset of the scenario closes the menus, and the message window asks the quick slot of the save
// files.
#pragma once

void StartSystemScreens();
// Closes every menu and gives the shell and the scenario their null objects and empty hooks back.
void StopSystemScreens();
