// Script functions with which a script writes a page: text, font, frame, name, page ends, waits,
// choices, branches, save points, registry values, random numbers and the lottery.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {17, "_text", "string line", R::True},
    {18, "_font",
     "float scale, int weight, bool italic, bool underline, bool strikeout, string face, "
     "int red, int green, int blue",
     R::None},
    {19, "_frame", "string frame, string variant, bool force", R::None},
    {20, "_name", "string speaker", R::None},
    {21, "_page", "int page, number wait, bool read", R::None},
    {22, "_setbgcolor", "int red, int green, int blue", R::None},
    {30, "_wait", "string layer, number seconds, bool newSnapshotText", R::Number},
    {31, "_strict_wait", "number seconds, bool flag", R::None},
    {71, "_select",
     "int number, bool cancel, int cursor, string option1, string option2, string option3, "
     "string option4, string option5, string option6, string option7, string option8, "
     "string option9, string option10, string option11, string option12, string option13, "
     "string option14, string option15, string option16",
     R::None},
    {72, "_param", "string text, int value, string text2", R::None},
    {73, "_branch",
     "int index, string label1, string label2, string label3, string label4, string label5, "
     "string label6, string label7, string label8, string label9, string label10, "
     "string label11, string label12, string label13, string label14, string label15, "
     "string label16",
     R::None},
    {74, "_save", "string label, string title, bool flag", R::None},
    {75, "_saved_label", "", R::Const},
    {76, "_abort_save_point", "", R::None},
    {77, "_curtain", "bool closed, number time", R::None},
    {81, "_is_exist_label", "string script, string label", R::Boolean},
    {82, "_is_exist", "string name, int kind", R::Boolean},
    {83, "_request_snapshot_for_save", "bool force", R::None},
    {84, "_snapshot_for_save", "bool force", R::None},
    {55, "_getregistry", "string value", R::Number},
    {56, "_setregistry", "string value, int number", R::None},
    {57, "_random", "int low, int high", R::Number},
    {58, "_frandom", "float low, float high", R::Number, FloatRandom},
    {59, "_clearlot", "", R::None},
    {60, "_setlot", "int id, int weight", R::None},
    {61, "_totallot", "", R::Number},
    {62, "_getlot", "", R::Number},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

// Returns a view of kEntries, not a copy; the entries and the rows they point to have static
// storage, so the span stays valid for the whole run. A native function is tied to a row's
// position in kRows, not to the number at its front: `_getregistry` carries 55 but is index 19,
// because `_select` to `_snapshot_for_save` stand before it, so it runs Bind<kRows, 19>.
// `_frandom` alone has work of its own here, so FillSlot refuses an operation for it. The other
// rows need one whose parameters match: for `_select` that is 19 of them, int, bool, int and
// sixteen strings.
BindingFamily ScenarioFunctions() { return kEntries; }

}  // namespace sorvane::script
