/*
 * Exercises the helpers that join C++ to Lua: a ring of kept C strings, userdata that hold shared
 * handles to objects, one-shot call objects, and binders that run once per state. The tests watch
 * side effects as much as results, namely use counts, the number of bind runs and the height of
 * the Lua stack. Objects reach Lua as userdata that keep them alive until collection, an explicit
 * __gc or the closing of the state, and the tests follow the handle through each of these.
 */
#include <cstring>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/pre_shared.h"
#include "lua_host_fixture.h"
#include "script/bind_once.h"
#include "script/keep_c_str.h"
#include "script/lua_call.h"
#include "script/shared_object.h"

namespace {

using sorvane::lua::keep_c_str;

TEST(KeepCStrTest, TheRingReusesItsFirstSlotAfterTheLast) {
  EXPECT_STREQ(keep_c_str(std::string()), "");

  std::vector<const char*> kept;
  std::set<const char*> distinct;
  for (int i = 0; i < 32; ++i) {
    // The text is moved in, so the ring takes over the string and the local one is left empty.
    std::string text = "t" + std::to_string(i);
    kept.push_back(keep_c_str(std::move(text)));
    EXPECT_TRUE(text.empty());
    distinct.insert(kept.back());
  }
  EXPECT_EQ(distinct.size(), 32u);
  EXPECT_STREQ(kept[0], "t0");
  EXPECT_STREQ(kept[31], "t31");

  // This is the 33rd text counted from "t0", so in a ring of 32 slots it lands where "t0" was,
  // wherever the ring happened to start. A pointer from keep_c_str is therefore good for 31
  // further calls, and the next one overwrites its text.
  const char* newest = keep_c_str("newest");
  EXPECT_EQ(newest, kept[0]);  // short texts live inside their slot
  EXPECT_STREQ(kept[0], "newest");
  EXPECT_STREQ(kept[1], "t1");
}

// A game object with one Lua method, value(), that reports its number (-1 once released).
template <int Kind>
class game_object_t : public sorvane::lua::bindable_t,
                      public sorvane::pre_shared::enable_pre_shared_from_this<game_object_t<Kind>> {
 public:
  explicit game_object_t(int value) : value_(value) {}

  // Methods and metatable are one and the same table here, so a function stored in it is found by
  // method lookup as well. lua_setfield pops the function, which leaves the stack as high as it
  // was on entry.
  void bind_lua(lua_State* L, int methods, int metatable, int base) override {
    ++binds;
    EXPECT_EQ(lua_rawequal(L, methods, metatable), 1);
    EXPECT_EQ(base, methods);
    lua_pushcfunction(L, Value);
    lua_setfield(L, methods, "value");
  }

  // Once __gc has run, the userdata no longer yields a handle, and -1 lets a script see that
  // without an error.
  static int Value(lua_State* L) {
    auto self = sorvane::lua::to_shared_object<game_object_t>(L, 1);
    lua_pushnumber(L, self ? self->value_ : -1);
    return 1;
  }

  // Every Kind gets its own counter because each template instance is a separate class; that is
  // how the test tells one metatable per type from one per object.
  static inline int binds = 0;

 private:
  int value_;
};

TEST_F(LuaHostTest, SharedObjectsOfOneTypeShareOneMetatable) {
  using first_t = game_object_t<1>;
  using second_t = game_object_t<2>;
  auto a = sorvane::pre_shared::make_shared<first_t>(1);
  auto b = sorvane::pre_shared::make_shared<first_t>(2);
  auto c = sorvane::pre_shared::make_shared<second_t>(3);
  lua_State* L = host.state;
  const int top = Top();
  sorvane::lua::push_shared_object(*a, L);
  lua_setglobal(L, "A");
  sorvane::lua::push_shared_object(*b, L);
  lua_setglobal(L, "B");
  sorvane::lua::push_shared_object(*c, L);
  lua_setglobal(L, "C");
  // An object on the stack has no shared owner from which a handle could be taken, so nil is
  // pushed. It is still one value, and the caller pops it as usual.
  first_t unowned(4);
  sorvane::lua::push_shared_object(unowned, L);
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
  EXPECT_EQ(Top(), top);

  EXPECT_EQ(first_t::binds, 1);
  EXPECT_EQ(second_t::binds, 1);
  EXPECT_EQ(a.use_count(), 2);  // the userdata holds a handle

  Define(
      "function check()\n"
      "  return A:value(), B:value(), C:value(),\n"
      "         getmetatable(A) == getmetatable(B), getmetatable(A) ~= getmetatable(C)\n"
      "end\n");
  std::vector<LuaValue> r;
  ASSERT_TRUE(host.CallFunction("check", &r, 5));
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].value.number, 1);
  EXPECT_EQ(r[1].value.number, 2);
  EXPECT_EQ(r[2].value.number, 3);
  EXPECT_TRUE(r[3].value.boolean);
  EXPECT_TRUE(r[4].value.boolean);

  // Collecting the userdata releases the object.
  Define("A = nil collectgarbage()");
  EXPECT_EQ(a.use_count(), 1);

  // __gc is reachable through __index; calling it by hand, twice, or on a foreign value is
  // harmless.
  r.clear();
  Define("function release() B:__gc() B:__gc() getmetatable(B).__gc({}) return B:value() end");
  ASSERT_TRUE(host.CallFunction("release", &r, 1));
  EXPECT_EQ(r[0].value.number, -1);
  EXPECT_EQ(b.use_count(), 1);
  Define("B = nil collectgarbage()");
  // C is still a global at this point, so only closing the state collects its userdata and brings
  // the count back to the test's own handle.
  host.Close();
  EXPECT_EQ(c.use_count(), 1);
}

