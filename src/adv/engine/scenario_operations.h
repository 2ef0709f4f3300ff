// The one place where the scenario side puts the operations it has built into the slots of the
// script function set. The game's start-up fills them through here, and so does the test that holds
// the rows marked built to the slots the game fills.
#pragma once

// Fills the slots of the script variables, the engine's includes and label test, and the page
// commands. Filling again replaces them.
void FillScenarioOperations();
