// Script functions of the user icon sheet and the title screen.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {135, "_LoadUserIcon", "string file, int div_x, int div_y, int size", R::BOOL},
    {136, "_ReleaseUserIcon", "", R::None},
    {137, "_GetUserIconPath", "", R::StringOrNil},
    {138, "_GetUserIconInfo", "", R::USERICONINF},
    {139, "LoadTitleScranbleData", "string file", R::Boolean},
    {140, "LoadTitleNameData", "string file", R::Boolean},
    {141, "LoadTitleBalloonData", "string file", R::Boolean},
    {142, "LoadTitlePageData", "string file", R::Boolean},
    {143, "LoadTitleFlagData", "int file", R::Boolean},
    {144, "ExitTitle", "", R::None},
    {145, "InitTitle", "", R::None},
    {146, "_ExecTitle", "", R::None},
    {147, "CaptureTitle", "", R::None},
    {148, "InitMouse", "", R::None},
    {149, "ActiveMouse", "", R::None},
    {150, "BeginAddTitleItem", "", R::None},
    {151, "EndAddTitleItem", "", R::None},
    {152, "_AddTitleItem", "string name, int number, string files", R::Boolean},
    {153, "CaptureVisual", "number value", R::None, NoEffect},
    {154, "_CallVisual", "int item, string text1, string text2, string text3", R::None},
    {155, "_MeMenu",
     "int number, string item1, string item2, string item3, string item4, string item5, "
     "string item6, string item7, string item8",
     R::None},
    {156, "_MeCall", "int item, string label", R::None},
    {157, "GetSave99Flag", "int index", R::Number},
    {158, "SetSave99Flag", "int index, int value", R::None},
    {159, "CheckFlag", "string file", R::Boolean},
    {160, "SetTitleMode", "optional int mode", R::None},
    {161, "SetTitlePageMax", "optional int pages", R::None},
    {162, "SetTitlePage", "optional int page", R::None},
    {163, "BackTitlePage", "", R::None},
    {164, "NextTitlePage", "", R::None},
    {165, "GetTitleMode", "", R::Number},
    {166, "GetTitlePage", "", R::Number},
    {167, "InterruptSkip", "", R::None},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

// `_LoadUserIcon` returns a boxed BOOL, not a Lua boolean: the script gets a userdata, which Lua
// counts as true in a condition even when the value inside is 0. `_GetUserIconInfo` makes a new
// object on each call, owned by Lua's collector, so writing to it changes that copy alone. For the
// optional ints a missing argument becomes 0, so `SetTitlePage()` and `SetTitlePage(0)` look the
// same to the operation. `LoadTitleFlagData` takes an int where the four loaders before it take a
// string. `CaptureVisual` has no effect, yet its number is still checked.
BindingFamily TitleFunctions() { return kEntries; }

}  // namespace sorvane::script
