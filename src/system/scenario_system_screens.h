// The system screens' answers to the scenario: the slot last used and the latest automatic slot,
// loading a slot and setting a save point (the save files), the quick slot's save, the save and load
// screens, whether a top-level menu is open, and the title gallery's seen marks. Started before the
// first script runs, since its save points and seen marks reach here.
#pragma once

void StartScenarioSystemScreens();
void StopScenarioSystemScreens();
