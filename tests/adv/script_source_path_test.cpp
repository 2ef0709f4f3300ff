// A Lua error inside a chunk run with dofile under a relative name: the traceback names the file by
// its path among the game's scripts (resource kind 7).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/files/file_roots.h"
#include "app/files/script_source_path.h"
#include "core/log.h"
#include "script/lua_state.h"
#include "script/lua_traceback.h"

namespace {

namespace fs = std::filesystem;

TEST(ScriptSourcePath, ATracebackThroughADofiledRelativeChunkShowsTheScriptPath) {
  char pattern[] = "/tmp/sorvane_trace_XXXXXX";
  const fs::path base = mkdtemp(pattern);
  const fs::path game = base / "game";
  fs::create_directories(game / "script" / "lib");
  fs::create_directories(base / "user");
  fs::create_directories(base / "config");
  sorvane::files::SetFileRoots({game, base / "user", base / "config"});
  // dofile opens the name from the working folder; the game's scripts folder is where it lies.
  std::ofstream(game / "script" / "lib" / "helper.lua") << "local x = 1\nerror('helper failed')\n";
  const fs::path previous = fs::current_path();
  fs::current_path(game / "script");

  std::string log;
  const int listener = sorvane::AddLogListener([&](std::string_view text) { log.append(text); });
  SetScriptSourcePathResolver(ResolveScriptSourcePath);
  LuaState host;
  ASSERT_TRUE(host.Open());
  const char* code = "dofile('lib/helper.lua')\n";
  EXPECT_FALSE(host.DoBuffer(code, std::strlen(code), "caller"));
  host.Close();
  ScriptErrorCount = 0;  // the error was the point; later scripts must not be refused for it
  SetScriptSourcePathResolver(nullptr);
  sorvane::RemoveLogListener(listener);
  fs::current_path(previous);
  sorvane::files::SetFileRoots({});

  const std::string resolved = (game / "script" / "lib" / "helper.lua").string() + "(2)";
  EXPECT_NE(log.find("-- Lua call stack\r\n" + resolved), std::string::npos) << log;
  fs::remove_all(base);
}

}  // namespace
