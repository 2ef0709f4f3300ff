// Textures across a device reset: managed textures keep their contents, default-pool textures get a
// new Direct3D texture (with their backed-up contents) while the D3DTexture objects live on.
#include "device/texture_test_support.h"

namespace texture_test {
namespace {

using TextureResetTest = TextureEnv;

TEST_F(TextureResetTest, TexturesSurviveAReset) {
  const std::string path = WritePicture("bmp/keep.png", 4, 4);
  D3DTexture* managed = nullptr;
  ASSERT_EQ(LoadTexture(path.c_str(), &managed), D3D_OK);
  IDirect3DTexture9* managed_before = managed->texture;

  D3DTexture* target = nullptr;
  ASSERT_EQ(CreateEmptyTexture(&target, 32, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT), D3D_OK);
  ASSERT_EQ(SetD3DObjectName(target, "MSG"), D3D_OK);

  D3DTexture* picture = nullptr;
  ASSERT_EQ(LoadTexture(path.c_str(), &picture, true, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT), D3D_OK);

  D3DTexture* backed = nullptr;
  ASSERT_EQ(CreateEmptyTexture(&backed, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT), D3D_OK);
  ASSERT_EQ(backed->ColorFill(nullptr, 0xFF336699u), D3D_OK);
  ASSERT_EQ(backed->Backup(), D3D_OK);

  // Without the texture layer's listener the device refuses to reset while they live.
  ASSERT_EQ(app_->Reset(), D3D_OK);

  EXPECT_EQ(managed->texture, managed_before);
  EXPECT_EQ(PixelAt(ReadTexture(managed->texture), 4, 3, 3), Pattern(3, 3));

  ASSERT_NE(picture->texture, nullptr);
  EXPECT_EQ(PixelAt(ReadTexture(picture->texture), 4, 2, 1), Pattern(2, 1)) << "a default-pool picture is read again";

  ASSERT_NE(target->texture, nullptr);
  D3DSURFACE_DESC desc;
  ASSERT_EQ(target->texture->GetLevelDesc(0, &desc), D3D_OK);
  EXPECT_EQ(desc.Width, 32u);
  EXPECT_EQ(desc.Usage, static_cast<DWORD>(D3DUSAGE_RENDERTARGET));
  EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
  EXPECT_EQ(FindTexture("MSG"), target);
  EXPECT_EQ(target->RefCount(), 1u);

  ASSERT_NE(backed->texture, nullptr);
  EXPECT_EQ(PixelAt(ReadTexture(backed->texture), 4, 2, 2), (Rgba{0x33, 0x66, 0x99, 0xFF}));
  EXPECT_FALSE(backed->HasBackup()) << "a backup serves one reset";

  // A second reset recreates again; the contents of an unbacked default texture are simply new.
  ASSERT_EQ(app_->Reset(), D3D_OK);
  ASSERT_NE(backed->texture, nullptr);
  EXPECT_EQ(PixelAt(ReadTexture(backed->texture), 4, 2, 2), (Rgba{0, 0, 0, 0}));

  managed->Release();
  picture->Release();
  target->Release();
  backed->Release();
}

TEST_F(TextureResetTest, AFailedResetLeavesTexturesToTheNextOne) {
  D3DTexture* target = nullptr;
  ASSERT_EQ(CreateEmptyTexture(&target, 16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT), D3D_OK);
  D3DPRESENT_PARAMETERS bad = app_->present;
  bad.BackBufferWidth = 0;
  EXPECT_TRUE(FAILED(app_->Reset(&bad)));
  EXPECT_EQ(target->texture, nullptr);
  ASSERT_EQ(app_->Reset(), D3D_OK);
  EXPECT_NE(target->texture, nullptr);
  target->Release();
}

}  // namespace
}  // namespace texture_test
