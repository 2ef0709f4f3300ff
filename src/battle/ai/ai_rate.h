// A rate of the computer-controlled units' data by a count k: up to 4 a signed number of ten-
// thousandths from the first array (counts below 1 read its second entry), beyond 4 a factor from
// the second array (counts past 8 read its last entry).
#pragma once

#include <array>
#include <cstdint>

namespace sorvane::battle::ai {

struct ai_rate_table_t {
  std::array<std::int16_t, 5> tenthousandths{};
  std::array<float, 4> factors{};
};

double ai_rate(const ai_rate_table_t& table, int k);

}  // namespace sorvane::battle::ai
