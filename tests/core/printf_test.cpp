/*
 * Checks the formatting helpers and the log output built on formatted text. The formatting tests
 * compare returned strings and counts directly; the log tests register a listener, log through the
 * public calls and inspect the text it received.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/printf.h"

namespace {

TEST(Printf, TranslatesMsvcLengthModifiers) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"%I32i%s", "%i%s"}, {"%I64d", "%lld"},    {"%08I64X", "%08llX"},
      {"%Iu", "%zu"},      {"100%%I", "100%%I"}, {"%-5.2f", "%-5.2f"},
  };
  for (const Case& c : cases) EXPECT_EQ(sorvane::translate_format(c.in), c.out) << c.in;
  EXPECT_EQ(sorvane::format("%I32i/%I64u", 7, 1ULL << 40), "7/1099511627776");
}

TEST(Printf, BoundedFormattingCutsAndTerminates) {
  char buf[8];
  EXPECT_EQ(sorvane::format_to(buf, sizeof buf, "%s", "abcdefghijk"), 7u);
  EXPECT_STREQ(buf, "abcdefg");
  std::string long_text(100000, 'x');
  EXPECT_EQ(sorvane::format("%s", long_text.c_str()).size(), long_text.size());
}

TEST(Printf, ACheckedFormatFillsOnlyConversionsThatMatchTheirArguments) {
  using sorvane::format_arg_t;
  struct Case {
    const char* format;
    std::vector<format_arg_t> args;
    std::optional<std::string> out;
  };
  // One bad conversion rejects the whole format, and the result is then nullopt, not partly filled
  // text. Widths are minimums, so %06x still prints all eight digits of ff6ab5ff. 1.005 prints as
  // 1.00 because the nearest double lies slightly below it.
  const std::vector<Case> cases = {
      {"[%06x]%d", {format_arg_t(0xFF6AB5FFu), format_arg_t(70)}, "[ff6ab5ff]70"},
      {"%s%d %s", {format_arg_t("a"), format_arg_t(3), format_arg_t("b")}, "a3 b"},
      {"%I32i%s", {format_arg_t(-4), format_arg_t("x")}, "-4x"},
      {"%3s|%-3s|%.1s", {format_arg_t("a"), format_arg_t("b"), format_arg_t("cd")}, "  a|b  |c"},
      {"100%% %d", {format_arg_t(1), format_arg_t(2)}, "100% 1"},  // arguments beyond the format are left
      {"%.2f", {format_arg_t(1.005)}, "1.00"},
      {"no conversions", {}, "no conversions"},
      {"%s%s", {format_arg_t("tag"), format_arg_t(5)}, std::nullopt},  // a number where a text goes
      {"%d", {format_arg_t("text")}, std::nullopt},
      {"%d %d", {format_arg_t(1)}, std::nullopt},  // a conversion without an argument
      {"%n", {format_arg_t(1)}, std::nullopt},
      {"%*d", {format_arg_t(1), format_arg_t(2)}, std::nullopt},
      {"%9999d", {format_arg_t(1)}, std::nullopt},
      {"%", {format_arg_t(1)}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(sorvane::format_checked(c.format, c.args), c.out) << c.format;
}

TEST(Log, LinesEndInCrLfAndTheSwitchSilences) {
  std::vector<std::string> seen;
  // The listener captures a local by reference, so it must be removed before the test returns.
  int id = sorvane::AddLogListener([&](std::string_view t) { seen.emplace_back(t); });
  DebugPrintf("value %d", 42);
  SetDebugLog(false);
  DebugPrintf("hidden");
  // The switch outlasts this test, so it must go back on, both for the stream line below and for
  // later log tests.
  SetDebugLog(true);
  sorvane::logstream() << "stream " << 7 << sorvane::endl_crlf;
  sorvane::RemoveLogListener(id);
  ASSERT_EQ(seen.size(), 2u);
  // DebugPrintf adds the line ending itself, whereas the stream line gets its ending from
  // endl_crlf.
  EXPECT_EQ(seen[0], "value 42\r\n");
  EXPECT_EQ(seen[1], "stream 7\r\n");
}

TEST(Log, LongLinesAreCutNotOverrun) {
  std::string seen;
  int id = sorvane::AddLogListener([&](std::string_view t) { seen = t; });
  std::string huge(200000, 'y');
  DebugPrintf("%s", huge.c_str());
  sorvane::RemoveLogListener(id);
  // The text is cut to 65535 characters, 64 KiB less one, and the line ending is added after the
  // cut, giving 65537.
  EXPECT_EQ(seen.size(), 64u * 1024 - 1 + 2);
  EXPECT_EQ(seen.substr(seen.size() - 2), "\r\n");
}

}  // namespace
