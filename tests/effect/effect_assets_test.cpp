// Effect lights and effect assets: hardware indexes, ranges, shared pictures and their reduction,
// the texture format by back buffer and picture, meshes and the alpha gradient of an effect mesh.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/main_settings.h"
#include "device/mesh/vertex_element.h"
#include "effect/effect_assets.h"
#include "effect/effect_fixture.h"
#include "effect/effect_lights.h"
#include "effect/effect_mesh.h"
#include "effect/image_format_probe.h"
#include "field/field_map.h"
#include "field/model.h"
#include "meshgen/mesh_source.h"

namespace {

// The setting values and the light list outlive a single test, so this fixture puts both back. A
// test changes a setting through Setting, which records the old value for TearDown to restore.
class EffectAssets : public effect_fixture::EffectEnv {
 protected:
  void TearDown() override {
    // Last set first back: a setting set twice ends at the value it had before the first.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      sorvane::settings::MainSettingValues().Set(it->first, it->second);
    effect_lights().clear();
    effect_fixture::EffectEnv::TearDown();
  }
  // The old value has to be read before the new one is written. Two calls for one name leave two
  // records: setting FieldReduce to 1 and then 40 is undone as 40 to 1, then 1 to the first value.
  void Setting(const char* name, DWORD value) {
    saved_.emplace_back(name, sorvane::settings::MainSettingValues().Get(name));
    sorvane::settings::MainSettingValues().Set(name, value);
  }
  std::vector<std::pair<std::string, DWORD>> saved_;
};

TEST_F(EffectAssets, LightsTakeFreeIndexesFromOneInListOrder) {
  // The test needs index 0 for the scene's light and 1 to 3 for the effect lights; a device with
  // too few would fail further down for the wrong reason.
  ASSERT_GE(app_->max_active_lights, 8u);
  D3DLIGHT9 scene{};
  scene.Type = D3DLIGHT_DIRECTIONAL;
  // The scene's light occupies index 0 and stays enabled, so the effect lights are handed out
  // beside it.
  device()->SetLight(0, &scene);
  device()->LightEnable(0, TRUE);
  // Each light joins the list as it is made.
  const D3DCOLORVALUE white{1, 1, 1, 1};
  efEffect::CLight first(D3DXVECTOR3(0, 0, 0), white, ease_linear, 0.0, 10.0f);
  efEffect::CLight second(D3DXVECTOR3(1, 0, 0), white, ease_linear, 0.0, 10.0f);
  efEffect::CLight third(D3DXVECTOR3(2, 0, 0), white, ease_linear, 0.0, 10.0f);
  efEffect::CLight* lights[3] = {&first, &second, &third};
  ASSERT_EQ(effect_lights().size(), 3u);
  EXPECT_EQ(sorvane::effect::restore_effect_lights(), D3D_OK);
  EXPECT_EQ(lights[0]->index, 1);
  EXPECT_EQ(lights[1]->index, 2);
  EXPECT_EQ(lights[2]->index, 3);
  // A light switched off leaves its index to the next that needs one.
  lights[1]->Disable();
  // Starts as TRUE so that a call that leaves it untouched fails the check below.
  BOOL on = TRUE;
  device()->GetLightEnable(2, &on);
  EXPECT_FALSE(on);
  // Unlinking takes the first light out of the list. The second, switched off above, has index 2
  // again after the next restore, and the third keeps 3 throughout.
  UnlinkEffectLight(lights[0]);
  EXPECT_EQ(effect_lights().size(), 2u);
  sorvane::effect::restore_effect_lights();
  EXPECT_EQ(lights[1]->index, 2);
  EXPECT_EQ(lights[2]->index, 3);
}

TEST_F(EffectAssets, NoFreeLightIsAnInvalidCall) {
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_POINT;
  const int count = static_cast<int>(app_->max_active_lights);
  // Every index, 0 included, is enabled, which leaves the allocation nothing to give.
  for (int i = 0; i < count; ++i) {
    device()->SetLight(static_cast<DWORD>(i), &light);
    device()->LightEnable(static_cast<DWORD>(i), TRUE);
  }
  int index = 0;
  EXPECT_EQ(AllocEffectLight(&index, &light), D3DERR_INVALIDCALL);
}

TEST(EffectLightRange, RangeAndAttenuation) {
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_POINT;
  ASSERT_TRUE(SetEffectLightRange(&light, 2.0f, 0.5f));
  EXPECT_NEAR(light.Range, 19.739, 1e-3);
  EXPECT_FLOAT_EQ(light.Attenuation0, 1.0f);
  EXPECT_NEAR(light.Attenuation1, 1.5708, 1e-4);
  EXPECT_NEAR(light.Attenuation2, 0.7854, 1e-4);
  // A range of zero still succeeds: the attenuation becomes the largest float rather than the
  // result of a division by zero.
  ASSERT_TRUE(SetEffectLightRange(&light, 0.0f, 0.5f));
  EXPECT_EQ(light.Range, 0.0f);
  EXPECT_EQ(light.Attenuation1, FLT_MAX);
  light.Type = D3DLIGHT_DIRECTIONAL;
  // A directional light has no range in Direct3D, so the call refuses it and returns false.
  EXPECT_FALSE(SetEffectLightRange(&light, 2.0f, 0.5f));
}

TEST_F(EffectAssets, APictureLoadedTwiceIsOneTextureWithOneMoreReference) {
  WritePicture("bmp/effect/smoke_00.png", 16, 16);
  D3DTexture* first = nullptr;
  D3DTexture* second = nullptr;
  // The name carries neither folder nor extension; "smoke_00" is looked up as
  // bmp/effect/smoke_00.png.
  ASSERT_TRUE(LoadEffectTexture(&first, "smoke_00"));
  ASSERT_TRUE(LoadEffectTexture(&second, "smoke_00"));
  EXPECT_EQ(first, second);
  // Every successful load hands its caller one reference, so each pointer needs its own Release
  // even though both are the same texture.
  EXPECT_EQ(first->RefCount(), 2u);
  second->Release();
  first->Release();
  D3DTexture* missing = nullptr;
  EXPECT_FALSE(LoadEffectTexture(&missing, "no_such_picture"));
  // A failed load leaves the caller's pointer null.
  EXPECT_EQ(missing, nullptr);
}

TEST_F(EffectAssets, APictureWhoseTextureWasDestroyedIsLoadedAfreshWhileAnotherLoadedOneIsKept) {
  WritePicture("bmp/effect/smoke_00.png", 16, 16);
  WritePicture("bmp/effect/spark.png", 8, 8);
  D3DTexture* kept = nullptr;
  D3DTexture* gone = nullptr;
  ASSERT_TRUE(LoadEffectTexture(&kept, "spark"));
  ASSERT_TRUE(LoadEffectTexture(&gone, "smoke_00"));
  gone->Release();  // its last reference: the texture is destroyed
  ASSERT_EQ(TextureCount(), 1u);
  D3DTexture* again = nullptr;
  ASSERT_TRUE(LoadEffectTexture(&again, "smoke_00"));
  // A count of 1 shows a newly made texture. The entry of the destroyed one must not be handed out
  // again, as its pointer no longer leads to a texture.
  EXPECT_EQ(again->RefCount(), 1u);
  EXPECT_EQ(again->image_width, 16);
  EXPECT_EQ(TextureCount(), 2u);
  D3DTexture* spark = nullptr;
  ASSERT_TRUE(LoadEffectTexture(&spark, "spark"));
  // Reloading one picture must not disturb the other: "spark" still resolves to the texture held
  // since the start, now with a second reference.
  EXPECT_EQ(spark, kept);
  EXPECT_EQ(kept->RefCount(), 2u);
  spark->Release();
  again->Release();
  kept->Release();
  EXPECT_EQ(TextureCount(), 0u);
}

TEST_F(EffectAssets, FieldReduceShrinksTheLoadAndTheDivisorIsOneAfter) {
  WritePicture("bmp/effect/big.png", 256, 256);
  WritePicture("bmp/effect/small.png", 64, 64);
  struct row_t {
    const char* name;
    DWORD reduce;
    int side;
  };
  // FieldReduce 1 halves 256 to 128. A value of 40 would take 64 far below one pixel, so the side
  // stops at 1.
  for (const row_t& r : {row_t{"big", 1, 128}, {"small", 40, 1}}) {
    Setting("FieldReduce", r.reduce);
    D3DTexture* t = nullptr;
    ASSERT_TRUE(LoadEffectTexture(&t, r.name)) << r.name;
    EXPECT_EQ(t->image_width, r.side) << r.name;
    EXPECT_EQ(t->image_height, r.side) << r.name;
    // The divisor is shared state. Left above 1, it would go on shrinking whatever is loaded next.
    EXPECT_EQ(texture_size_divisor, 1);
    t->Release();
  }
}

TEST_F(EffectAssets, PreloadedPicturesStayUntilTheListIsCleared) {
  WritePicture("bmp/effect/spark.png", 8, 8);
  // The list holds a reference of its own: the texture survives the release of the second pointer
  // and goes only with Clear. A picture that cannot be loaded adds no entry.
  EffectResourceList list;
  ASSERT_TRUE(list.PreloadTexture("spark"));
  EXPECT_FALSE(list.PreloadTexture("absent"));
  ASSERT_EQ(list.textures.size(), 1u);
  D3DTexture* again = nullptr;
  ASSERT_TRUE(LoadEffectTexture(&again, "spark"));
  EXPECT_EQ(again, list.textures[0]);
  again->Release();
  list.Clear();
  EXPECT_TRUE(list.textures.empty());
  EXPECT_EQ(TextureCount(), 0u);
}

TEST(EffectTextureFormat, ByBackBufferAndPictureFormat) {
  struct row_t {
    int back_buffer;
    int image;
    int result;
  };
  // The numbers are D3DFORMAT values. On X8R8G8B8 (22) a P8 palette picture (41) becomes A8R8G8B8
  // (21), while on R5G6B5 (23) it becomes A1R5G5B5 (25) and an A8R8G8B8 picture becomes A4R4G4B4
  // (26). L8 (50) passes through unchanged even on a 16-bit back buffer.
  const std::vector<row_t> rows = {
      {22, 41, 21}, {21, 36, 21}, {32, 31, 21}, {22, 21, 21}, {22, 20, 20},  // 32-bit back buffers
      {23, 21, 26}, {23, 41, 25}, {24, 20, 23}, {30, 40, 26}, {25, 50, 50},  // 16-bit back buffers
      {0, 40, 21},  {0, 41, 21},  {0, 22, 22},                               // any other
  };
  for (const row_t& r : rows)
    EXPECT_EQ(static_cast<int>(
                  effect_texture_format_for(static_cast<D3DFORMAT>(r.back_buffer), static_cast<D3DFORMAT>(r.image))),
              r.result)
        << r.back_buffer << " " << r.image;
}

TEST_F(EffectAssets, TheFormatOfAPictureFileFromItsHeader) {
  WritePicture("bmp/effect/alpha.png", 4, 4);
  WritePicture("bmp/effect/opaque.jpg", 4, 4, texture_test::Pattern, false);
  // Unlike LoadEffectTexture, this takes the whole path with its extension. The alpha channel
  // decides between the A8 and X8 formats, and a file that does not exist gives D3DFMT_UNKNOWN.
  EXPECT_EQ(GetEffectTextureFormat("bmp\\effect\\alpha.png"), D3DFMT_A8R8G8B8);
  EXPECT_EQ(GetEffectTextureFormat("bmp\\effect\\opaque.jpg"), D3DFMT_X8R8G8B8);
  EXPECT_EQ(GetEffectTextureFormat("bmp\\effect\\none.png"), D3DFMT_UNKNOWN);
  // A palette PNG header on a 32-bit back buffer loads as A8R8G8B8.
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I',
                                   'H',  'D', 'R', 0,   0,    0,    8,    0,    0, 0, 8, 8,  3};
  // The probe reports the file's own format, P8. GetEffectTextureFormat then answers with the
  // format the picture is loaded as, so the same bytes give A8R8G8B8 below.
  EXPECT_EQ(probe_image_format(png.data(), png.size()), D3DFMT_P8);
  WriteFile("bmp/effect/palette.png", png);
  EXPECT_EQ(GetEffectTextureFormat("bmp\\effect\\palette.png"), D3DFMT_A8R8G8B8);
  // The header above is 26 bytes long with the colour type in the last one. Twenty bytes end after
  // the width, so no format can be told and the probe must not read on.
  png.resize(20);
  EXPECT_EQ(probe_image_format(png.data(), png.size()), D3DFMT_UNKNOWN);
}

