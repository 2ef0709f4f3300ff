#include <gtest/gtest.h>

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

TEST(Log, LinesEndInCrLfAndTheSwitchSilences) {
  std::vector<std::string> seen;
  int id = sorvane::AddLogListener([&](std::string_view t) { seen.emplace_back(t); });
  DebugPrintf("value %d", 42);
  SetDebugLog(false);
  DebugPrintf("hidden");
  SetDebugLog(true);
  sorvane::logstream() << "stream " << 7 << sorvane::endl_crlf;
  sorvane::RemoveLogListener(id);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "value 42\r\n");
  EXPECT_EQ(seen[1], "stream 7\r\n");
}

TEST(Log, LongLinesAreCutNotOverrun) {
  std::string seen;
  int id = sorvane::AddLogListener([&](std::string_view t) { seen = t; });
  std::string huge(200000, 'y');
  DebugPrintf("%s", huge.c_str());
  sorvane::RemoveLogListener(id);
  EXPECT_EQ(seen.size(), 64u * 1024 - 1 + 2);
  EXPECT_EQ(seen.substr(seen.size() - 2), "\r\n");
}

}  // namespace
