// Render-target textures through the gl backend: backups across a reset, pictures painted into a
// target, thumbnails saved as BMP, screenshots written and decoded back.
#include <fstream>

#include "device/screenshot/screenshot.h"
#include "device/screenshot/texture_file.h"
#include "device/texture/picture_decoder.h"
#include "render/texture_render_support.h"

namespace texture_test {
namespace {

using TextureTargetTest = GlTextureEnv;

// An unopenable file gives an empty vector rather than an error, so the decode that follows in the
// callers is what reports a missing screenshot.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(TextureTargetTest, BackedUpTargetKeepsItsContentsAcrossAReset) {
  D3DTexture* target = nullptr;
  ASSERT_EQ(CreateEmptyTexture(&target, 16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT), D3D_OK);
  ASSERT_EQ(target->ColorFill(nullptr, 0xFF204080u), D3D_OK);
  // The rectangle runs past the 16 × 8 target, so the fill has to be clipped: only columns 12 to
  // 15 and rows 4 to 7 turn red. That makes (15, 7) red while (11, 7), one column to its left,
  // keeps the base colour.
  const RECT corner{12, 4, 30, 30};
  ASSERT_EQ(target->ColorFill(&corner, 0xFFFF0000u), D3D_OK);
  // The backup must come before the reset, because a D3DPOOL_DEFAULT texture loses its contents
  // with the device's old state.
  ASSERT_EQ(target->Backup(), D3D_OK);
  ASSERT_EQ(app_->Reset(), D3D_OK);
  ASSERT_NE(target->texture, nullptr);
  // The texture pointer is read from the target again here, as a pointer kept from before the
  // reset could be stale.
  const auto px = ReadTexture(target->texture);
  EXPECT_EQ(PixelAt(px, 16, 0, 0), (Rgba{0x20, 0x40, 0x80, 0xFF}));
  EXPECT_EQ(PixelAt(px, 16, 15, 7), (Rgba{0xFF, 0, 0, 0xFF}));
  EXPECT_EQ(PixelAt(px, 16, 11, 7), (Rgba{0x20, 0x40, 0x80, 0xFF}));
  target->Release();
}

TEST_F(TextureTargetTest, PictureIsPaintedIntoATarget) {
  const std::string path = WritePicture("bmp/stamp.png", 4, 4);
  D3DTexture* target = nullptr;
  ASSERT_EQ(CreateEmptyTexture(&target, 8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT), D3D_OK);
  ASSERT_EQ(target->ColorFill(nullptr, 0xFF000000u), D3D_OK);
  // The 4 × 4 picture lands with its top left at (2, 3), so it covers columns 2 to 5 and rows 3 to
  // 6. Its last texel (3, 3) is found at (5, 6), and (1, 3) just beside it stays black.
  ASSERT_EQ(GetImageFileRect(path.c_str(), target, 2, 3), D3D_OK);
  const auto px = ReadTexture(target->texture);
  EXPECT_EQ(PixelAt(px, 8, 2, 3), Pattern(0, 0));
  EXPECT_EQ(PixelAt(px, 8, 5, 6), Pattern(3, 3));
  EXPECT_EQ(PixelAt(px, 8, 1, 3), (Rgba{0, 0, 0, 255}));
  target->Release();
}

TEST_F(TextureTargetTest, ThumbnailTargetSavesAsBmp) {
  D3DTexture* thumb = nullptr;
  ASSERT_EQ(CreateEmptyTexture(&thumb, 32, 18, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X1R5G5B5, D3DPOOL_DEFAULT), D3D_OK);
  ASSERT_EQ(D3D_SetRenderTarget(thumb->texture), D3D_OK);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFF80000u, 1.0f, 0);
  const RECT right_half{16, 0, 32, 18};
  // Only columns 16 to 31 turn blue, so the left half still shows the red of the clear made
  // through the render target. Both ways of writing are thus checked in one picture.
  ASSERT_EQ(thumb->ColorFill(&right_half, 0xFF0000F8u), D3D_OK);
  ASSERT_EQ(D3D_SetRenderTarget(nullptr), D3D_OK);
  std::vector<std::uint8_t> bmp;
  ASSERT_EQ(SaveTextureToFileInMemory(&bmp, D3DXIFF_BMP, thumb->texture), D3D_OK);
  // The size check guards the header bytes read below and shows that pixels follow the headers.
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[28], 24) << "no alpha: 24 bits a pixel";
  // The pixel offset is 14 bytes of file header plus 40 of info header.
  EXPECT_EQ(bmp[10], 54) << "no palette before the pixels";
  DecodedPicture picture;
  std::string error;
  ASSERT_TRUE(DecodePicture(bmp.data(), bmp.size(), &picture, &error)) << error;
  EXPECT_EQ(picture.width, 32);
  EXPECT_EQ(picture.height, 18);
  // Five bits a channel: 0xF8 comes back within one step.
  const Rgba left = PixelAt(picture.rgba, 32, 0, 17), right = PixelAt(picture.rgba, 32, 31, 0);
  // The samples are opposite corners, bottom left and top right, so a picture saved upside down
  // would still pass; the zero checks on the other channel catch red and blue being swapped.
  EXPECT_NEAR(left.r, 0xF8, 8);
  EXPECT_EQ(left.b, 0);
  EXPECT_NEAR(right.b, 0xF8, 8);
  EXPECT_EQ(right.r, 0);

  // The same bytes come back as a texture from memory.
  D3DTexture* loaded = nullptr;
  ASSERT_EQ(CreateTextureFromMemory(bmp.data(), bmp.size(), &loaded, D3DFMT_X1R5G5B5), D3D_OK);
  EXPECT_EQ(loaded->image_width, 32);
  loaded->Release();
  thumb->Release();
  EXPECT_EQ(SaveTextureToFileInMemory(&bmp, D3DXIFF_BMP, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(TextureTargetTest, ScreenshotDecodesBackToTheDrawnPixels) {
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
  // The quad covers columns 10 to 29 and rows 10 to 19: (29, 19) is its last pixel, while (30, 20)
  // and (9, 9) lie just outside.
  const QuadRect quad{10, 10, 30, 20};
  ASSERT_EQ(D3DTexture::DrawQuad(nullptr, &quad, nullptr, 0xFFFF8000u), D3D_OK);
  // This one read-back is the reference for all three files, so nothing may be drawn until they
  // have been compared.
  const auto screen = Screen();
  for (const char* name : {"shot.png", "shot.bmp", "shot.jpg"}) {
    SCOPED_TRACE(name);
    const std::string path = (base_ / name).string();
    ASSERT_TRUE(WriteScreenshotFile(path));
    const auto bytes = ReadAll(path);
    DecodedPicture picture;
    std::string error;
    ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), &picture, &error)) << error;
    ASSERT_EQ(picture.width, kSize);
    ASSERT_EQ(picture.height, kSize);
    const bool lossy = std::string(name).ends_with(".jpg");
    // Lossless formats are checked at the quad's edges too, JPEG inside flat areas.
    const std::vector<std::pair<int, int>> exact = {{0, 0}, {15, 15}, {63, 63}, {29, 19}, {30, 20}, {9, 9}};
    const std::vector<std::pair<int, int>> flat = {{0, 0}, {20, 15}, {63, 63}, {50, 40}};
    for (auto [x, y] : lossy ? flat : exact) {
      const Rgba want = ScreenAt(screen, x, y), got = PixelAt(picture.rgba, kSize, x, y);
      const int tolerance = lossy ? 6 : 0;
      EXPECT_NEAR(got.r, want.r, tolerance) << x << "," << y;
      EXPECT_NEAR(got.g, want.g, tolerance) << x << "," << y;
      EXPECT_NEAR(got.b, want.b, tolerance) << x << "," << y;
    }
  }
  // Without this check the comparisons would also pass if the quad had never been drawn, since
  // file and screen would agree on the background.
  EXPECT_EQ(ScreenAt(screen, 15, 15), (Rgba{255, 128, 0, 255}));

  const std::string in_user = TakeScreenshot(D3DXIFF_PNG);
  ASSERT_FALSE(in_user.empty());
  EXPECT_EQ(std::filesystem::path(in_user).parent_path(), user_ / "ss");
  EXPECT_EQ(std::filesystem::path(in_user).extension(), ".png");
  const std::string second = TakeScreenshot(D3DXIFF_BMP);
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second, in_user);
  // The back buffer has not changed since the quad was drawn, so the second screenshot must show
  // the same orange.
  const auto bytes = ReadAll(second);
  DecodedPicture picture;
  ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), &picture, nullptr));
  EXPECT_EQ(PixelAt(picture.rgba, kSize, 15, 15), (Rgba{255, 128, 0, 255}));

  // Missing folders are not created on the way: the write reports failure.
  EXPECT_FALSE(WriteScreenshotFile((base_ / "no/such/folder/x.png").string()));
}

}  // namespace
}  // namespace texture_test
