// Script functions of the user icon sheet and the title screen.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {"_LoadUserIcon", "string file, int div_x, int div_y, int size", R::BOOL},
    {"_ReleaseUserIcon", "", R::None},
    {"_GetUserIconPath", "", R::StringOrNil},
    {"_GetUserIconInfo", "", R::USERICONINF},
    {"LoadTitleScranbleData", "string file", R::Boolean},
    {"LoadTitleNameData", "string file", R::Boolean},
    {"LoadTitleBalloonData", "string file", R::Boolean},
    {"LoadTitlePageData", "string file", R::Boolean},
    {"LoadTitleFlagData", "int file", R::Boolean},
    {"ExitTitle", "", R::None},
    {"InitTitle", "", R::None},
    {"_ExecTitle", "", R::None},
    {"CaptureTitle", "", R::None},
    {"InitMouse", "", R::None},
    {"ActiveMouse", "", R::None},
    {"BeginAddTitleItem", "", R::None},
    {"EndAddTitleItem", "", R::None},
    {"_AddTitleItem", "string name, int number, string files", R::Boolean},
    {"CaptureVisual", "number value", R::None, NoEffect},
    {"_CallVisual", "int item, string text1, string text2, string text3", R::None},
    {"_MeMenu",
     "int number, string item1, string item2, string item3, string item4, string item5, "
     "string item6, string item7, string item8",
     R::None},
    {"_MeCall", "int item, string label", R::None},
    {"GetSave99Flag", "int index", R::Number},
    {"SetSave99Flag", "int index, int value", R::None},
    {"CheckFlag", "string file", R::Boolean},
    {"SetTitleMode", "int mode", R::None},
    {"SetTitlePageMax", "int pages", R::None},
    {"SetTitlePage", "int page", R::None},
    {"BackTitlePage", "", R::None},
    {"NextTitlePage", "", R::None},
    {"GetTitleMode", "", R::Number},
    {"GetTitlePage", "", R::Number},
    {"InterruptSkip", "", R::None},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily TitleFunctions() { return kEntries; }

}  // namespace sorvane::script
