// Save thumbnails: the DWSS record and its CRC, label rules, renumbering, palette offsets and
// records that do not fit.
#include <gtest/gtest.h>

#include "save/thumbnail_file.h"
#include "save_test_support.h"

namespace {

using savetest::MakeBmp;
using savetest::SaveFolder;

class Thumbnails : public SaveFolder {};

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(Thumbnails, RecordSitsBeforeThePixelsWithItsCrc) {
  const std::string check = "123456789";
  EXPECT_EQ(ThumbnailCrc32({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}), 0xCBF43926u);

  const std::vector<std::uint8_t> bmp = MakeBmp(16, 9, 24, 0x5A);
  ASSERT_EQ(SaveSlotThumbnail(4, bmp, true, "hello"), 0);
  const std::vector<std::uint8_t> file = FileBytes(SlotSideFilePath(4, ".bmp"));
  ASSERT_EQ(file.size(), bmp.size() + kThumbnailRecordSize);
  EXPECT_EQ(sorvane::read_le<std::uint32_t>(&file[10]), 54u + 132u);  // pixel offset raised
  EXPECT_EQ(sorvane::read_le<std::uint32_t>(&file[2]), bmp.size());   // file size left as it was
  EXPECT_EQ(std::string(file.begin() + 54, file.begin() + 58), "DWSS");
  EXPECT_EQ(sorvane::read_le<std::uint32_t>(&file[54 + 4]), 132u);
  EXPECT_EQ(sorvane::read_le<std::uint32_t>(&file[54 + 8]), 2u);
  EXPECT_EQ(sorvane::read_le<std::int32_t>(&file[54 + 12]), 4);
  EXPECT_EQ(sorvane::read_le<std::uint32_t>(&file[54 + 16]), 1u);
  EXPECT_EQ(sorvane::read_le<std::uint32_t>(&file[54 + 128]), ThumbnailCrc32({&file[54], 128}));

  const auto read = ReadSlotThumbnail(4);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->bmp, bmp);  // the plain picture again
  EXPECT_TRUE(read->flag);
  EXPECT_EQ(read->label, "hello");

  // A damaged CRC, or the file under another slot's name, counts as missing.
  std::vector<std::uint8_t> broken = file;
  broken[54 + 30] ^= 1;
  WriteRaw(SlotSideFilePath(4, ".bmp"), broken);
  EXPECT_FALSE(ReadSlotThumbnail(4));
  WriteRaw(SlotSideFilePath(6, ".bmp"), file);
  EXPECT_FALSE(ReadSlotThumbnail(6));
}

TEST_F(Thumbnails, LabelsAreCutTo106BytesOfWholeCharacters) {
  const std::vector<std::uint8_t> bmp = MakeBmp(4, 4, 24, 1);
  ASSERT_TRUE(WriteThumbnailFile(SlotSideFilePath(1, ".bmp"), 1, std::string(200, 'a').c_str(), bmp, false));
  auto record = ReadThumbnailRecord(FileBytes(SlotSideFilePath(1, ".bmp")), 1);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->label, std::string(106, 'a'));
  // A double-byte character that would end past byte 106 is left out whole.
  const std::string kanji = "\x8a\xbf";
  const std::string label = std::string(105, 'b') + kanji + "c";
  ASSERT_TRUE(WriteThumbnailFile(SlotSideFilePath(1, ".bmp"), 1, label.c_str(), bmp, false));
  record = ReadThumbnailRecord(FileBytes(SlotSideFilePath(1, ".bmp")), 1);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->label, std::string(105, 'b'));
  ASSERT_TRUE(WriteThumbnailFile(SlotSideFilePath(1, ".bmp"), 1, nullptr, bmp, false));
  EXPECT_EQ(ReadThumbnailRecord(FileBytes(SlotSideFilePath(1, ".bmp")), 1)->label, "");
}

TEST_F(Thumbnails, ThePaletteOfAnEightBitPictureComesBeforeTheRecord) {
  const std::vector<std::uint8_t> bmp = MakeBmp(8, 8, 8, 3);
  ASSERT_EQ(SaveSlotThumbnail(2, bmp, false, "p"), 0);
  const std::vector<std::uint8_t> file = FileBytes(SlotSideFilePath(2, ".bmp"));
  EXPECT_EQ(ThumbnailRecordOffset(file), 54u + 1024u);
  EXPECT_EQ(std::string(file.begin() + 54 + 1024, file.begin() + 54 + 1028), "DWSS");
  const auto read = ReadSlotThumbnail(2);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->bmp, bmp);
}

