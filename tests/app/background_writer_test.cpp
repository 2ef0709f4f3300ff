// The background writer: the latest contents handed over are the ones on the disk after a wait,
// contents handed over faster than they are written are written together, and a write that fails
// is reported by the wait and leaves the old file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/files/background_writer.h"
#include "app/files/file_access.h"
#include "file_test_support.h"

namespace {

class BackgroundWriterTest : public apptest::TempRoots {};

TEST_F(BackgroundWriterTest, TheLatestContentsOfEachFileAreWrittenAndQuickHandOversCoalesce) {
  constexpr int kVersions = 1000;
  sorvane::files::BackgroundWriter writer;
  for (int i = 1; i <= kVersions; ++i) {
    writer.Submit(user_ / "a.dat", Bytes("version " + std::to_string(i)));
    if (i == kVersions / 2) writer.Submit(user_ / "b.dat", Bytes("other file"));
  }
  EXPECT_TRUE(writer.Wait());
  EXPECT_EQ(ReadBytes(user_ / "a.dat"), "version 1000");
  EXPECT_EQ(ReadBytes(user_ / "b.dat"), "other file");
  // Each write is a work file, a flush to the disk and a rename: far slower than a hand-over, so the
  // versions handed over while one was written went to the disk as one.
  EXPECT_GE(writer.written(), 2u);
  EXPECT_LT(writer.written(), static_cast<std::uint64_t>(kVersions));
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(user_)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2) << "a work file was left behind";
}

TEST_F(BackgroundWriterTest, AFailedWriteIsReportedOnceAndLogged) {
  apptest::LogRecorder log;
  sorvane::files::BackgroundWriter writer;
  writer.Submit(user_ / "missing folder" / "a.dat", Bytes("lost"));
  EXPECT_FALSE(writer.Wait());
  EXPECT_TRUE(log.Contains("could not be written")) << log.text();
  EXPECT_TRUE(writer.Wait());                                      // nothing failed since
  EXPECT_TRUE(writer.Failed(user_ / "missing folder" / "a.dat"));  // until that file is written
  EXPECT_FALSE(writer.Failed(user_ / "a.dat"));
  writer.Submit(user_ / "a.dat", Bytes("kept"));
  EXPECT_TRUE(writer.Wait());
  EXPECT_EQ(ReadBytes(user_ / "a.dat"), "kept");
}

TEST_F(BackgroundWriterTest, TheEndOfTheWriterWritesWhatIsPending) {
  {
    sorvane::files::BackgroundWriter writer;
    for (int i = 0; i < 20; ++i) writer.Submit(user_ / "a.dat", Bytes("v" + std::to_string(i)));
  }
  EXPECT_EQ(ReadBytes(user_ / "a.dat"), "v19");
}

TEST_F(BackgroundWriterTest, TheProgramWriterChecksThePathWhenHandedOver) {
  EXPECT_FALSE(SaveFileInBackgroundW((content_ / "x.dat").string(), Bytes("x")));  // the game folder
  EXPECT_FALSE(SaveFileInBackgroundW("..\\x.dat", Bytes("x")));
  EXPECT_TRUE(SaveFileInBackgroundW("save\\SAVE900.dat", Bytes("table")));
  EXPECT_TRUE(WaitForBackgroundWrites());
  EXPECT_EQ(ReadBytes(user_ / "save" / "SAVE900.dat"), "table");
}

}  // namespace