TEST_F(LuaHostTest, CallObjectsRunTheFunctionOnTheStack) {
  Define(
      "function add(a, b) return a + b, 'sum' end\n"
      "function fails() error('failed here') end\n");
  lua_State* L = host.state;
  const int top = Top();

  {
    // The call object must be made before the function and its arguments are pushed, because it
    // takes the stack height at that moment as its base. With a height of 0, the results of add
    // stand at 1 and 2, that is base + 1 and base + 2.
    sorvane::lua::call_t call(L);
    lua_getglobal(L, "add");
    lua_pushnumber(L, 2);
    lua_pushnumber(L, 3);
    const auto r = call.call();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.base, top);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(lua_tonumber(L, r.base + 1), 5);
    EXPECT_STREQ(lua_tostring(L, r.base + 2), "sum");
    EXPECT_EQ(call.base(), -1);
    EXPECT_FALSE(call.call().ok);  // called once only; the stack stays
    EXPECT_EQ(Top(), top + 2);
    lua_settop(L, top);
  }
  {
    sorvane::lua::call_t call(L);
    lua_getglobal(L, "nosuch");
    // With true, a missing function counts as success with no results and the nil is removed; with
    // false, the same nil makes the call fail.
    const auto r = call.try_call(true);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(Top(), top);
  }
  {
    sorvane::lua::call_t call(L);
    lua_getglobal(L, "nosuch");
    EXPECT_FALSE(call.try_call(false).ok);
    lua_settop(L, top);
  }
  {
    sorvane::lua::call_t call(L);
    lua_getglobal(L, "fails");
    const auto r = call.call();
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.count, 1);
    const std::string text = lua_tostring(L, -1);
    EXPECT_EQ(text.rfind("test:2: failed here\r\n-- Lua call stack\r\n\"test\"(2):", 0), 0u) << text;
    lua_settop(L, top);
  }
  {
    SetScriptEngineHost(nullptr);  // without the engine there is no traceback
    sorvane::lua::call_t call(L);
    lua_getglobal(L, "fails");
    const auto r = call.call();
    EXPECT_FALSE(r.ok);
    EXPECT_STREQ(lua_tostring(L, -1), "test:2: failed here");
    lua_settop(L, top);
  }
  EXPECT_EQ(log, "");  // errors are the caller's to report
}

TEST(BindOnceTest, RunsOncePerStateAndAgainAfterReopening) {
  LuaState host;
  ASSERT_TRUE(host.Open());
  int runs = 0;
  const auto binder = [&runs](lua_State*) { ++runs; };
  const char* key = "_sorvane::bind_to_global_for_lua";

  sorvane::lua::bind_once(nullptr, key, binder);
  EXPECT_EQ(runs, 0);
  sorvane::lua::bind_once(host.state, key, binder);
  sorvane::lua::bind_once(host.state, key, binder);
  EXPECT_EQ(runs, 1);
  sorvane::lua::bind_once(host.state, "another key", binder);
  EXPECT_EQ(runs, 2);

  ASSERT_TRUE(host.Open());
  sorvane::lua::bind_once(host.state, key, binder);
  EXPECT_EQ(runs, 3);

  const int top = lua_gettop(host.state);
  // An empty function is only found out when it is called, so the exception passes through
  // bind_once, which must still leave the stack balanced.
  EXPECT_THROW(sorvane::lua::bind_once(host.state, "empty", std::function<void(lua_State*)>()), std::bad_function_call);
  EXPECT_EQ(lua_gettop(host.state), top);
}

}  // namespace
