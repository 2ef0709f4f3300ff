// Script functions of the message text metrics and the choice menu settings.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {118, "_GetTextFontSizeBase", "", R::Number, kBuilt},
    {119, "_GetTextHeightBase", "", R::Number, kBuilt},
    {120, "_GetTextFontSize", "", R::Number, kBuilt},
    {121, "_GetTextHeight", "", R::Number, kBuilt},
    {122, "_SetTextDrawTime", "number delay", R::None, kBuilt},
    {123, "_SetTextDrawPoint", "int column, int row", R::None, kBuilt},
    {124, "_SetTextColumn", "int columns", R::None, kBuilt},
    {125, "_GetTextColumn", "", R::Number, kBuilt},
    {126, "_GetMsgLength", "string text", R::Number, kBuilt},
    {127, "_SetMenuPos", "float x, float y", R::None, kBuilt},
    {128, "_SetMenuColor", "int alpha, int red, int green, int blue", R::None, kBuilt},
    {129, "_SetMenuDefaultFrame", "string picture", R::None, kBuilt},
    {130, "_SetCancelLabel", "string label", R::None, kBuilt},
    {131, "_GetCancelLabel", "", R::StringOrNil, kBuilt},
    {132, "_IsCancelInput", "", R::Boolean, kBuilt},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily TextMetricFunctions() { return kEntries; }

}  // namespace sorvane::script
