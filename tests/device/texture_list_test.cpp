// The texture list: sharing by path, counts, lookups, the re-entrant lock, empty textures.
#include <thread>

#include "device/texture_test_support.h"

namespace texture_test {
namespace {

using TextureListTest = TextureEnv;

// Each successful load gives its caller one reference, so the expected counts are simply the
// shared loads not yet released: 2 after two loads, 3 after the third. The unique texture has its
// own count although its path is the same.
TEST_F(TextureListTest, SamePathSharesOneTextureAndUniqueMakesASecond) {
  const std::string path = WritePicture("bmp/a.png", 8, 8);
  D3DTexture *first = nullptr, *second = nullptr, *unique = nullptr;
  ASSERT_EQ(LoadTexture(path.c_str(), &first), D3D_OK);
  ASSERT_EQ(LoadTexture(path.c_str(), &second), D3D_OK);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->RefCount(), 2u);
  EXPECT_TRUE(first->shared);
  ASSERT_EQ(LoadTexture(path.c_str(), &unique, true), D3D_OK);
  EXPECT_NE(unique, first);
  EXPECT_FALSE(unique->shared);
  EXPECT_EQ(TextureCount(), 2u);
  // A later shared load finds the shared one, never the unique one.
  D3DTexture* third = nullptr;
  ASSERT_EQ(LoadTexture(path.c_str(), &third), D3D_OK);
  EXPECT_EQ(third, first);
  EXPECT_EQ(first->RefCount(), 3u);

