// Joins skip and auto modes, voices and the system flags to the game: their objects in the game's
// scenario, the window-menu commands, their part of the game reset, and the script functions they own.
#pragma once

class ScenarioVoices;
class SkipAutoModes;

void StartReadingModes();
// At the end of the program: the last voice of each character written to the settings.
void StopReadingModes();
// The game reset's part (the reset list, scenario_reset.cpp): the flags at their reset values, the
// page voices released, the background channels emptied.
void ResetReadingModes();
// The script functions of voices and system flags.
void FillReadingModeOperations();
// The voices and modes of the scenario in use, or null while its slots hold other objects.
ScenarioVoices* CurrentVoices();
SkipAutoModes* CurrentSkipAutoModes();
