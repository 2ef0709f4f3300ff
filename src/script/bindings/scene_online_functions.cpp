// Script functions of the 3D scene backdrop, the staff roll, the online service and the debug
// switches.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {"_SceneRelease", "", R::None},
    {"_SceneExec", "bool on", R::None},
    {"_SceneSetInfo",
     "int kind, number value, number size1, number size2, string texture",
     R::None},
    {"_SceneSetArea", "float a, float b, float c", R::None},
    {"_SceneSetCamera", "number time, number angle1, number angle2, number angle3", R::None},
    {"_SceneSetFov", "float degrees", R::None},
    {"_BeginStaffroll", "string name, bool flag", R::Boolean},
    {"IsDebug", "", R::Boolean, AlwaysFalse},
    {"IsLeague", "", R::Boolean, AlwaysFalse},
    {"IsLogin", "", R::Boolean},
    {"_RequestGameServer", "string page, string query", R::StringOrNil},
    {"_EncodeBase64", "string text, bool escape", R::StringOrNil},
    {"_UrlEncode", "string text", R::StringOrNil},
    {"_ShowWebSite", "int type, string address", R::None},
    {"_QueryName", "int type", R::StringOrNil},
    {"CheckUpdate", "", R::Boolean},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily SceneOnlineFunctions() { return kEntries; }

}  // namespace sorvane::script
