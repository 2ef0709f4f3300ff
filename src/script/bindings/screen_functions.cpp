// Script functions of the screen size, skip settings, system flags, the save and load menus, game
// files and messages.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {85, "_ClientWidth", "", R::Number, kBuilt},
    {86, "_ClientHeight", "", R::Number, kBuilt},
    {87, "_ClientWidthBase", "", R::Number, BaseWidth},
    {88, "_ClientHeightBase", "", R::Number, BaseHeight},
    {89, "_VisualWidth", "", R::Number, kBuilt},
    {90, "_VisualHeight", "", R::Number, kBuilt},
    {91, "_GetVersion", "", R::Number, kBuilt},
    {92, "_GetLoginParam", "string key", R::StringOrNil, kBuilt},
    {93, "_IsEffectSkip", "", R::Boolean, kBuilt},
    {94, "_IsHSceneSkip", "", R::Boolean, kBuilt},
    {95, "_IsFullScreen", "", R::Boolean, kBuilt},
    {96, "_ResetSystemFlag", "int flag", R::None, kBuilt},
    {97, "_SetSystemFlag", "int flag, bool on", R::Boolean, kBuilt},
    {98, "_GetSystemFlag", "int flag", R::Boolean, kBuilt},
    {99, "_SetMemory", "string name", R::None, kBuilt},
    {100, "_InitVar", "bool full", R::None, kBuilt},
    {101, "_QuitGame", "bool now", R::None, kBuilt},
    {102, "_FromStartScript", "", R::None, kBuilt},
    {103, "_SaveMenu", "bool flag", R::Boolean, kBuilt},
    {104, "_LoadMenu", "", R::Boolean, kBuilt},
    {105, "_ImportMenu", "", R::Boolean, AlwaysFalse},
    {106, "_ExportMenu", "", R::Boolean, AlwaysFalse},
    {107, "_SetImportSource", "string source, string key", R::None, NoEffect},
    {108, "_IsAvailableImport", "", R::Boolean, AlwaysFalse},
    {109, "_IsAvailableExport", "", R::Boolean, AlwaysFalse},
    {110, "_SaveGameFile", "int slot, int mode", R::None, kBuilt},
    {111, "_LoadGameFile", "int slot, int mode", R::None, kBuilt},
    {112, "_LoadGameData", "int slot, bool flag", R::None, kBuilt},
    {113, "_OpenConfig", "", R::None, kBuilt},
    {114, "_ChangeScreen", "", R::None, kBuilt},
    {115, "_RecordLog", "string line, string name, string voice, string face", R::None, kBuilt},
    {116, "_Message", "string text, bool flag, float position", R::None, kBuilt},
    {117, "_SetEnterCursor", "bool show, bool follow, bool noSprite", R::None, kBuilt},
    {133, "_DispDebugMsg", "string text", R::None, kBuilt},
    {134, "GetTimer", "", R::Number, kBuilt},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily ScreenFunctions() { return kEntries; }

}  // namespace sorvane::script
