/*
 * Multiplies a random direction by a length that is linear in its draw, so points crowd toward the
 * centre instead of filling the volume evenly.
 */
#include "effect/random_points.h"

#include "effect/toolkit_support.h"

using sorvane::effect::toolkit::random_angle;
using sorvane::effect::toolkit::random_direction;
using sorvane::effect::toolkit::u;

namespace {

D3DXVECTOR3 random_unit() {
  // Separate statements fix the draw order; arguments of one call may be evaluated in either
  // order.
  const float a = random_angle();
  const float b = random_angle();
  return random_direction(a, b);
}

}  // namespace

void RandomUnitVector(D3DXVECTOR3* out) { *out = random_unit(); }

void RandomPointInSphere(D3DXVECTOR3* out, float radius) {
  const float r = u() * radius;
  *out = r * random_unit();
}

void RandomPointInShell(D3DXVECTOR3* out, float outer, float inner) {
  const float r = inner + u() * (outer - inner);
  *out = r * random_unit();
}
