#include "core/log.h"
#include "core/log_file_limit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Start-up logs before it knows the user folder: those lines reach the file when it opens, once,
// ahead of the later ones; after the file is closed again nothing is held back for a later file.
TEST(Log, LinesLoggedBeforeTheFileOpensAreWrittenToItWhenItOpens) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "log_early";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);

  RestartEarlyLog();  // other tests of this program may have opened a log file before
  DebugPrintf("Settings: %s; read as empty.", "early line");
  SetLogPath((dir / "first.log").string());
  DebugPrintf("after the open");
  SetLogPath("");
  DebugPrintf("between two files");
  SetLogPath((dir / "second.log").string());
  DebugPrintf("in the second file");
  SetLogPath("");

  // Lines other tests of this program logged before may come first.
  const std::string first = read_text(dir / "first.log");
  EXPECT_NE(first.find("Settings: early line; read as empty.\r\n"), std::string::npos) << first;
  EXPECT_TRUE(first.ends_with("after the open\r\n")) << first;
  EXPECT_EQ(read_text(dir / "second.log"), "in the second file\r\n");
}

// A run that logs without end keeps two files' worth: past the limit the full file is moved aside
// (".old", an older one going) and a fresh file goes on, opening with a line that says where the
// earlier lines are. Without a limit the file only grows.
TEST(Log, AFullLogFileIsMovedAsideAndAFreshOneGoesOn) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "log_rotation";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path path = dir / "game.log";
  std::ofstream(dir / "game.log.old") << "an older file\n";
  constexpr std::uint64_t kLimit = 1024 * 1024;
  SetLogFileLimit(kLimit);
  SetLogPath(path.string());
  const std::string line = std::string(1022, 'x') + "\r\n";
  for (int i = 0; i < 2500; ++i) OutputLogText(line.c_str());  // some 2.4 MiB: past the limit twice
  OutputLogText("the last line\r\n");
  SetLogPath("");
  SetLogFileLimit(0);
  EXPECT_LE(std::filesystem::file_size(path), kLimit);
  EXPECT_LE(std::filesystem::file_size(dir / "game.log.old"), kLimit);
  EXPECT_GT(std::filesystem::file_size(dir / "game.log.old"), kLimit - 2048);
  const std::string text = read_text(path);
  EXPECT_TRUE(text.starts_with("(the log went on past 1048576 bytes; the earlier lines are in "))
      << text.substr(0, 200);
  EXPECT_TRUE(text.ends_with("the last line\r\n"));
  EXPECT_EQ(read_text(dir / "game.log.old").find("an older file"), std::string::npos);

  SetLogPath((dir / "unlimited.log").string());
  for (int i = 0; i < 1100; ++i) OutputLogText(line.c_str());
  SetLogPath("");
  EXPECT_GT(std::filesystem::file_size(dir / "unlimited.log"), kLimit);
  EXPECT_FALSE(std::filesystem::exists(dir / "unlimited.log.old"));
}

}  // namespace
