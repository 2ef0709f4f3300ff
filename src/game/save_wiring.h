// Joins the save library to the game: the scenario interface filled with the scenario engine, the
// script variables, the page replay and the save snapshot; the snapshot's thumbnail writer; the
// save and load requests of scripts and of the window commands; and the system save's memory
// variables read at every reset of the variables.
#pragma once

// Installs every connection; called once at start-up before the scenario starts.
void InstallSaveWiring();
// The save and load command of a window command id (40400 + slot saves, 40200 + slot loads). Until
// the save and load flows with their questions exist, a save writes the current save point over
// the slot without asking (nothing when no save point was made yet) and a load loads at once.
void RunSaveLoadCommand(int command, int mode, int extra);
