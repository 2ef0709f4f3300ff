// The three usertypes: BOOL results, USERICONINF objects with their fields, and the `const` text.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "bindings_fixture.h"

namespace {

using sorvane::script::BoolBox;
using sorvane::script::ConstText;
using sorvane::script::USERICONINF;

TEST_F(BindingsTest, ABOOLResultIsTrueWhateverItHolds) {
  std::int32_t loaded = 0;
  Fill("_LoadUserIcon", [&](const char*, std::int32_t, std::int32_t, std::int32_t) { return BoolBox{loaded}; });
  for (std::int32_t value : {0, 1, -1}) {
    loaded = value;
    EXPECT_EQ(Eval("_LoadUserIcon('', 16, 16, 16) and 'yes' or 'no'"), "yes") << value;
  }
  // The copy Lua owns holds the native value.
  loaded = 5;
  ASSERT_EQ(Try("icon_result = _LoadUserIcon('icon', 16, 16, 16)"), "ok");
  lua_getglobal(host.state, "icon_result");
  const auto* held = static_cast<const std::int32_t*>(tolua_tousertype(host.state, -1, nullptr));
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(*held, 5);
  lua_pop(host.state, 1);
  EXPECT_EQ(Try("icon_result = nil collectgarbage()"), "ok");
}

TEST_F(BindingsTest, USERICONINFFieldsReadAndWrite) {
  Fill("_GetUserIconInfo", [] { return USERICONINF{24, 8, 32}; });
  EXPECT_EQ(Eval("(function() local i = _GetUserIconInfo() return i.div_x .. ',' .. i.div_y .. ',' "
                 ".. i.size end)()"),
            "24,8,32");
  EXPECT_EQ(Try("info = _GetUserIconInfo() info.size = 2.9 info.div_x = '12' info.div_y = -1e30"), "ok");
  EXPECT_EQ(Eval("info.div_x .. ',' .. info.div_y .. ',' .. info.size"), "12,-2147483648,2");
  // Writing changes that object only.
  EXPECT_EQ(Eval("_GetUserIconInfo().size"), "32");

  EXPECT_EQ(Try("info.size = 'x'"),
            "invalid type in variable assignment.\n     value is 'string'; 'number' expected.\n");
  EXPECT_EQ(Try("info.size = nil"), "invalid type in variable assignment.\n     value is 'nil'; 'number' expected.\n");
  EXPECT_EQ(Eval("info.size"), "2");
  EXPECT_EQ(Try("info = nil collectgarbage()"), "ok");
}

TEST_F(BindingsTest, USERICONINFAccessorsRefuseAnotherSelf) {
  Fill("_GetUserIconInfo", [] { return USERICONINF{1, 2, 3}; });
  const std::string result = Try("getmetatable(_GetUserIconInfo())['.get'].div_y(5)");
  EXPECT_NE(result.find("invalid 'self' in accessing variable 'div_y'"), std::string::npos) << result;
}

TEST_F(BindingsTest, ConstRefersToTheLabelTextWithoutCopyingIt) {
  static const char kLabel[] = "chapter2";
  Fill("_saved_label", [] { return ConstText{kLabel}; });
  ASSERT_EQ(Try("label = _saved_label()"), "ok");
  lua_getglobal(host.state, "label");
  EXPECT_EQ(tolua_tousertype(host.state, -1, nullptr), kLabel);
  lua_pop(host.state, 1);

  Fill("_saved_label", [] { return ConstText{nullptr}; });
  EXPECT_EQ(Eval("type(_saved_label())"), "userdata") << "never nil";
  EXPECT_EQ(Eval("_saved_label()"), "");
}

// tostring gives the label the reference points at as it is when it is read; a reference whose text
// the function no longer hands out reads as the empty text (never what the freed text held), and
// collecting a reference leaves the text alone.
TEST_F(BindingsTest, ConstReadsAsTheLabelItRefersTo) {
  char label[64] = "chapter2";
  const char* const at = label;
  Fill("_saved_label", [at] { return ConstText{at}; });
  EXPECT_EQ(Eval("_saved_label()"), "chapter2");
  EXPECT_EQ(Eval("'at ' .. tostring(_saved_label())"), "at chapter2");
  ASSERT_EQ(Try("kept = _saved_label()"), "ok");
  std::snprintf(label, sizeof(label), "%s", "tunnel");  // a later save or load writes the header anew
  EXPECT_EQ(Eval("kept"), "tunnel");
  EXPECT_EQ(Try("kept = nil collectgarbage()"), "ok");
  EXPECT_STREQ(label, "tunnel") << "the reference owned nothing";
  EXPECT_EQ(Eval("_saved_label()"), "tunnel");

  // A label held on the heap, let go while a script still keeps a reference to it.
  auto held = std::make_unique<std::string>("a label on the heap, long enough not to be inline");
  const char* text = held->c_str();
  Fill("_saved_label", [text] { return ConstText{text}; });
  ASSERT_EQ(Try("kept = _saved_label()"), "ok");
  EXPECT_EQ(Eval("kept"), *held);
  Fill("_saved_label", [at] { return ConstText{at}; });
  held.reset();
  EXPECT_EQ(Eval("kept"), "");
  sorvane::script::ClearScriptOperation("_saved_label");
  EXPECT_EQ(Eval("kept"), "");
  EXPECT_EQ(Eval("_saved_label()"), "");

  // The conversion reached through the metatable looks only into a `const` userdata.
  for (const char* other : {"5", "nil", "io.stdout", "newproxy(false)", "_LoadUserIcon('', 16, 16, 16)"})
    EXPECT_EQ(Eval(std::string("getmetatable(_saved_label()).__tostring(") + other + ")"), "") << other;
}

}  // namespace
