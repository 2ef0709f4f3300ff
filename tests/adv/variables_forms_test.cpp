// The integer, pair, real and global forms of the script variables and how they share one value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "adv/variables/script_variables.h"

namespace {

// Both maps outlive a test, so they are cleared before and after each one.
class ScriptVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptVariables().clear();
    GlobalVariables().clear();
  }
  void TearDown() override { SetUp(); }
};

TEST_F(ScriptVariablesTest, TheFormsShareTheEightBytesOfAValue) {
  SetVar("a", 5);
  EXPECT_EQ(GetVarB2nd("a"), 0);
  SetVarB("a", 1, 2);
  EXPECT_EQ(GetVar("a"), 1);
  EXPECT_EQ(GetVarB2nd("a"), 2);
  SetVar("a", 9);  // the integer form clears the second half
  EXPECT_EQ(GetVarB2nd("a"), 0);

  // The low half of the double is the integer form and the high half is the second value. The low
  // 32 bits of 1.5 are zero, which is why GetVar reads 0.
  SetVarF("f", 1.5);  // 0x3FF8000000000000
  EXPECT_EQ(GetVar("f"), 0);
  EXPECT_EQ(GetVarB2nd("f"), 0x3FF80000);
  EXPECT_EQ(GetVarF("f"), 1.5);
  SetVarF("f", 7.9);
  EXPECT_EQ(GetVarF("f"), 7.9);
  // Negative zero compares equal to zero as a double, so the sign is checked in the bits: the high
  // half is 0x80000000.
  SetVarF("f", -0.0);
  EXPECT_EQ(static_cast<std::uint32_t>(GetVarB2nd("f")), 0x80000000u);

  SetVarRecord("r", {3, -4});
  EXPECT_EQ(GetVarRecord("r"), (ScriptVarRecord{3, -4}));
  // The other way round: halves 0 and 0x40000000 make 0x4000000000000000, which is 2.0.
  SetVarB("p", 0, 0x40000000);
  EXPECT_EQ(GetVarF("p"), 2.0);
}

TEST_F(ScriptVariablesTest, AbsentVariablesReadAsZeroAndAreNotCreated) {
  EXPECT_EQ(GetVar("none"), 0);
  EXPECT_EQ(GetVarF("none"), 0.0);
  EXPECT_EQ(GetVarB1st("none"), 0);
  EXPECT_EQ(GetVarRecord("none"), ScriptVarRecord{});
  EXPECT_FALSE(HasVar("none"));
  // Checked after the reads, since a lookup that inserted a default would leave "none" in the map.
  EXPECT_TRUE(ScriptVariables().empty());

  SetVar("x", 7);
  EXPECT_TRUE(HasVar("x"));
  EraseVar("x");
  EXPECT_FALSE(HasVar("x"));
  EraseVar("x");  // nothing to erase
}

TEST_F(ScriptVariablesTest, NamesAreCaseSensitiveAndOrderedByteByByte) {
  SetVar("Flag", 1);
  SetVar("flag", 2);
  SetVar("\x82\xa0", 3);  // a double-byte name sorts after every single-byte one
  EXPECT_EQ(GetVar("Flag"), 1);
  EXPECT_EQ(GetVar("flag"), 2);
  EXPECT_FALSE(HasVar("FLAG"));
  // Bytes compare as unsigned: 0x82 is above 'f' (0x66), though as a signed char it would be
  // negative and sort first.
  EXPECT_EQ(ScriptVariables().rbegin()->first, "\x82\xa0");
}

TEST_F(ScriptVariablesTest, GlobalVariablesAreASeparateMap) {
  SetGlobalVar("g", 4);
  EXPECT_EQ(GetGlobalVar("g"), 4);
  EXPECT_TRUE(HasGlobalVar("g"));
  EXPECT_FALSE(HasVar("g"));
  SetVar("v", 1);
  EXPECT_FALSE(HasGlobalVar("v"));
  EXPECT_EQ(GetGlobalVar("none"), 0);
}

// The list of names is not cleared by these tests, so the names are ones that other tests are
// unlikely to add.
TEST(MemoryVarNames, ListEachNameOnce) {
  AddMemoryVarName("forms_test_memory");
  AddMemoryVarName("forms_test_memory");
  AddMemoryVarName("Forms_test_memory");
  EXPECT_TRUE(IsMemoryVarName("forms_test_memory"));
  EXPECT_TRUE(IsMemoryVarName("Forms_test_memory"));
  EXPECT_FALSE(IsMemoryVarName("FORMS_TEST_MEMORY"));
  EXPECT_EQ(std::count(MemoryVarNames().begin(), MemoryVarNames().end(), "forms_test_memory"), 1);
}

}  // namespace
