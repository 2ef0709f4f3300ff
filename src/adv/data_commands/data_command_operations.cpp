#include "adv/data_commands/data_command_operations.h"

#include "adv/data_commands/player_commands.h"
#include "adv/data_commands/reset_commands.h"
#include "adv/data_commands/variable_commands.h"
#include "script/bindings/script_operations.h"

namespace {

namespace lua = sorvane::data::lua;
using sorvane::script::FillScriptOperation;

void FillVariableOperations() {
  FillScriptOperation("DAT_GetSigned", lua::get_signed);
  FillScriptOperation("DAT_GetUnsigned", lua::get_unsigned);
  FillScriptOperation("DAT_SetSigned", lua::set_signed);
  FillScriptOperation("DAT_SetUnsigned", lua::set_unsigned);
  FillScriptOperation("DAT_GetReal", lua::get_real);
  FillScriptOperation("DAT_SetReal", lua::set_real);
  FillScriptOperation("DAT_GetString", lua::get_string);
  FillScriptOperation("DAT_SetString", lua::set_string);
  FillScriptOperation("DAT_IsMazeLike", lua::is_maze_like);
  FillScriptOperation("DAT_GetMazeRank", lua::get_maze_rank);
}

void FillResetAndPlayerOperations() {
  FillScriptOperation("_BTL_ResetStatus", lua::reset_status);
  FillScriptOperation("BTL_ResetItem", lua::reset_item);
  FillScriptOperation("BTL_ResetGameData", lua::reset_game_data);
  FillScriptOperation("BTL_IsExistPlayer", lua::is_exist_player);
  FillScriptOperation("BTL_EnterPlayer", lua::enter_player);
  FillScriptOperation("BTL_LeavePlayer", lua::leave_player);
  FillScriptOperation("BTL_GetActivePlayer", lua::get_active_player);
  FillScriptOperation("BTL_IsPlayerAlive", lua::is_player_alive);
  FillScriptOperation("BTL_GetPlayerLevel", lua::get_player_level);
  FillScriptOperation("BTL_GetPlayerBestLevel", lua::get_player_best_level);
  FillScriptOperation("BTL_GetPlayerExp", lua::get_player_exp);
  FillScriptOperation("BTL_SetPlayerLevel", lua::set_player_level);
  FillScriptOperation("BTL_SetPlayerExp", lua::set_player_exp);
  FillScriptOperation("BTL_ResetActiveValets", lua::reset_active_valets);
  FillScriptOperation("_BTL_SetShortcut", lua::set_shortcut);
}

}  // namespace

void FillDataCommandOperations() {
  FillVariableOperations();
  FillResetAndPlayerOperations();
}
