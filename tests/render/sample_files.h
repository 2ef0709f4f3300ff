// What a render test of the battle's display borrows from the built sample game for its lifetime:
// the game folder as the file root with a scratch user folder beside it, the game's data files as
// the record tables' source, and the screen geometry of the test's size at scale 1. Each test
// resets the tables and caches it reads itself.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/files/file_roots.h"
#include "app/shell/screen_geometry.h"
#include "vlib/file_source.h"

namespace render_test {

class sample_files_t {
 public:
  // Opens the roots and the data files; false when the sample lacks `needed` (a path below the
  // game folder), which means the sample game was not built. The scratch user folder is the test's
  // own (scratch_name with a unique ending): tests of one fixture run in parallel, each in its own
  // process, and one's close() must not delete another's files.
  bool open(const std::string& scratch_name, const std::filesystem::path& needed) {
    game_ = std::filesystem::path(SORVANE_BINARY_DIR) / "game";
    if (!std::filesystem::exists(game_ / needed)) return false;
    std::string pattern = (std::filesystem::temp_directory_path() / (scratch_name + "_XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return false;
    user_ = pattern;
    sorvane::files::SetFileRoots({game_, user_, user_});
    vdl::set_data_file_loader([game = game_](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
      std::ifstream in(game / "data" / (std::string(name) + ".dat"), std::ios::binary);
      if (!in) return std::nullopt;
      return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    });
    return true;
  }
  void close() {
    vdl::set_data_file_loader(nullptr);
    sorvane::files::SetFileRoots({});
    if (!user_.empty()) std::filesystem::remove_all(user_);
  }
  const std::filesystem::path& game() const { return game_; }

 private:
  std::filesystem::path game_, user_;
};

// The game rectangle (and, when asked, the screen size) of a width × height test at scale 1, put
// back as it was by restore().
class screen_geometry_t {
 public:
  void set(int width, int height, bool screen_size) {
    scale_ = ScreenScale;
    rect_ = GameRect;
    size_ = {ScreenWidth, ScreenHeight};
    ScreenScale = 1.0;
    GameRect = RECT{0, 0, width, height};
    if (screen_size) {
      ScreenWidth = width;
      ScreenHeight = height;
    }
  }
  void restore() {
    ScreenScale = scale_;
    GameRect = rect_;
    ScreenWidth = size_.x;
    ScreenHeight = size_.y;
  }

 private:
  double scale_ = 1.0;
  RECT rect_{};
  POINT size_{0, 0};
};

}  // namespace render_test
