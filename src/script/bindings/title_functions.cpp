// Script functions of the user icon sheet and the title screen.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {135, "_LoadUserIcon", "string file, int div_x, int div_y, int size", R::BOOL, kBuilt},
    {136, "_ReleaseUserIcon", "", R::None, kBuilt},
    {137, "_GetUserIconPath", "", R::StringOrNil, kBuilt},
    {138, "_GetUserIconInfo", "", R::USERICONINF, kBuilt},
    {139, "LoadTitleScranbleData", "string file", R::Boolean, kBuilt},
    {140, "LoadTitleNameData", "string file", R::Boolean, kBuilt},
    {141, "LoadTitleBalloonData", "string file", R::Boolean, kBuilt},
    {142, "LoadTitlePageData", "string file", R::Boolean, kBuilt},
    {143, "LoadTitleFlagData", "int file", R::Boolean, kBuilt},
    {144, "ExitTitle", "", R::None, kBuilt},
    {145, "InitTitle", "", R::None, kBuilt},
    {146, "_ExecTitle", "", R::None, kBuilt},
    {147, "CaptureTitle", "", R::None, kBuilt},
    {148, "InitMouse", "", R::None, kBuilt},
    {149, "ActiveMouse", "", R::None, kBuilt},
    {150, "BeginAddTitleItem", "", R::None, kBuilt},
    {151, "EndAddTitleItem", "", R::None, kBuilt},
    {152, "_AddTitleItem", "string name, int number, string files", R::Boolean, kBuilt},
    {153, "CaptureVisual", "number value", R::None, NoEffect},
    {154, "_CallVisual", "int item, string text1, string text2, string text3", R::None, kBuilt},
    {155, "_MeMenu",
     "int number, string item1, string item2, string item3, string item4, string item5, "
     "string item6, string item7, string item8",
     R::None, kBuilt},
    {156, "_MeCall", "int item, string label", R::None, kBuilt},
    {157, "GetSave99Flag", "int index", R::Number, kBuilt},
    {158, "SetSave99Flag", "int index, int value", R::None, kBuilt},
    {159, "CheckFlag", "string file", R::Boolean, kBuilt},
    {160, "SetTitleMode", "int mode", R::None, kBuilt},
    {161, "SetTitlePageMax", "int pages", R::None, kBuilt},
    {162, "SetTitlePage", "int page", R::None, kBuilt},
    {163, "BackTitlePage", "", R::None, kBuilt},
    {164, "NextTitlePage", "", R::None, kBuilt},
    {165, "GetTitleMode", "", R::Number, kBuilt},
    {166, "GetTitlePage", "", R::Number, kBuilt},
    {167, "InterruptSkip", "", R::None, kBuilt},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily TitleFunctions() { return kEntries; }

}  // namespace sorvane::script
