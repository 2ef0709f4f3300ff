// The script functions whose operation is not in place yet, because the subsystem that owns the
// work is not built yet. Each of them logs once that it is not available and gives the neutral
// result of its kind. A name leaves this list in the same change that fills its slot; a test checks
// that the list and the filled slots agree.
#include "script/bindings/pending_script_operations.h"

namespace sorvane::script {

namespace {

// clang-format off
constexpr const char* kPending[] = {
    // VariableFunctions: the system save file (system screens)
    "_RedefinitionMemoryVar",
    // ScenarioFunctions: scenario engine
    "_text", "_font", "_frame", "_name", "_page", "_setbgcolor", "_wait", "_strict_wait", "_select",
    "_param", "_branch", "_save", "_saved_label", "_abort_save_point", "_curtain",
    "_is_exist", "_request_snapshot_for_save", "_snapshot_for_save",
    "_getregistry", "_setregistry", "_random", "_clearlot", "_setlot", "_totallot", "_getlot",
    // PictureFunctions: scenario engine
    "_l2d_layer", "_l2d_motion", "_l2d_motion_memo", "_l2d_express", "_l2d_speed", "_layer",
    "_patch", "_sprite", "_rename", "_effect", "_trans", "_l2d_stand", "_l2d_eyes", "_l2d_touch",
    "_l2d_free", "_stand", "_capture", "_clear", "_priority", "_haslink", "_clearlink", "_setlink",
    "_startlink", "_face",
    // SoundFunctions: scenario engine
    "_playmusic", "_stopmusic", "_playsound", "_stopsound", "_fadesound", "_volume", "_playvoice",
    "_stopvoice", "_getvoicetime", "_is_onceplayvoice", "_getvoicevolume", "_fadevoice",
    "_backvoice", "_stopbackvoice", "_playmovie", "_waitmovie", "_stopmovie",
    // ScreenFunctions: scenario engine, system screens, application shell
    "_ClientWidth", "_ClientHeight", "_VisualWidth", "_VisualHeight",
    "_GetLoginParam", "_IsEffectSkip", "_IsHSceneSkip", "_IsFullScreen", "_ResetSystemFlag",
    "_SetSystemFlag", "_GetSystemFlag", "_SetMemory", "_InitVar", "_QuitGame", "_FromStartScript",
    "_SaveMenu", "_LoadMenu", "_SaveGameFile", "_LoadGameFile", "_LoadGameData", "_OpenConfig",
    "_ChangeScreen", "_RecordLog", "_Message", "_SetEnterCursor", "_DispDebugMsg", "GetTimer",
    // TextMetricFunctions: scenario engine
    "_GetTextFontSizeBase", "_GetTextHeightBase", "_GetTextFontSize", "_GetTextHeight",
    "_SetTextDrawTime", "_SetTextDrawPoint", "_SetTextColumn", "_GetTextColumn", "_GetMsgLength",
    "_SetMenuPos", "_SetMenuColor", "_SetMenuDefaultFrame", "_SetCancelLabel", "_GetCancelLabel",
    "_IsCancelInput",
    // TitleFunctions: system screens, device layer
    "_LoadUserIcon", "_ReleaseUserIcon", "_GetUserIconPath", "_GetUserIconInfo",
    "LoadTitleScranbleData", "LoadTitleNameData", "LoadTitleBalloonData", "LoadTitlePageData",
    "LoadTitleFlagData", "ExitTitle", "InitTitle", "_ExecTitle", "CaptureTitle", "InitMouse",
    "ActiveMouse", "BeginAddTitleItem", "EndAddTitleItem", "_AddTitleItem", "_CallVisual",
    "_MeMenu", "_MeCall", "GetSave99Flag", "SetSave99Flag", "CheckFlag", "SetTitleMode",
    "SetTitlePageMax", "SetTitlePage", "BackTitlePage", "NextTitlePage", "GetTitleMode",
    "GetTitlePage", "InterruptSkip",
    // SceneOnlineFunctions: effect runtime, system screens, application shell
    "_SceneRelease", "_SceneExec", "_SceneSetInfo", "_SceneSetArea", "_SceneSetCamera",
    "_SceneSetFov", "_BeginStaffroll", "IsLogin", "_RequestGameServer", "_EncodeBase64",
    "_UrlEncode", "_ShowWebSite", "CheckUpdate",
    // GameVariableFunctions: game data model, 3D field (effect test)
    "EFFTEST_SetEnable", "EFFTEST_Release", "EFFTEST_Create", "_EFFTEST_AddObject",
    "EFFTEST_Capture", "EFFTEST_Begin", "DAT_GetSigned", "DAT_GetUnsigned", "DAT_SetSigned",
    "DAT_SetUnsigned", "DAT_GetReal", "DAT_SetReal", "DAT_GetString", "DAT_SetString",
    "DAT_IsMazeLike", "DAT_GetMazeRank", "DAT_ToName", "_DAT_GetEquipName",
    // PlayerFunctions: game data model, battle system
    "_BTL_ResetStatus", "BTL_ResetItem", "BTL_ResetGameData", "_BTL_TestStatus", "_BTL_TestStatus2",
    "BTL_IsExistPlayer", "BTL_EnterPlayer", "BTL_LeavePlayer", "BTL_GetActivePlayer",
    "_BTL_SetActivePlayer", "BTL_NextActivePlayer", "BTL_PrevActivePlayer", "BTL_IsPlayerAlive",
    "BTL_IsBossAlive", "BTL_GetPlayerLevel", "BTL_GetPlayerBestLevel", "BTL_GetPlayerExp",
    "BTL_SetPlayerLevel", "BTL_SetPlayerExp",
    // ValetFunctions: game data model, battle system
    "_BTL_IsValetAlive", "BTL_IsValetExist", "BTL_IsValetActive", "BTL_GetValetLevel",
    "BTL_GetValetMinLevel", "BTL_GetValetMaxLevel", "BTL_GetValetExp", "BTL_GetRemainExp",
    "BTL_GetTenderExp", "BTL_GetValetCount", "BTL_SetValetActive", "BTL_SetValetLevel",
    "BTL_SetValetExp", "BTL_AddValetExp", "BTL_BuildUpValet", "BTL_AddValet", "BTL_EraseValet",
    "BTL_ResetActiveValets", "BTL_PartyInValet", "BTL_PartyOutValet", "BTL_SwapValet",
    "BTL_GetPartyCount", "BTL_HasPartyFreeSpace", "BTL_OnChangeMP", "BTL_RotItems",
    // YoukonFunctions: game data model
    "BTL_GetYoukon", "BTL_GetYoukonLimit", "BTL_SetYoukon", "BTL_AddYoukon", "_BTL_GetValetYoukon",
    "_BTL_GetValetYoukonLimit", "BTL_SetValetYoukon", "BTL_AddValetYoukon",
    "BTL_ComputeSetYoukonCost", "BTL_ComputeAddYoukonCost", "BTL_GetValetYourikiLimit",
    "BTL_GetValetYouriki", "BTL_SetValetYouriki", "BTL_AddValetYouriki", "BTL_CheckYouriki",
    "BTL_GetValetYourikiRank", "BTL_GetValetYourikiRankLimit", "BTL_GetValetYourikiRankSkill",
    "BTL_SetValetYourikiRank", "BTL_AddValetYourikiRank", "_BTL_SetShortcut",
    // ItemSelectionFunctions: game data model
    "DAT_HasSelectItem", "DAT_UnselectItem", "DAT_GetSelectItemID", "DAT_GetSelectItemGroup",
    "DAT_GetSelectItemIndex", "_DAT_GetSelectItemShortName", "_DAT_GetSelectItemLongName",
    "_DAT_GetSelectItemStaticFlags", "DAT_GetSelectItemFlags", "DAT_GetSelectItemType",
    "_DAT_GetSelectItemStackInit", "_DAT_GetSelectItemStackLimit", "DAT_GetSelectItemStack",
    "DAT_GetSelectItemRot", "DAT_GetSelectItemLevel", "DAT_GetSelectItemOwner",
    "_DAT_GetSelectItemAppendsLimit", "DAT_GetSelectItemAppends", "DAT_SetSelectItemStack",
    "DAT_SetSelectItemRot", "DAT_SetSelectItemLevel", "DAT_SetSelectItemFlags",
    "DAT_SetSelectEquopmentAutoLF", "DAT_EraseItemDungeon", "DAT_LostItem", "_DAT_MakeItem",
    // ItemListFunctions: game data model
    "DAT_GetItemLimit", "DAT_GetStorageLimit", "DAT_SetItemLimit", "DAT_SetStorageLimit",
    "DAT_GetItemCount", "DAT_GetStorageCount", "DAT_GetDeliveryCount", "DAT_SelectItem",
    "DAT_SelectStorage", "DAT_SelectDelivery", "DAT_HasItem", "DAT_HasStorage", "DAT_HasDelivery",
    "DAT_FindItem", "DAT_FindStorage", "DAT_FindDelivery", "DAT_CanEraseItem", "DAT_EraseItem",
    "DAT_EraseItem2", "DAT_CanEquip", "DAT_Equip", "DAT_CanUnequip", "DAT_Unequip",
    "DAT_CanAddItem", "DAT_AddItem", "DAT_CanAddStorage", "DAT_AddStorage", "DAT_CanAllStorage",
    "DAT_AllStorage", "DAT_CanAddDelivery", "DAT_AddDelivery", "BTL_IsSacrifice",
    // FloorFunctions: game data model, battle system
    "_BTL_InitFloor", "_BTL_GetStageID", "_BTL_NextFloor", "_BTL_GetFloorName",
    "_BTL_GetFloorNameEx", "BTL_GetDropInfName", "BTL_FindEntryFloorSerial",
    "BTL_FindBossFloorSerial", "_BTL_GetTerrain", "_BTL_GetFloorNo", "_BTL_GetFloorLevel",
    "_BTL_IsAccelHungry", "_BTL_Initialize", "BTL_Initialized", "BTL_HasRestore", "BTL_RestoreData",
    "_BTL_LoadStratum", "_BTL_LoadRawStratum", "BTL_GetRoomSizeX", "BTL_GetRoomSizeZ",
    "_Btl_GetOppositeDir", "BTL_IsStayEnemy", "_BTL_SetPlayer", "BTL_GetPlayerX", "BTL_GetPlayerZ",
    "BTL_GetPlayerDir",
    // BattleSetupFunctions: battle system
    "_BTL_AddAnyUnit", "_BTL_AddSelectItem", "_BTL_AddInitialEnemy", "_BTL_AddInitialRescueEnemy",
    "_BTL_ZakoKotodamaCanceller", "_BTL_ZakoYoukonCanceller", "_BTL_ZakoYourikiCanceller",
    "BTL_ReserveZako", "BTL_ReserveMutant", "BTL_AddInitialStop", "BTL_AddInitialTrap_",
    "BTL_AddInitialItem", "_BTL_AddRewardItem", "BTL_PreLoad", "BTL_GetEnemyCount",
    "_BTL_PopupKotodama", "_BTL_PopupYoukon", "_BTL_LookPlayer", "_BTL_LookBoss",
    // BattleRunFunctions: battle system
    "BTL_IsVisible", "BTL_SetVisible", "BTL_IsActive", "_BTL_SetActive", "_BTL_Run", "_BTL_Release",
    "_BTL_ReserveWinEvent", "BTL_GetLatestResult", "BTL_GetLatestValue", "BTL_GetLatestFlags",
    "BTL_SetLatestResult", "BTL_SetLatestValue", "BTL_SetLatestFlags", "BTL_IsOperationGuide",
    "_BTL_SetOperationGuide", "_BTL_GetInputKeyText", "BTL_CollectRescue",
};
// clang-format on

}  // namespace

std::span<const char* const> PendingScriptOperations() { return kPending; }

}  // namespace sorvane::script
