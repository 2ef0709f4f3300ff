// The script functions that read the program's identity: _GetVersion (the packed product version)
// and _QueryName (the texts of the version block).
#pragma once

// Fills their operation slots in the script function set.
void FillIdentityScriptOperations();
