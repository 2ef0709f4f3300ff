// The argument checks and conversions every script function shares.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bindings_fixture.h"

namespace {

// One Lua call with the outcome it should have. The error is stored without the "test:1: " that
// Lua adds, and the loops put that in front before comparing.
struct CheckCase {
  const char* call;
  const char* error;  // the whole message; null when the call passes
};

// Fills a few script slots with operations that only record what reaches them. The tests call
// these from Lua and then read the recorded members, so they see the values after checking and
// conversion.
class BindingArgumentsTest : public BindingsTest {
 protected:
  // The base class goes first because it installs the function set and opens the host. Fill also
  // notes each name, and the base TearDown clears those slots again.
  void SetUp() override {
    BindingsTest::SetUp();
    Fill("SetVar", [this](const char* name, std::int32_t value) {
      ++calls;
      // A std::string must not be built from a null pointer, so null is recorded as an empty
      // optional. That also keeps nil distinct from an empty text.
      text = name ? std::optional<std::string>(name) : std::nullopt;
      int_value = value;
    });
    Fill("GetVar", [this](const char*) {
      ++calls;
      return 0;
    });
    Fill("_frame", [this](const char* frame, const char*, bool force) {
      ++calls;
      text = frame ? std::optional<std::string>(frame) : std::nullopt;
      flag = force;
    });
    Fill("_text", [this](const char* line) {
      ++calls;
      text = line ? std::optional<std::string>(line) : std::nullopt;
    });
    Fill("_clearlot", [this] { ++calls; });
    Fill("DAT_SetUnsigned", [this](std::uint32_t index, std::uint32_t value) {
      ++calls;
      unsigned_index = index;
      unsigned_value = value;
    });
    Fill("_SceneSetFov", [this](float degrees) {
      ++calls;
      float_value = degrees;
    });
  }

