/*
 * Supplies the results of script functions that have no slot. Each function must set the variant
 * alternative that its row's result kind expects, or leave the prepared result as it is.
 */
#include "script/bindings/own_work.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/random/xorshift.h"

namespace sorvane::script {

void NoEffect(const ArgValue*, ResultValue&) {}
void AlwaysFalse(const ArgValue*, ResultValue& result) { result = false; }
void AlwaysTrue(const ArgValue*, ResultValue& result) { result = true; }
void AlwaysZero(const ArgValue*, ResultValue& result) { result = 0.0; }
void EmptyText(const ArgValue*, ResultValue& result) { result = std::optional<std::string>(std::string()); }
void BaseWidth(const ArgValue*, ResultValue& result) { result = 1280.0; }
void BaseHeight(const ArgValue*, ResultValue& result) { result = 720.0; }
void PartyLimit(const ArgValue*, ResultValue& result) { result = 3.0; }

void FloatRandom(const ArgValue* args, ResultValue& result) {
  // std::get throws unless the row declares both positions as float; a number position would hold
  // a double.
  const float low = std::get<float>(args[0]);
  const float high = std::get<float>(args[1]);
  float value;
  if (low != high) {
    // The bounds may come in either order: 5 and 2 draw between 2 and 5.
    value = Xorshift::shared_uniform_float({std::min(low, high), std::max(low, high)});
  } else {
    // Equal bounds leave no range to draw from, so 3 and 3 spread from 0 towards 3 instead of
    // giving a constant 3.
    value = Xorshift::shared_uniform_float(Xorshift::shared_unit_range) * high;
  }
  result = static_cast<double>(value);
}

}  // namespace sorvane::script
