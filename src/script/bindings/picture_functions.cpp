// Script functions of the scenario screen: picture, colour, sprite and Live2D layers with their
// actions, stands, faces, captures and links.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {"_l2d_layer", "string model, string layer, int priority", R::None},
    {"_l2d_motion", "string motion, string layer, int priority", R::None},
    {"_l2d_motion_memo", "string motion, string layer", R::StringOrNil},
    {"_l2d_express", "string expression, string layer", R::None},
    {"_l2d_speed", "number speed", R::None},
    {"_layer",
     "string picture, string layer, int alpha, int red, int green, int blue, int priority, "
     "number x, number y",
     R::None},
    {"_patch", "string picture, string layer, int x, int y", R::None},
    {"_sprite",
     "string file, string layer, number x, number y, string pattern, bool loop",
     R::None},
    {"_rename", "string layer, string name", R::None},
    {"_effect",
     "int type, number f, number g, int alpha, int red, int green, int blue, string text, "
     "number time, int ease",
     R::None},
    {"_trans", "string layer, string rule, float softness", R::None},
    {"_l2d_stand", "string name, int position, number time, int ease", R::None},
    {"_l2d_eyes", "bool flag, string model", R::None},
    {"_l2d_touch", "string area, string group, string motions, string model", R::None},
    {"_l2d_free", "number interval, string group, string motions, string model", R::None},
    {"_stand", "string name, int position, number time, int ease", R::None},
    {"_capture",
     "string layer, string source, int priority, number interval, number scale",
     R::None},
    {"_clear", "string layer", R::None},
    {"_priority", "string layer, int priority", R::None},
    {"_haslink", "string sprite", R::Boolean},
    {"_clearlink", "", R::None},
    {"_setlink",
     "string sprite, int value, string pattern1, string pattern2, string pattern3, "
     "string pattern4, string pattern5",
     R::None},
    {"_startlink", "bool clearAfter, string sprite, string text", R::None},
    {"_face", "string face", R::None},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily PictureFunctions() { return kEntries; }

}  // namespace sorvane::script
