// The save library's way into the scenario: the scenario interface of the save files filled with
// the scenario engine, the script variables, the page replay and the save snapshot, its questions
// and notices on the system's message boxes; and `_RedefinitionMemoryVar`, which writes the memory
// variables into the system save.
#pragma once

// Called once at start-up, before the scenario starts; the stop leaves saving and loading failing.
void StartScenarioSavePort();
void StopScenarioSavePort();
