// The work of the script functions that need no other subsystem: fixed answers, stubs that only
// check their arguments, and the float draw of `_frandom`.
#pragma once

#include "script/bindings/binding_row.h"

namespace sorvane::script {

void NoEffect(const ArgValue* args, ResultValue& result);     // nothing beyond the checks
void AlwaysFalse(const ArgValue* args, ResultValue& result);  // false
void AlwaysTrue(const ArgValue* args, ResultValue& result);   // true
void AlwaysZero(const ArgValue* args, ResultValue& result);   // 0
void EmptyText(const ArgValue* args, ResultValue& result);    // ""
void BaseWidth(const ArgValue* args, ResultValue& result);    // 1280, the layout width
void BaseHeight(const ArgValue* args, ResultValue& result);   // 720, the layout height
void PartyLimit(const ArgValue* args, ResultValue& result);   // 3 party members at most
// float low, float high: a uniform float between the bounds from the shared generator; equal
// bounds b give the shared unit draw (0 to just below 1) times b.
void FloatRandom(const ArgValue* args, ResultValue& result);

}  // namespace sorvane::script
