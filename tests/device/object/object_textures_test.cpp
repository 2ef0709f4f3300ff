// The textures of a loaded model's materials: loaded from the X file's folder, shared with every
// other user of the same picture, made under the caller's size divisor, and given back with the
// object's hierarchy.
#include "device/mesh/d3dx_mesh_loader.h"
#include "device/object/d3d_object.h"
#include "device/texture_test_support.h"
#include "meshgen/mesh_source.h"

namespace {

using texture_test::TextureEnv;

class ObjectTexturesTest : public TextureEnv {
 protected:
  void WriteModel(const std::string& relative) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(
        meshgen::BuildXFile("material skin 1 1 1 1 texture skin.png\nmaterial lost 1 0 0 1 texture missing.png\n"
                            "material bare 0 0 1 1\nbox b 0 0 0 1 1 1 material skin lost bare\n",
                            meshgen::XForm::kBinary, &bytes, &error))
        << error;
    WriteFile(relative, bytes);
  }
};

TEST_F(ObjectTexturesTest, MaterialsShareTexturesFromTheModelsFolder) {
  WritePicture("mesh/skin.png", 16, 8);
  WriteModel("mesh/hero.x");
  WriteModel("mesh/twin.x");
  texture_test::LogRecorder log;
  TextureReduceDivisor = 2;
  D3DObject* hero = nullptr;
  ASSERT_EQ(D3DObject::Load(&hero, "mesh\\hero.x"), D3D_OK) << log.text();
  TextureReduceDivisor = 1;
  D3DObject* twin = nullptr;
  ASSERT_EQ(D3DObject::Load(&twin, "MESH/twin.x"), D3D_OK) << log.text();
  D3DObject* copy = D3DObject::Duplicate(hero);
  ASSERT_TRUE(copy);

  auto first = [](D3DObject* o) {
    D3DMesh* found = nullptr;
    o->ForEachMeshContainer(
        [](D3DObject*, D3DXFRAME*, D3DMesh* c, void* v) {
          *static_cast<D3DMesh**>(v) = c;
          return 0;
        },
        &found);
    return found;
  };
  D3DMesh* a = first(hero);
  D3DMesh* b = first(twin);
  ASSERT_EQ(a->NumMaterials, 3u);
  ASSERT_TRUE(a->textures[0]);
  EXPECT_EQ(a->textures[0]->image_width, 8);  // made under the divisor of the first load
  EXPECT_EQ(b->textures[0], a->textures[0]);  // shared by path
  EXPECT_EQ(a->textures[0]->RefCount(), 2u);
  EXPECT_EQ(a->textures[1], nullptr);  // the missing picture is logged, the material drawn bare
  EXPECT_EQ(a->textures[2], nullptr);
  EXPECT_STREQ(a->pMaterials[0].pTextureFilename, "skin.png");
  EXPECT_EQ(a->pMaterials[2].pTextureFilename, nullptr);
  // Materials take their ambient colour from the diffuse one.
  EXPECT_EQ(a->pMaterials[1].MatD3D.Ambient.r, 1.0f);
  EXPECT_EQ(a->pMaterials[1].MatD3D.Ambient.g, 0.0f);
  EXPECT_EQ(first(copy), a);  // the duplicate shares the containers

  hero->Release();
  EXPECT_EQ(a->textures[0]->RefCount(), 2u);  // the duplicate still holds the hierarchy
  copy->Release();
  EXPECT_EQ(TextureCount(), 1u);
  twin->Release();
}

}  // namespace
