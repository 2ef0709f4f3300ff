// The read-text table and the choice history: their bits and slots, their files byte by byte,
// damaged files refused whole, and the running game's marks and writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/readtext/seen_records.h"
#include "adv/readtext/seen_tables.h"
#include "app/files/atomic_file.h"
#include "app/files/file_access.h"
#include "app/files/file_roots.h"
#include "app/settings/main_settings.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::vector<std::uint8_t>* BitsOf(const readtext::ReadTextTable& t, const std::string& script) {
  for (const auto& e : t.entries())
    if (readtext::SameScriptName(e.script, script)) return &e.bits;
  return nullptr;
}

TEST(ReadTextTable, PageBitsGrowAsPagesAreRead) {
  readtext::ReadTextTable t;
  EXPECT_TRUE(t.Mark("trial", 0));
  EXPECT_EQ(*BitsOf(t, "trial"), Bytes({0x01}));
  EXPECT_TRUE(t.Mark("trial", 17));
  EXPECT_EQ(*BitsOf(t, "trial"), Bytes({0x01, 0x00, 0x02}));
  EXPECT_FALSE(t.Mark("TRIAL", 17));  // the same script in other letters
  EXPECT_TRUE(t.IsRead("Trial", 17));
  EXPECT_FALSE(t.IsRead("trial", 16));
  // A new script's entry is as long as its first page needs.
  EXPECT_TRUE(t.Mark("cinema", 9));
  EXPECT_EQ(*BitsOf(t, "cinema"), Bytes({0x00, 0x02}));
  // Negative and huge page numbers are not kept.
  EXPECT_FALSE(t.Mark("trial", -1));
  EXPECT_FALSE(t.Mark("trial", readtext::kMaxPage + 1));
  EXPECT_FALSE(t.Mark("trial", 2147483647));
  EXPECT_EQ(BitsOf(t, "trial")->size(), 3u);
  EXPECT_TRUE(t.Mark("trial", readtext::kMaxPage));
}

TEST(ReadTextTable, ScriptNamesLoseFolderAndExtension) {
  EXPECT_EQ(readtext::ScriptTableName("script\\trial.lua"), "trial");
  EXPECT_EQ(readtext::ScriptTableName("/game/script/Trial.LUA"), "Trial");
  EXPECT_EQ(readtext::ScriptTableName("trial"), "trial");
}

TEST(ReadTextTable, FileRoundTripIsByteExact) {
  readtext::ReadTextTable t;
  t.Mark("trial", 0);
  t.Mark("trial", 17);
  t.Mark("cinema", 3);
  // clang-format off
  const Bytes expected = {2, 0, 0, 0,
                          't', 'r', 'i', 'a', 'l', 0, 3, 0, 0, 0, 0x01, 0x00, 0x02,
                          'c', 'i', 'n', 'e', 'm', 'a', 0, 1, 0, 0, 0, 0x08};
  // clang-format on
  EXPECT_EQ(t.Bytes(), expected);
  const auto back = readtext::ReadTextTable::Parse(expected);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Bytes(), expected);
  // An empty file is an empty table.
  const auto empty = readtext::ReadTextTable::Parse({});
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->entries().empty());
}

TEST(ChoiceTable, KeysAreKeptOncePerChoiceAndRoundTrip) {
  readtext::ChoiceTable t;
  EXPECT_TRUE(t.Record("trial", 2, 7));
  EXPECT_FALSE(t.Record("Trial", 2, 7));
  EXPECT_TRUE(t.Record("trial", 2, -1));
  EXPECT_TRUE(t.Record("trial", 0, 5));
  EXPECT_FALSE(t.Record("trial", -1, 5));
  EXPECT_FALSE(t.Record("trial", readtext::kMaxChoice + 1, 5));
  EXPECT_TRUE(t.Taken("TRIAL", 2, -1));
  EXPECT_FALSE(t.Taken("trial", 1, 7));
  const Bytes expected = {1, 0, 0, 0, 't', 'r', 'i', 'a', 'l',  0,    3,    0,   0, 0,  // three slots
                          1, 0, 0, 0, 5,   0,   0,   0,                                 // slot 0: {5}
                          0, 0, 0, 0,                                                   // slot 1: {}
                          2, 0, 0, 0, 7,   0,   0,   0,   0xFF, 0xFF, 0xFF, 0xFF};      // slot 2: {7, -1}
  EXPECT_EQ(t.Bytes(), expected);
  const auto back = readtext::ChoiceTable::Parse(expected);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Bytes(), expected);
}

