/*
 * Checks how names are found, loaded and saved, using real files in temporary folders. Tests write
 * loose files and paks into the game folder, mount the paks where they need them, and then go
 * through the public load and save calls. Reads look in the game folder and its archives, while
 * relative names for saving land in the user folder. Archives must be packed before MountArchives
 * is called, since the mount is what makes their entries visible.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "app/archive/pak_writer.h"
#include "app/files/file_access.h"
#include "file_test_support.h"

namespace {

class FileAccess : public apptest::TempRoots {
 protected:
  // The ASSERT only leaves this helper, not the calling test, because a fatal failure returns from
  // the function it is in.
  void Pack(const char* file, std::vector<std::pair<std::string, std::string>> entries, bool compress = true) {
    sorvane::archive::PakWriter pak;
    for (auto& [name, bytes] : entries) pak.Add(name, Bytes(bytes), compress);
    ASSERT_TRUE(pak.Write(content_ / file));
  }
  std::string Load(const std::string& path, std::size_t max = 0) {
    // A value no failed load should leave behind: the check below proves that the size is set to 0
    // on failure too.
    std::size_t size = 123;
    FileBuffer buffer = LoadFile(path, &size, max);
    if (!buffer) {
      EXPECT_EQ(size, 0u);
      return "<none>";
    }
    EXPECT_EQ(size, buffer.size());
    // The zeros must follow the returned size, not the file's full size: a load cut to 10 bytes
    // has zeros from byte 10 on, not more file contents.
    for (std::size_t i = 0; i < FileBuffer::kZeroTail; ++i) EXPECT_EQ(buffer.data()[size + i], 0) << path;
    return std::string(buffer.chars(), size);
  }
};

TEST_F(FileAccess, NamesMatchWithBackslashesInAnyCase) {
  WriteBytes(content_ / "Data/BtText.DAT", "loose");
  Pack("game00.pak", {{"bmp\\Face\\A.png", "packed"}});
  sorvane::archive::MountArchives(content_);
  EXPECT_EQ(Load("data\\bttext.dat"), "loose");
  EXPECT_EQ(Load("DATA/BTTEXT.dat"), "loose");
  EXPECT_EQ(Load("BMP\\FACE\\a.PNG"), "packed");
  // A full path inside the game folder is turned back into a relative name, so it reaches archive
  // entries as well as loose files.
  EXPECT_EQ(Load((content_ / "bmp/face/a.png").string()), "packed");
}

TEST_F(FileAccess, LooseBeatsArchivesAndTheHigherArchiveWins) {
  Pack("game00.pak", {{"data\\a.dat", "from 00"}, {"data\\b.dat", "b from 00"}, {"data\\c.dat", "c from 00"}});
  Pack("GAME02.PAK", {{"data\\a.dat", "from 02"}, {"data\\b.dat", "b from 02"}});
  WriteBytes(content_ / "data/a.dat", "loose");
  // Both paks count, although one has its name in capitals.
  ASSERT_EQ(sorvane::archive::MountArchives(content_), 2);

  int in_archive = -1;
  FileInformation info;
  EXPECT_EQ(LocateFile("data\\a.dat", &info, &in_archive), 1);
  // 0 means a loose file and 1 an archive entry. The sizes tell the sources apart too: "loose" has
  // 5 bytes, "b from 02" has 9.
  EXPECT_EQ(in_archive, 0);
  EXPECT_EQ(info.size, 5u);
  EXPECT_EQ(Load("data\\a.dat"), "loose");
  EXPECT_EQ(LocateFileW("data\\b.dat", &info, &in_archive), 1);
  EXPECT_EQ(in_archive, 1);
  EXPECT_EQ(info.size, 9u);
  EXPECT_EQ(Load("data\\b.dat"), "b from 02");
  // Only the lower archive holds this name, so the search has to go on past the higher one.
  EXPECT_EQ(Load("data\\c.dat"), "c from 00");
  EXPECT_EQ(LocateFile("data\\d.dat", nullptr, &in_archive), 0);
}

TEST_F(FileAccess, LoadsAMaximumWithTrailingZeros) {
  const std::string text(5000, 'q');
  WriteBytes(content_ / "loose.txt", text);
  Pack("game01.pak", {{"packed.txt", text}, {"empty.txt", ""}});
  Pack("game02.pak", {{"raw.txt", "0123456789"}}, false);
  sorvane::archive::MountArchives(content_);
  for (const char* name : {"loose.txt", "packed.txt"}) {
    EXPECT_EQ(Load(name), text) << name;
    EXPECT_EQ(Load(name, 10), text.substr(0, 10)) << name;
    // A maximum above the file's size is no error and gives the whole file.
    EXPECT_EQ(Load(name, 100000), text) << name;
  }
  EXPECT_EQ(Load("raw.txt", 4), "0123");
  EXPECT_EQ(Load("empty.txt"), "");
  EXPECT_EQ(LoadFileObjectW("packed.txt").size(), text.size());
}

TEST_F(FileAccess, AMissingFileIsLoggedAndEmpty) {
  apptest::LogRecorder log;
  EXPECT_EQ(Load("data\\missing.dat"), "<none>");
  EXPECT_TRUE(log.Contains("File not found."));
  EXPECT_FALSE(LoadFileObject("data\\missing.dat"));
}

TEST_F(FileAccess, NamesLeavingTheFoldersAreRefused) {
  WriteBytes(content_ / "sprite/x.spr", "sprite");
  // The file really exists one level above the game folder, so a name that got out would find it
  // and fail the test.
  WriteBytes(base_ / "secret.txt", "secret");
  apptest::LogRecorder log;
  struct Case {
    std::string name;
    bool found;
  };
  const Case cases[] = {
      {"bmp\\..\\sprite\\x.spr", true},
      {"./sprite/./x.spr", true},
      {(content_ / "sprite/x.spr").string(), true},
      {"..\\secret.txt", false},
      {"bmp\\..\\..\\secret.txt", false},
      {(base_ / "secret.txt").string(), false},
      {(content_ / "../secret.txt").string(), false},
      {"C:\\secret.txt", false},
      {"\\\\server\\secret.txt", false},
  };
  for (const Case& c : cases) {
    // Without this, the refusal logged for an earlier row would satisfy the check for a later one.
    log.Clear();
    EXPECT_EQ(LocateFile(c.name), c.found ? 1 : 0) << c.name;
    EXPECT_EQ(static_cast<bool>(LoadFile(c.name)), c.found) << c.name;
    if (!c.found) {
      EXPECT_TRUE(log.Contains("Path refused")) << c.name;
    }
  }
}

TEST_F(FileAccess, SaveFileReplacesWholeFilesInTheUserFolder) {
  const std::string data = "save body";
  // The save folder does not exist yet, so the save has to create it.
  EXPECT_TRUE(SaveFileW(data.size(), true, "save\\save001.dat", data.data()));
  EXPECT_EQ(ReadBytes(user_ / "save/save001.dat"), data);
  // Shorter than the 9 bytes already there, so any leftover of the old contents would show. The
  // folder is found in another case, as for reads.
  EXPECT_TRUE(SaveFileW(3, false, (user_ / "SAVE/save001.dat").string(), "new"));
  EXPECT_EQ(ReadBytes(user_ / "save/save001.dat"), "new");
  // The game folder and places outside are not written.
  EXPECT_FALSE(SaveFileW(1, false, (content_ / "x.dat").string(), "x"));
  EXPECT_FALSE(SaveFileW(1, false, "..\\x.dat", "x"));
  EXPECT_FALSE(std::filesystem::exists(content_ / "x.dat"));
  EXPECT_FALSE(std::filesystem::exists(base_ / "x.dat"));
}

TEST_F(FileAccess, AFailingWriterLeavesTheOldFileByteForByte) {
  // The length is given because the zero byte would otherwise end the string after "old". The zero
  // and the line ending also show that nothing is translated on the way.
  std::string old_bytes("old\0contents\r\n", 14);
  WriteBytes(user_ / "save/save002.dat", old_bytes);
  auto partial_then_fail = [](sorvane::files::FileSink& sink) {
    sink.Write("partial new data", 16);
    return false;
  };
  auto partial_then_throw = [](sorvane::files::FileSink& sink) -> bool {
    sink.Write("partial", 7);
    throw std::runtime_error("writer failed");
  };
  EXPECT_FALSE(WriteFileAtomicW("save\\save002.dat", partial_then_fail));
  // The exception reaches the caller unchanged, but the old file must survive it just as it
  // survives a false result.
  EXPECT_THROW(WriteFileAtomicW("save\\save002.dat", partial_then_throw), std::runtime_error);
  EXPECT_EQ(ReadBytes(user_ / "save/save002.dat"), old_bytes);
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(user_ / "save")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1) << "a temporary file was left behind";
}

}  // namespace
