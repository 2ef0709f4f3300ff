// The scenario's answer to the shell's window commands: skip (F3) and auto (F4) for the modes of the
// scenario in use, the backlog (F5), and the save state's dump on Shift+PrintScreen.
#pragma once

// Puts the scenario's commands in the shell's slot; the stop gives the slot its null object back.
void StartScenarioShellCommands();
void StopScenarioShellCommands();
