// The screen image's file over prepared "ss" folders: a folder that cannot be used ends in a clear
// log line and no file, a taken name (in any letter case) is never written over, the game's work
// file of an interrupted write is removed rather than taken for an image, and no other file is.
#include "device/screenshot/screen_image_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/file_test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr std::time_t kWhen = 1700000000;

// "ss<YYYYMMDD>_<HHMMSS>" of the shot's local time.
std::string Stem() {
  std::tm local{};
  localtime_r(&kWhen, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "ss%Y%m%d_%H%M%S", &local);
  return stamp;
}

// Every entry of a folder (not followed into subfolders) with its bytes ("<link>" for a link, "<dir>"
// for a folder): what must stay as it was.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), last; !ec && it != last; it.increment(ec)) {
    std::error_code status_error;
    const fs::file_status status = it->symlink_status(status_error);
    std::string bytes = "<link>";
    if (fs::is_directory(status)) bytes = "<dir>";
    if (fs::is_regular_file(status)) {
      std::ifstream in(it->path(), std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    contents[it->path().filename().string()] = std::move(bytes);
  }
  return contents;
}

// The same of a folder whose mode holds its reader back, its mode left as it was.
std::map<std::string, std::string> ContentsOfAnyMode(const fs::path& folder) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(folder, ec);
  if (!fs::is_directory(status)) return Contents(folder);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
  std::map<std::string, std::string> contents = Contents(folder);
  fs::permissions(folder, status.permissions(), ec);
  return contents;
}

struct folder_case_t {
  const char* name;
  std::function<void(const fs::path& user, const std::string& stem)> prepare;
  bool needs_non_root;     // the fault shows only to a user the folder's mode holds back
  const char* written;     // the name written after the stem ("" the plain name), or null: none
  const char* logged;      // a text the log holds, or null
  bool work_file_removed;  // the one file of "ss" that is to be gone afterwards
};

void PrintTo(const folder_case_t& c, std::ostream* out) { *out << c.name; }

void MakeLinkLoop(const fs::path& user, const std::string&) { fs::create_symlink("ss", user / "ss"); }

void MakeFile(const fs::path& user, const std::string&) { std::ofstream(user / "ss") << "not a folder"; }

void MakeLockedFolder(const fs::path& user, const std::string& stem) {
  fs::create_directory(user / "ss");
  std::ofstream(user / "ss" / (stem + ".png")) << "first";
  fs::permissions(user / "ss", fs::perms::none);
}

// All 1,000 names of the second, every other one in capitals.
void TakeAllNames(const fs::path& user, const std::string& stem) {
  fs::create_directory(user / "ss");
  for (int n = 0; n < 1000; ++n) {
    std::string name = (n == 0 ? stem : stem + "_" + std::to_string(n)) + ".png";
    if (n % 2 == 1)
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::ofstream(user / "ss" / name) << "taken " << n;
  }
}

void TakeNameInCapitals(const fs::path& user, const std::string& stem) {
  std::string name = stem + ".png";
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  fs::create_directory(user / "ss");
  std::ofstream(user / "ss" / name) << "the player's picture";
}

// The work file the game writes an image under, as a killed write leaves it.
void LeaveWorkFile(const fs::path& user, const std::string&) {
  fs::create_directory(user / "ss");
  std::ofstream(user / "ss" / ".ombrel_11_trial-screen-image.work") << "half a pic";
}

// A player's files named as work files of other programs are theirs, whatever they look like.
void KeepPlayersDotFiles(const fs::path& user, const std::string& stem) {
  fs::create_directory(user / "ss");
  std::ofstream(user / "ss" / ".holiday.jpg.tmp123456") << "a player's picture";
  std::ofstream(user / "ss" / ("." + stem + ".png.tmpAb12Cd")) << "another";
}

// The work file's name held by a folder the game did not make: left alone, and no image.
void TakeWorkName(const fs::path& user, const std::string&) {
  fs::create_directories(user / "ss" / ".ombrel_11_trial-screen-image.work");
}

// A folder that can be searched but not listed: the names are looked up one by one.
void MakeUnlistableFolder(const fs::path& user, const std::string& stem) {
  fs::create_directory(user / "ss");
  std::ofstream(user / "ss" / (stem + ".PNG")) << "first";
  fs::permissions(user / "ss", fs::perms::owner_write | fs::perms::owner_exec);
}

