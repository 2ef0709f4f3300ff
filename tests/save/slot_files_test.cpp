// Copying, exchanging and deleting slots with their thumbnails, rollback under injected failures,
// and the suspend save coming back at start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/files/atomic_file.h"
#include "save/slot_files.h"
#include "save/thumbnail_file.h"
#include "save_test_support.h"

namespace {

using savetest::MakeBmp;
using savetest::SaveFolder;

class SlotFiles : public SaveFolder {
 protected:
  // A save and a thumbnail labelled with the title.
  void Fill(int slot, const std::string& title, bool thumbnail = true) {
    PutSave(slot, title);
    if (thumbnail) {
      ASSERT_EQ(SaveSlotThumbnail(slot, MakeBmp(4, 4, 24, 1), false, title.c_str()), 0);
    }
    RefreshSaveSlotList(true);
  }
  static std::string LabelOf(int slot) {
    const auto t = ReadSlotThumbnail(slot);
    return t ? t->label : "<none>";
  }
  // Fails the `nth` operation (1 = first) whose target ends with `suffix`, or with `always` every one.
  static void FailOn(const std::string& suffix, int nth = 1, bool always = false) {
    auto count = std::make_shared<int>(0);
    SetSaveFileFault([=](const char*, const std::string& target) {
      if (target.size() < suffix.size() || target.compare(target.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return 0;
      }
      ++*count;
      return always || *count == nth ? 5 : 0;  // EIO
    });
  }
};

TEST_F(SlotFiles, CopyCarriesTheThumbnailRenumbered) {
  Fill(12, "twelve");
  Fill(3, "three");
  ASSERT_TRUE(CopySaveSlot(3, 12));
  EXPECT_EQ(TitleOf(3), "twelve");
  EXPECT_EQ(LabelOf(3), "twelve");  // a record for slot 3 now
  EXPECT_EQ(LabelOf(12), "twelve");
  EXPECT_EQ(HeaderText(SlotRecord(3).header.title), "twelve");
  EXPECT_TRUE(WorkFilesLeft().empty());
  // From a slot without a thumbnail the target ends without one.
  Fill(14, "fourteen", false);
  ASSERT_TRUE(CopySaveSlot(3, 14));
  EXPECT_EQ(LabelOf(3), "<none>");
  EXPECT_FALSE(Exists(SlotSideFilePath(3, ".bmp")));
  // An automatic slot may be the source.
  Fill(104, "auto");
  EXPECT_TRUE(CopySaveSlot(5, 104));
  EXPECT_EQ(LabelOf(5), "auto");
}

TEST_F(SlotFiles, CopyAndSwapRefuseSlotsOutsideTheirRanges) {
  Fill(1, "one");
  Fill(kSuspendSlot, "suspend");
  Fill(105, "auto");
  EXPECT_FALSE(CopySaveSlot(2, 9));    // empty source
  EXPECT_FALSE(CopySaveSlot(100, 1));  // not a player target
  EXPECT_FALSE(CopySaveSlot(2, kSuspendSlot));
  EXPECT_FALSE(CopySaveSlot(-1, 1));
  EXPECT_TRUE(CopySaveSlot(1, 1));
  EXPECT_FALSE(SwapSaveSlots(2, 3));  // both empty
  EXPECT_FALSE(SwapSaveSlots(1, 105));
  EXPECT_TRUE(SwapSaveSlots(1, 1));
  EXPECT_FALSE(DeleteSaveSlot(105));
  EXPECT_FALSE(DeleteSaveSlot(kSuspendSlot));
  EXPECT_EQ(TitleOf(105), "auto");
}

TEST_F(SlotFiles, SwapExchangesSavesAndMovesIntoEmptySlots) {
  Fill(1, "one");
  Fill(2, "two");
  ASSERT_TRUE(SwapSaveSlots(1, 2));
  EXPECT_EQ(TitleOf(1), "two");
  EXPECT_EQ(TitleOf(2), "one");
  EXPECT_EQ(LabelOf(1), "two");
  EXPECT_EQ(LabelOf(2), "one");
  EXPECT_EQ(HeaderText(SlotRecord(1).header.title), "two");
  // With an empty slot the save moves and leaves its slot without file and thumbnail.
  ASSERT_TRUE(SwapSaveSlots(1, 40));
  EXPECT_EQ(TitleOf(40), "two");
  EXPECT_EQ(LabelOf(40), "two");
  EXPECT_FALSE(Exists(SlotFilePath(1)));
  EXPECT_FALSE(Exists(SlotSideFilePath(1, ".bmp")));
  EXPECT_FALSE(SlotRecord(1).valid);
  EXPECT_TRUE(SlotRecord(40).valid);
  EXPECT_TRUE(WorkFilesLeft().empty());
}

TEST_F(SlotFiles, FailuresLeaveBothSlotsAsTheyWere) {
  // Each case fails one operation (every one on that file when `always`); afterwards both slots hold
  // what they held, pictures included, no work file is left, and no rollback failed: a step that
  // failed changed nothing, so only the ones before it are put back.
  const struct {
    const char* what;
    bool swap;
    const char* target_suffix;
    int nth;
    bool always = false;
  } cases[] = {
      {"copy: backing up the target", false, "save112.body.bak", 1},
      {"copy: the work thumbnail", false, "save112.snap.wrk", 1},
      {"copy: renumbering the thumbnail on a full disk", false, "save112.snap.wrk", 2},
      {"copy: replacing the save", false, "save004.dat", 1},
      {"copy: a save that cannot be replaced at all", false, "save004.dat", 1, true},
      {"copy: replacing the thumbnail", false, "save004.bmp", 1},
      {"swap: backing up", true, "save112.a.snap.bak", 1},
      {"swap: renumbering a thumbnail on a full disk", true, "save112.b.snap.wrk", 2},
      {"swap: replacing the first save", true, "save004.dat", 1},
      {"swap: a first save that cannot be replaced at all", true, "save004.dat", 1, true},
      {"swap: replacing the second thumbnail", true, "save009.bmp", 1},
  };
  for (const auto& c : cases) {
    Fill(3, "three");
    Fill(8, "eight");
    apptest::LogRecorder log;
    FailOn(c.target_suffix, c.nth, c.always);
    EXPECT_FALSE(c.swap ? SwapSaveSlots(3, 8) : CopySaveSlot(3, 8)) << c.what;
    SetSaveFileFault(nullptr);
    EXPECT_EQ(TitleOf(3), "three") << c.what;
    EXPECT_EQ(LabelOf(3), "three") << c.what;
    EXPECT_EQ(TitleOf(8), "eight") << c.what;
    EXPECT_EQ(LabelOf(8), "eight") << c.what;
    EXPECT_EQ(HeaderText(SlotRecord(3).header.title), "three") << c.what;
    EXPECT_EQ(HeaderText(SlotRecord(8).header.title), "eight") << c.what;
    EXPECT_TRUE(WorkFilesLeft().empty()) << c.what;
    EXPECT_FALSE(log.Contains("rollback failed")) << c.what;
  }
}

TEST_F(SlotFiles, AFailedRollbackKeepsTheBackupsAndSaysSo) {
  Fill(3, "three");
  Fill(8, "eight");
  apptest::LogRecorder log;
  // The save is replaced, its thumbnail is not, and putting the save back fails too.
  auto saves = std::make_shared<int>(0);
  SetSaveFileFault([=](const char*, const std::string& target) {
    if (target.ends_with("save004.bmp")) return 5;
    return target.ends_with("save004.dat") && ++*saves == 2 ? 5 : 0;
  });
  EXPECT_FALSE(CopySaveSlot(3, 8));
  SetSaveFileFault(nullptr);
  EXPECT_TRUE(log.Contains("rollback failed"));
  // The target's old save survives in the backup, and the slot's record is its own again.
  save_image_t kept;
  ASSERT_TRUE(ReadSaveImage(SlotSideFilePath(kWorkFileNumber, ".body.bak"), kept));
  EXPECT_EQ(HeaderText(kept.header.title), "three");
  EXPECT_EQ(HeaderText(SlotRecord(3).header.title), "three");
}

// A save gone from its slot since the screen listed it (its record still valid) is not copied:
// the copy is refused and says so, and the target keeps its save, picture and record.
TEST_F(SlotFiles, ACopyFromASaveThatIsGoneLeavesTheTarget) {
  Fill(3, "three");
  Fill(8, "eight");
  ASSERT_EQ(DeleteFileRetrying(SlotFilePath(8)), 0);
  ASSERT_TRUE(SlotRecord(8).valid);
  apptest::LogRecorder log;
  EXPECT_FALSE(CopySaveSlot(3, 8));
  EXPECT_TRUE(log.Contains("is gone")) << log.text();
  EXPECT_EQ(TitleOf(3), "three");
  EXPECT_EQ(LabelOf(3), "three");
  EXPECT_EQ(HeaderText(SlotRecord(3).header.title), "three");
  EXPECT_TRUE(WorkFilesLeft().empty());
}

// A thumbnail too short to hold a picture counts as missing: it does not hold its save back, which
// moves and copies without it.
TEST_F(SlotFiles, AThumbnailOfAFewBytesDoesNotHoldItsSaveBack) {
  Fill(3, "three");
  Fill(8, "eight");
  WriteBytes(SlotSideFilePath(3, ".bmp"), "BM\x10");
  ASSERT_TRUE(SwapSaveSlots(3, 8));
  EXPECT_EQ(TitleOf(3), "eight");
  EXPECT_EQ(LabelOf(3), "eight");
  EXPECT_EQ(TitleOf(8), "three");
  EXPECT_EQ(LabelOf(8), "<none>");
  WriteBytes(SlotSideFilePath(8, ".bmp"), "");
  ASSERT_TRUE(CopySaveSlot(5, 8));
  EXPECT_EQ(TitleOf(5), "three");
  EXPECT_FALSE(Exists(SlotSideFilePath(5, ".bmp")));
  EXPECT_TRUE(WorkFilesLeft().empty());
}

TEST_F(SlotFiles, DeleteRemovesTheSaveAndItsThumbnail) {
  Fill(6, "six");
  FailOn("save007.dat", 1, true);
  EXPECT_FALSE(DeleteSaveSlot(6));
  EXPECT_TRUE(SlotRecord(6).valid);
  SetSaveFileFault(nullptr);
  ASSERT_TRUE(DeleteSaveSlot(6));
  EXPECT_FALSE(Exists(SlotFilePath(6)));
  EXPECT_FALSE(Exists(SlotSideFilePath(6, ".bmp")));
  EXPECT_FALSE(SlotRecord(6).valid);
  EXPECT_TRUE(DeleteSaveSlot(6));  // already gone
}

TEST_F(SlotFiles, TheSuspendBackupComesBackAtStartUp) {
  const std::string backup = SlotFilePath(InterruptBackupNumber(kSuspendSlot));
  ASSERT_TRUE(WriteSaveImage(backup, Image("suspended"), true));
  ASSERT_EQ(SaveSlotThumbnail(kSuspendSlot, MakeBmp(4, 4, 24, 1), false, "stale"), 0);
  RefreshSaveSlotList(true);
  EXPECT_FALSE(SlotRecord(kSuspendSlot).valid);
  RestoreInterruptSave();
  EXPECT_EQ(TitleOf(kSuspendSlot), "suspended");
  EXPECT_FALSE(Exists(backup));
  EXPECT_FALSE(Exists(SlotSideFilePath(kSuspendSlot, ".bmp")));
  EXPECT_TRUE(SlotRecord(kSuspendSlot).valid);
  // With both files present nothing changes.
  ASSERT_TRUE(WriteSaveImage(backup, Image("older"), true));
  RestoreInterruptSave();
  EXPECT_EQ(TitleOf(kSuspendSlot), "suspended");
  EXPECT_EQ(TitleOf(InterruptBackupNumber(kSuspendSlot)), "older");
}

// The name of the temporary file the game's whole-file write of `target` works under, left behind
// as a write killed midway leaves it.
std::string LeaveTemporaryOfAKilledWrite(const std::filesystem::path& target) {
  const std::string prefix = "." + target.filename().string() + ".";
  std::string name;
  sorvane::files::WriteFileAtomic(
      target,
      [&](sorvane::files::FileSink&) {
        for (const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
          if (entry.path().filename().string().starts_with(prefix)) name = entry.path().filename().string();
        return false;
      },
      false);
  EXPECT_FALSE(name.empty());
  std::ofstream(target.parent_path() / name) << "half a save";
  return name;
}

struct sweep_case_t {
  const char* name;
  // Prepares the save folder; fills `gone` with the paths the sweep removes, `kept` with the ones
  // that stay.
  std::function<void(const std::filesystem::path& folder, std::vector<std::string>& gone,
                     std::vector<std::string>& kept)>
      prepare;
  const char* logged;  // a line the sweep logs, or nullptr
};

void LeaveTheGamesWorkFiles(const std::filesystem::path& folder, std::vector<std::string>& gone,
                            std::vector<std::string>& kept) {
  gone = {(folder / LeaveTemporaryOfAKilledWrite(SlotFilePath(4))).string(),
          (folder / LeaveTemporaryOfAKilledWrite(SystemSaveFilePath())).string(),
          SlotSideFilePath(kWorkFileNumber, ".snap.wrk"), SlotSideFilePath(kWorkFileNumber, ".a.snap.wrk")};
  kept = {SlotSideFilePath(kWorkFileNumber, ".body.bak")};
}

// A player's files named as other programs name their temporary files are theirs.
void LeavePlayersLookAlikes(const std::filesystem::path& folder, std::vector<std::string>&,
                            std::vector<std::string>& kept) {
  for (const char* name : {".notes.txt.tmp123456", ".save004.dat.tmpA1b2C3", "notes.tmpABCDEF", ".hidden"})
    kept.push_back((folder / name).string());
  // Named like the slot commands' work files, but not one of them.
  for (const char* ending : {" my notes.wrk", "0.wrk", ".wrk", ".c.snap.wrk"})
    kept.push_back(SlotSideFilePath(kWorkFileNumber, ending));
  // The game's work name with a player's ending.
  const std::filesystem::path temporary = folder / LeaveTemporaryOfAKilledWrite(SlotFilePath(4));
  std::filesystem::remove(temporary);
  kept.push_back(temporary.string() + "~");
}

// A folder or a link under a work name is not a file the game made: it stays, and so does what it
// holds or leads to.
void TakeWorkNamesByAFolderAndALink(const std::filesystem::path& folder, std::vector<std::string>&,
                                    std::vector<std::string>& kept) {
  const std::filesystem::path temporary = folder / LeaveTemporaryOfAKilledWrite(SlotFilePath(4));
  std::filesystem::remove(temporary);
  std::filesystem::create_directory(temporary);
  kept = {(temporary / "inside").string(), (folder / "diary.txt").string()};
  std::filesystem::create_symlink("diary.txt", SlotSideFilePath(kWorkFileNumber, ".snap.wrk"));
}

// A save "folder" that cannot be read (a loop of links): said in the log, nothing thrown.
void LoopTheFolder(const std::filesystem::path& folder, std::vector<std::string>&, std::vector<std::string>&) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_symlink(folder.filename(), folder);
}

const sweep_case_t kSweepCases[] = {
    {"TheGamesWorkFilesOfAKilledSave", LeaveTheGamesWorkFiles, "Saves: 4 work files left by an interrupted save"},
    {"PlayersLookAlikes", LeavePlayersLookAlikes, nullptr},
    {"WorkNamesTakenByAFolderAndALink", TakeWorkNamesByAFolderAndALink, nullptr},
    {"FolderThatCannotBeRead", LoopTheFolder, "cannot be read for work files left by an interrupted save"},
};

class StaleWorkFileSweep : public SlotFiles, public ::testing::WithParamInterface<sweep_case_t> {};

// At start-up the work files a killed save left go; the saves, their thumbnails, a backup that may
// be the only copy and every file of the player's stay.
TEST_P(StaleWorkFileSweep, RemovesOnlyTheGamesOwnWorkFiles) {
  Fill(3, "kept");
  const std::filesystem::path folder = std::filesystem::path(SlotFilePath(3)).parent_path();
  std::vector<std::string> gone, kept;
  GetParam().prepare(folder, gone, kept);
  for (const std::vector<std::string>* paths : {&gone, &kept})
    for (const std::string& path : *paths)
      if (!std::filesystem::exists(std::filesystem::symlink_status(path))) WriteBytes(path, "x");
  std::error_code ec;
  const bool readable = std::filesystem::is_directory(folder, ec);
  if (readable) kept.insert(kept.end(), {SlotFilePath(3), SlotSideFilePath(3, ".bmp")});
  apptest::LogRecorder log;

  EXPECT_EQ(RemoveStaleSaveWorkFiles(), static_cast<int>(gone.size()));
  for (const std::string& path : gone) EXPECT_FALSE(Exists(path)) << path;
  for (const std::string& path : kept) EXPECT_TRUE(Exists(path)) << path;
  if (GetParam().logged) {
    EXPECT_TRUE(log.Contains(GetParam().logged)) << log.text();
  } else {
    EXPECT_EQ(log.text(), "");
  }
  if (readable) {
    EXPECT_EQ(TitleOf(3), "kept");
  }
  EXPECT_EQ(RemoveStaleSaveWorkFiles(), 0);
}

INSTANTIATE_TEST_SUITE_P(SaveFolders, StaleWorkFileSweep, ::testing::ValuesIn(kSweepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlotFiles, MirrorFileCopiesOrRemoves) {
  const std::string a = SlotFilePath(20), b = SlotFilePath(21);
  WriteBytes(a, "alpha");
  EXPECT_TRUE(MirrorFile(b, a));
  EXPECT_EQ(ReadBytes(b), "alpha");
  ASSERT_EQ(DeleteFileRetrying(a), 0);
  EXPECT_TRUE(MirrorFile(b, a));  // a missing source removes the target
  EXPECT_FALSE(Exists(b));
  EXPECT_FALSE(MirrorFile("", a));
  EXPECT_EQ(CopyFileRetrying("", a), 3);
  EXPECT_EQ(DeleteFileRetrying(""), 3);
}

// A source that cannot be looked at (a loop of links) is an error, not a missing file: nothing
// throws, and the target stays rather than being removed as for a missing source.
TEST_F(SlotFiles, ASourceBehindALinkLoopKeepsTheTarget) {
  const std::string b = SlotFilePath(21);
  const std::filesystem::path loop = std::filesystem::path(b).parent_path() / "loop";
  std::filesystem::create_symlink("loop", loop);
  WriteBytes(b, "kept");
  const std::string source = (loop / "save020.dat").string();
  EXPECT_EQ(CopyFileRetrying(b, source), ELOOP);
  EXPECT_FALSE(MirrorFile(b, source));
  EXPECT_EQ(ReadBytes(b), "kept");
}

}  // namespace
