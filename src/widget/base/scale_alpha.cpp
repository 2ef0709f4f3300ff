/*
 * Scales the alpha byte as a double and limits it before the cast, because converting an
 * out-of-range double is undefined.
 */
#include "widget/base/scale_alpha.h"

#include <cmath>

namespace sorvane {

D3DCOLOR scale_alpha(D3DCOLOR color, double factor) {
  if (factor == 1.0) return color;
  double a = std::trunc(static_cast<double>(alpha_byte(color)) * factor);
  if (!(a > 0.0)) a = 0.0;  // NaN as well
  if (a > 255.0) a = 255.0;
  return (static_cast<D3DCOLOR>(a) << 24) | (color & 0xFFFFFFu);
}

}  // namespace sorvane
