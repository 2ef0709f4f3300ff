// The script functions whose work is the script engine's: _include and _is_exist_label.
#pragma once

// Fills their operation slots in the script function set.
void FillScriptEngineOperations();
