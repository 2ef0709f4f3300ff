// Joins the page machinery to the game at start-up: the device message backend, the operations of
// the page commands in the script function set, and the script engine's reset and wheel hooks.
#pragma once

void StartPagePlay();
// The scenario's part of a game reset: both page records, the message text and the play state.
void ResetPagePlay();
