// Fills the operations of the script functions that reach the engine's system state: save
// snapshots and save points, registry values, random numbers and the lottery, the screen and
// window, save and load requests, the backlog and debug display, the text metrics.
#pragma once

void FillSystemCommandOperations();

// Puts the save records in the scenario's services and joins the engine, frame and shell hooks
// (file listing, text input, the thumbnail capture, the save-state dump, the game reset).
void StartSystemCommands();
