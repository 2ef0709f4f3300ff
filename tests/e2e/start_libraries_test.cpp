// What a start loads: the game at its title has neither FFmpeg nor libcurl in its memory (they are
// opened when a movie or a request first needs them), and far fewer shared libraries in all than
// with them linked in.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "e2e/game_run.h"

namespace {

namespace fs = std::filesystem;

// The shared libraries mapped into the process.
std::set<std::string> MappedLibraries(pid_t pid) {
  std::set<std::string> libraries;
  std::istringstream maps(e2e::read_file("/proc/" + std::to_string(pid) + "/maps"));
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    if (path.find(".so") != std::string::npos) libraries.insert(fs::path(path).filename().string());
  }
  return libraries;
}

TEST(StartLibraries, TheTitleRunsWithoutFfmpegOrLibcurl) {
  for (const char* backend : {"null", "gl"}) {
    SCOPED_TRACE(backend);
    const fs::path home = e2e::fresh_home(std::string("start_libraries_") + backend);
    e2e::started_game_t started =
        e2e::start_game({"--headless", "--backend", backend, "--game", std::string(SORVANE_BINARY_DIR) + "/game",
                         "--fixed-step", "0.0333333"},
                        home, {.start_at_title = true});
    ASSERT_GT(started.pid, 0) << started.run.output;
    const bool at_title = e2e::wait_for_log(started, "title: top", 60);
    const std::set<std::string> libraries = MappedLibraries(started.pid);
    kill(started.pid, SIGTERM);
    const e2e::game_run_t run = e2e::wait_game(started, 60);
    ASSERT_TRUE(at_title) << run.output << run.log;
    EXPECT_FALSE(libraries.empty());
    for (const std::string& library : libraries) {
      for (const char* late : {"libavformat", "libavcodec", "libavutil", "libswscale", "libswresample", "libcurl"})
        EXPECT_NE(library.rfind(late, 0), 0u) << library << " is loaded at the start";
    }
    // The GL driver's own libraries (Mesa's rasterizer brings LLVM and its company) come on top.
    if (std::string(backend) == "null") {
      EXPECT_LE(libraries.size(), 70u);
    }
  }
}

}  // namespace
