/*
 * Looks a rate up by count, clamping the index so every k stays inside its array: 12 reads
 * factors[3].
 */
#include "battle/ai/ai_rate.h"

#include <algorithm>

namespace sorvane::battle::ai {

double ai_rate(const ai_rate_table_t& table, int k) {
  if (k <= 4) return table.tenthousandths[static_cast<std::size_t>(std::max(k, 1))] / 10000.0;
  return static_cast<double>(table.factors[static_cast<std::size_t>(std::min(k - 5, 3))]);
}

}  // namespace sorvane::battle::ai
