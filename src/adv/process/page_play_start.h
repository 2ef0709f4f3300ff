// Joins the page machinery to the game at start-up: the device message backend and the script
// engine's wheel hook. (The page commands' operations are filled with the scenario's
// others, by FillScenarioOperations.)
#pragma once

void StartPagePlay();
// The scenario's part of a game reset: both page records, the message text, the play state and the
// button bar's slide.
void ResetPagePlay();
