// The scenario's answer to the shell's window commands: skip (F3) and auto (F4) for the modes of the
// scenario in use, the backlog (F5), the save state's dump on Shift+PrintScreen, and the sounds
// under a disguise screen (the loops stop and start again, the background voices stop).
#pragma once

// Puts the scenario's commands in the shell's slot; the stop gives the slot its null object back.
void StartScenarioShellCommands();
void StopScenarioShellCommands();
