// Joins the save library to the game: the scenario interface filled with the scenario engine, the
// script variables, the page replay and the save snapshot; the snapshot's thumbnail writer; the
// save and load requests of scripts and of the system flows; and the system save's memory
// variables read at every reset of the variables.
#pragma once

// Installs every connection, the save and load of the system flows among them (window commands
// 40400 + slot save, 40200 + slot load; a save with no save point made yet answers 4); called once
// at start-up before the scenario starts.
void InstallSaveWiring();
