// Script functions of the scenario screen: picture, colour, sprite and Live2D layers with their
// actions, stands, faces, captures and links.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {24, "_l2d_layer", "string model, string layer, int priority", R::None},
    {25, "_l2d_motion", "string motion, string layer, int priority", R::None},
    {26, "_l2d_motion_memo", "string motion, string layer", R::StringOrNil},
    {27, "_l2d_express", "string expression, string layer", R::None},
    {28, "_l2d_speed", "number speed", R::None},
    {29, "_layer",
     "string picture, string layer, int alpha, int red, int green, int blue, int priority, "
     "number x, number y",
     R::None},
    {32, "_patch", "string picture, string layer, int x, int y", R::None},
    {33, "_sprite",
     "string file, string layer, number x, number y, string pattern, bool loop",
     R::None},
    {34, "_rename", "string layer, string name", R::None},
    {23, "_effect",
     "int type, number f, number g, int alpha, int red, int green, int blue, string text, "
     "number time, int ease",
     R::None},
    {35, "_trans", "string layer, string rule, float softness", R::None},
    {36, "_l2d_stand", "string name, int position, number time, int ease", R::None},
    {37, "_l2d_eyes", "bool flag, string model", R::None},
    {38, "_l2d_touch", "string area, string group, string motions, string model", R::None},
    {39, "_l2d_free", "number interval, string group, string motions, string model", R::None},
    {40, "_stand", "string name, int position, number time, int ease", R::None},
    {41, "_capture",
     "string layer, string source, int priority, number interval, number scale",
     R::None},
    {42, "_clear", "string layer", R::None},
    {43, "_priority", "string layer, int priority", R::None},
    {44, "_haslink", "string sprite", R::Boolean},
    {45, "_clearlink", "", R::None},
    {46, "_setlink",
     "string sprite, int value, string pattern1, string pattern2, string pattern3, "
     "string pattern4, string pattern5",
     R::None},
    {47, "_startlink", "bool clearAfter, string sprite, string text", R::None},
    {48, "_face", "string face", R::None},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

// Long argument texts are split into adjacent literals that the language joins, so the comma
// ending a piece matters. Without the one after priority in _layer, the parser would read an int,
// skip past number x to the next comma and count eight positions instead of nine, and the build
// would still pass. _effect stands behind 34 but is registered at 23, and the sort does not mind
// that 30 and 31 are absent from this table. Only _l2d_motion_memo and _haslink give a result. No
// position is optional, so even _setlink lists all five patterns.
BindingFamily PictureFunctions() { return kEntries; }

}  // namespace sorvane::script
