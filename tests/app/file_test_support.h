// Temporary game, user and settings folders installed as the file roots, and a log recorder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/archive/archive_set.h"
#include "app/files/file_roots.h"
#include "core/log.h"

namespace apptest {

// The listener holds a pointer to this object, so it must stay where it was built until the
// destructor removes it.
class LogRecorder {
 public:
  LogRecorder() : id_(sorvane::AddLogListener([this](std::string_view t) { text_ += t; })) {}
  ~LogRecorder() { sorvane::RemoveLogListener(id_); }
  const std::string& text() const { return text_; }
  bool Contains(std::string_view s) const { return text_.find(s) != std::string::npos; }
  void Clear() { text_.clear(); }

 private:
  // Declared before id_ so that it is built first: the listener may append to it as soon as it is
  // registered.
  std::string text_;
  int id_;
};

class TempRoots : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/sorvane_app_XXXXXX";
    base_ = mkdtemp(pattern);
    content_ = base_ / "game";
    user_ = base_ / "user";
    config_ = base_ / "config";
    for (const auto& p : {content_, user_, config_}) std::filesystem::create_directories(p);
    sorvane::files::SetFileRoots({content_, user_, config_});
    // The mounted archives are shared by the whole program, so entries of an earlier test are
    // dropped here and again in TearDown.
    sorvane::archive::Archives().Clear();
  }
  void TearDown() override {
    sorvane::archive::Archives().Clear();
    sorvane::files::SetFileRoots({});
    std::filesystem::remove_all(base_);
  }

  static void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the bytes can be read
    // back at once.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A missing file reads as an empty string; check that it exists where the difference matters.
  static std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

  std::filesystem::path base_, content_, user_, config_;
};

}  // namespace apptest