// Every cut of a whole file, and counts larger than the bytes that follow, are refused.
TEST(SeenTableFiles, CutAndHostileFilesAreRefused) {
  readtext::ReadTextTable rt;
  rt.Mark("trial", 17);
  rt.Mark("cinema", 0);
  readtext::ChoiceTable ct;
  ct.Record("trial", 1, 4);
  ct.Record("cinema", 0, -3);
  const Bytes read_text = rt.Bytes(), choices = ct.Bytes();
  for (std::size_t n = 1; n < read_text.size(); ++n)
    EXPECT_FALSE(readtext::ReadTextTable::Parse(std::span(read_text.data(), n))) << n;
  for (std::size_t n = 1; n < choices.size(); ++n)
    EXPECT_FALSE(readtext::ChoiceTable::Parse(std::span(choices.data(), n))) << n;

  const Bytes hostile_read[] = {
      {0xFF, 0xFF, 0xFF, 0xFF},                                  // four billion entries
      {1, 0, 0, 0, 'a', 0, 0xFF, 0xFF, 0xFF, 0x7F},              // a byte count past the end
      {1, 0, 0, 0, 'a', 'b', 'c'},                               // a name without its zero
      {1, 0, 0, 0, 'a', 0, 0x01, 0x00, 0x10, 0x00, 0, 0, 0, 0},  // bits past the highest page
  };
  for (const Bytes& b : hostile_read) EXPECT_FALSE(readtext::ReadTextTable::Parse(b));
  const Bytes hostile_choice[] = {
      {1, 0, 0, 0, 'a', 0, 0xFF, 0xFF, 0xFF, 0xFF},              // slots past the end
      {1, 0, 0, 0, 'a', 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x3F},  // keys past the end
  };
  for (const Bytes& b : hostile_choice) EXPECT_FALSE(readtext::ChoiceTable::Parse(b));
}

class SeenRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sorvane_seen_XXXXXX";
    base_ = mkdtemp(pattern);
    fs::create_directories(base_ / "game");
    sorvane::files::SetFileRoots({base_ / "game", base_ / "user", base_ / "config"});
    sorvane::settings::MainSettingValues() = sorvane::settings::MainSettings();
    ReadText() = ReadTextState{};
    ChoiceHistory() = ChoiceHistoryState{};
  }
  void TearDown() override {
    ReadText() = ReadTextState{};
    ChoiceHistory() = ChoiceHistoryState{};
    sorvane::files::SetFileRoots({});
    fs::remove_all(base_);
  }
  Bytes File(const char* name) const {
    std::ifstream in(base_ / "user" / "save" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void WriteFile(const char* name, const Bytes& bytes) const {
    fs::create_directories(base_ / "user" / "save");
    std::ofstream(base_ / "user" / "save" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  fs::path base_;
  ScenarioScope scenario;
};

TEST_F(SeenRecordsTest, APageReadTwiceIsUnreadOnceAndWrittenOnce) {
  SetSystemFlag(kFlagSkipRequest, true);
  EXPECT_TRUE(MarkPageRead("script\\trial.lua", 3));
  EXPECT_FALSE(GetSystemFlag(kFlagSkipRequest));  // unread text stops the skip
  EXPECT_EQ(ReadText().lastPage, 3);
  EXPECT_TRUE(SaveReadTextIfNeeded());
  EXPECT_TRUE(WaitForBackgroundWrites());
  const Bytes first = File("save900.dat");
  EXPECT_EQ(first, Bytes({1, 0, 0, 0, 't', 'r', 'i', 'a', 'l', 0, 1, 0, 0, 0, 0x08}));

  // Read again: not unread, nothing to write, the skip goes on.
  fs::remove(base_ / "user" / "save" / "save900.dat");
  SetSystemFlag(kFlagSkipRequest, true);
  EXPECT_FALSE(MarkPageRead("TRIAL", 3));
  EXPECT_TRUE(GetSystemFlag(kFlagSkipRequest));
  EXPECT_FALSE(SaveReadTextIfNeeded());
  EXPECT_TRUE(WaitForBackgroundWrites());
  EXPECT_FALSE(fs::exists(base_ / "user" / "save" / "save900.dat"));

  // With MsgSkipUnseen the skip is not stopped by unread text.
  sorvane::settings::MainSettingValues().Set("MsgSkipUnseen", 1);
  EXPECT_TRUE(MarkPageRead("trial", 4));
  EXPECT_TRUE(GetSystemFlag(kFlagSkipRequest));
}

// A page read and then left by a game reset (a load, the way back to the title) before the frame
// that writes the table stays read in the file; a reset with nothing changed writes nothing.
TEST_F(SeenRecordsTest, APageReadJustBeforeAResetStaysReadInTheFile) {
  ASSERT_TRUE(MarkPageRead("script\\trial.lua", 3));
  ForgetCurrentPage();
  EXPECT_FALSE(ReadText().pageUnread);
  EXPECT_EQ(ReadText().lastPage, -1);
  EXPECT_TRUE(WaitForBackgroundWrites());
  EXPECT_EQ(File("save900.dat"), Bytes({1, 0, 0, 0, 't', 'r', 'i', 'a', 'l', 0, 1, 0, 0, 0, 0x08}));
  fs::remove(base_ / "user" / "save" / "save900.dat");
  ForgetCurrentPage();
  SaveSeenTablesAtExit();
  EXPECT_TRUE(WaitForBackgroundWrites());
  EXPECT_FALSE(fs::exists(base_ / "user" / "save" / "save900.dat"));
}

TEST_F(SeenRecordsTest, TheFileIsReadOnFirstUseAndADamagedOneMarksNothing) {
  WriteFile("save900.dat", {1, 0, 0, 0, 't', 'r', 'i', 'a', 'l', 0, 1, 0, 0, 0, 0x08});
  EXPECT_FALSE(MarkPageRead("trial", 3));  // read in an earlier run
  EXPECT_TRUE(MarkPageRead("trial", 2));

  ReadText() = ReadTextState{};
  WriteFile("save900.dat", {1, 0, 0, 0, 't', 'r', 'i', 'a', 'l', 0, 9, 0, 0, 0, 0x08});  // cut short
  EXPECT_FALSE(MarkPageRead("trial", 2));
  EXPECT_FALSE(ReadText().loaded);  // the next call tries again
  EXPECT_FALSE(ReadText().pageUnread);
  EXPECT_TRUE(ReadText().table.entries().empty());
  // The damaged file is kept as it was.
  EXPECT_EQ(File("save900.dat").size(), 15u);
}

TEST_F(SeenRecordsTest, ATableReadAgainWaitsForItsPendingWrite) {
  EXPECT_TRUE(MarkPageRead("trial", 3));
  EXPECT_TRUE(SaveReadTextIfNeeded());
  // Read again at once (a restarted scenario): page 3 must be there, or writing page 4 loses it.
  ReadText() = ReadTextState{};
  EXPECT_FALSE(MarkPageRead("trial", 3));
  EXPECT_TRUE(MarkPageRead("trial", 4));
  EXPECT_TRUE(SaveReadTextIfNeeded());
  EXPECT_TRUE(WaitForBackgroundWrites());
  EXPECT_EQ(File("save900.dat"), Bytes({1, 0, 0, 0, 't', 'r', 'i', 'a', 'l', 0, 1, 0, 0, 0, 0x18}));
}

// How each table changes: a page read (handed over by the frame's save) or a new choice taken; the
// file after the first change and after the first two.
struct TableCase {
  const char* file;
  bool (*change)(int n);  // the n-th change (0, 1); true when the table took it
  Bytes after_first, after_second;
};
const TableCase kTableCases[] = {
    {"save900.dat", [](int n) { return MarkPageRead("trial", 3 + n) && SaveReadTextIfNeeded(); },
     Bytes({1, 0, 0, 0, 't', 'r', 'i', 'a', 'l', 0, 1, 0, 0, 0, 0x08}),
     Bytes({1, 0, 0, 0, 't', 'r', 'i', 'a', 'l', 0, 1, 0, 0, 0, 0x18})},
    {"save901.dat", [](int n) { return RecordChoice("trial", 2 + n, 7); },
     Bytes({1, 0, 0, 0, 't', 'r', 'i', 'a', 'l', 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0}),
     Bytes({1, 0, 0, 0, 't', 'r', 'i', 'a', 'l', 0, 4, 0, 0, 0, 0, 0, 0, 0, 0,
            0, 0, 0, 1, 0,   0,   0,   7,   0,   0, 0, 1, 0, 0, 0, 7, 0, 0, 0})},
};

// A change hands the table to the background writer: the thread that made it (the frame's) makes no
// flush to the disk, and the file is whole once the writer is waited for.
TEST_F(SeenRecordsTest, EachTableIsWrittenOffTheThreadThatChangedIt) {
  for (const TableCase& c : kTableCases) {
    SCOPED_TRACE(c.file);
    const std::uint64_t flushes = sorvane::files::DiskFlushesOnThisThread();
    ASSERT_TRUE(c.change(0));
    ASSERT_TRUE(c.change(1));
    EXPECT_EQ(sorvane::files::DiskFlushesOnThisThread(), flushes);
    EXPECT_TRUE(WaitForBackgroundWrites());
    EXPECT_EQ(File(c.file), c.after_second);
  }
}

TEST_F(SeenRecordsTest, ATableWhoseWriteFailedIsWrittenAgainAtTheEnd) {
  for (const TableCase& c : kTableCases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(c.change(0));
    EXPECT_TRUE(WaitForBackgroundWrites());
    EXPECT_EQ(File(c.file), c.after_first);
    // The table's place is taken (a folder where the file goes): the background write fails.
    const fs::path table = base_ / "user" / "save" / c.file;
    fs::remove(table);
    fs::create_directories(table);
    ASSERT_TRUE(c.change(1));
    EXPECT_FALSE(WaitForBackgroundWrites());
    fs::remove(table);
    // Nothing changed since: the end of the run still writes it.
    SaveSeenTablesAtExit();
    EXPECT_TRUE(WaitForBackgroundWrites());
    EXPECT_EQ(File(c.file), c.after_second);
    // Written: the end of a later run does not write it again.
    fs::remove(table);
    SaveSeenTablesAtExit();
    EXPECT_TRUE(WaitForBackgroundWrites());
    EXPECT_FALSE(fs::exists(table));
  }
}

// The frame after a failed write of the read-text table writes it again, and once written it is
// not written again.
TEST_F(SeenRecordsTest, AFailedWriteOfTheReadTextTableIsRetriedByTheNextFrame) {
  const fs::path table = base_ / "user" / "save" / "save900.dat";
  fs::create_directories(table);  // the table's place is taken: the background write fails
  ASSERT_TRUE(MarkPageRead("trial", 3));
  EXPECT_TRUE(SaveReadTextIfNeeded());
  EXPECT_FALSE(WaitForBackgroundWrites());
  fs::remove(table);
  EXPECT_TRUE(SaveReadTextIfNeeded());  // the next frame: the write failed, the table goes again
  EXPECT_TRUE(WaitForBackgroundWrites());
  EXPECT_EQ(File("save900.dat"), Bytes({1, 0, 0, 0, 't', 'r', 'i', 'a', 'l', 0, 1, 0, 0, 0, 0x08}));
  fs::remove(table);
  EXPECT_TRUE(SaveReadTextIfNeeded());
  EXPECT_TRUE(WaitForBackgroundWrites());
  EXPECT_FALSE(fs::exists(table));
}

TEST_F(SeenRecordsTest, AChoiceTakenTwiceIsWrittenOnce) {
  EXPECT_TRUE(RecordChoice("script/trial.lua", 2, 7));
  EXPECT_TRUE(WaitForBackgroundWrites());
  EXPECT_EQ(File("save901.dat"), kTableCases[1].after_first);
  fs::remove(base_ / "user" / "save" / "save901.dat");
  EXPECT_TRUE(RecordChoice("trial", 2, 7));
  EXPECT_TRUE(WaitForBackgroundWrites());
  EXPECT_FALSE(fs::exists(base_ / "user" / "save" / "save901.dat"));
  EXPECT_FALSE(RecordChoice("trial", -1, 7));

  ChoiceHistory() = ChoiceHistoryState{};
  WriteFile("save901.dat", {5, 0, 0, 0});
  EXPECT_FALSE(RecordChoice("trial", 0, 1));
  EXPECT_FALSE(ChoiceHistory().loaded);
}

}  // namespace
