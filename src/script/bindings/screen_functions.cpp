// Script functions of the screen size, skip settings, system flags, the save and load menus, game
// files and messages.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {85, "_ClientWidth", "", R::Number},
    {86, "_ClientHeight", "", R::Number},
    {87, "_ClientWidthBase", "", R::Number, BaseWidth},
    {88, "_ClientHeightBase", "", R::Number, BaseHeight},
    {89, "_VisualWidth", "", R::Number},
    {90, "_VisualHeight", "", R::Number},
    {91, "_GetVersion", "", R::Number},
    {92, "_GetLoginParam", "string key", R::StringOrNil},
    {93, "_IsEffectSkip", "", R::Boolean},
    {94, "_IsHSceneSkip", "", R::Boolean},
    {95, "_IsFullScreen", "", R::Boolean},
    {96, "_ResetSystemFlag", "int flag", R::None},
    {97, "_SetSystemFlag", "int flag, bool on", R::Boolean},
    {98, "_GetSystemFlag", "int flag", R::Boolean},
    {99, "_SetMemory", "string name", R::None},
    {100, "_InitVar", "bool full", R::None},
    {101, "_QuitGame", "bool now", R::None},
    {102, "_FromStartScript", "", R::None},
    {103, "_SaveMenu", "optional bool flag", R::Boolean},
    {104, "_LoadMenu", "", R::Boolean},
    {105, "_ImportMenu", "", R::Boolean, AlwaysFalse},
    {106, "_ExportMenu", "", R::Boolean, AlwaysFalse},
    {107, "_SetImportSource", "string source, string key", R::None, NoEffect},
    {108, "_IsAvailableImport", "", R::Boolean, AlwaysFalse},
    {109, "_IsAvailableExport", "", R::Boolean, AlwaysFalse},
    {110, "_SaveGameFile", "int slot, int mode", R::None},
    {111, "_LoadGameFile", "int slot, int mode", R::None},
    {112, "_LoadGameData", "int slot, bool flag", R::None},
    {113, "_OpenConfig", "", R::None},
    {114, "_ChangeScreen", "", R::None},
    {115, "_RecordLog", "string line, string name, string voice, string face", R::None},
    {116, "_Message", "string text, bool flag, float position", R::None},
    {117, "_SetEnterCursor", "bool show, bool follow, bool noSprite", R::None},
    {133, "_DispDebugMsg", "string text", R::None},
    {134, "GetTimer", "", R::Number},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

// Seven of these rows do their own work and take no operation: the two base sizes, the import and
// export menus with their availability checks, and `_SetImportSource`. Their arguments are still
// checked, so `_SetImportSource` needs its two strings although it has no effect. For the other
// rows an empty slot looks like a real answer to the script: `_ClientWidth` reads 0 and
// `_IsFullScreen` reads false. `_SaveMenu()` without an argument reaches its operation as false,
// the same as `_SaveMenu(false)`. `_SetSystemFlag` has a boolean result, so an operation that
// returns void is refused for it.
BindingFamily ScreenFunctions() { return kEntries; }

}  // namespace sorvane::script
