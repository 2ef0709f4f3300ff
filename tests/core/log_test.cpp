#include "core/log.h"

#include <gtest/gtest.h>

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

}  // namespace