TEST_F(EffectAssets, MeshesLoadFromTheObjectFolderElseTheEnemyFolderAndShareByName) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(meshgen::BuildXFile("box b 0 0 0 1 1 1\n", meshgen::XForm::kText, &bytes, &error)) << error;
  WriteFile("mesh/enemy/slime.x", bytes);
  D3DObject* first = nullptr;
  // Only the enemy folder has slime.x, so this load succeeds through the fallback.
  ASSERT_TRUE(LoadEffectMesh(&first, "slime", "slime_shared"));
  D3DObject* second = nullptr;
  // No file is called "other". The load succeeds because the share name is already known, so the
  // share name decides and not the file name.
  ASSERT_TRUE(LoadEffectMesh(&second, "other", "slime_shared"));
  EXPECT_EQ(first, second);
  // The smart pointers take over the two references without adding any, which is why the count is
  // still 2. One goes with the explicit release, the other at the end of the scope.
  D3DObjectPtr a(first), b(second);
  EXPECT_EQ(first->RefCount(), 2u);
  b.Release();
  EXPECT_EQ(first->RefCount(), 1u);
  D3DObject* missing = nullptr;
  EXPECT_FALSE(LoadEffectMesh(&missing, "nothing", nullptr));
}

// The alpha byte of every vertex of the map's meshes, with the vertex's y.
std::vector<std::pair<float, int>> mesh_alphas(CFieldMap* map) {
  std::vector<std::pair<float, int>> out;
  map->model->EnumFrames(
      [](CModel*, D3DXFRAME*, D3DMesh* c, SModelSubset* s, void* context) -> int {
        // Calls without a mesh have nothing to read, and calls that name a subset are passed over
        // so that a mesh's vertices are not listed again for its subsets.
        if (!c || s) return 1;
        auto& o = *static_cast<std::vector<std::pair<float, int>>*>(context);
        ID3DXMesh* mesh = c->Mesh();
        // A negative offset means the vertices carry no colour; such a mesh adds nothing to the
        // result.
        const int colour = GetMeshVertexElementOffset(mesh, D3DDECLUSAGE_COLOR, 0);
        if (colour < 0) return 1;
        for (DWORD v = 0; v < mesh->GetNumVertices(); ++v) {
          const std::uint8_t* vertex = mesh->VertexData() + static_cast<std::size_t>(v) * mesh->GetNumBytesPerVertex();
          float y = 0;
          // Reads the second float of the vertex, which is y only while the position is the first
          // element of the layout.
          std::memcpy(&y, vertex + 4, 4);
          // A D3DCOLOR lies in memory as blue, green, red, alpha, so alpha is the byte at offset
          // 3.
          o.emplace_back(y, vertex[colour + 3]);
        }
        return 1;
      },
      &out);
  return out;
}

