/*
 * Runs the fill functions of the scenario's parts one after another, so that a single call puts
 * their operations into the script function set.
 */
#include "adv/engine/scenario_operations.h"

#include "adv/choice/choice_start.h"
#include "adv/commands/page_command_operations.h"
#include "adv/commands/user_icon_commands.h"
#include "adv/data_commands/data_command_operations.h"
#include "adv/engine/identity_script_operations.h"
#include "adv/engine/online_script_operations.h"
#include "adv/engine/script_engine_operations.h"
#include "adv/layers/scenario_layers.h"
#include "adv/links/link_commands.h"
#include "adv/pictures/scenario_pictures.h"
#include "adv/skip/reading_modes_start.h"
#include "adv/sound/sound_command_operations.h"
#include "adv/system/system_command_operations.h"
#include "adv/variables/variable_script_operations.h"

// StartScenario calls this after UseScriptFunctionSet and before ResetGameState, which starts the
// script engine, so the slots are filled before the first script runs. A part whose fill function
// is not called here gets no slots from this call.
void FillScenarioOperations() {
  FillScriptVariableOperations();
  FillScriptEngineOperations();
  FillPageCommandOperations();
  FillIdentityScriptOperations();
  FillReadingModeOperations();
  FillSoundCommandOperations();
  FillSystemCommandOperations();
  FillUserIconOperations();
  FillOnlineScriptOperations();
  FillChoiceOperations();
  FillLayerOperations();
  FillDataCommandOperations();
  FillPictureOperations();
  FillLinkOperations();
}
