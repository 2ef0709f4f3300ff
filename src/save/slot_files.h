// Operations on whole slots: copying, exchanging and deleting saves with their thumbnails (the
// commands of the save and load screens), and bringing back the suspend save at start-up.
//
// Copies and exchanges first back up what they will overwrite into work files (file number 112),
// then replace; when a replacing step fails they put the backups back over what was replaced before
// it (a failed step leaves its file as it was). The work files are removed at the end, except when
// a rollback failed: then they stay as the only copy and the failure is logged.
#pragma once

// Copies slot `source` (0-109, valid) over player slot `target`. True when copied (or equal); a
// source whose save file is gone is not copied (false, logged) and the target stays.
bool CopySaveSlot(int target, int source);
// Exchanges two player slots of which at least one is valid. True when exchanged (or equal).
bool SwapSaveSlots(int a, int b);
// Deletes a player slot's save and thumbnail. False when the save could not be deleted.
bool DeleteSaveSlot(int slot);
// At start-up: when the suspend slot's file is missing and its backup (save311.dat) exists, the
// backup becomes the suspend save again, its stale thumbnail goes, and the slot table refreshes.
void RestoreInterruptSave();
// At start-up: removes the work files a save or slot command killed midway left in the save folder
// (regular files under the game's own work names only: the temporary files of whole-file writes
// and the slot commands' ".wrk" files; their ".bak" backups stay, as they may be the only copy, and
// so does every file of the player's, whatever it is called). Returns how many were removed
// (logged); a folder that cannot be read is logged and nothing is removed.
int RemoveStaleSaveWorkFiles();
