/*
 * Pins down the edge cases of the numeric helpers: ties in rounding, integer conversion of values
 * that do not fit, wrapping into a period, linear mapping with empty ranges, and formatting into a
 * 64-byte buffer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "core/numbers.h"

namespace {

TEST(Numbers, RoundHalfEven) {
  struct Case {
    double in, out;
  };
  // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The -0.0 row does not check the
  // sign of zero, because -0.0 == 0.0.
  const Case cases[] = {{2.5, 2},
                        {-2.5, -2},
                        {3.5, 4},
                        {0.5, 0},
                        {1.5, 2},
                        {-0.5, -0.0},
                        {2.4, 2},
                        {2.6, 3},
                        {-2.6, -3},
                        {1e9 + 0.5, 1e9},
                        {8388609.0, 8388609.0}};
  for (const Case& c : cases) {
    EXPECT_EQ(sorvane::round_half_even_double(c.in), c.out) << c.in;
    // The float overload gets only small inputs, since narrowing 1e9 + 0.5 to float would lose the
    // half before any rounding took place.
    if (std::fabs(c.in) < 1e6) {
      EXPECT_EQ(sorvane::round_half_even(static_cast<float>(c.in)), c.out) << c.in;
    }
  }
  EXPECT_TRUE(std::isnan(sorvane::round_half_even(NAN)));
  EXPECT_EQ(sorvane::round_half_even(INFINITY), INFINITY);
}

TEST(Numbers, IntConversionGivesMinForNanAndOutOfRange) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(sorvane::round_half_even_int(2.5f), 2);
  EXPECT_EQ(sorvane::round_half_even_int(-3.5), -4);
  EXPECT_EQ(sorvane::round_half_even_int(NAN), kMin);
  EXPECT_EQ(sorvane::round_half_even_int(3e9f), kMin);
  // 2147483648 is 2^31, one past the largest 32-bit integer, while the next case is the largest
  // that fits.
  EXPECT_EQ(sorvane::round_half_even_int(2147483648.0), kMin);
  EXPECT_EQ(sorvane::round_half_even_int(2147483647.0), 2147483647);
  // Here the minimum is the true value, so a caller cannot tell it from the out-of-range result.
  EXPECT_EQ(sorvane::to_int32_or_min(-2147483648.0f), kMin);
  EXPECT_EQ(sorvane::to_int32_or_min(-7.9f), -7);
}

TEST(Numbers, FloatModulo) {
  const float two_pi = 2 * std::numbers::pi_v<float>;
  // The stored period serves calls with one argument; a second argument replaces it for that call.
  const sorvane::float_modulo_t wrap{two_pi};
  EXPECT_FLOAT_EQ(wrap(5.5f, 2.0f), 1.5f);
  EXPECT_FLOAT_EQ(wrap(-0.5f, 2.0f), 1.5f);
  EXPECT_EQ(wrap(4.0f, 2.0f), 0.0f);
  EXPECT_EQ(wrap(3.0f, 0.0f), 0.0f);
  EXPECT_EQ(wrap(3.0f, -1.0f), 0.0f);
  EXPECT_TRUE(std::isnan(wrap(NAN)));
  EXPECT_EQ(wrap(-INFINITY), 0.0f);
  // Positive infinity is the one case here that returns the period itself; finite input stays
  // below it.
  EXPECT_EQ(wrap(INFINITY), two_pi);
  // A tiny negative value must not come out as the period itself.
  const float r = wrap(-1e-8f);
  // Adding the period to -1e-8 rounds to exactly the period in float, so a plain add would fail
  // the upper check.
  EXPECT_GE(r, 0.0f);
  EXPECT_LT(r, two_pi);
  EXPECT_FLOAT_EQ(wrap(7.0f), 7.0f - two_pi);
}

TEST(Numbers, ClampAndLerpMap) {
  EXPECT_EQ(sorvane::clamp(5, 0, 3), 3);
  EXPECT_EQ(sorvane::clamp(-5, 0, 3), 0);
  EXPECT_EQ(sorvane::clamp(2, 0, 3), 2);
  EXPECT_DOUBLE_EQ(sorvane::lerp_map(5, 0, 10, 100, 200), 150);
  EXPECT_DOUBLE_EQ(sorvane::lerp_map(50, 1, 99, 0, 0), 0);       // c = d
  EXPECT_DOUBLE_EQ(sorvane::lerp_map(50, 7, 7, 10, 20), 20);     // a = b: fraction 1
  EXPECT_DOUBLE_EQ(sorvane::lerp_map(-10, 0, 10, 100, 200), 0);  // not limited
}

TEST(Numbers, FormatTo64CutsLongText) {
  char buffer[64];
// The MSVC size modifiers are understood on purpose; compilers' format checks do not know them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
  EXPECT_EQ(sorvane::format_to_64(buffer, "%I32i-%s", 12, "ab"), 5u);
#pragma GCC diagnostic pop
  EXPECT_STREQ(buffer, "12-ab");
  const std::string long_text(200, 'z');
  // The result counts the characters stored, not the 200 asked for: 63 plus the terminator fill
  // the buffer.
  EXPECT_EQ(sorvane::format_to_64(buffer, "%s", long_text.c_str()), 63u);
  EXPECT_EQ(std::string(buffer), long_text.substr(0, 63));
}

}  // namespace
