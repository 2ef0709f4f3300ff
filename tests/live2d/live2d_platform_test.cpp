// The runtime's platform hooks: the texture a model is given.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "device/texture_test_support.h"
#include "live2d/app/live2d_platform.h"
#include "live2d/framework/l2d_texture_desc.h"

namespace {

using PlatformTextures = texture_test::TextureEnv;

TEST_F(PlatformTextures, AModelGetsTheSharedTextureOfItsPathNotAnUnsharedOneListedEarlier) {
  const std::string path = WritePicture("bmp/face.png", 8, 8);
  D3DTexture *unique = nullptr, *shared = nullptr;
  ASSERT_EQ(LoadTexture(path.c_str(), &unique, true), D3D_OK);
  // The same path now has two records, the unshared one loaded first. A search by path alone would
  // stop at that one.
  ASSERT_EQ(LoadTexture(path.c_str(), &shared), D3D_OK);
  ASSERT_NE(unique, shared);
  PlatformManager platform;
  // The model may be null here: the test is about which texture the description holds.
  std::unique_ptr<live2d::framework::L2DTextureDesc> desc(platform.load_texture(nullptr, 0, path.c_str()));
  auto* given = dynamic_cast<LAppTextureDesc*>(desc.get());
  ASSERT_NE(given, nullptr);
  EXPECT_EQ(given->texture(), shared->texture.get());
  // The description goes before the two records give up their references.
  desc.reset();
  shared->Release();
  unique->Release();
}

}  // namespace
