// Save file names, the packed image format, version-1 images and refused (hostile) save files.
#include <gtest/gtest.h>

#include "save/save_image.h"
#include "save/save_paths.h"
#include "save_test_support.h"

namespace {

using savetest::SaveFolder;

// Exercises the save file layer by placing files in slots, reading them back and comparing the
// result, using the folder and helpers of the shared fixture. Sound images go through
// WriteSaveImage. Altered ones start from SerializeSaveImage output, are patched or cut before or
// after packing, and are written raw so that ReadSaveImage meets exactly those bytes. The offsets
// rest on one layout: 212 bytes ending in the body length at 208, the body, then a four-byte page
// block length and the page block, which version 1 lacks.
class SaveFiles : public SaveFolder {};

TEST_F(SaveFiles, SlotsAndReservedNumbersHaveTheirFileNames) {
  const std::string save = (user_ / "save").string();
  EXPECT_EQ(SlotFilePath(0), save + "/save001.dat");  // the quick slot
  // With the base at 1 the file number is one above the slot, padded to three digits: slot 0 gives
  // 001 and slot 99 gives 100.
  EXPECT_EQ(SlotFilePath(99), save + "/save100.dat");
  EXPECT_EQ(SlotFilePath(100), save + "/save101.dat");
  EXPECT_EQ(SlotFilePath(kSuspendSlot), save + "/save111.dat");
  EXPECT_EQ(SystemSaveFilePath(), save + "/save980.dat");
  // The backup number lies 200 above its slot's number, so 111 becomes 311 and cannot collide with
  // a player slot's file.
  EXPECT_EQ(SlotFilePath(InterruptBackupNumber(kSuspendSlot)), save + "/save311.dat");
  EXPECT_EQ(SlotSideFilePath(0, ".bmp"), save + "/save001.bmp");
  EXPECT_EQ(SlotSideFilePath(kWorkFileNumber, ".a.snap.wrk"), save + "/save112.a.snap.wrk");
  HoldSlotBase();
  HoldSlotBase();
  ReleaseSlotBase();
  ReleaseSlotBase();
  ReleaseSlotBase();  // one release too many changes nothing
  EXPECT_EQ(SlotFileBase(), 1);
}

TEST_F(SaveFiles, ImagesRoundTripWithTheirTotalLengthFirst) {
  save_image_t fresh;
  EXPECT_EQ(fresh.header.size, kSaveHeaderSize);
  EXPECT_EQ(fresh.header.version, kSaveFormatVersion);
  EXPECT_EQ(fresh.header.marker, 0);

  save_image_t image = Image(std::string(80, 'T'), {1, 2, 3, 4, 5}, {7, 8});
  const std::vector<std::uint8_t> bytes = SerializeSaveImage(image);
  // 212 bytes up to the body, 5 of body, 4 for the page block's length and 2 of page block make
  // 223.
  ASSERT_EQ(bytes.size(), 216u + 5 + 2);
  EXPECT_EQ(sorvane::read_le<std::uint32_t>(bytes.data()), bytes.size());

  ASSERT_TRUE(WriteSaveImage(SlotFilePath(3), image, true));
  save_image_t read;
  ASSERT_TRUE(ReadSaveImage(SlotFilePath(3), read));
  EXPECT_EQ(read.header.size, bytes.size());
  EXPECT_EQ(read.header.marker, kSaveMarkerFilled);
  EXPECT_EQ(HeaderText(read.header.title), std::string(63, 'T'));  // cut to the field
  EXPECT_EQ(HeaderText(read.header.product_key), "ombrel_11");
  EXPECT_EQ(read.body, image.body);
  EXPECT_EQ(read.page_block, image.page_block);
  EXPECT_TRUE(read.blocks.empty());
  const std::string raw = ReadBytes(SlotFilePath(3));
  EXPECT_EQ(raw.substr(0, 2), "ZF");
}

TEST_F(SaveFiles, AVersionOneImageHasNoPageBlockWhateverFollowsItsBody) {
  save_image_t image = Image("old", {1, 2, 3}, {});
  image.header.version = 1;
  std::vector<std::uint8_t> bytes = SerializeSaveImage(image);
  // The cut also drops anything the serializer may have put after the three body bytes, so the
  // tail starts exactly at offset 215.
  bytes.resize(212 + 3);                                         // a version-1 writer stops after the body
  const std::vector<std::uint8_t> tail{4, 0, 0, 0, 1, 2, 3, 4};  // would parse as a page block
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  // WriteRaw is needed because WriteSaveImage takes the structure and could not carry these extra
  // bytes.
  WriteRaw(SlotFilePath(5), Pack(bytes));
  save_image_t read;
  ASSERT_TRUE(ReadSaveImage(SlotFilePath(5), read));
  EXPECT_EQ(read.header.version, 1u);
  EXPECT_EQ(read.body, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_TRUE(read.page_block.empty());
  // A version-1 image needs only 212 bytes.
  bytes.resize(212 + 3);
  // This file is 215 bytes unpacked, less than the 216 a newer image needs at least, so a reader
  // applying the newer minimum to version 1 would refuse it. The 223-byte file above could not
  // show that.
  WriteRaw(SlotFilePath(5), Pack(bytes));
  EXPECT_TRUE(ReadSaveImage(SlotFilePath(5), read));
}

TEST_F(SaveFiles, DamagedAndHostileFilesAreRefused) {
  apptest::LogRecorder log;
  const std::vector<std::uint8_t> good = SerializeSaveImage(Image("x", {1, 2, 3}, {4}));
  const std::vector<std::uint8_t> packed = Pack(good);
  // Takes the bytes by value, so each case patches its own copy. In a packed block the unpacked
  // length stands at offset 4 and the packed length at offset 8.
  auto with = [](std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    sorvane::write_le<std::uint32_t>(&bytes[at], value);
    return bytes;
  };
  // 214 lies between the two minimum lengths: enough for version 1 (212), too short for a version
  // that has a page block length (216).
  std::vector<std::uint8_t> short_v5(good.begin(), good.begin() + 214);
  std::vector<std::uint8_t> wrong_magic = packed;
  wrong_magic[0] = 'Z', wrong_magic[1] = 'G';
  std::vector<std::uint8_t> wrong_version = packed;
  wrong_version[2] = 2;
  const struct {
    const char* what;
    std::vector<std::uint8_t> file;
  } cases[] = {
      {"empty file", {}},
      {"shorter than a block header", {'Z', 'F', 1, 0, 0}},
      {"truncated stream", std::vector<std::uint8_t>(packed.begin(), packed.end() - 3)},
      {"wrong magic", wrong_magic},
      {"wrong packing version", wrong_version},
      {"packed length past the file", with(packed, 8, 0x7FFFFFF0u)},
      {"huge unpacked length", with(packed, 4, 0xFFFFFFF0u)},
      {"unpacked length above the cap", with(packed, 4, static_cast<std::uint32_t>(kSaveMaxUnpackedSize + 1))},
      {"image shorter than its header", Pack(std::vector<std::uint8_t>(good.begin(), good.begin() + 100))},
      {"version-5 image of 214 bytes", Pack(short_v5)},
  };
  for (const auto& c : cases) {
    WriteRaw(SlotFilePath(7), c.file);
    // The target starts with a body, so the empty body expected below shows that a refused read
    // also clears what the caller held.
    save_image_t read = Image("stale");
    EXPECT_FALSE(ReadSaveImage(SlotFilePath(7), read)) << c.what;
    EXPECT_TRUE(read.body.empty()) << c.what;
    RefreshSaveSlotList(true);
    EXPECT_FALSE(SlotRecord(7).valid) << c.what;
  }
  save_image_t read;
  EXPECT_FALSE(ReadSaveImage(SlotFilePath(8), read));  // missing
}

// A block that runs past the image leaves only that block empty: the header and whatever else fits
// are kept, and the slot still shows its save.
TEST_F(SaveFiles, ACutShortBlockLeavesOnlyThatBlockEmpty) {
  apptest::LogRecorder log;
  const std::vector<std::uint8_t> body{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const std::vector<std::uint8_t> good = SerializeSaveImage(Image("cut", body, {4, 5}));
  ASSERT_EQ(good.size(), 216u + 10 + 2);
  auto with = [](std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    // Offsets here count in the unpacked image, which is packed only after the patch.
    sorvane::write_le<std::uint32_t>(&bytes[at], value);
    return bytes;
  };
  // The total length at the front still says 228 after a cut, so these cases also show that a read
  // does not depend on it matching.
  auto first = [&good](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + n); };
  // Cut at 224, a body length of 12 reaches the end exactly (212 + 12). The body then takes in the
  // first two bytes of the page block's length, which are 2 and 0.
  std::vector<std::uint8_t> body_to_end = body;
  body_to_end.insert(body_to_end.end(), {2, 0});
  const struct {
    const char* what;
    std::vector<std::uint8_t> image;
    std::vector<std::uint8_t> body, page_block;
  } cases[] = {
      // The page block's length is read right after the body actually taken, where the body's
      // first bytes stand: {1, 2, 3, 4} asks for far more than there is.
      {"body length past the image", with(good, 208, 0xFFFFFFFFu), {}, {}},
      {"body cut short", first(220), {}, {}},
      {"page length past the image", with(good, 222, 3), body, {}},
      {"page block cut short", first(good.size() - 1), body, {}},
      // The body claims all that follows its length: no room is left for the page block's length.
      {"no room for the page block's length", with(first(224), 208, 12), body_to_end, {}},
      {"whole", good, body, {4, 5}},
  };
  for (const auto& c : cases) {
    WriteRaw(SlotFilePath(7), Pack(c.image));
    // Both blocks start filled, so a block left empty by the read cannot be mistaken for one never
    // touched.
    save_image_t read = Image("stale", {9}, {9});
    ASSERT_TRUE(ReadSaveImage(SlotFilePath(7), read)) << c.what;
    EXPECT_EQ(HeaderText(read.header.title), "cut") << c.what;
    EXPECT_EQ(read.header.marker, kSaveMarkerFilled) << c.what;
    EXPECT_EQ(read.body, c.body) << c.what;
    EXPECT_EQ(read.page_block, c.page_block) << c.what;
    RefreshSaveSlotList(true);
    EXPECT_TRUE(SlotRecord(7).valid) << c.what;
  }
  EXPECT_TRUE(log.Contains("runs past the save; it is left empty")) << log.text();
}

}  // namespace
