// The disguise screens joined to the game: the window title, the sound device and the music, the
// frame (while a disguise is shown it runs the frame: the game stands still and the disguise reads
// the keys and draws itself) and the memo written at exit.
#pragma once

void InstallDisguiseWiring();
// Ends a disguise still shown and writes the memo that could not be written before.
void RemoveDisguiseWiring();
