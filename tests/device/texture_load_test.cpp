// Pictures into textures: sizes and the divisor, file formats, broken files, mip levels, pictures in
// memory, painting a picture into a texture, the image cache, grid and cube textures.
#include "device/font/user_icon.h"
#include "device/texture/cube_texture.h"
#include "device/texture/user_icon_textures.h"
#include "device/texture_test_support.h"

namespace texture_test {
namespace {

using TextureLoadTest = TextureEnv;

// The file size is divided by the divisor and kept at 1 or more, then each side of the texture is
// rounded up to a power of two. A 40 x 20 picture gets a 64 x 32 texture, and 3 / 4 gives 0, which
// is raised to 1. The file width is stored undivided.
TEST_F(TextureLoadTest, SizesFollowTheDivisor) {
  struct Case {
    int w, h, divisor;
    int image_w, image_h, tex_w, tex_h;
  };
  const Case cases[] = {
      {64, 32, 1, 64, 32, 64, 32}, {64, 32, 2, 32, 16, 32, 16}, {64, 32, 0, 64, 32, 64, 32},  // 0 acts as 1
      {40, 20, 1, 40, 20, 64, 32},                                                            // power-of-two texture
      {3, 3, 4, 1, 1, 1, 1},                                                                  // never below 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " / " << c.divisor);
    const std::string path = WritePicture("bmp/size.png", c.w, c.h);
    // The divisor is a global read during the load. It goes back to 1 right after, and SetUp sets
    // it again should the assertion leave the test early.
    TextureLoadDivisor = c.divisor;
    D3DTexture* t = nullptr;
    ASSERT_EQ(LoadTexture(path.c_str(), &t, true), D3D_OK);
    TextureLoadDivisor = 1;
    EXPECT_EQ(t->image_width, c.image_w);
    EXPECT_EQ(t->image_height, c.image_h);
    EXPECT_EQ(t->used_width, c.image_w);
    EXPECT_EQ(t->width, c.tex_w);
    EXPECT_EQ(t->height, c.tex_h);
    EXPECT_EQ(t->file_width, c.w);
    t->Release();
    // All cases write the same file name, so a decoded picture left in the cache could be served
    // to the next case with the wrong size.
    ClearImageCache();
  }
}

TEST_F(TextureLoadTest, HalvedPictureAveragesBlocks) {
  // Columns alternate black and white: halving gives mid grey.
  const std::string path = WritePicture("bmp/stripes.png", 4, 2, [](int x, int) {
    return x % 2 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
  });
  TextureLoadDivisor = 2;
  D3DTexture* t = nullptr;
  ASSERT_EQ(LoadTexture(path.c_str(), &t), D3D_OK);
  TextureLoadDivisor = 1;
  const auto px = ReadTexture(t->texture);
  // Each 2 x 2 block holds two black and two white pixels, and 510 / 4 is 127.5, so either
  // rounding is accepted.
  EXPECT_NEAR(PixelAt(px, 2, 0, 0).r, 128, 1);
  t->Release();
}

TEST_F(TextureLoadTest, LosslessFormatsGiveTheFilePixelsAndPadWithTransparentBlack) {
  for (const char* name : {"bmp/p.png", "bmp/p.bmp", "bmp/p.tga"}) {
    SCOPED_TRACE(name);
    // A 5 x 3 picture lands in an 8 x 4 texture: (4, 2) is its last pixel, (5, 0) is padding to
    // the right and (0, 3) padding below. The default pattern changes with x and y, so flipped
    // rows or swapped channels would show.
    const std::string path = WritePicture(name, 5, 3);
    D3DTexture* t = nullptr;
    ASSERT_EQ(LoadTexture(path.c_str(), &t), D3D_OK);
    const auto px = ReadTexture(t->texture);
    EXPECT_EQ(t->width, 8);
    EXPECT_EQ(PixelAt(px, 8, 0, 0), Pattern(0, 0));
    EXPECT_EQ(PixelAt(px, 8, 4, 2), Pattern(4, 2));
    EXPECT_EQ(PixelAt(px, 8, 5, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(PixelAt(px, 8, 0, 3), (Rgba{0, 0, 0, 0}));
    t->Release();
  }
}

TEST_F(TextureLoadTest, JpegHasNoAlphaChannel) {
  // JPEG is lossy, so the picture is one flat colour and the channels are compared with a
  // tolerance.
  const std::string path = WritePicture(
      "bmp/photo.jpg", 16, 16,
      [](int, int) {
        return Rgba{200, 40, 40, 255};
      },
      false);
  D3DTexture* t = nullptr;
  ASSERT_EQ(LoadTexture(path.c_str(), &t), D3D_OK);
  EXPECT_EQ(t->format, D3DFMT_X8R8G8B8);
  const Rgba p = PixelAt(ReadTexture(t->texture), 16, 8, 8);
  EXPECT_NEAR(p.r, 200, 6);
  EXPECT_NEAR(p.g, 40, 6);
  t->Release();
}

TEST_F(TextureLoadTest, MissingOrBrokenPicturesFailWithALogAndNoTexture) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;  // empty: no file
    const char* logged;
  };
  const std::vector<std::uint8_t> png_head = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};
  const Case cases[] = {
      {"bmp/missing.png", {}, "picture file not found"},
      {"bmp/garbage.png", {'h', 'e', 'l', 'l', 'o'}, "broken picture"},
      {"bmp/truncated.png", png_head, "broken picture"},
      {"bmp/empty.png", {0}, "broken picture"},
      // A 22-byte TGA claiming 16384 x 16384 pixels is refused before anything is allocated.
      {"bmp/huge.tga",
       {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x40, 0x00, 0x40, 32, 0x28, 1, 2, 3, 4},
       "broken picture: TGA: picture of 16384 x 16384 is larger than 8192 pixels on a side"},
      {"bmp/p.pnm",
       {'P', '6', '\n', '2', ' ', '2', '\n', '2', '5', '5'},
       "broken picture: PNM pictures are not accepted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty byte list means that no file is written, which is why the "empty" picture still
    // carries one byte.
    const std::string path = c.bytes.empty() ? (content_ / c.name).string() : WriteFile(c.name, c.bytes);
    // A new recorder for each case keeps an earlier case's message from satisfying the check.
    LogRecorder log;
    D3DTexture* t = reinterpret_cast<D3DTexture*>(1);
    EXPECT_LT(LoadTexture(path.c_str(), &t), 0);
    EXPECT_EQ(t, nullptr);
    EXPECT_TRUE(log.Contains(std::string("LoadTexture: ") + c.logged)) << log.text();
    EXPECT_EQ(TextureCount(), 0u);
  }
}

TEST_F(TextureLoadTest, MipLevelsFollowTheSetting) {
  // With one flat colour, averaging leaves every level the same, so the exact colour can be
  // expected in the smallest one.
  const std::string path = WritePicture("bmp/mip.png", 8, 8, [](int, int) { return Rgba{10, 20, 30, 255}; });
  TextureMipLevels = 3;
  D3DTexture* t = nullptr;
  ASSERT_EQ(LoadTexture(path.c_str(), &t, true), D3D_OK);
  TextureMipLevels = 1;
  ASSERT_EQ(t->texture->GetLevelCount(), 3u);
  std::vector<std::uint8_t> level2;
  // The sides halve at each level, 8, 4, 2, so level 2 has 2 x 2 pixels of four bytes.
  ASSERT_EQ(app_->device->ReadPixelsRGBA(t->texture->Level(2), &level2), D3D_OK);
  EXPECT_EQ(level2.size(), 2u * 2u * 4u);
  EXPECT_EQ(PixelAt(level2, 2, 1, 1), (Rgba{10, 20, 30, 255}));
  t->Release();
}

TEST_F(TextureLoadTest, PicturesFromMemory) {
  const auto pixels = MakePixels(6, 4, Pattern);
  const auto bmp = EncodeBmp(pixels.data(), 6, 4, false);
  D3DTexture* t = nullptr;
  // The format asked for wins over the one the picture would get by itself.
  ASSERT_EQ(CreateTextureFromMemory(bmp.data(), bmp.size(), &t, D3DFMT_X1R5G5B5), D3D_OK);
  EXPECT_EQ(t->format, D3DFMT_X1R5G5B5);
  EXPECT_EQ(t->image_width, 6);
  EXPECT_EQ(t->name, "");
  EXPECT_EQ(FindTexture(""), nullptr);
  t->Release();

  LogRecorder log;
  // Five bytes are too few for a BMP header.
  const std::uint8_t junk[] = {'B', 'M', 1, 2, 3};
  t = reinterpret_cast<D3DTexture*>(1);
  EXPECT_LT(CreateTextureFromMemory(junk, sizeof junk, &t), 0);
  EXPECT_EQ(t, nullptr);
  EXPECT_TRUE(log.Contains("CreateTextureFromMemory: "));
}

TEST_F(TextureLoadTest, ImageFileRectPaintsAtAPositionClipped) {
  const std::string path = WritePicture("bmp/stamp.png", 4, 4, [](int, int) { return Rgba{1, 2, 3, 255}; });
  D3DTexture* t = nullptr;
  ASSERT_EQ(CreateEmptyTexture(&t, 8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3D_OK);
  // The 4 x 4 stamp covers columns 6 to 9 and rows -2 to 1, of which columns 6 and 7 of rows 0 and
  // 1 lie inside the texture. Pixels (5, 0) and (6, 2) are the nearest ones outside it and must
  // stay clear.
  ASSERT_EQ(GetImageFileRect(path.c_str(), t, 6, -2), D3D_OK);
  const auto px = ReadTexture(t->texture);
  EXPECT_EQ(PixelAt(px, 8, 6, 0), (Rgba{1, 2, 3, 255}));
  EXPECT_EQ(PixelAt(px, 8, 7, 1), (Rgba{1, 2, 3, 255}));
  EXPECT_EQ(PixelAt(px, 8, 5, 0), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(PixelAt(px, 8, 6, 2), (Rgba{0, 0, 0, 0}));
  EXPECT_LT(GetImageFileRect((content_ / "none.png").c_str(), t, 0, 0), 0);
  t->Release();
}

TEST_F(TextureLoadTest, ImageCacheKeepsDecodedPicturesUnlessBypassed) {
  const std::string path = WritePicture("bmp/cached.png", 4, 4, [](int, int) { return Rgba{10, 10, 10, 255}; });
  D3DTexture* t = nullptr;
  // The loads here are unique and released at once, so old pixels can only come from the image
  // cache and not from a shared texture still in the list.
  ASSERT_EQ(LoadTexture(path.c_str(), &t, true), D3D_OK);
  t->Release();
  EXPECT_EQ(ImageCacheCount(), 1u);
  // The file changes: a cached load still shows the old picture until the cache is emptied.
  WritePicture("bmp/cached.png", 4, 4, [](int, int) { return Rgba{90, 90, 90, 255}; });
  ASSERT_EQ(LoadTexture(path.c_str(), &t, true), D3D_OK);
  EXPECT_EQ(PixelAt(ReadTexture(t->texture), 4, 0, 0).r, 10);
  t->Release();

  // The bypass works both ways: the load neither takes the stored picture, whose red is 10, nor
  // replaces it. The count therefore stays at 1 even after a second file is loaded.
  SetImageCacheBypass(true);
  ASSERT_EQ(LoadTexture(path.c_str(), &t, true), D3D_OK);
  EXPECT_EQ(PixelAt(ReadTexture(t->texture), 4, 0, 0).r, 90) << "a bypassed load reads the file";
  t->Release();
  const std::string other = WritePicture("bmp/other.png", 4, 4);
  ASSERT_EQ(LoadTexture(other.c_str(), &t, true), D3D_OK);
  t->Release();
  EXPECT_EQ(ImageCacheCount(), 1u) << "a bypassed load adds nothing";
  SetImageCacheBypass(false);

  // With the bypass off again the old entry would be served, so it has to be dropped before the
  // new red of 90 can appear.
  ClearImageCache();
  EXPECT_EQ(ImageCacheCount(), 0u);
  ASSERT_EQ(LoadTexture(path.c_str(), &t, true), D3D_OK);
  EXPECT_EQ(PixelAt(ReadTexture(t->texture), 4, 0, 0).r, 90);
  t->Release();
}

TEST_F(TextureLoadTest, GridTexturesAreUnsharedAndFeedTheIconSheets) {
  const std::string path = WritePicture("bmp/icons.png", 64, 32);
  D3DTexture *a = nullptr, *b = nullptr;
  // Two grid loads of one path give two objects, and a lookup limited to shared textures finds
  // neither.
  ASSERT_EQ(LoadGridTexture(path.c_str(), 16, 16, &a), D3D_OK);
  ASSERT_EQ(LoadGridTexture(path.c_str(), 16, 16, &b), D3D_OK);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->grid_cell_width, 16);
  EXPECT_EQ(FindTexture(path.c_str(), true), nullptr);
  a->Release();
  b->Release();
  // A cell width of 0 is refused, since no grid can be laid out with it.
  EXPECT_LT(LoadGridTexture(path.c_str(), 0, 16, &a), 0);

  // MakeUserIconSheet gets its texture through an installed loader. The loader is taken out again
  // at the end so that it does not carry over into later tests.
  InstallUserIconTextureLoader();
  {
    // The sheet owns its texture, so the inner block has to end before the texture count can be
    // expected to reach 0.
    auto sheet = MakeUserIconSheet(path, 16, 16);
    ASSERT_TRUE(sheet);
    EXPECT_NE(sheet->sheet.texture, nullptr);
    EXPECT_EQ(sheet->sheet.image_width, 64);
    EXPECT_EQ(sheet->sheet.texture_height, 32);
    EXPECT_EQ(TextureCount(), 1u);
    float l, t, r, bt;
    // At 64 pixels wide the sheet has 64 / 16 = 4 cells in a row, counted from 0. Cell 5 is thus
    // the second cell of the second row, with its left and top edges at 16.
    EXPECT_TRUE(sheet->CellRect(5, &l, &t, &r, &bt));
    EXPECT_EQ(l, 16.0f);
    EXPECT_EQ(t, 16.0f);
  }
  EXPECT_EQ(TextureCount(), 0u) << "dropping the sheet releases its texture";
  EXPECT_FALSE(MakeUserIconSheet((content_ / "none.png").string(), 16, 16));
  SetUserIconTextureLoader(nullptr);
}

TEST_F(TextureLoadTest, CubeTexturesAreSharedByNameAndCheckTheirFaces) {
  // The strip holds six faces of 4 x 4 side by side. The integer division x / 4 gives the face
  // number, so red is 0 on the first face and 5 * 40 = 200 on the last.
  const std::string path = WritePicture("bmp/sky.png", 24, 4, [](int x, int) {
    return Rgba{static_cast<std::uint8_t>(x / 4 * 40), 0, 0, 255};
  });
  D3DCubeTexture *a = nullptr, *b = nullptr;
  ASSERT_EQ(LoadCubeTexture(path.c_str(), &a), D3D_OK);
  ASSERT_EQ(LoadCubeTexture(path.c_str(), &b), D3D_OK);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->RefCount(), 2u);
  EXPECT_EQ(a->face_size, 4);
  ASSERT_NE(a->texture, nullptr);
  std::vector<std::uint8_t> face;
  // Negative Z is the last of Direct3D's six faces, so its first red byte must be 200. Reading the
  // last face also shows that the strip is cut at the right columns.
  ASSERT_EQ(app_->device->ReadPixelsRGBA(a->texture->Surface(D3DCUBEMAP_FACE_NEGATIVE_Z, 0), &face), D3D_OK);
  EXPECT_EQ(face.size(), 4u * 4u * 4u);
  EXPECT_EQ(face[0], 200);
  a->Release();
  b->Release();
  // Cube textures have a count of their own, which TearDown does not check, so the test does it
  // here.
  EXPECT_EQ(CubeTextureCount(), 0u);

  LogRecorder log;
  // A picture of 8 x 4 holds only two squares of its height, not six.
  const std::string flat = WritePicture("bmp/flat.png", 8, 4);
  D3DCubeTexture* c = reinterpret_cast<D3DCubeTexture*>(1);
  EXPECT_LT(LoadCubeTexture(flat.c_str(), &c), 0);
  EXPECT_EQ(c, nullptr);
  EXPECT_TRUE(log.Contains("LoadCubeTexture: not six square faces"));
}

}  // namespace
}  // namespace texture_test
