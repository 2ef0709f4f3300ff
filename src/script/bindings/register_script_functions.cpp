#include "script/bindings/register_script_functions.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/log.h"
#include "script/bindings/binding_families.h"
#include "script/bindings/usericoninf_class.h"
#include "script/lua_state.h"

namespace sorvane::script {

namespace {

// clang-format off
// Variables and the scenario side up to GetTimer.
constexpr const char* kFirstFunctions[] = {
    "GetVar", "GetVarF", "_GetVarB1st", "_GetVarB2nd", "SetVar", "SetVarF", "_SetVarB", "HasVar",
    "EraseVar", "InitGlobalVar", "GetGlobalVar", "SetGlobalVar", "HasGlobalVar",
    "_AddMemoryVerName", "_RedefinitionMemoryVar", "_include", "_text", "_font", "_frame", "_name",
    "_page", "_setbgcolor", "_effect", "_l2d_layer", "_l2d_motion", "_l2d_motion_memo",
    "_l2d_express", "_l2d_speed", "_layer", "_wait", "_strict_wait", "_patch", "_sprite", "_rename",
    "_trans", "_l2d_stand", "_l2d_eyes", "_l2d_touch", "_l2d_free", "_stand", "_capture", "_clear",
    "_priority", "_haslink", "_clearlink", "_setlink", "_startlink", "_face", "_playmusic",
    "_stopmusic", "_playsound", "_stopsound", "_fadesound", "_volume", "_getregistry",
    "_setregistry", "_random", "_frandom", "_clearlot", "_setlot", "_totallot", "_getlot",
    "_playvoice", "_stopvoice", "_getvoicetime", "_is_onceplayvoice", "_getvoicevolume",
    "_fadevoice", "_backvoice", "_stopbackvoice", "_select", "_param", "_branch", "_save",
    "_saved_label", "_abort_save_point", "_curtain", "_playmovie", "_waitmovie", "_stopmovie",
    "_is_exist_label", "_is_exist", "_request_snapshot_for_save", "_snapshot_for_save",
    "_ClientWidth", "_ClientHeight", "_ClientWidthBase", "_ClientHeightBase", "_VisualWidth",
    "_VisualHeight", "_GetVersion", "_GetLoginParam", "_IsEffectSkip", "_IsHSceneSkip",
    "_IsFullScreen", "_ResetSystemFlag", "_SetSystemFlag", "_GetSystemFlag", "_SetMemory",
    "_InitVar", "_QuitGame", "_FromStartScript", "_SaveMenu", "_LoadMenu", "_ImportMenu",
    "_ExportMenu", "_SetImportSource", "_IsAvailableImport", "_IsAvailableExport", "_SaveGameFile",
    "_LoadGameFile", "_LoadGameData", "_OpenConfig", "_ChangeScreen", "_RecordLog", "_Message",
    "_SetEnterCursor", "_GetTextFontSizeBase", "_GetTextHeightBase", "_GetTextFontSize",
    "_GetTextHeight", "_SetTextDrawTime", "_SetTextDrawPoint", "_SetTextColumn", "_GetTextColumn",
    "_GetMsgLength", "_SetMenuPos", "_SetMenuColor", "_SetMenuDefaultFrame", "_SetCancelLabel",
    "_GetCancelLabel", "_IsCancelInput", "_DispDebugMsg", "GetTimer",
};

// User icons, the title screen, the 3D scene, the online service and the first switches.
constexpr const char* kTitleFunctions[] = {
    "_LoadUserIcon", "_ReleaseUserIcon", "_GetUserIconPath", "_GetUserIconInfo",
    "LoadTitleScranbleData", "LoadTitleNameData", "LoadTitleBalloonData", "LoadTitlePageData",
    "LoadTitleFlagData", "ExitTitle", "InitTitle", "_ExecTitle", "CaptureTitle", "InitMouse",
    "ActiveMouse", "BeginAddTitleItem", "EndAddTitleItem", "_AddTitleItem", "CaptureVisual",
    "_CallVisual", "_MeMenu", "_MeCall", "GetSave99Flag", "SetSave99Flag", "CheckFlag",
    "SetTitleMode", "SetTitlePageMax", "SetTitlePage", "BackTitlePage", "NextTitlePage",
    "GetTitleMode", "GetTitlePage", "InterruptSkip", "_SceneRelease", "_SceneExec", "_SceneSetInfo",
    "_SceneSetArea", "_SceneSetCamera", "_SceneSetFov", "_BeginStaffroll", "IsDebug", "IsLeague",
    "IsLogin", "_RequestGameServer", "_EncodeBase64", "_UrlEncode", "_ShowWebSite", "_QueryName",
    "CheckUpdate", "IsSkipBattle", "IsSkipTrain", "IsEntryRanking",
};

// The effect test, after its constants.
constexpr const char* kEffectTestFunctions[] = {
    "EFFTEST_SetEnable", "EFFTEST_Release", "EFFTEST_Create", "_EFFTEST_AddObject",
    "EFFTEST_Capture", "EFFTEST_Begin",
};

// Game data and battle, after QuietNaN.
constexpr const char* kGameFunctions[] = {
    "BTL_SalvageImported", "BTL_ApplyImported", "DAT_GetSigned", "DAT_GetUnsigned", "DAT_SetSigned",
    "DAT_SetUnsigned", "DAT_GetReal", "DAT_SetReal", "DAT_GetString", "DAT_SetString",
    "DAT_IsMazeLike", "DAT_GetMazeRank", "DAT_ToName", "_DAT_GetEquipName", "_BTL_ResetStatus",
    "BTL_ResetItem", "BTL_ResetGameData", "_BTL_TestStatus", "_BTL_TestStatus2", "_BTL_TestPoint",
    "BTL_IsExistPlayer", "BTL_EnterPlayer", "BTL_LeavePlayer", "BTL_GetActivePlayer",
    "_BTL_SetActivePlayer", "BTL_NextActivePlayer", "BTL_PrevActivePlayer", "BTL_IsPlayerAlive",
    "BTL_IsBossAlive", "BTL_GetPlayerLevel", "BTL_GetPlayerBestLevel", "BTL_GetPlayerExp",
    "BTL_SetPlayerLevel", "BTL_SetPlayerExp", "_BTL_SetBogy", "_BTL_IsValetAlive",
    "BTL_IsValetExist", "BTL_IsValetActive", "BTL_GetValetLevel", "BTL_GetValetMinLevel",
    "BTL_GetValetMaxLevel", "BTL_GetValetExp", "BTL_GetRemainExp", "BTL_GetTenderExp",
    "BTL_GetValetCount", "BTL_SetValetActive", "BTL_SetValetLevel", "BTL_SetValetExp",
    "BTL_AddValetExp", "BTL_BuildUpValet", "BTL_AddValet", "BTL_EraseValet",
    "BTL_ResetActiveValets", "BTL_PartyInValet", "BTL_PartyOutValet", "BTL_SwapValet",
    "BTL_GetPartyCount", "BTL_GetPartyLimit", "BTL_HasPartyFreeSpace", "BTL_OnChangeMP",
    "BTL_RotItems", "BTL_GetYoukon", "BTL_GetYoukonLimit", "BTL_SetYoukon", "BTL_AddYoukon",
    "_BTL_GetValetYoukon", "_BTL_GetValetYoukonLimit", "BTL_SetValetYoukon", "BTL_AddValetYoukon",
    "BTL_ComputeSetYoukonCost", "BTL_ComputeAddYoukonCost", "BTL_GetValetYourikiLimit",
    "BTL_GetValetYouriki", "BTL_SetValetYouriki", "BTL_AddValetYouriki", "_BTL_IsActiveYouriki",
    "BTL_CheckYouriki", "BTL_ActivateYouriki", "BTL_InactivateYouriki", "BTL_GetValetYourikiRank",
    "BTL_GetValetYourikiRankLimit", "BTL_GetValetYourikiRankSkill", "BTL_SetValetYourikiRank",
    "BTL_AddValetYourikiRank", "_BTL_SetShortcut", "BTL_IsDemoMode", "DAT_HasSelectItem",
    "DAT_UnselectItem", "DAT_GetSelectItemID", "DAT_GetSelectItemGroup", "DAT_GetSelectItemIndex",
    "_DAT_GetSelectItemShortName", "_DAT_GetSelectItemLongName", "_DAT_GetSelectItemStaticFlags",
    "DAT_GetSelectItemFlags", "DAT_GetSelectItemType", "_DAT_GetSelectItemStackInit",
    "_DAT_GetSelectItemStackLimit", "DAT_GetSelectItemStack", "DAT_GetSelectItemRot",
    "DAT_GetSelectItemLevel", "DAT_GetSelectItemOwner", "_DAT_GetSelectItemAppendsLimit",
    "DAT_GetSelectItemAppends", "DAT_SetSelectItemStack", "DAT_SetSelectItemRot",
    "DAT_SetSelectItemLevel", "DAT_SetSelectItemFlags", "DAT_SetSelectEquopmentAutoLF",
    "DAT_EraseItemDungeon", "DAT_LostItem", "_DAT_MakeItem", "DAT_GetItemLimit",
    "DAT_GetStorageLimit", "DAT_SetItemLimit", "DAT_SetStorageLimit", "DAT_GetItemCount",
    "DAT_GetStorageCount", "DAT_GetDeliveryCount", "DAT_SelectItem", "DAT_SelectStorage",
    "DAT_SelectDelivery", "DAT_HasItem", "DAT_HasStorage", "DAT_HasDelivery", "DAT_FindItem",
    "DAT_FindStorage", "DAT_FindDelivery", "DAT_CanEraseItem", "DAT_EraseItem", "DAT_EraseItem2",
    "DAT_CanEquip", "DAT_Equip", "DAT_CanUnequip", "DAT_Unequip", "DAT_CanAddItem", "DAT_AddItem",
    "DAT_CanAddStorage", "DAT_AddStorage", "DAT_CanAllStorage", "DAT_AllStorage",
    "DAT_CanAddDelivery", "DAT_AddDelivery", "BTL_IsSacrifice", "_BTL_InitFloor", "_BTL_GetStageID",
    "_BTL_NextFloor", "_BTL_GetFloorName", "_BTL_GetFloorNameEx", "BTL_GetDropInfName",
    "BTL_FindEntryFloorSerial", "BTL_FindBossFloorSerial", "_BTL_GetTerrain", "_BTL_GetFloorNo",
    "_BTL_GetFloorLevel", "_BTL_IsAccelHungry", "_BTL_Initialize", "BTL_Initialized",
    "BTL_HasRestore", "BTL_RestoreData", "_BTL_LoadStratum", "_BTL_LoadRawStratum",
    "BTL_GetRoomSizeX", "BTL_GetRoomSizeZ", "_Btl_GetOppositeDir", "BTL_IsStayEnemy",
    "_BTL_SetPlayer", "BTL_GetPlayerX", "BTL_GetPlayerZ", "BTL_GetPlayerDir", "_BTL_AddAnyUnit",
    "_BTL_AddSelectItem", "_BTL_AddInitialEnemy", "_BTL_AddInitialRescueEnemy",
    "_BTL_ZakoKotodamaCanceller", "_BTL_ZakoYoukonCanceller", "_BTL_ZakoYourikiCanceller",
    "BTL_ReserveZako", "BTL_ReserveMutant", "BTL_AddInitialStop", "BTL_AddInitialTrap_",
    "BTL_AddInitialItem", "_BTL_AddRewardItem", "_BTL_AddRescuedItem", "_BTL_PopupKotodama",
    "_BTL_PopupYoukon", "_BTL_LookPlayer", "_BTL_LookBoss", "BTL_PreLoad", "BTL_GetEnemyCount",
    "BTL_GetCurseRate", "BTL_SetCurseRate", "BTL_GetMutantRate", "BTL_SetMutantRate",
    "BTL_GetMutantLevel", "BTL_SetMutantLevel", "BTL_GetDebugCameraAtX", "BTL_GetDebugCameraAtY",
    "BTL_GetDebugCameraAtZ", "BTL_SetDebugCameraAt", "BTL_IsVisible", "BTL_SetVisible",
    "BTL_IsActive", "_BTL_SetActive", "_BTL_Run", "BTL_GetLatestResult", "BTL_GetLatestValue",
    "BTL_GetLatestFlags", "BTL_SetLatestResult", "BTL_SetLatestValue", "BTL_SetLatestFlags",
    "_BTL_ReserveWinEvent", "_BTL_Release", "BTL_IsOperationGuide", "_BTL_SetOperationGuide",
    "_BTL_GetInputKeyText", "BTL_RequestRescue", "BTL_GetRescueID", "BTL_RescueIDtoEnemyRace",
    "BTL_CanRescue", "BTL_SucceedRescue", "BTL_IsSucceedRescue", "BTL_CollectRescue",
    "RequestGameServer",
};

// clang-format on

struct Constant {
  const char* name;
  lua_Number value;
};
constexpr Constant kConstants[] = {
    {"EFFTEST_H", 1},     {"EFFRSL_NONE", 0}, {"EFFRSL_MENU", 1},  {"EFFRSL_EVENT", 2},
    {"EFFRSL_DEBUG", 99}, {"TAG_Map", -1},    {"TAG_Player", -10}, {"TAG_Camera", -20},
};

// Copied once at start-up from the standard quiet NaN (the bit pattern 0x7FF8000000000000).
const double kQuietNaN = std::numeric_limits<double>::quiet_NaN();

int GetQuietNaN(lua_State* L) {
  lua_pushnumber(L, kQuietNaN);
  return 1;
}

template <std::size_t N>
void RegisterFunctions(lua_State* L, const char* const (&names)[N]) {
  for (const char* name : names) {
    const BindingEntry* entry = FindBinding(name);
    if (!entry) {
      DebugPrintf("RegisterScriptFunctions: no binding for '%s'.", name);
      continue;
    }
    tolua_function(L, name, entry->function);
  }
}

template <std::size_t... N>
auto JoinOrder(const char* const (&... lists)[N]) {
  std::array<std::string_view, (N + ...)> order{};
  std::size_t i = 0;
  ((std::for_each(lists, lists + N, [&](const char* name) { order[i++] = name; })), ...);
  return order;
}

}  // namespace

std::span<const std::string_view> ScriptFunctionRegistrationOrder() {
  static const auto order =
      JoinOrder(kFirstFunctions, kTitleFunctions, kEffectTestFunctions, kGameFunctions);
  return order;
}

}  // namespace sorvane::script

int RegisterScriptFunctions(lua_State* L) {
  using namespace sorvane::script;
  const int top = lua_gettop(L);
  tolua_open(L);
  tolua_usertype(L, "const");
  tolua_usertype(L, "USERICONINF");
  tolua_usertype(L, "BOOL");
  tolua_module(L, nullptr, 1);
  tolua_beginmodule(L, nullptr);
  RegisterFunctions(L, kFirstFunctions);
  RegisterUSERICONINFClass(L);
  RegisterFunctions(L, kTitleFunctions);
  for (const Constant& constant : kConstants) tolua_constant(L, constant.name, constant.value);
  RegisterFunctions(L, kEffectTestFunctions);
  tolua_variable(L, "QuietNaN", GetQuietNaN, nullptr);
  RegisterFunctions(L, kGameFunctions);
  tolua_endmodule(L);
  lua_settop(L, top);
  return 1;
}

void UseScriptFunctionSet() {
  SetScriptFunctionRegistrar([](lua_State* L) { RegisterScriptFunctions(L); });
}
