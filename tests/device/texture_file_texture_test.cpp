// sorvane::graphic::file_texture_t poll states and texture_scope_t binding.
#include "device/texture/file_texture.h"
#include "device/texture/texture_scope.h"
#include "device/texture_test_support.h"

namespace texture_test {
namespace {

using FileTextureTest = TextureEnv;
using sorvane::graphic::file_texture_t;
using sorvane::graphic::texture_scope_t;

// state only reports, while poll does the loading: 0 is undecided, 1 loaded, −1 failed, and
// polling again after either outcome keeps it. The 20-pixel-wide picture sits in a texture 32
// wide, so the two widths differ.
TEST_F(FileTextureTest, PollSettlesToLoadedOrFailed) {
  const std::string path = WritePicture("bmp/battle/radar.png", 20, 10);
  {
    auto good = std::make_shared<file_texture_t>(path, 4);
    EXPECT_EQ(good->state(), 0);
    EXPECT_EQ(good->texture(), nullptr);
    EXPECT_EQ(good->poll(), 1);
    EXPECT_EQ(good->image_width(), 20);
    EXPECT_EQ(good->texture_width(), 32);
    EXPECT_NE(good->texture(), nullptr);
    EXPECT_EQ(good->poll(), 1);
    // Two file textures of one path share the texture.
    file_texture_t again(path);
    EXPECT_EQ(again.poll(), 1);
    EXPECT_EQ(again.d3d_texture(), good->d3d_texture());
    // One reference each for good and again. The enclosing block must end before the count below,
    // so that both have let go.
    EXPECT_EQ(good->d3d_texture()->RefCount(), 2u);

    file_texture_t missing((content_ / "bmp/none.png").string());
    EXPECT_EQ(missing.state(), 0);
    EXPECT_EQ(missing.poll(), -1);
    EXPECT_EQ(missing.poll(), -1);
    EXPECT_EQ(missing.image_width(), 0);
  }
  EXPECT_EQ(TextureCount(), 0u) << "dropping a file texture releases its texture";
}

TEST_F(FileTextureTest, WaitsForADevice) {
  const std::string path = WritePicture("bmp/late.png", 4, 4);
  IDirect3DDevice9* device = app_->device;
  // This reference keeps the device alive after the app releases it, so that it can be attached
  // again.
  device->AddRef();
  app_->ReleaseDevice();
  file_texture_t late(path);
  // With no device the poll stays at 0 instead of failing, which leaves a later poll free to load.
  EXPECT_EQ(late.poll(), 0);
  ASSERT_EQ(app_->AttachDevice(device), D3D_OK);
  EXPECT_EQ(late.poll(), 1);
}

TEST_F(FileTextureTest, ScopeBindsAndRestores) {
  const std::string path = WritePicture("bmp/hole.png", 4, 4);
  D3DTexture* before = nullptr;
  ASSERT_EQ(CreateEmptyTexture(&before, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3D_OK);
  ASSERT_EQ(app_->device->SetTexture(1, before->texture), D3D_OK);
  auto file = std::make_shared<file_texture_t>(path, 1);
  // GetTexture adds a reference, dropped at once so that the checks do not upset the count. The
  // returned pointer is for comparison only.
  auto bound = [&](DWORD stage) {
    IDirect3DBaseTexture9* t = nullptr;
    app_->device->GetTexture(stage, &t);
    if (t) t->Release();
    return t;
  };
  {
    texture_scope_t scope(file, 1);
    EXPECT_EQ(file->state(), 1) << "the scope polls the file texture";
    EXPECT_EQ(bound(1), static_cast<IDirect3DBaseTexture9*>(file->texture()));
    {
      // A scope without a file clears the stage instead of leaving the outer texture bound. Scopes
      // nest: on its way out each puts back what it found.
      texture_scope_t none(nullptr, 1);
      EXPECT_EQ(bound(1), nullptr);
    }
    EXPECT_EQ(bound(1), static_cast<IDirect3DBaseTexture9*>(file->texture()));
  }
  EXPECT_EQ(bound(1), static_cast<IDirect3DBaseTexture9*>(before->texture));
  {
    // A file that fails to load is treated like no file: the stage is cleared, so the earlier
    // texture does not show in its place.
    auto missing = std::make_shared<file_texture_t>((content_ / "x.png").string());
    texture_scope_t scope(missing, 1);
    EXPECT_EQ(bound(1), nullptr);
  }
  // The stage holds its own reference to the bound texture, so it is cleared before the test drops
  // the last one of its own.
  app_->device->SetTexture(1, nullptr);
  before->Release();
}

}  // namespace
}  // namespace texture_test
