// Script functions of the message text metrics and the choice menu settings.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {118, "_GetTextFontSizeBase", "", R::Number},
    {119, "_GetTextHeightBase", "", R::Number},
    {120, "_GetTextFontSize", "", R::Number},
    {121, "_GetTextHeight", "", R::Number},
    {122, "_SetTextDrawTime", "number delay", R::None},
    {123, "_SetTextDrawPoint", "int column, int row", R::None},
    {124, "_SetTextColumn", "int columns", R::None},
    {125, "_GetTextColumn", "", R::Number},
    {126, "_GetMsgLength", "string text", R::Number},
    {127, "_SetMenuPos", "float x, float y", R::None},
    {128, "_SetMenuColor", "int alpha, int red, int green, int blue", R::None},
    {129, "_SetMenuDefaultFrame", "string picture", R::None},
    {130, "_SetCancelLabel", "string label", R::None},
    {131, "_GetCancelLabel", "", R::StringOrNil},
    {132, "_IsCancelInput", "", R::Boolean},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

// Parameter types differ between similar rows: `_SetTextDrawTime` takes a number, so its operation
// needs a double, while `_SetMenuPos` takes floats, which are saturated to float range before the
// call. `_GetCancelLabel` can give nil when its operation returns nullopt, but with an empty slot
// it gives an empty string, so a script may meet both.
BindingFamily TextMetricFunctions() { return kEntries; }

}  // namespace sorvane::script
