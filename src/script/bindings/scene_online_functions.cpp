// Script functions of the 3D scene backdrop, the staff roll, the online service and the debug
// switches.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    // The 3D scene's rows: the effect runtime fills them when it starts.
    {168, "_SceneRelease", "", R::None},
    {169, "_SceneExec", "optional bool prewarm", R::None},
    {170, "_SceneSetInfo",
     "int kind, number value, number size1, number size2, string texture",
     R::None},
    {171, "_SceneSetArea", "float a, float b, float c", R::None},
    {172, "_SceneSetCamera", "number time, number angle1, number angle2, number angle3", R::None},
    {173, "_SceneSetFov", "optional float degrees", R::None},
    {174, "_BeginStaffroll", "string name, bool flag", R::Boolean},
    {175, "IsDebug", "", R::Boolean, AlwaysFalse},
    {176, "IsLeague", "", R::Boolean, AlwaysFalse},
    {177, "IsLogin", "", R::Boolean},
    {178, "_RequestGameServer", "string page, string query", R::StringOrNil},
    {179, "_EncodeBase64", "string text, bool escape", R::StringOrNil},
    {180, "_UrlEncode", "string text", R::StringOrNil},
    {181, "_ShowWebSite", "int type, string address", R::None},
    {182, "_QueryName", "int type", R::StringOrNil},
    {183, "CheckUpdate", "", R::Boolean},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily SceneOnlineFunctions() { return kEntries; }

}  // namespace sorvane::script
