// Joins the backlog to the game: its object in the scenario's backlog slot, the played voices it
// notes, the window-menu command, the system flag that forbids it and the game reset.
#pragma once

class BacklogScreen;

void StartBacklog();
// The game reset's part: the window gone, the history emptied.
void ResetBacklog();
// The backlog of the scenario in use, or null while its slot holds another object.
BacklogScreen* CurrentBacklog();
