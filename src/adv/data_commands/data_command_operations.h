// Fills the operation slots of the game-data script commands: variables, resets, the player,
// shortcuts, valets and party, youkon and youriki, the item selection and the item lists. Called
// once at start-up, before scripts run.
#pragma once

void FillDataCommandOperations();
