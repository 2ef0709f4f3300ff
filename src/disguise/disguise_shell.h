// Joins the disguise screens to the shell's message handling: every message goes to the current
// disguise first; while one exists only the commands 41003 (quit), 41033 (F1) and 41038 are carried
// out and a close asks through the disguise; 41033 and 41038 toggle it.
#pragma once

void InstallDisguiseShellHooks();
void RemoveDisguiseShellHooks();
