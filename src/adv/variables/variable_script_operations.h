// Fills the operation slots of the script functions of the script variables, the global
// variables and the memory-variable list. Called once at start-up, before scripts run.
#pragma once

void FillScriptVariableOperations();
