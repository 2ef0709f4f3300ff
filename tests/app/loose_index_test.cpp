#include <gtest/gtest.h>

#include <chrono>

#include "app/archive/pak_writer.h"
#include "app/files/file_access.h"
#include "app/files/loose_index.h"
#include "app/files/missing_file_memo.h"
#include "file_test_support.h"

namespace {

using sorvane::files::LooseIndex;
namespace fs = std::filesystem;

class LooseFiles : public apptest::TempRoots {
 protected:
  std::string Load(const std::string& path) {
    std::size_t size = 0;
    FileBuffer buffer = LoadFile(path, &size);
    return buffer ? std::string(buffer.chars(), size) : "<none>";
  }
  // Dates the folder (and every folder below it) an hour back, out of reach of the check for
  // changes made within a timestamp tick of a scan.
  static void Age(const fs::path& folder) {
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(folder, past);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_directory()) fs::last_write_time(entry.path(), past);
  }
};

TEST_F(LooseFiles, NamesAreFoundInAnyCaseAndTheExactlyWrittenOneWins) {
  WriteBytes(content_ / "Bmp/Face/A.png", "upper");
  WriteBytes(content_ / "Bmp/Face/a.png", "lower");
  WriteBytes(content_ / "Data/Text.DAT", "text");
  LooseIndex index(content_);
  EXPECT_TRUE(index.complete());
  EXPECT_EQ(index.size(), 3u);
  EXPECT_EQ(index.Find("bmp/face/A.png"), content_ / "Bmp/Face/A.png");
  EXPECT_EQ(index.Find("Bmp/Face/a.png"), content_ / "Bmp/Face/a.png");
  EXPECT_EQ(index.Find("BMP/FACE/A.PNG"), content_ / "Bmp/Face/A.png");  // first in byte order
  EXPECT_EQ(index.Find("data/text.dat"), content_ / "Data/Text.DAT");
  EXPECT_EQ(index.Find("data"), std::nullopt);  // folders are not files
  EXPECT_EQ(index.Find("data/missing.dat"), std::nullopt);
}

TEST_F(LooseFiles, LinkedFoldersAreFollowedOnceAndLoopsEnd) {
  WriteBytes(content_ / "real/a.txt", "a");
  WriteBytes(base_ / "outside/b.txt", "b");
  fs::create_directory_symlink(content_, content_ / "real/loop");
  fs::create_directory_symlink(base_ / "outside", content_ / "linked");
  LooseIndex index(content_);
  EXPECT_EQ(index.Find("real/a.txt"), content_ / "real/a.txt");
  EXPECT_EQ(index.Find("linked/b.txt"), content_ / "linked/b.txt");
  EXPECT_EQ(index.Find("real/loop/real/a.txt"), std::nullopt);  // the root, seen already
}

// Only a change in a folder on the name's path makes a miss scan again.
TEST_F(LooseFiles, StaleOnlyWhenAFolderOnThePathChanged) {
  WriteBytes(content_ / "bmp/face/a.png", "a");
  WriteBytes(content_ / "sound/s.ogg", "s");
  Age(content_);
  LooseIndex index(content_);
  EXPECT_FALSE(index.Stale("bmp/face/new.png"));
  EXPECT_FALSE(index.Stale("bmp/new/x.png"));
  EXPECT_FALSE(index.Stale("new.png"));
  WriteBytes(content_ / "bmp/face/new.png", "n");
  EXPECT_TRUE(index.Stale("bmp/face/new.png"));
  EXPECT_TRUE(index.Stale("BMP/Face/other.png"));
  EXPECT_FALSE(index.Stale("sound/new.ogg"));
  EXPECT_FALSE(index.Stale("bmp/other/x.png"));
  WriteBytes(content_ / "Sound/t.ogg", "t");  // a second folder of the same name, in another case
  Age(content_);
  LooseIndex again(content_);
  EXPECT_FALSE(again.Stale("sound/new.ogg"));
  WriteBytes(content_ / "Sound/u.ogg", "u");
  EXPECT_TRUE(again.Stale("sound/new.ogg"));
  fs::create_directories(content_ / "sound/se");
  EXPECT_TRUE(index.Stale("sound/se/hit.ogg"));  // the new folder shows in its parent
  fs::remove_all(content_ / "bmp");
  EXPECT_TRUE(index.Stale("bmp/face/a.png"));
  EXPECT_TRUE(index.Stale("new.png"));  // the root changed with it
}

