// Script functions of the screen size, skip settings, system flags, the save and load menus, game
// files and messages.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {"_ClientWidth", "", R::Number},
    {"_ClientHeight", "", R::Number},
    {"_ClientWidthBase", "", R::Number, BaseWidth},
    {"_ClientHeightBase", "", R::Number, BaseHeight},
    {"_VisualWidth", "", R::Number},
    {"_VisualHeight", "", R::Number},
    {"_GetVersion", "", R::Number},
    {"_GetLoginParam", "string key", R::StringOrNil},
    {"_IsEffectSkip", "", R::Boolean},
    {"_IsHSceneSkip", "", R::Boolean},
    {"_IsFullScreen", "", R::Boolean},
    {"_ResetSystemFlag", "int flag", R::None},
    {"_SetSystemFlag", "int flag, bool on", R::Boolean},
    {"_GetSystemFlag", "int flag", R::Boolean},
    {"_SetMemory", "string name", R::None},
    {"_InitVar", "bool full", R::None},
    {"_QuitGame", "bool now", R::None},
    {"_FromStartScript", "", R::None},
    {"_SaveMenu", "bool flag", R::Boolean},
    {"_LoadMenu", "", R::Boolean},
    {"_ImportMenu", "", R::Boolean, AlwaysFalse},
    {"_ExportMenu", "", R::Boolean, AlwaysFalse},
    {"_SetImportSource", "string source, string key", R::None, NoEffect},
    {"_IsAvailableImport", "", R::Boolean, AlwaysFalse},
    {"_IsAvailableExport", "", R::Boolean, AlwaysFalse},
    {"_SaveGameFile", "int slot, int mode", R::None},
    {"_LoadGameFile", "int slot, int mode", R::None},
    {"_LoadGameData", "int slot, bool flag", R::None},
    {"_OpenConfig", "", R::None},
    {"_ChangeScreen", "", R::None},
    {"_RecordLog", "string line, string name, string voice, string face", R::None},
    {"_Message", "string text, bool flag, float position", R::None},
    {"_SetEnterCursor", "bool show, bool follow, bool noSprite", R::None},
    {"_DispDebugMsg", "string text", R::None},
    {"GetTimer", "", R::Number},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily ScreenFunctions() { return kEntries; }

}  // namespace sorvane::script