  // Counts the operations that ran, which shows whether a failed check stopped the call in time.
  int calls = 0;
  std::optional<std::string> text;
  std::int32_t int_value = 0;
  // Starts as true so that a false seen later must have been written by the operation.
  bool flag = true;
  std::uint32_t unsigned_index = 0;
  std::uint32_t unsigned_value = 0;
  float float_value = 0;
};

// The cases cover wrong types, missing arguments and surplus ones. Nil passes for a string or a
// boolean but not for a number, and a surplus nil is still an error: _clearlot(nil) fails where
// _clearlot() passes. A string passes as a number if it reads as one, so '12' is taken and 'x' is
// not.
TEST_F(BindingArgumentsTest, ChecksEveryPositionAndNothingBeyond) {
  const CheckCase cases[] = {
      {"GetVar()", "error in function 'GetVar'.\n     argument #1 is '[no object]'; 'string' expected.\n"},
      {"GetVar('a', 1)", "error in function 'GetVar'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
      {"SetVar(true, 1)", "error in function 'SetVar'.\n     argument #1 is 'boolean'; 'string' expected.\n"},
      {"SetVar('a')", "error in function 'SetVar'.\n     argument #2 is '[no object]'; 'number' expected.\n"},
      {"SetVar('a', nil)", "error in function 'SetVar'.\n     argument #2 is 'nil'; 'number' expected.\n"},
      {"SetVar('a', 'x')", "error in function 'SetVar'.\n     argument #2 is 'string'; 'number' expected.\n"},
      {"SetVar({}, 1)", "error in function 'SetVar'.\n     argument #1 is 'table'; 'string' expected.\n"},
      {"_frame('a', 'b', 0)", "error in function '_frame'.\n     argument #3 is 'number'; 'boolean' expected.\n"},
      {"_frame('a', 'b')", "error in function '_frame'.\n     argument #3 is '[no object]'; 'boolean' expected.\n"},
      {"_clearlot(nil)", "error in function '_clearlot'.\n     argument #1 is 'nil'; '[no object]' expected.\n"},
      {"_text(print)", "error in function '_text'.\n     argument #1 is 'function'; 'string' expected.\n"},
      {"_frame(nil, nil, nil)", nullptr},
      {"SetVar('a', '12')", nullptr},
      {"_text(12)", nullptr},
      {"_clearlot()", nullptr},
  };
  for (const CheckCase& c : cases) {
    // Reset for each row, since the rows expect exactly 0 or 1 calls.
    calls = 0;
    // Try runs the call under pcall, so a failed check comes back as text and the loop can go on
    // with the next row.
    const std::string result = Try(c.call);
    if (c.error) {
      // Lua puts the position of the calling line in front of the message.
      EXPECT_EQ(result, std::string("test:1: ") + c.error) << c.call;
      EXPECT_EQ(calls, 0) << c.call << ": the operation ran although the check failed";
    } else {
      EXPECT_EQ(result, "ok") << c.call;
      EXPECT_EQ(calls, 1) << c.call;
    }
  }
}

TEST_F(BindingArgumentsTest, NilReachesTextAsNullAndBoolAsFalse) {
  // The first call relies on flag still being true from its initialiser. The second then shows
  // that real values replace the recorded null and false.
  ASSERT_EQ(Try("_frame(nil, nil, nil)"), "ok");
  EXPECT_FALSE(text.has_value());
  EXPECT_FALSE(flag);
  ASSERT_EQ(Try("_frame('f', nil, true)"), "ok");
  EXPECT_EQ(text, "f");
  EXPECT_TRUE(flag);
}

// Lua treats a number as convertible to a string, so 12 arrives as the text "12".
TEST_F(BindingArgumentsTest, NumbersBecomeTextAtStringPositions) {
  ASSERT_EQ(Try("_text(12)"), "ok");
  EXPECT_EQ(text, "12");
  EXPECT_EQ(Eval("_text('line')"), "true");  // the result of `_text` is always true
}

// Fractions are cut towards zero, NaN becomes 0 and values out of range stop at the nearest limit.
// Whole values from 2^31 to 2^32 - 1 are the exception and are read as 32-bit patterns: 0xFFFFFFFF
// is 4294967295, less 2^32 gives -1. 4294967296 is past that range and saturates.
TEST_F(BindingArgumentsTest, IntPositionsTruncateAndSaturate) {
  const struct {
    const char* value;
    std::int32_t stored;
  } cases[] = {
      {"2.9", 2},
      {"-2.9", -2},
      {"'12'", 12},
      {"0/0", 0},
      {"1e30", 2147483647},
      {"-1e30", -2147483647 - 1},
      {"2147483647.5", 2147483647},
      {"-2147483648.5", -2147483647 - 1},
      {"1/0", 2147483647},
      // A 32-bit word written in hex keeps its bits: the scripts' unset cell and -1.
      {"0x80000000", -2147483647 - 1},
      {"0xFFFFFFFF", -1},
      {"4294967296", 2147483647},
  };
  for (const auto& c : cases) {
    // The value is pasted into the Lua source, so Lua evaluates it. That is how 0/0 and 1/0
    // produce NaN and infinity here, and why '12' carries its own quotes.
    ASSERT_EQ(Try(std::string("SetVar('a', ") + c.value + ")"), "ok") << c.value;
    EXPECT_EQ(int_value, c.stored) << c.value;
  }
}

// The number first becomes a 64-bit integer and then loses its upper half. So -1 gives 4294967295
// and 4294967296 gives 0. 1e30 stops at the largest 64-bit value, whose low half is all ones, and
// -1e30 at the smallest, whose low half is 0.
TEST_F(BindingArgumentsTest, UnsignedPositionsKeepTheLow32BitsOfA64BitValue) {
  const struct {
    const char* index;
    std::uint32_t stored;
  } cases[] = {
      {"-1", 4294967295u}, {"4294967295", 4294967295u}, {"4294967296", 0u}, {"2.9", 2u},
      {"0/0", 0u},         {"1e30", 4294967295u},       {"-1e30", 0u},
  };
  for (const auto& c : cases) {
    // The same value goes to both positions so that each conversion is checked.
    ASSERT_EQ(Try(std::string("DAT_SetUnsigned(") + c.index + ", " + c.index + ")"), "ok") << c.index;
    EXPECT_EQ(unsigned_index, c.stored) << c.index;
    EXPECT_EQ(unsigned_value, c.stored) << c.index;
  }
}

TEST_F(BindingArgumentsTest, FloatPositionsTakeSinglePrecision) {
  ASSERT_EQ(Try("_SceneSetFov(0.1)"), "ok");
  // Exact comparison is right here: the double 0.1 narrowed to float is the same value as the
  // literal 0.1f, whereas the unrounded double would differ.
  EXPECT_EQ(float_value, 0.1f);
}

// An optional number may be missing but may not be nil, and the positions before the optional ones
// stay required. Arguments past the last position are still refused.
TEST_F(BindingArgumentsTest, OptionalNumbersMayBeLeftOutAtTheEndAndCountAs0) {
  // Starts at -1 so that the 0 for a missing argument can be told from no call at all. The
  // operations below hold references to these locals, so they may run only while this test body
  // does.
  std::int32_t preloaded = -1;
  Fill("BTL_PreLoad", [&](std::int32_t id) {
    ++calls;
    preloaded = id;
  });
  std::vector<float> camera;
  Fill("_BTL_LookBoss",
       [&](std::int32_t, float a, float b, float c, float d, float e, float f, float g, float h, float i) {
         ++calls;
         camera = {a, b, c, d, e, f, g, h, i};
         return true;
       });
  const CheckCase cases[] = {
      {"BTL_PreLoad()", nullptr},
      {"_BTL_LookBoss(1, 2, 3, 4)", nullptr},
      {"BTL_PreLoad(nil)", "error in function 'BTL_PreLoad'.\n     argument #1 is 'nil'; 'number' expected.\n"},
      {"_BTL_LookBoss(1, 2, 3)",
       "error in function '_BTL_LookBoss'.\n     argument #4 is '[no object]'; 'number' expected.\n"},
      {"BTL_PreLoad(1, 2)",
       "error in function 'BTL_PreLoad'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
  };
  for (const CheckCase& c : cases) {
    calls = 0;
    const std::string result = Try(c.call);
    EXPECT_EQ(result, c.error ? std::string("test:1: ") + c.error : "ok") << c.call;
    EXPECT_EQ(calls, c.error ? 0 : 1) << c.call;
  }
  // The failing rows did not run their operations, so these values still come from the first two
  // rows. For the camera, 2, 3 and 4 were given and the six left out arrived as 0.
  EXPECT_EQ(preloaded, 0);
  EXPECT_EQ(camera, (std::vector<float>{2, 3, 4, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(Try("BTL_PreLoad(7)"), "ok");
  EXPECT_EQ(preloaded, 7);
}

// Unlike an optional number, the flag also accepts nil, which counts as false just as leaving it
// out does.
TEST_F(BindingArgumentsTest, TheSceneFlagAndFieldOfViewMayBeLeftOut) {
  Fill("_SceneExec", [this](bool prewarm) {
    ++calls;
    flag = prewarm;
  });
  const struct {
    const char* call;
    bool prewarm;
  } runs[] = {{"_SceneExec()", false}, {"_SceneExec(true)", true}, {"_SceneExec(nil)", false}};
  for (const auto& run : runs) {
    // Set to the opposite of what is expected, so a value left from the row before cannot pass.
    flag = !run.prewarm;
    ASSERT_EQ(Try(run.call), "ok") << run.call;
    EXPECT_EQ(flag, run.prewarm) << run.call;
  }
  // A value other than 0 is put in first, so the 0 below must come from the call.
  float_value = 5.0f;
  ASSERT_EQ(Try("_SceneSetFov()"), "ok");
  EXPECT_EQ(float_value, 0.0f);
  EXPECT_EQ(Try("_SceneExec(true, 1)"),
            "test:1: error in function '_SceneExec'.\n     argument #2 is 'number'; '[no object]' expected.\n");
}

// Where the work's own description leaves arguments out, the script may: the developer's test
// statuses after their first four, the title's page setters, the save menu's flag and the memory
// variable's name.
TEST_F(BindingArgumentsTest, TheWorksOwnOptionalArgumentsMayBeLeftOut) {
  // Each operation turns its arguments into doubles, so one vector type and one loop serve
  // functions with different signatures.
  std::vector<double> seen;
  Fill("_BTL_TestStatus", [&](std::int32_t a, double b, std::int32_t c, double d, double e, double f, std::int32_t g,
                              std::int32_t h, double i) {
    ++calls;
    seen = {double(a), b, double(c), d, e, f, double(g), double(h), i};
  });
  // The parameter types differ from those of _BTL_TestStatus at several positions. They must match
  // the function's row exactly, otherwise the fill is refused and Fill reports a failure.
  Fill("_BTL_TestStatus2", [&](std::int32_t a, double b, std::int32_t c, std::int32_t d, std::int32_t e, double f,
                               double g, double h, std::int32_t i) {
    ++calls;
    seen = {double(a), b, double(c), double(d), double(e), f, g, h, double(i)};
  });
  Fill("SetTitleMode", [&](std::int32_t n) {
    ++calls;
    seen = {double(n)};
  });
  Fill("SetTitlePage", [&](std::int32_t n) {
    ++calls;
    seen = {double(n)};
  });
  Fill("_SaveMenu", [&](bool force) {
    ++calls;
    seen = {force ? 1.0 : 0.0};
    return true;
  });
  // A missing name arrives as a null pointer, recorded as 0.
  Fill("_RedefinitionMemoryVar", [&](const char* name) {
    ++calls;
    seen = {name ? 1.0 : 0.0};
  });
  const struct {
    const char* call;
    std::vector<double> seen;
  } runs[] = {
      {"_BTL_TestStatus(5, 0.5, 3, 2)", {5, 0.5, 3, 2, 0, 0, 0, 0, 0}},
      {"_BTL_TestStatus(5, 0.5, 3, 2, 1, 1, 7)", {5, 0.5, 3, 2, 1, 1, 7, 0, 0}},
      {"_BTL_TestStatus2(5, 0.5, 3, 2)", {5, 0.5, 3, 2, 0, 0, 0, 0, 0}},
      {"SetTitleMode()", {0}},
      {"SetTitlePage()", {0}},
      {"_SaveMenu()", {0}},
      {"_RedefinitionMemoryVar()", {0}},
  };
  for (const auto& run : runs) {
    calls = 0;
    // Emptied so that a call that does not reach its operation cannot pass on the previous row's
    // values.
    seen.clear();
    ASSERT_EQ(Try(run.call), "ok") << run.call;
    EXPECT_EQ(calls, 1) << run.call;
    EXPECT_EQ(seen, run.seen) << run.call;
  }
  // The first four stay required.
  EXPECT_EQ(Try("_BTL_TestStatus(5, 0.5, 3)"),
            "test:1: error in function '_BTL_TestStatus'.\n     argument #4 is '[no object]'; 'number' expected.\n");
}

// Here the error is not caught by pcall, so it ends the chunk: DoBuffer returns false and the
// message goes to the log that the fixture collects.
TEST_F(BindingArgumentsTest, AnUncaughtArgumentErrorIsAScriptRuntimeError) {
  const char code[] = "GetVar()";
  // The size leaves out the terminating zero of the array, which is not part of the Lua source.
  EXPECT_FALSE(host.DoBuffer(code, sizeof(code) - 1, "=test"));
  EXPECT_NE(log.find("SCRIPT RUNTIME ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("error in function 'GetVar'."), std::string::npos) << log;
}

}  // namespace