  // The three shared pointers are one object, so these two releases take its count from 3 to 1 and
  // the lookup below still finds it.
  third->Release();
  second->Release();
  EXPECT_EQ(FindTexture(path.c_str(), true), first);
  // Release returns the count that is left. At 0 the texture leaves the list, so `first` may not
  // be used again. The unique texture stays listed under the same path, but a lookup limited to
  // shared textures must pass over it.
  EXPECT_EQ(first->Release(), 0u);
  EXPECT_EQ(FindTexture(path.c_str(), true), nullptr);
  EXPECT_EQ(TextureCount(), 1u);
  unique->Release();
  EXPECT_EQ(TextureCount(), 0u);
}

TEST_F(TextureListTest, FindIgnoresCaseAndSeparatorAndFiltersSharedAndFormat) {
  const std::string path = WritePicture("bmp/Face/Hero.png", 4, 4);
  D3DTexture* shared = nullptr;
  ASSERT_EQ(LoadTexture(path.c_str(), &shared), D3D_OK);
  std::string other = path;
  // The cast to unsigned char is needed because toupper is undefined for negative char values,
  // which bytes above 127 become where char is signed.
  for (char& c : other) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(FindTexture(other.c_str()), shared);
  EXPECT_EQ(FindTexture(other.c_str(), true, D3DFMT_A8R8G8B8), shared);
  EXPECT_EQ(FindTexture(other.c_str(), true, D3DFMT_R5G6B5), nullptr);
  EXPECT_EQ(FindTexture("nothing"), nullptr);
  EXPECT_EQ(FindTexture(nullptr), nullptr);
  // A lookup takes no reference; the counted form does.
  EXPECT_EQ(shared->RefCount(), 1u);
  {
    // The reference belongs to `held`, and its destructor gives it back at the end of the block.
    D3DTextureRef held = FindTextureRef(other.c_str());
    EXPECT_EQ(held.get(), shared);
    EXPECT_EQ(shared->RefCount(), 2u);
  }
  EXPECT_EQ(shared->RefCount(), 1u);

  D3DTexture* made = nullptr;
  ASSERT_EQ(CreateEmptyTexture(&made, 16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3D_OK);
  ASSERT_EQ(SetD3DObjectName(made, "Live2D Offscreen"), D3D_OK);
  EXPECT_EQ(FindTexture("live2d offscreen"), made);
  EXPECT_EQ(FindTexture("live2d offscreen", true), nullptr) << "made textures are not shared";
  made->Release();
  shared->Release();
}

TEST_F(TextureListTest, LoadRunsUnderALockTheCallerMayHold) {
  const std::string path = WritePicture("bmp/lock.png", 4, 4);
  D3DTexture* t = nullptr;
  {
    // The load below runs on the thread that already holds this lock, so the test would hang if
    // the lock could not be entered twice by one thread.
    CCriticalSection::CLock outer(TextureLock());
    ASSERT_EQ(LoadTexture(path.c_str(), &t), D3D_OK);
    // Another thread waits for the lock instead of racing on the list.
    bool other_got_it = true;
    std::thread other([&] {
      // The try has to come from a second thread, since the owner could enter again.
      other_got_it = TextureLock().TryEnter();
      if (other_got_it) TextureLock().Leave();
    });
    // The join stands inside the block so that the try ends while `outer` still holds the lock,
    // and before the result is read.
    other.join();
    EXPECT_FALSE(other_got_it);
  }
  t->Release();
}

TEST_F(TextureListTest, EmptyTexturesTakeTheBackBufferFormatAndFailCleanly) {
  D3DTexture* t = nullptr;
  ASSERT_EQ(CreateEmptyTexture(&t, 100, 30, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED), D3D_OK);
  EXPECT_EQ(t->format, D3DFMT_X8R8G8B8);
  // A made texture keeps the size asked for; 100 is not rounded up to a power of two as a loaded
  // picture's width would be.
  EXPECT_EQ(t->width, 100);
  EXPECT_EQ(t->used_height, 30);
  EXPECT_EQ(t->texture->GetLevelCount(), 1u);
  t->Release();

  LogRecorder log;
  // A pointer that is neither null nor usable shows that the failing call itself stores null.
  D3DTexture* bad = reinterpret_cast<D3DTexture*>(1);
  EXPECT_TRUE(FAILED(CreateEmptyTexture(&bad, 0, 16, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_DEFAULT)));
  EXPECT_EQ(bad, nullptr);
  EXPECT_TRUE(log.Contains("D3DTexture::Create: "));
  EXPECT_EQ(TextureCount(), 0u);

  auto* record = new D3DTexture();
  EXPECT_EQ(record->Create(32, 32, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT), D3D_OK);
  EXPECT_EQ(record->texture->GetLevelCount(), 1u);
  record->Release();
}

TEST_F(TextureListTest, ColorFillIsClippedToTheTexture) {
  D3DTexture* t = nullptr;
  ASSERT_EQ(CreateEmptyTexture(&t, 8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3D_OK);
  // Against a texture of 8 x 4 this leaves columns 6 and 7 of rows 0 and 1, as right and bottom
  // are exclusive. Pixel (5, 0) lies just left of that area and (7, 2) just below it.
  const RECT r{6, -2, 20, 2};
  ASSERT_EQ(t->ColorFill(&r, 0x80FF0000u), D3D_OK);
  const auto px = ReadTexture(t->texture);
  EXPECT_EQ(PixelAt(px, 8, 7, 0), (Rgba{255, 0, 0, 0x80}));
  EXPECT_EQ(PixelAt(px, 8, 6, 1), (Rgba{255, 0, 0, 0x80}));
  EXPECT_EQ(PixelAt(px, 8, 5, 0), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(PixelAt(px, 8, 7, 2), (Rgba{0, 0, 0, 0}));
  ASSERT_EQ(t->ColorFill(nullptr, 0xFF00FF00u), D3D_OK);
  EXPECT_EQ(PixelAt(ReadTexture(t->texture), 8, 0, 3), (Rgba{0, 255, 0, 255}));
  t->Release();
}

TEST_F(TextureListTest, WithoutADeviceLoadsFail) {
  const std::string path = WritePicture("bmp/x.png", 4, 4);
  // Only the device goes; the application object stays for TearDown.
  app_->ReleaseDevice();
  D3DTexture* t = reinterpret_cast<D3DTexture*>(1);
  EXPECT_EQ(LoadTexture(path.c_str(), &t), E_FAIL);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(TextureCount(), 0u);
}

}  // namespace
}  // namespace texture_test
