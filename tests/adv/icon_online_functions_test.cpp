// The script functions of the user icon sheet and of the online service, as scripts call them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adv/commands/user_icon_commands.h"
#include "adv/engine/online_script_operations.h"
#include "app/files/file_roots.h"
#include "app/online/online_client.h"
#include "app/online/web_site.h"
#include "core/log.h"
#include "device/font/user_icon.h"
#include "script/bindings/register_script_functions.h"
#include "script/lua_state.h"

namespace {

// Runs Lua snippets in a new script state for each test and compares the results as text. SetUp
// builds a temporary game folder, points the file roots at it, puts a recorder in place of the
// sheet loader, and sets up the functions before the state is opened. The tests then call Run and
// Eval, which share one Lua state, and read the recorded paths and log for side effects. The
// sheet, loader, roots and online settings are global, so TearDown resets them before the next
// test.
class IconOnlineFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/sorvane_icon_XXXXXX";
    base_ = mkdtemp(pattern);
    for (const char* sub : {"game/bmp", "user", "config"}) std::filesystem::create_directories(base_ / sub);
    std::ofstream(base_ / "game/bmp/icons.png") << "a picture";
    sorvane::files::SetFileRoots({base_ / "game", base_ / "user", base_ / "config"});
    listener_ = sorvane::AddLogListener([this](std::string_view text) { log_.append(text); });
    // A sheet loader that makes no texture: it records the path and answers with a named sheet.
    SetUserIconTextureLoader([this](const std::string& path, int, int, UserIconTexture* out) {
      loaded_.push_back(path);
      // The int only lends its address, a non-null value to serve as the texture; owner keeps it
      // allocated while the sheet is held.
      out->owner = std::make_shared<int>(0);
      out->texture = reinterpret_cast<IDirect3DTexture9*>(out->owner.get());  // never dereferenced
      out->name = path;
      out->image_width = out->image_height = 64;
      return true;
    });
    FillUserIconOperations();
    FillOnlineScriptOperations();
    UseScriptFunctionSet();
    ASSERT_TRUE(host_.Open());
  }
  void TearDown() override {
    ReleaseUserIcon();
    // The loader and the log listener capture this fixture, so both have to be taken out before
    // its members are destroyed.
    SetUserIconTextureLoader(nullptr);
    sorvane::online::SetProgramStarter(nullptr);
    sorvane::online::Online().Configure({});
    SetScriptFunctionRegistrar(nullptr);
    sorvane::RemoveLogListener(listener_);
    sorvane::files::SetFileRoots({});
    std::filesystem::remove_all(base_);
  }

  void Run(const std::string& code) { EXPECT_TRUE(host_.DoBuffer(code.data(), code.size(), "=test")) << code; }

  // Evaluates one Lua expression by storing its tostring in a global and reading that back, so nil
  // arrives as "nil" and a boolean as "true" or "false". The pop leaves the Lua stack as it was.
  std::string Eval(const std::string& expression) {
    const std::string chunk = "last_value = tostring(" + expression + ")";
    EXPECT_TRUE(host_.DoBuffer(chunk.data(), chunk.size(), "=test")) << expression;
    lua_getglobal(host_.state, "last_value");
    std::string value = lua_tostring(host_.state, -1);
    lua_pop(host_.state, 1);
    return value;
  }

  std::filesystem::path base_;
  int listener_ = 0;
  std::string log_;
  std::vector<std::string> loaded_;
  LuaState host_;
};

TEST_F(IconOnlineFunctionsTest, TheIconSheetLoadsFromThePictureFolderAndReleasesTo16) {
  // Eval takes an expression, so code that needs a local is wrapped in a function called on the
  // spot.
  EXPECT_EQ(Eval("(function() local i = _GetUserIconInfo() return i.div_x .. ',' .. i.div_y .. ',' .. i.size end)()"),
            "16,16,16");
  EXPECT_EQ(Eval("_LoadUserIcon('icons', 24, 20, 10) ~= nil"), "true");
  ASSERT_EQ(loaded_.size(), 1u);
  EXPECT_EQ(std::filesystem::path(loaded_[0]).lexically_relative(base_ / "game"), "bmp/icons.png");
  EXPECT_EQ(Eval("(function() local i = _GetUserIconInfo() return i.div_x .. ',' .. i.div_y .. ',' .. i.size end)()"),
            "24,20,10");
  EXPECT_EQ(Eval("_GetUserIconPath()"), loaded_[0]);
  // A copy: writing a field changes that object only.
  EXPECT_EQ(Eval("(function() local i = _GetUserIconInfo() i.size = 3 return _GetUserIconInfo().size end)()"), "10");

  Run("_ReleaseUserIcon()");
  EXPECT_EQ(Eval("(function() local i = _GetUserIconInfo() return i.div_x .. ',' .. i.div_y .. ',' .. i.size end)()"),
            "16,16,16");
  EXPECT_EQ(Eval("_GetUserIconPath()"), "");

  // An empty file releases the sheet and gives 0, which still tests true in a condition.
  Run("_LoadUserIcon('icons', 24, 20, 10)");
  EXPECT_EQ(Eval("(function() if _LoadUserIcon('', 1, 1, 1) then return 'true' end return 'false' end)()"), "true");
  // Called from C++ as well, because the Lua condition cannot tell 0 from another true value.
  EXPECT_EQ(CmdLoadUserIcon("", 1, 1, 1), 0);
  EXPECT_EQ(Eval("_GetUserIconPath()"), "");
  EXPECT_EQ(Eval("_GetUserIconInfo().size"), "16");
}