TEST_F(EffectAssets, AnAlphaRangeFadesAColumnFromBottomToTop) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(meshgen::BuildXFile("box column 0 0 0 1 4 1\n", meshgen::XForm::kText, &bytes, &error)) << error;
  WriteFile("mesh/effect/column.x", bytes);
  EffectMesh mesh;
  ASSERT_TRUE(mesh.Load("column", 27, false));
  EXPECT_FLOAT_EQ(mesh.box_minimum.y, 0.0f);
  EXPECT_FLOAT_EQ(mesh.box_maximum.y, 4.0f);
  mesh.SetAlphaRange(0.0f, 1.0f);
  const auto alphas = mesh_alphas(mesh.model);
  // An empty list would let the loop below pass without checking a single vertex.
  ASSERT_FALSE(alphas.empty());
  // Alpha follows the height within the bounding box: y = 0 gives 0 and y = 4 gives 255, with
  // fractions cut off.
  for (const auto& [y, alpha] : alphas) EXPECT_EQ(alpha, static_cast<int>(y / 4.0f * 255.0f)) << y;
  // The same values again change nothing; one alpha makes the mesh uniform.
  mesh.SetAlphaRange(0.0f, 1.0f);
  EXPECT_EQ(mesh_alphas(mesh.model), alphas);
  // 0.5 × 255 = 127.5, cut to 127 at every height.
  mesh.SetAlpha(0.5f);
  for (const auto& [y, alpha] : mesh_alphas(mesh.model)) EXPECT_EQ(alpha, 127) << y;
  // A second mesh of the path shares the map.
  EffectMesh shared;
  ASSERT_TRUE(shared.Load("column", 27, false));
  // Both objects point at one map, so an alpha set through one shows in the other too.
  EXPECT_EQ(shared.model, mesh.model);
  EffectMesh missing;
  EXPECT_FALSE(missing.Load("nothing", 27, false));
  EXPECT_EQ(missing.model, nullptr);
}

}  // namespace
