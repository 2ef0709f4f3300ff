// Joins the title screen to the game: its script functions, the gallery that marks what the story
// shows, and the saved games its context menu offers to load.
#pragma once

void StartTitle();
void StopTitle();