TEST_F(IconOnlineFunctionsTest, ANameOutsideTheGameKeepsTheSheet) {
  EXPECT_EQ(CmdLoadUserIcon("icons", 24, 24, 0), 1);
  EXPECT_EQ(CmdLoadUserIcon("../../../etc/passwd", 8, 8, 0), 1);  // refused; the sheet stays
  // Both calls return 1, so the refusal shows only in the loader not being asked again and in the
  // log.
  EXPECT_EQ(loaded_.size(), 1u);
  EXPECT_NE(log_.find("names no picture of the game"), std::string::npos);
  EXPECT_EQ(Eval("_GetUserIconInfo().div_x"), "24");
}

TEST_F(IconOnlineFunctionsTest, EncodingFunctionsGiveTheServiceTexts) {
  EXPECT_EQ(Eval("_EncodeBase64('abc', false)"), "YWJj");
  EXPECT_EQ(Eval("_EncodeBase64('ab', false)"), "YWI=");
  EXPECT_EQ(Eval("_EncodeBase64('', true)"), "");
  // The bytes FB FF encode to "+/8="; the true argument escapes the plus and the slash in
  // lower-case hex and leaves the equals sign.
  EXPECT_EQ(Eval("_EncodeBase64('\\251\\255', true)"), "%2b%2f8=");
  // 10000 bytes make 3334 groups of four characters, 13336 in all; at 76 a line that gives 175
  // breaks of two characters each, 350 more.
  EXPECT_EQ(Eval("#_EncodeBase64(string.rep('x', 10000), false)"), "13686");  // 13 336 + 175 line breaks
  EXPECT_EQ(Eval("_UrlEncode('a-b_c d/e')"), "a-b_c%20d%2Fe");
  EXPECT_EQ(Eval("_UrlEncode('\\130\\160?')"), "%82%A0%3F");
  // Cut to 4094 characters, never inside an escape.
  EXPECT_EQ(Eval("#_UrlEncode(string.rep(' ', 2000))"), "4092");
  EXPECT_EQ(Eval("#_UrlEncode(string.rep('a', 5000))"), "4094");
}

TEST_F(IconOnlineFunctionsTest, OnlineFunctionsStayQuietWithTheNetworkOff) {
  std::vector<std::vector<std::string>> started;
  sorvane::online::SetProgramStarter([&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  });
  sorvane::online::Online().Configure({false, "https://service.example", "", 100});
  EXPECT_EQ(Eval("IsLogin()"), "false");
  EXPECT_EQ(Eval("CheckUpdate()"), "false");
  EXPECT_EQ(Eval("_RequestGameServer('news', 'a=1')"), "");
  EXPECT_EQ(Eval("_GetLoginParam('name')"), "nil");
  EXPECT_EQ(Eval("IsDebug() or IsLeague()"), "false");
  // Each of these four calls has one thing wrong: a site number out of range twice, a scheme that
  // is not for the web, and a space in the address.
  Run("_ShowWebSite(9, 'https://example.org/')");
  Run("_ShowWebSite(-1, 'https://example.org/')");
  Run("_ShowWebSite(0, 'file:///etc/passwd')");
  Run("_ShowWebSite(0, 'https://example.org/a b')");
  EXPECT_TRUE(started.empty());
  Run("_ShowWebSite(0, 'https://example.org/?q=1;rm')");
  ASSERT_EQ(started.size(), 1u);
  // The address stays a single argument, so the semicolon in it splits nothing.
  EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", "https://example.org/?q=1;rm"}));
}

}  // namespace
