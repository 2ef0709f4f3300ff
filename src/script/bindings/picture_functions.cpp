// Script functions of the scenario screen: picture, colour, sprite and Live2D layers with their
// actions, stands, faces, captures and links.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {24, "_l2d_layer", "string model, string layer, int priority", R::None, kBuilt},
    {25, "_l2d_motion", "string motion, string layer, int priority", R::None, kBuilt},
    {26, "_l2d_motion_memo", "string motion, string layer", R::StringOrNil, kBuilt},
    {27, "_l2d_express", "string expression, string layer", R::None, kBuilt},
    {28, "_l2d_speed", "number speed", R::None, kBuilt},
    {29, "_layer",
     "string picture, string layer, int alpha, int red, int green, int blue, int priority, "
     "number x, number y",
     R::None, kBuilt},
    {32, "_patch", "string picture, string layer, int x, int y", R::None, kBuilt},
    {33, "_sprite",
     "string file, string layer, number x, number y, string pattern, bool loop",
     R::None, kBuilt},
    {34, "_rename", "string layer, string name", R::None, kBuilt},
    {23, "_effect",
     "int type, number f, number g, int alpha, int red, int green, int blue, string text, "
     "number time, int ease",
     R::None, kBuilt},
    {35, "_trans", "string layer, string rule, float softness", R::None, kBuilt},
    {36, "_l2d_stand", "string name, int position, number time, int ease", R::None, kBuilt},
    {37, "_l2d_eyes", "bool flag, string model", R::None, kBuilt},
    {38, "_l2d_touch", "string area, string group, string motions, string model", R::None, kBuilt},
    {39, "_l2d_free", "number interval, string group, string motions, string model", R::None, kBuilt},
    {40, "_stand", "string name, int position, number time, int ease", R::None, kBuilt},
    {41, "_capture",
     "string layer, string source, int priority, number interval, number scale",
     R::None, kBuilt},
    {42, "_clear", "string layer", R::None, kBuilt},
    {43, "_priority", "string layer, int priority", R::None, kBuilt},
    {44, "_haslink", "string sprite", R::Boolean, kBuilt},
    {45, "_clearlink", "", R::None, kBuilt},
    {46, "_setlink",
     "string sprite, int value, string pattern1, string pattern2, string pattern3, "
     "string pattern4, string pattern5",
     R::None, kBuilt},
    {47, "_startlink", "bool clearAfter, string sprite, string text", R::None, kBuilt},
    {48, "_face", "string face", R::None, kBuilt},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily PictureFunctions() { return kEntries; }

}  // namespace sorvane::script
