// Joins the title screen to the game: its script functions, and the saved games its context menu
// offers to load.
#pragma once

void InstallTitleWiring();
void RemoveTitleWiring();