const folder_case_t kFolderCases[] = {
    {"LinkLoop", MakeLinkLoop, false, nullptr, "cannot be used: Too many levels of symbolic links", false},
    {"FileNamedSs", MakeFile, false, nullptr, "is not a folder", false},
    {"FolderWithoutPermission", MakeLockedFolder, true, nullptr, "cannot be read: Permission denied", false},
    {"AllNamesTaken", TakeAllNames, false, nullptr, "all 1000 names of ", false},
    {"NameTakenInCapitals", TakeNameInCapitals, false, "_1", nullptr, false},
    {"WorkFileOfAKilledWrite", LeaveWorkFile, false, "", "left by an interrupted write removed", true},
    {"PlayersDotTmpFiles", KeepPlayersDotFiles, false, "", nullptr, false},
    {"WorkNameTakenByAFolder", TakeWorkName, false, nullptr, "the name of its work file, is taken", false},
    {"FolderThatCannotBeListed", MakeUnlistableFolder, true, "_1", nullptr, false},
};

class ScreenImageFolder : public apptest::TempRoots, public ::testing::WithParamInterface<folder_case_t> {
 protected:
  void TearDown() override {
    std::error_code ec;
    fs::permissions(user_ / "ss", fs::perms::owner_all, ec);
    apptest::TempRoots::TearDown();
  }
};

TEST_P(ScreenImageFolder, NeverAbortsNorWritesOverAFile) {
  const folder_case_t& c = GetParam();
  if (c.needs_non_root && ::geteuid() == 0) GTEST_SKIP() << "root reads a folder of mode 000";
  const std::string stem = Stem();
  c.prepare(user_, stem);
  const std::map<std::string, std::string> before = ContentsOfAnyMode(user_ / "ss");
  const std::map<std::string, std::string> user_before = Contents(user_);
  apptest::LogRecorder log;

  const std::vector<std::uint8_t> picture = Bytes("the new picture");
  const std::string path = WriteScreenImageFile(picture, ".png", kWhen);

  if (c.logged) {
    EXPECT_TRUE(log.Contains(c.logged)) << log.text();
  }
  std::map<std::string, std::string> after = ContentsOfAnyMode(user_ / "ss");
  if (!c.written) {
    EXPECT_EQ(path, "");
    EXPECT_TRUE(log.Contains("Screen image: not taken; ")) << log.text();
    EXPECT_EQ(Contents(user_), user_before);
  } else {
    // The file named is the one written, beside everything that was there.
    const std::string name = stem + c.written + ".png";
    EXPECT_EQ(path, (user_ / "ss" / name).string());
    EXPECT_EQ(ReadBytes(path), "the new picture");
    EXPECT_EQ(after.erase(name), 1u);
  }
  if (c.work_file_removed) {
    // The work file is gone, not taken for an image.
    EXPECT_EQ(after.size() + 1, before.size());
    for (const auto& [name, bytes] : after) EXPECT_EQ(before.at(name), bytes) << name;
  } else {
    EXPECT_EQ(after, before);
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, ScreenImageFolder, ::testing::ValuesIn(kFolderCases),
                         [](const ::testing::TestParamInfo<folder_case_t>& info) { return info.param.name; });

using ScreenImageNames = apptest::TempRoots;

// A missing "ss" is made; two images of one second take two names, and the second replaces nothing.
TEST_F(ScreenImageNames, TwoImagesOfOneSecondKeepBoth) {
  const std::string first = WriteScreenImageFile(Bytes("first"), ".png", kWhen);
  const std::string second = WriteScreenImageFile(Bytes("second"), ".png", kWhen);
  EXPECT_EQ(first, (user_ / "ss" / (Stem() + ".png")).string());
  EXPECT_EQ(second, (user_ / "ss" / (Stem() + "_1.png")).string());
  EXPECT_EQ(ReadBytes(first), "first");
  EXPECT_EQ(ReadBytes(second), "second");
  EXPECT_EQ(Contents(user_ / "ss").size(), 2u);
}

}  // namespace
