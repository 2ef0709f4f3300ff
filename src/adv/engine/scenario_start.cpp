#include "adv/engine/scenario_start.h"

#include "adv/backlog/backlog_start.h"
#include "adv/choice/choice_start.h"
#include "adv/engine/scenario_frame.h"
#include "adv/engine/scenario_operations.h"
#include "adv/engine/scenario_shell_commands.h"
#include "adv/engine/script_engine.h"
#include "adv/engine/script_path.h"
#include "adv/frame/frame_start.h"
#include "adv/layers/scenario_layers.h"
#include "adv/links/link_commands.h"
#include "adv/page/played_message_sprite.h"
#include "adv/pictures/scenario_pictures.h"
#include "adv/process/page_play_start.h"
#include "adv/readtext/seen_records.h"
#include "adv/reset/scenario_reset.h"
#include "adv/skip/reading_modes_start.h"
#include "adv/sound/movie_sound_service.h"
#include "adv/system/system_command_operations.h"
#include "app/shell/frame.h"
#include "device/movie/ds_movie9.h"
#include "script/bindings/register_script_functions.h"

bool StartScenario() {
  UseScriptFunctionSet();
  FillScenarioOperations();
  StartMessageSprites();
  StartPagePlay();
  StartReadingModes();
  StartBacklog();
  StartMessageFrame();
  StartChoices();
  StartSystemCommands();
  StartScenarioShellCommands();
  StartLayers();
  StartPictures();
  StartLinks();
  StartScenarioFrame();
  // A first game starts from the state a restart or a load starts from: the game data, the script
  // variables and the values the game reset gives (the read-text and choice tables, the settings
  // and the saves are not part of it). The reset starts the script engine itself, once.
  ResetGameState();
  return ExecScript(ScriptPath(kFirstScript).c_str(), "top") == 1;
}

void StopScenario() {
  // A movie still playing goes first, while the device and the mixer it uses live.
  StopMovie();
  StopReadingModes();
  // The pages read in the last frame, and any table not yet written, go to their files before the
  // script engine goes.
  SaveSeenTablesAtExit();
  StopScenarioShellCommands();
  StopScenarioFrame();
  ShutdownScriptEngine();
  ReleaseScenarioScreen();
  StopMessageSprites();
}
