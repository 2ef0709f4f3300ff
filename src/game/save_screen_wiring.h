// Joins the save and load screens to the game: the system menu's entries, the message window's SAVE
// and LOAD buttons and the script functions `_SaveMenu` and `_LoadMenu` open them, and their slot
// cells show the thumbnails read as textures.
#pragma once

// Called once at start-up, after the system screens are installed.
void InstallSaveScreenWiring();
void RemoveSaveScreenWiring();
