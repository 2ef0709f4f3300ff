// The tolua++ usertype `const`: what `_saved_label` gives, a reference to the label text of the
// game saved or loaded last. It owns nothing (no collector frees what it refers to) and reads as
// that text with tostring: the text as it is when it is read, so a reference kept across a later
// save or load reads the new label.
#pragma once

#include "script/lua_api.h"

namespace sorvane::script {

// Gives the registered usertype `const` its text conversion (after tolua_usertype).
void RegisterConstType(lua_State* L);

// The text a `const` reference to `referred` reads as: the text itself while a script function of
// `const` result still hands out that very text, else the empty text. A reference is never read
// through once its function has let go of the text (its slot emptied or filled anew), so one that
// outlived its text reads nothing freed.
const char* ConstTextOf(const void* referred);

}  // namespace sorvane::script
