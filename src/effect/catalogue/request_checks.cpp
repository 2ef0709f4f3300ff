/*
 * Tests requests for finite numbers and turns float amounts into bounded counts, logging under the
 * id being dispatched. The aimed checks build on the plain ones, and bounded_pieces on
 * bounded_count.
 */
#include "effect/catalogue/request_checks.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "effect/effect_dispatcher.h"
#include "effect/saturating_cast.h"

namespace sorvane::effect::catalogue {

bool finite_request(const D3DXVECTOR3& position, float scale) {
  if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) && std::isfinite(scale))
    return true;
  DebugPrintf("effect %d: a position or scale that is not a finite number makes nothing", dispatching_id());
  return false;
}

bool finite_facing(float facing) {
  if (std::isfinite(facing)) return true;
  DebugPrintf("effect %d: a facing that is not a finite number makes nothing", dispatching_id());
  return false;
}

bool finite_aimed_request(const D3DXVECTOR3& position, float scale, float facing) {
  // The facing is tested first and short-circuits, so a request bad in both ways logs one line.
  return finite_facing(facing) && finite_request(position, scale);
}

bool finite_aimed_request(const D3DXVECTOR3& position, float scale, const D3DXVECTOR3& direction) {
  const bool finite = std::isfinite(direction.x) && std::isfinite(direction.y) && std::isfinite(direction.z);
  // Any infinite or NaN component makes the sum non-finite, which the facing check then refuses.
  // Finite components pass 0 instead, since their sum could overflow to infinity.
  return finite_aimed_request(position, scale, finite ? 0.0f : direction.x + direction.y + direction.z);
}

std::int64_t bounded_count(double value, std::int64_t limit, const char* what) {
  const auto n = saturating_cast<std::int64_t>(value);
  // A finite negative becomes 0 without a log line. With limit 409, a value of 409.9 passes as 409
  // silently, while 500 is cut to 409 and logged.
  if (std::isfinite(value) && n <= limit) return n < 0 ? 0 : n;
  const std::int64_t made = std::isnan(value) || n < 0 ? 0 : limit;
  DebugPrintf("effect %d: %s %g is cut to %lld", dispatching_id(), what, value, static_cast<long long>(made));
  return made;
}

std::int64_t bounded_pieces(double value, std::int64_t pieces_each, const char* what) {
  // The floor of 1 prevents a division by zero.
  return bounded_count(value, kMostPiecesAtOnce / std::max<std::int64_t>(pieces_each, 1), what);
}

float finite_or_zero(float value, const char* what) {
  if (std::isfinite(value)) return value;
  DebugPrintf("effect %d: %s %g that is not a finite number counts 0", dispatching_id(), what,
              static_cast<double>(value));
  return 0.0f;
}

}  // namespace sorvane::effect::catalogue
