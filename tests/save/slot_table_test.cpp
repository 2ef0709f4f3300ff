// The slot table: records read from the folder, the latest automatic slot and its tie rules, and
// the next automatic slot.
#include <gtest/gtest.h>

#include <chrono>

#include "app/clock/clock.h"
#include "save_test_support.h"

namespace {

using savetest::SaveFolder;

class ManualClock : public sorvane::clock::ClockSource {
 public:
  double now = 100.0;
  double Seconds() override { return now; }
};

class SlotTable : public SaveFolder {
 protected:
  void SetUp() override {
    SaveFolder::SetUp();
    sorvane::clock::SetClockSource(&clock_);
  }
  void TearDown() override {
    sorvane::clock::SetClockSource(nullptr);
    SaveFolder::TearDown();
  }
  // A save in the slot whose file time is `second` seconds after a fixed moment.
  static void SaveAt(int slot, int second) {
    PutSave(slot, "s" + std::to_string(slot));
    const auto base = std::filesystem::file_time_type(std::chrono::seconds(1'700'000'000));
    std::filesystem::last_write_time(SlotFilePath(slot), base + std::chrono::seconds(second));
  }
  static int Latest() {
    RefreshSaveSlotList(true);
    SelectLatestAutoSaveSlot();
    return AutoSlotState().latest;
  }
  ManualClock clock_;
};

TEST_F(SlotTable, AnEmptyFolderGivesEmptyRecords) {
  for (int slot = 0; slot < kSlotCount; ++slot) EXPECT_FALSE(SlotRecord(slot).valid) << slot;
  // A refresh leaves a slot without a save all zero: no header size or version of its own.
  save_image_t blank = Image("blank");
  blank.header.marker = 0;
  ASSERT_TRUE(WriteSaveImage(SlotFilePath(58), blank, true));
  RefreshSaveSlotList(true);
  for (const int slot : {0, 58, 110}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(SlotRecord(slot).header.size, 0u);
    EXPECT_EQ(SlotRecord(slot).header.version, 0u);
    EXPECT_EQ(SlotRecord(slot).time, 0);
  }
  // Outside the table a blank record answers.
  EXPECT_FALSE(SlotRecord(111).valid);
  EXPECT_EQ(SlotRecord(-1).header.size, kSaveHeaderSize);
  EXPECT_EQ(Latest(), kLastAutoSlot);
  EXPECT_EQ(NextAutoSaveSlot(), kFirstAutoSlot);
}

TEST_F(SlotTable, RecordsNeedTheFilledMarker) {
  PutSave(57, "only");
  save_image_t blank = Image("blank");
  blank.header.marker = 0;
  ASSERT_TRUE(WriteSaveImage(SlotFilePath(58), blank, true));
  RefreshSaveSlotList(true);
  EXPECT_TRUE(SlotRecord(57).valid);
  EXPECT_EQ(HeaderText(SlotRecord(57).header.title), "only");
  EXPECT_GT(SlotRecord(57).header.size, kSaveHeaderSize);  // the written total length
  EXPECT_FALSE(SlotRecord(58).valid);
  // The table stays as read until a forced refresh.
  std::filesystem::remove(SlotFilePath(57));
  RefreshSaveSlotList(false);
  EXPECT_TRUE(SlotRecord(57).valid);
  RefreshSaveSlotList(true);
  EXPECT_FALSE(SlotRecord(57).valid);
}

// A save of a format this program does not read (version 0, or newer than its own) is listed as
// damaged, as the load refuses it, not as a save to load; its file stays.
TEST_F(SlotTable, ASaveOfAnUnknownVersionIsListedAsDamaged) {
  for (const std::uint32_t version : {0u, kSaveFormatVersion + 1, 99u}) {
    SCOPED_TRACE(version);
    save_image_t image = Image("future");
    image.header.version = version;
    ASSERT_TRUE(WriteSaveImage(SlotFilePath(12), image, true));
    RefreshSaveSlotList(true);
    EXPECT_FALSE(SlotRecord(12).valid);
    EXPECT_TRUE(SlotRecord(12).damaged);
    EXPECT_TRUE(SlotHoldsSave(12));
    EXPECT_TRUE(std::filesystem::exists(SlotFilePath(12)));
  }
  PutSave(12, "now");
  RefreshSaveSlotList(true);
  EXPECT_TRUE(SlotRecord(12).valid);
}

TEST_F(SlotTable, TheNewestAutomaticSlotIsTheLatestWithItsTieRules) {
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> saves;  // {slot, second}
    int latest;
  } cases[] = {
      {"newest wins", {{100, 1}, {101, 5}, {102, 3}}, 101},
      {"equal newest times: the later slot", {{100, 1}, {103, 7}, {106, 7}}, 106},
      {"a run of equal times from slot 100 ends the ring", {{100, 9}, {101, 9}, {102, 4}, {108, 9}, {109, 9}}, 101},
      {"the run may skip empty slots", {{100, 9}, {102, 9}, {103, 2}, {109, 9}}, 102},
      {"only slot 109", {{109, 3}}, 109},
  };
  for (const auto& c : cases) {
    for (int slot = kFirstAutoSlot; slot <= kLastAutoSlot; ++slot) std::filesystem::remove(SlotFilePath(slot));
    for (const auto& [slot, second] : c.saves) SaveAt(slot, second);
    EXPECT_EQ(Latest(), c.latest) << c.what;
  }
}

TEST_F(SlotTable, TheRingWrapsAndASaveRightAfterALoadReusesTheSlot) {
  SaveAt(109, 5);
  RefreshSaveSlotList(true);
  EXPECT_EQ(NextAutoSaveSlot(), 100);  // after 109 comes 100
  EXPECT_EQ(NextAutoSaveSlot(), 101);

  // Loading slot 105: a save within a second writes 105 again; later ones move on.
  AutoSlotState().latest = 105;
  AutoSlotState().last_loaded = 105;
  clock_.now = 200.0;
  AutoSlotState().load_time = ReadClock();
  clock_.now = 200.5;
  EXPECT_EQ(NextAutoSaveSlot(), 105);
  clock_.now = 201.0;
  EXPECT_EQ(NextAutoSaveSlot(), 106);
  EXPECT_EQ(AutoSlotState().last_loaded, -1);
  clock_.now = 201.2;
  EXPECT_EQ(NextAutoSaveSlot(), 107);
}

TEST_F(SlotTable, CommandIdsMapToSlots) {
  EXPECT_EQ(SaveSlotOfCommand(40400), 0);
  EXPECT_EQ(SaveSlotOfCommand(40510), 110);
  EXPECT_EQ(SaveSlotOfCommand(40511), -1);
  EXPECT_EQ(SaveSlotOfCommand(40399), -1);
  EXPECT_EQ(LoadSlotOfCommand(40200), 0);
  EXPECT_EQ(LoadSlotOfCommand(40310), 110);
  EXPECT_EQ(LoadSlotOfCommand(40400), -1);
}

}  // namespace
