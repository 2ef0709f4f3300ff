// Save thumbnails as textures over the null device: the snapshot texture written for a slot and
// read back for the slot cells, with the format chosen by the back buffer and the 16:9 height.
#include <gtest/gtest.h>

#include <filesystem>

#include "device/texture_test_support.h"
#include "save/save_paths.h"
#include "save/thumbnail_file.h"
#include "saveload/save_thumbnails.h"

namespace {

class SaveThumbnailTextures : public texture_test::TextureEnv {
 protected:
  // A texture of a 64 × 64 picture, as a snapshot would hold.
  D3DTexture* Snapshot() {
    const auto pixels = texture_test::MakePixels(64, 64, texture_test::Pattern);
    std::vector<std::uint8_t> bmp;
    EXPECT_TRUE(EncodePicture(D3DXIFF_BMP, pixels.data(), 64, 64, false, &bmp));
    D3DTexture* texture = nullptr;
    EXPECT_EQ(CreateTextureFromMemory(bmp.data(), bmp.size(), &texture), D3D_OK);
    return texture;
  }
};

TEST_F(SaveThumbnailTextures, ASnapshotComesBackAsTheSlotsTexture) {
  D3DTexture* snapshot = Snapshot();
  ASSERT_NE(snapshot, nullptr);
  ASSERT_EQ(SaveSlotThumbnail(snapshot, 5, true, "{\x8a\xbf/\x82\xa9}x[ff8080]y[]"), 0);
  snapshot->Release();

  D3DTexture* read = nullptr;
  bool flag = false;
  std::string label;
  ASSERT_EQ(ReadSlotThumbnail(5, &read, &flag, &label), 0);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(flag);
  EXPECT_EQ(label, "\x8a\xbfxy");
  EXPECT_EQ(read->used_width, 64);
  EXPECT_EQ(read->used_height, 36);  // 64 × 720 / 1280
  EXPECT_EQ(TextureMipLevels, 1);    // the setting is put back
  read->Release();

  // Another slot's name does not make it that slot's thumbnail.
  std::filesystem::copy_file(SlotSideFilePath(5, ".bmp"), SlotSideFilePath(6, ".bmp"));
  EXPECT_EQ(ReadSlotThumbnail(6, &read, &flag, &label), 1);
  EXPECT_EQ(read, nullptr);
  EXPECT_TRUE(label.empty());

  // Without a texture the old thumbnail goes.
  EXPECT_EQ(SaveSlotThumbnail(nullptr, 5, false, "x"), 2);
  EXPECT_FALSE(std::filesystem::exists(SlotSideFilePath(5, ".bmp")));
}

TEST_F(SaveThumbnailTextures, ASixteenBitBackBufferAsksForX1R5G5B5) {
  D3DTexture* snapshot = Snapshot();
  ASSERT_EQ(SaveSlotThumbnail(snapshot, 2, false, nullptr), 0);
  snapshot->Release();
  app_->present.BackBufferFormat = D3DFMT_R5G6B5;
  D3DTexture* read = nullptr;
  ASSERT_EQ(ReadSlotThumbnail(2, &read, nullptr, nullptr), 0);
  EXPECT_EQ(read->format, D3DFMT_X1R5G5B5);
  read->Release();
}

// A thumbnail whose picture cannot become a texture keeps its label and flag: the cell still shows
// its comment over the empty picture.
TEST_F(SaveThumbnailTextures, APictureThatMakesNoTextureKeepsTheLabelAndFlag) {
  std::vector<std::uint8_t> bmp(64, 0);  // a 24-bit BMP of no width and no height
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[2] = 64;
  bmp[10] = 54;
  bmp[14] = 40;
  bmp[26] = 1;
  bmp[28] = 24;
  ASSERT_TRUE(WriteThumbnailFile(SlotSideFilePath(4, ".bmp"), 4, "note", bmp, true));
  D3DTexture* read = nullptr;
  bool flag = false;
  std::string label;
  EXPECT_EQ(ReadSlotThumbnail(4, &read, &flag, &label), 1);
  EXPECT_EQ(read, nullptr);
  EXPECT_EQ(label, "note");
  EXPECT_TRUE(flag);
}

}  // namespace