TEST_F(Thumbnails, RecordsOutsideTheFileAndTinyPicturesAreRefused) {
  std::vector<std::uint8_t> file =
      FileBytes((SaveSlotThumbnail(3, MakeBmp(4, 4, 24, 1), false, "x"), SlotSideFilePath(3, ".bmp")));
  ASSERT_TRUE(ReadThumbnailRecord(file, 3));
  for (const std::uint32_t info_size : {0xFFFFFFFFu, 0x80000000u, static_cast<std::uint32_t>(file.size())}) {
    std::vector<std::uint8_t> hostile = file;
    sorvane::write_le<std::uint32_t>(&hostile[14], info_size);
    EXPECT_FALSE(ThumbnailRecordOffset(hostile)) << info_size;
    WriteRaw(SlotSideFilePath(3, ".bmp"), hostile);
    EXPECT_FALSE(ReadSlotThumbnail(3)) << info_size;
  }
  // A bit count of 1 to 8 adds its palette; one past the file is missing too.
  std::vector<std::uint8_t> hostile = file;
  sorvane::write_le<std::uint16_t>(&hostile[28], 8);
  EXPECT_FALSE(ThumbnailRecordOffset(hostile));
  // A picture of 54 bytes or fewer is no thumbnail: nothing is left behind.
  EXPECT_FALSE(WriteThumbnailFile(SlotSideFilePath(3, ".bmp"), 3, "x", std::vector<std::uint8_t>(54, 0), false));
  EXPECT_FALSE(Exists(SlotSideFilePath(3, ".bmp")));
  EXPECT_EQ(SaveSlotThumbnail(3, {}, false, "x"), 2);
  // A pixel offset past the picture.
  std::vector<std::uint8_t> bad = MakeBmp(4, 4, 24, 1);
  sorvane::write_le<std::uint32_t>(&bad[10], 0xFFFFFF00u);
  EXPECT_EQ(SaveSlotThumbnail(3, bad, false, "x"), 2);
}

TEST_F(Thumbnails, RenumberingMovesARecordToAnotherSlot) {
  const std::string path = SlotSideFilePath(kWorkFileNumber, ".snap.wrk");
  ASSERT_TRUE(WriteThumbnailFile(path, 7, "seven", MakeBmp(4, 4, 24, 1), true));
  EXPECT_TRUE(RenumberThumbnail(path, 12, 7));
  auto record = ReadThumbnailRecord(FileBytes(path), 12);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->label, "seven");
  EXPECT_TRUE(record->flag);
  // A record of another slot is dropped; a missing file is fine; an empty path is not.
  EXPECT_TRUE(RenumberThumbnail(path, 3, 7));
  EXPECT_FALSE(Exists(path));
  EXPECT_TRUE(RenumberThumbnail(path, 3, 7));
  EXPECT_FALSE(RenumberThumbnail("", 3, 7));
  // A file too short to hold a picture has no record either: it is dropped, not kept as a fault.
  WriteRaw(path, std::vector<std::uint8_t>(20, 0));
  EXPECT_TRUE(RenumberThumbnail(path, 3, 7));
  EXPECT_FALSE(Exists(path));
  EXPECT_TRUE(DeleteSlotThumbnail(5));  // nothing to delete
}

TEST_F(Thumbnails, LabelsLoseRubyColourTagsAndLineBreaks) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"{\x8a\xbf\x8e\x9a/\x82\xa9\x82\xf1\x82\xb6}word[ff8080]red[]", "\x8a\xbf\x8e\x9awordred"},
      {"plain text", "plain text"},
      {"", ""},
      {"a\r\nb\nc\rd", "abcd"},
      {"keep [open", "keep "},
      {"{no slash} and {open", "{no slash} and {open"},
      {"{a/b}{c/d}", "ac"},
      // A trail byte equal to '[' or '{' belongs to its character and is no markup.
      {"\x83[x]y[z]", "\x83[x]y"},
      {"\x83{a/b}", "\x83{a/b}"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeThumbnailLabel(c.in), c.out) << c.in;
}

}  // namespace
