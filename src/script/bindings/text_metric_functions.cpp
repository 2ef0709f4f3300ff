// Script functions of the message text metrics and the choice menu settings.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {"_GetTextFontSizeBase", "", R::Number},
    {"_GetTextHeightBase", "", R::Number},
    {"_GetTextFontSize", "", R::Number},
    {"_GetTextHeight", "", R::Number},
    {"_SetTextDrawTime", "number delay", R::None},
    {"_SetTextDrawPoint", "int column, int row", R::None},
    {"_SetTextColumn", "int columns", R::None},
    {"_GetTextColumn", "", R::Number},
    {"_GetMsgLength", "string text", R::Number},
    {"_SetMenuPos", "float x, float y", R::None},
    {"_SetMenuColor", "int alpha, int red, int green, int blue", R::None},
    {"_SetMenuDefaultFrame", "string picture", R::None},
    {"_SetCancelLabel", "string label", R::None},
    {"_GetCancelLabel", "", R::StringOrNil},
    {"_IsCancelInput", "", R::Boolean},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily TextMetricFunctions() { return kEntries; }

}  // namespace sorvane::script
