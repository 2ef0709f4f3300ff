// The variable script functions as scripts call them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "adv/engine/identity_script_operations.h"
#include "adv/variables/script_variables.h"
#include "adv/variables/variable_script_operations.h"
#include "app/shell/application_identity.h"
#include "script/bindings/register_script_functions.h"
#include "script/lua_state.h"

namespace {

class VariableFunctionsTest : public ::testing::Test {
 protected:
  // The operations and the function set are put in place before the Lua state is opened. If
  // opening fails, the ASSERT ends SetUp and the test body does not run; TearDown still does.
  void SetUp() override {
    FillScriptVariableOperations();
    UseScriptFunctionSet();
    ASSERT_TRUE(host.Open());
    ScriptVariables().clear();
    GlobalVariables().clear();
  }
  void TearDown() override {
    SetScriptFunctionRegistrar(nullptr);
    ScriptVariables().clear();
    GlobalVariables().clear();
  }

  // A failed ASSERT leaves this helper but not the test that called it, so the checks after it
  // still run.
  void Run(const char* code) { ASSERT_TRUE(host.DoBuffer(code, std::strlen(code), "=test")) << code; }

  // Passes the result out through a Lua global as text, so a boolean arrives as "true" or "false"
  // and nil as "nil". EXPECT is used because ASSERT cannot return from a function with a result.
  std::string Eval(const std::string& expression) {
    const std::string chunk = "last_value = tostring(" + expression + ")";
    EXPECT_TRUE(host.DoBuffer(chunk.data(), chunk.size(), "=test")) << expression;
    lua_getglobal(host.state, "last_value");
    // The text belongs to Lua and is sure to live only while the value is on the stack, so it is
    // copied before the pop.
    std::string value = lua_tostring(host.state, -1);
    lua_pop(host.state, 1);
    return value;
  }

  LuaState host;
};

TEST_F(VariableFunctionsTest, ScriptsReadAndWriteTheVariables) {
  EXPECT_EQ(Eval("GetVar('never')"), "0");
  EXPECT_EQ(Eval("GetVarF('never')"), "0");
  // Fractions are cut toward zero: -2.9 gives -2, where rounding down would give -3. A numeric
  // string is taken as its number.
  Run("SetVar('n', 7.9) SetVar('m', -2.9) SetVar('s', '12')");
  EXPECT_EQ(GetVar("n"), 7);
  EXPECT_EQ(GetVar("m"), -2);
  EXPECT_EQ(GetVar("s"), 12);
  EXPECT_EQ(Eval("HasVar('n')"), "true");
  Run("EraseVar('n')");
  EXPECT_EQ(Eval("HasVar('n')"), "false");

  Run("SetVarF('f', 7.9)");
  EXPECT_EQ(Eval("GetVarF('f') == 7.9"), "true");
  Run("_SetVarB('p', 1, 2)");
  // The plain integer form and the first half of the pair are the same value, hence 1 twice.
  EXPECT_EQ(Eval("GetVar('p') .. ',' .. _GetVarB1st('p') .. ',' .. _GetVarB2nd('p')"), "1,1,2");

  SetVar("from_battle", 3);  // battle and camp code write through the same operations
  EXPECT_EQ(Eval("GetVar('from_battle')"), "3");
}

TEST_F(VariableFunctionsTest, GlobalVariablesAndTheirReset) {
  Run("SetVar('v', 1) SetGlobalVar('g', 5)");
  EXPECT_EQ(Eval("GetGlobalVar('g')"), "5");
  EXPECT_EQ(Eval("HasGlobalVar('v')"), "false");
  Run("InitGlobalVar()");
  EXPECT_EQ(Eval("HasGlobalVar('g')"), "false");
  EXPECT_EQ(Eval("GetVar('v')"), "1") << "InitGlobalVar leaves the script variables alone";
}

TEST_F(VariableFunctionsTest, NilNamesNameNoVariable) {
  // A nil name must not turn into the empty name, which is a valid key; the empty maps below show
  // that nothing was stored under it.
  Run("SetVar(nil, 3) SetVarF(nil, 1) SetGlobalVar(nil, 2) EraseVar(nil) _AddMemoryVerName(nil)");
  EXPECT_TRUE(ScriptVariables().empty());
  EXPECT_TRUE(GlobalVariables().empty());
  EXPECT_EQ(Eval("GetVar(nil)"), "0");
  EXPECT_EQ(Eval("HasVar(nil)"), "false");
}

TEST_F(VariableFunctionsTest, AMemoryVariableIsListedOnce) {
  Run("_AddMemoryVerName('ScriptListedTwice') _AddMemoryVerName('ScriptListedTwice')");
  // SetUp does not clear the list of memory names, so this test uses a name of its own.
  EXPECT_EQ(std::count(MemoryVarNames().begin(), MemoryVarNames().end(), "ScriptListedTwice"), 1);
}

TEST_F(VariableFunctionsTest, ScriptsReadTheProgramsIdentity) {
  // SetUp fills in the variable operations, so a test that reads the identity fills in those
  // operations itself. It may do so after the state is open.
  FillIdentityScriptOperations();
  EXPECT_EQ(Eval("_GetVersion()"), std::to_string(GetProductVersion()));
  EXPECT_EQ(Eval("_QueryName(1)"), GetApplicationTitle());
  EXPECT_EQ(Eval("_QueryName(2)"), "QuenlowWorks");
  EXPECT_EQ(Eval("_QueryName(3)"), "ombrel_11_trial");
  // Joining nil to a string is an error in Lua, so a nil result would fail the chunk, not pass as
  // empty.
  EXPECT_EQ(Eval("'[' .. _QueryName(4) .. ']'"), "[]");  // an empty text, not nil
}

}  // namespace