TEST_F(LooseFiles, FilesAddedOrRemovedAfterMountAreSeen) {
  WriteBytes(content_ / "data/old.dat", "old");
  sorvane::archive::PakWriter pak;
  pak.Add("data\\packed.dat", Bytes("packed"));
  ASSERT_TRUE(pak.Write(content_ / "game00.pak"));
  ASSERT_EQ(sorvane::archive::MountArchives(content_), 1);
  EXPECT_EQ(Load("data\\old.dat"), "old");

  WriteBytes(content_ / "data/New.dat", "new");
  WriteBytes(content_ / "bmp/face/A.png", "face");
  EXPECT_EQ(Load("DATA\\new.dat"), "new");
  EXPECT_EQ(LocateFile("bmp\\face\\a.png"), 1);

  fs::remove(content_ / "data/old.dat");
  apptest::LogRecorder log;
  EXPECT_EQ(LocateFile("data\\old.dat"), 0);
  EXPECT_EQ(Load("data\\old.dat"), "<none>");
  EXPECT_TRUE(log.Contains("File not found. data\\old.dat"));
  EXPECT_EQ(Load("data\\packed.dat"), "packed");
}

TEST_F(LooseFiles, AnotherGameFolderGetsItsOwnIndex) {
  WriteBytes(content_ / "a.txt", "first");
  EXPECT_EQ(Load("a.txt"), "first");
  const fs::path other = base_ / "other";
  WriteBytes(other / "A.TXT", "second");
  sorvane::files::SetFileRoots({other, user_, config_});
  EXPECT_EQ(Load("a.txt"), "second");
}

// A file asked for every frame that the game lacks: the asks after a miss are answered from the
// memo, a file added meanwhile is found by the search every kRecheckAsks-th ask, or at once when the
// content changed another way (the folder indexed again, the roots set).
TEST_F(LooseFiles, ARememberedMissHoldsUntilTheRecheckOrAChangeOfTheContent) {
  using sorvane::files::MissingFileMemo;
  WriteBytes(content_ / "bmp/other.png", "other");
  Age(content_);
  sorvane::files::IndexContentFiles(content_);
  MissingFileMemo memo;
  EXPECT_FALSE(memo.Exists("bmp\\MsgBack.png"));
  WriteBytes(content_ / "bmp/MsgBack.png", "window");
  int asks = 1;
  while (!memo.Exists("bmp\\MsgBack.png") && asks <= MissingFileMemo::kRecheckAsks) ++asks;
  EXPECT_EQ(asks, MissingFileMemo::kRecheckAsks);  // found at the recheck, not before
  EXPECT_TRUE(memo.Exists("bmp\\MsgBack.png"));

  // Another name is searched at once; a change of the content ends the memo.
  EXPECT_FALSE(memo.Exists("bmp\\MsgBack2.png"));
  EXPECT_TRUE(memo.Exists("bmp\\other.png"));
  EXPECT_FALSE(memo.Exists("bmp\\MsgBack2.png"));
  WriteBytes(content_ / "bmp/MsgBack2.png", "window");
  EXPECT_FALSE(memo.Exists("bmp\\MsgBack2.png"));
  sorvane::files::IndexContentFiles(content_);
  EXPECT_TRUE(memo.Exists("bmp\\MsgBack2.png"));

  const fs::path other = base_ / "other";
  WriteBytes(other / "bmp/x.png", "x");
  EXPECT_FALSE(memo.Exists("bmp\\y.png"));
  WriteBytes(other / "bmp/y.png", "y");
  sorvane::files::SetFileRoots({other, user_, config_});
  EXPECT_TRUE(memo.Exists("bmp\\y.png"));
}

}  // namespace
