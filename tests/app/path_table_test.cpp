/*
 * Turns kind numbers and name formats into file paths and compares each result with the path
 * expected under temporary content and user folders. What lies in those folders steers the answer:
 * a kind with a fallback changes to it when its own file is missing, so a case writes its files,
 * or mounts its archive, before it asks. An empty string, or a null pointer from the buffer form,
 * stands for a refused or unknown path. The last test walks the table rows themselves and needs no
 * folders.
 */
#include <gtest/gtest.h>

#include "app/archive/pak_writer.h"
#include "app/files/path_table.h"
#include "file_test_support.h"

namespace {

class PathTable : public apptest::TempRoots {};

TEST_F(PathTable, FollowsTheFallbackKindOnlyWhenTheFileIsMissing) {
  struct Case {
    int kind;
    const char* name;
    const char* present;   // file made in the game folder, or nullptr
    const char* expected;  // path relative to the game folder
  };
  const Case cases[] = {
      {7, "trial", "script/trial.lua", "script/trial.lua"},
      {7, "first", "script/first.scb", "script/first.scb"},
      {7, "none", nullptr, "script/none.lua"},  // neither: the fallback's path
      {18, "face\\%s", "bmp/face/a.jpg", "bmp/face/a.jpg"},
      {18, "stand\\%s", "bmp/stand/a.png", "bmp/stand/a.png"},
      {9, "se001", "sound/se001.wav", "sound/se001.wav"},
      {11, "v01", "voice/v01.wav", "voice/v01.wav"},
      {13, "transition", "shader/transition.fx", "shader/transition.fx"},
      {15, "hero", "articulated/hero.bpj", "articulated/hero.bpj"},
      {5, "mainName", nullptr, "data/mainName.dat"},          // no fallback kind
      {7, "_variable.esc", nullptr, "script/_variable.esc"},  // an extension is kept
  };
  for (const Case& c : cases) {
    // Files of earlier cases stay on disk; no two cases of one kind share a name, so they can't
    // change a later answer.
    if (c.present) WriteBytes(content_ / c.present, "x");
    std::string path = MakeFilePath(c.kind, c.name, "a");
    EXPECT_EQ(path, (content_ / c.expected).string()) << c.kind << " " << c.name;
  }
}

TEST_F(PathTable, AnArchivedFileStopsTheFallback) {
  sorvane::archive::PakWriter pak;
  pak.Add("script\\packed.scb", Bytes("chunk"));
  ASSERT_TRUE(pak.Write(content_ / "game00.pak"));
  ASSERT_EQ(sorvane::archive::MountArchives(content_), 1);
  // The .scb exists only inside the archive, yet its loose path comes back; a search of the folder
  // alone would have gone on to packed.lua.
  EXPECT_EQ(MakeFilePath(7, "packed"), (content_ / "script/packed.scb").string());
}

TEST_F(PathTable, WideKindsUseTheUserFolderAndNumbers) {
  EXPECT_EQ(MakeFilePathW(1, 910), (user_ / "save/save910.dat").string());
  // Padded to three digits, 7 gives save007; the music row below pads 5 to two, bgm05a.
  EXPECT_EQ(MakeFilePathW(1, 7), (user_ / "save/save007.dat").string());
  EXPECT_EQ(MakeFilePathW(0, "LimitDifferenceCGCheck.dat"), (user_ / "LimitDifferenceCGCheck.dat").string());
  EXPECT_EQ(MakeFilePathW(1, "x%s", "y"), "");  // a numbered kind needs a number
  EXPECT_EQ(MakeFilePath(2, "%d", 5), (content_ / "music/bgm05a.wav").string());
  EXPECT_EQ(MakeFilePath(99, "x"), "");  // no row
  EXPECT_EQ(MakeFilePath(NarrowPathTable(), 1, "%d", 3), (content_ / "game03.pak").string());
}

TEST_F(PathTable, NamesStayInsideTheirFolder) {
  apptest::LogRecorder log;
  WriteBytes(content_ / "sprite/x.png", "x");
  // Kind 18 starts in bmp, so one step up still ends in the content folder and a second one leaves
  // it.
  EXPECT_EQ(MakeFilePath(18, "..\\sprite\\%s", "x"), (content_ / "sprite/x.png").string());
  EXPECT_EQ(MakeFilePath(18, "..\\..\\%s", "x"), "");
  EXPECT_TRUE(log.Contains("Path refused"));
  EXPECT_EQ(MakeFilePathW(0, "..\\escape.txt"), "");
  // An absolute name is used as it is, inside the roots only.
  EXPECT_EQ(MakeFilePath(20, "%s", (content_ / "fx/a.png").c_str()), (content_ / "fx/a.png").string());
  EXPECT_EQ(MakeFilePath(20, "/etc/passwd"), "");
}

TEST_F(PathTable, MakeFilePathToNeverCutsAPath) {
  // Eight bytes can't hold even "mainName.dat". The array starts uninitialised, so the empty
  // string checked below must come from the call.
  char small[8];
  EXPECT_EQ(MakeFilePathTo(small, sizeof small, 5, "mainName"), nullptr);
  EXPECT_STREQ(small, "");
  char big[4096];
  ASSERT_NE(MakeFilePathTo(big, sizeof big, 5, "mainName"), nullptr);
  EXPECT_EQ(std::string(big), (content_ / "data/mainName.dat").string());
}

TEST(PathTableRows, EveryKindHasARow) {
  for (int kind = 0; kind <= 28; ++kind) EXPECT_NE(NarrowPathTable().Find(kind), nullptr) << kind;
  for (int kind = 0; kind <= 4; ++kind) EXPECT_NE(WidePathTable().Find(kind), nullptr) << kind;
  // Each fallback names an existing row without a further fallback of its own.
  for (const FILEPATHINFO& row : NarrowPathTable().rows) {
    if (row.fallback < 0) continue;
    const FILEPATHINFO* next = NarrowPathTable().Find(row.fallback);
    ASSERT_NE(next, nullptr) << row.id;
    // One step at most: a lookup that falls back never has to follow a chain.
    EXPECT_EQ(next->fallback, -1) << row.id;
  }
}

}  // namespace
