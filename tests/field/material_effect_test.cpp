// The field's material effect: the device lights as the effect's light block, the fog factors, and
// the holder choosing techniques and handing the effect the device's state.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "core/little_endian.h"
#include "device/texture/cube_texture.h"
#include "device/texture_test_support.h"
#include "field/field_test_support.h"
#include "field/material_effect.h"

namespace {

// One light record of the block, read field by field.
struct light_t {
  std::uint32_t type;
  std::array<float, 4> diffuse, specular, ambient;
  std::array<float, 3> position, direction;
  float range, falloff, attenuation0, attenuation1, attenuation2, theta, phi;
};

// Decodes one record of the block, for an index from 0 to 7: eight records of 104 bytes make up
// the 832. The fields sit packed in D3DLIGHT9 order, so diffuse starts at 4 after the type,
// position at 52, direction at 64, and the single floats run from 76 to 100.
light_t LightAt(const std::array<std::uint8_t, 832>& block, int index) {
  const std::uint8_t* p = block.data() + 104 * index;
  auto f = [&](int at) { return sorvane::read_le<float>(p + at); };
  light_t l{};
  l.type = sorvane::read_le<std::uint32_t>(p);
  for (int i = 0; i < 4; ++i) l.diffuse[i] = f(4 + 4 * i), l.specular[i] = f(20 + 4 * i), l.ambient[i] = f(36 + 4 * i);
  for (int i = 0; i < 3; ++i) l.position[i] = f(52 + 4 * i), l.direction[i] = f(64 + 4 * i);
  l.range = f(76), l.falloff = f(80), l.attenuation0 = f(84), l.attenuation1 = f(88), l.attenuation2 = f(92);
  l.theta = f(96), l.phi = f(100);
  return l;
}

class MaterialLightTest : public fieldtest::NullDevice {
 protected:
  void SetUp() override {
    NullDevice::SetUp();
    app_.max_active_lights = 8;
    device()->SetRenderState(D3DRS_LIGHTING, TRUE);
  }
  IDirect3DDevice9* device() { return app_.device; }
  // The light is stored even when enabled is false, so a disabled slot still holds real values
  // that must not reach the block.
  void Put(DWORD index, const D3DLIGHT9& l, bool enabled) {
    device()->SetLight(index, &l);
    device()->LightEnable(index, enabled ? TRUE : FALSE);
  }
  // The block under a world turned a quarter about y.
  std::array<std::uint8_t, 832> Block(bool lighting) {
    // The block takes the inverse world, which brings world-space vectors into object space. For
    // this quarter turn the inverse sends (x, y, z) to (-z, y, x).
    D3DXMATRIX world, inverse;
    D3DXMatrixRotationY(&world, D3DX_PI / 2);
    D3DXMatrixInverse(&inverse, nullptr, &world);
    return MaterialLightBlock(device(), inverse, app_.max_active_lights, lighting);
  }
  // Each type gets the same figures, so a test can tell a field that was carried over from one the
  // block replaced. The direction has length 2, which shows whether the block brings it to unit
  // length.
  static D3DLIGHT9 Light(D3DLIGHTTYPE type) {
    D3DLIGHT9 l{};
    l.Type = type;
    l.Diffuse = {0.5f, 0.6f, 0.7f, 1};
    l.Specular = {0.2f, 0.2f, 0.2f, 1};
    l.Ambient = {0.1f, 0.1f, 0.1f, 1};
    l.Position = {1, 2, 3};
    l.Direction = {2, 0, 0};
    l.Range = 50, l.Falloff = 1, l.Attenuation0 = 0.5f, l.Attenuation1 = 0.25f, l.Attenuation2 = 0.125f;
    l.Theta = 0.3f, l.Phi = 0.6f;
    return l;
  }
};

TEST_F(MaterialLightTest, EnabledDirectionalLightInObjectSpace) {
  Put(0, Light(D3DLIGHT_DIRECTIONAL), true);
  const light_t on = LightAt(Block(true), 0);
  EXPECT_EQ(on.type, 3u);
  EXPECT_FLOAT_EQ(on.diffuse[1], 0.6f);
  EXPECT_FLOAT_EQ(on.specular[0], 0.2f);
  // +x turned back a quarter about y is +z (unit length).
  EXPECT_NEAR(on.direction[0], 0, 1e-6);
  EXPECT_NEAR(on.direction[1], 0, 1e-6);
  EXPECT_NEAR(on.direction[2], 1, 1e-6);
  // The source light has position (1, 2, 3), range 50 and falloff 1. For a directional light those
  // are dropped, and the attenuation becomes 1, 0, 0, which divides by one at any distance.
  EXPECT_EQ(on.position, (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(on.theta, 1.0f);
  EXPECT_EQ(on.phi, 0.0f);
  EXPECT_EQ(on.attenuation0, 1.0f);
  EXPECT_EQ(on.attenuation1, 0.0f);
  EXPECT_EQ(on.attenuation2, 0.0f);
  EXPECT_EQ(on.range, 0.0f);
  EXPECT_EQ(on.falloff, 0.0f);

  const light_t off = LightAt(Block(false), 0);  // lighting off: white, no specular or ambient
  EXPECT_EQ(off.diffuse, (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_EQ(off.specular, (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(off.ambient, (std::array<float, 4>{0, 0, 0, 0}));
  // The two angle fields trade values with the lit case: theta 1 and phi 0 when lit, 0 and 1 when
  // not.
  EXPECT_EQ(off.theta, 0.0f);
  EXPECT_EQ(off.phi, 1.0f);
}

// Slot 0 is switched off, slot 1 is enabled but lies past the limit, and slots 2 to 7 were never
// set; all eight must come out as the same blank record.
TEST_F(MaterialLightTest, DisabledAndOverTheLimitLightsAreBlank) {
  Put(0, Light(D3DLIGHT_DIRECTIONAL), false);
  Put(1, Light(D3DLIGHT_POINT), true);
  app_.max_active_lights = 1;  // light 1 is past what the device allows
  const std::array<std::uint8_t, 832> block = Block(true);
  for (int i = 0; i < 8; ++i) {
    const light_t l = LightAt(block, i);
    // The filler type equals D3DLIGHT_FORCE_DWORD, which is no real kind of light. The blank
    // record is not all zeros otherwise either: attenuation0 stays 1.
    EXPECT_EQ(l.type, 0x7FFFFFFFu) << i;
    EXPECT_EQ(l.diffuse, (std::array<float, 4>{0, 0, 0, 0})) << i;
    EXPECT_EQ(l.specular, (std::array<float, 4>{0, 0, 0, 0})) << i;
    EXPECT_EQ(l.ambient, (std::array<float, 4>{0, 0, 0, 0})) << i;
    EXPECT_EQ(l.direction, (std::array<float, 3>{0, 0, 0})) << i;
    EXPECT_EQ(l.position, (std::array<float, 3>{0, 0, 0})) << i;
    EXPECT_EQ(l.attenuation0, 1.0f) << i;
    EXPECT_EQ(l.theta, 0.0f) << i;
    EXPECT_EQ(l.phi, 0.0f) << i;
  }
}

// Lights keep their device index as their slot in the block: 2 and 3 are read back from records 2
// and 3, though 0 and 1 were not set.
TEST_F(MaterialLightTest, PointAndSpotLightsKeepWhatTheyUse) {
  Put(2, Light(D3DLIGHT_POINT), true);
  Put(3, Light(D3DLIGHT_SPOT), true);
  const std::array<std::uint8_t, 832> block = Block(true);
  const light_t point = LightAt(block, 2);
  EXPECT_EQ(point.type, 1u);
  EXPECT_EQ(point.direction, (std::array<float, 3>{0, 0, 0}));
  // Given as 50, the range comes back as 1 for a point light. The spot light below is the other
  // way round: it keeps its 50 but has its attenuation replaced by 1, 0, 0.
  EXPECT_EQ(point.range, 1.0f);
  EXPECT_EQ(point.falloff, 0.0f);
  EXPECT_EQ(point.theta, 0.0f);
  EXPECT_EQ(point.phi, 0.0f);
  EXPECT_EQ(point.attenuation1, 0.25f);  // a point light keeps its attenuation
  // (1, 2, 3) turned back a quarter about y: (−3, 2, 1).
  EXPECT_NEAR(point.position[0], -3, 1e-5);
  EXPECT_NEAR(point.position[1], 2, 1e-5);
  EXPECT_NEAR(point.position[2], 1, 1e-5);

  const light_t spot = LightAt(block, 3);
  EXPECT_EQ(spot.type, 2u);
  EXPECT_EQ(spot.attenuation0, 1.0f);
  EXPECT_EQ(spot.attenuation1, 0.0f);
  EXPECT_EQ(spot.attenuation2, 0.0f);
  EXPECT_EQ(spot.range, 50.0f);
  EXPECT_FLOAT_EQ(spot.theta, 0.3f);
  EXPECT_FLOAT_EQ(spot.phi, 0.6f);
}

// The fog factor is x + y * distance, with x = end / (end - start) and y = -1 / (end - start). For
// 10 to 110 that is 1.1 and -0.01, which gives 1 at distance 10 and 0 at distance 110.
TEST(MaterialFog, FactorsOfTheFogRange) {
  const D3DXVECTOR4 fog = MaterialFogVector(10, 110);
  EXPECT_FLOAT_EQ(fog.x, 1.1f);
  EXPECT_FLOAT_EQ(fog.y, -0.01f);
  EXPECT_EQ(fog.z, 0.0f);
  EXPECT_EQ(fog.w, 0.0f);
  // An empty or tiny range counts as 10⁻⁶ with its sign: finite factors.
  for (const auto& [start, end, sign] :
       {std::tuple{50.0f, 50.0f, 1.0f}, std::tuple{50.0f, 50.0000001f, 1.0f}, std::tuple{1e-7f, 0.0f, -1.0f}}) {
    // 50.0000001f rounds to 50.0f, so the second case is an empty range as well. In the third, end
    // minus start is -1e-7, which is widened to -1e-6 and makes y +1e6.
    const D3DXVECTOR4 f = MaterialFogVector(start, end);
    EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.y)) << start << " " << end;
    EXPECT_FLOAT_EQ(f.y, -sign * 1e6f) << start << " " << end;
  }
}

// A 320 × 180 null device with the sample's "NormalMap" effect file.
class MaterialEffectTest : public texture_test::TextureEnv {
 protected:
  bool UseNullDevice() const override { return false; }
  void SetUp() override {
    TextureEnv::SetUp();
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 320;
    pp.BackBufferHeight = 180;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    ASSERT_EQ(app_->CreateDevice(d3d9::MakeNullBackend(), pp), D3D_OK);
    app_->max_active_lights = 8;
    const std::string text = "program normalmap\n";
    WriteFile("shader/NormalMap.fx", std::vector<std::uint8_t>(text.begin(), text.end()));
    // Made after the device, because a new holder already carries the back buffer size in its
    // words.
    holder_ = std::make_unique<FieldMaterialEffect>();
  }
  // The holder goes first, as its effect has been handed these textures; the textures follow
  // before the base fixture is torn down.
  void TearDown() override {
    holder_.reset();
    for (D3DTexture* t : textures_) t->Release();
    TextureEnv::TearDown();
  }
  D3DTexture* Texture() {
    D3DTexture* t = nullptr;
    EXPECT_EQ(CreateEmptyTexture(&t, 8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3D_OK);
    textures_.push_back(t);
    return t;
  }
  IDirect3DDevice9* device() { return app_->device; }
  D3DEffect* effect() { return holder_->effect.get(); }
  const char* Technique() { return effect()->GetCurrentTechnique() ? effect()->GetCurrentTechnique()->name : ""; }

  std::unique_ptr<FieldMaterialEffect> holder_;
  std::vector<D3DTexture*> textures_;
};

TEST_F(MaterialEffectTest, AHolderStartsAtNormalMapWithTheBackBufferSize) {
  EXPECT_EQ(holder_->technique, 2);
  EXPECT_EQ(holder_->words[0], 320u);
  EXPECT_EQ(holder_->words[1], 180u);
  EXPECT_EQ(holder_->effect, nullptr);
  EXPECT_EQ(BeginMaterialTechnique(holder_.get(), 2), E_FAIL);  // no effect yet
  EXPECT_EQ(LoadMaterialEffect(holder_.get(), "Missing"), E_FAIL);
  ASSERT_EQ(LoadMaterialEffect(holder_.get(), "NormalMap"), D3D_OK);
  // The lookup ignores case. This reference also keeps the effect alive, so getting the same
  // pointer after the next load shows that the effect was shared and not built a second time.
  const D3DEffectRef elsewhere = FindEffect("NORMALMAP");  // held by someone else too
  ASSERT_EQ(LoadMaterialEffect(holder_.get(), "normalmap"), D3D_OK);
  EXPECT_EQ(effect(), elsewhere.get());  // the loaded one, shared
}

TEST_F(MaterialEffectTest, TechniquesByIndexAndAnyOtherIndexIsTheFirst) {
  ASSERT_EQ(LoadMaterialEffect(holder_.get(), "NormalMap"), D3D_OK);
  const std::pair<int, const char*> cases[] = {
      {0, "DefaultMap"}, {1, "DefaultMap2"}, {2, "NormalMap"},     {3, "ParallaxMap"}, {4, "ReflectMap"},
      {5, "WaterMap"},   {6, "UnderMap"},    {7, "WaterUnderMap"}, {9, "DefaultMap"},  {-1, "DefaultMap"}};
  for (const auto& [index, name] : cases) {
    ASSERT_EQ(BeginMaterialTechnique(holder_.get(), index), D3D_OK) << index;
    EXPECT_STREQ(Technique(), name) << index;
    // Indices outside 0 to 7 fall back to 0, and the holder stores the index used, not the one
    // asked for: 9 and -1 both leave technique at 0.
    EXPECT_EQ(holder_->technique, index >= 0 && index <= 7 ? index : 0);
    EXPECT_EQ(D3DEffect::Current(), effect());
    EndMaterialTechnique(holder_.get());
    EXPECT_EQ(D3DEffect::Current(), nullptr);
  }
  // An effect without these techniques.
  const std::string text = "program shadowmap\n";
  WriteFile("shader/Other.fx", std::vector<std::uint8_t>(text.begin(), text.end()));
  // The same holder takes another effect in place of the first. Its program has no technique
  // called NormalMap, so index 2 fails.
  ASSERT_EQ(LoadMaterialEffect(holder_.get(), "Other"), D3D_OK);
  EXPECT_EQ(BeginMaterialTechnique(holder_.get(), 2), E_FAIL);
}

TEST_F(MaterialEffectTest, ParametersCarryTheDeviceStateAndTheMaps) {
  ASSERT_EQ(LoadMaterialEffect(holder_.get(), "NormalMap"), D3D_OK);
  D3DXMATRIX world;
  D3DXMatrixRotationY(&world, D3DX_PI / 2);
  device()->SetTransform(D3DTS_WORLD, &world);
  D3D_SetViewMatrix(D3DXVECTOR3(0, 5, -10), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0));
  device()->SetRenderState(D3DRS_LIGHTING, TRUE);
  // In ARGB order this is red 0x33, green 0x66 and blue 0x99. The effect gets red 0.2 and blue
  // 0.6, and w 0 in spite of the FF alpha.
  device()->SetRenderState(D3DRS_AMBIENT, 0xFF336699);
  device()->SetRenderState(D3DRS_FOGENABLE, TRUE);
  const float start = 10, end = 110;
  // Render states are DWORDs, so a float distance is passed as its bit pattern; a plain conversion
  // would store the integer 10.
  device()->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(start));
  device()->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(end));
  D3DMATERIAL9 material{};
  material.Diffuse = {1, 0.5f, 0.25f, 1};
  material.Specular = {0.5f, 0.5f, 0.5f, 1};
  material.Power = 12;
  device()->SetMaterial(&material);
  D3DLIGHT9 sun{};
  sun.Type = D3DLIGHT_DIRECTIONAL;
  sun.Diffuse = {1, 1, 1, 1};
  sun.Direction = {1, 0, 0};
  device()->SetLight(0, &sun);
  device()->LightEnable(0, TRUE);

  D3DTexture* texture = Texture();
  D3DTexture* normal = Texture();
  D3DTexture* reflection = Texture();
  // The technique has to be chosen first, since it decides which parameters the setter writes, as
  // the second pass with technique 0 shows.
  ASSERT_EQ(BeginMaterialTechnique(holder_.get(), 4), D3D_OK);
  ASSERT_EQ(
      SetMaterialEffectParameters(holder_.get(), texture, normal, reflection, nullptr, nullptr, 0.06f, 0.02f, 0.03f),
      D3D_OK);
  D3DXMATRIX m;
  D3DXVECTOR4 v;
  float f = 0;
  BOOL b = FALSE;
  IDirect3DBaseTexture9* t = nullptr;
  effect()->GetMatrix("mWV", &m);
  const D3DXMATRIX world_view = world * app_->view;
  EXPECT_EQ(m, world_view);
  effect()->GetVector("vEyePos", &v);  // the eye (0, 5, −10) in object space: turned back a quarter
  // Applying (-z, y, x) to the eye (0, 5, -10) gives (10, 5, 0).
  EXPECT_NEAR(v.x, 10, 1e-4);
  EXPECT_NEAR(v.y, 5, 1e-4);
  EXPECT_NEAR(v.z, 0, 1e-4);
  EXPECT_NEAR(v.w, 1, 1e-6);
  effect()->GetVector("AmbientColor", &v);
  EXPECT_FLOAT_EQ(v.x, 0x33 / 255.0f);
  EXPECT_FLOAT_EQ(v.z, 0x99 / 255.0f);
  EXPECT_EQ(v.w, 0.0f);
  effect()->GetVector("vFog", &v);
  EXPECT_FLOAT_EQ(v.x, 1.1f);
  EXPECT_FLOAT_EQ(v.y, -0.01f);
  effect()->GetVector("LightSpecular", &v);
  // The sun's own specular is zero, so these values of 0.5 come from the material; w is 0 although
  // the material has 1.
  EXPECT_EQ(v, D3DXVECTOR4(0.5f, 0.5f, 0.5f, 0));
  effect()->GetFloat("Power", &f);
  EXPECT_EQ(f, 12.0f);
  std::array<std::uint8_t, 832> lights{};
  ASSERT_EQ(effect()->GetValue("LightObj", lights.data(), 832), D3D_OK);
  EXPECT_EQ(LightAt(lights, 0).type, 3u);
  EXPECT_NEAR(LightAt(lights, 0).direction[2], 1, 1e-6);
  // Laid out as D3DMATERIAL9: four colours of 16 bytes each, then the power at 64, 68 bytes in
  // all.
  std::array<std::uint8_t, 68> block{};
  ASSERT_EQ(effect()->GetValue("Material", block.data(), 68), D3D_OK);
  EXPECT_EQ(sorvane::read_le<float>(block.data() + 4), 0.5f);    // diffuse green
  EXPECT_EQ(sorvane::read_le<float>(block.data() + 64), 12.0f);  // power
  effect()->GetTexture("DecaleTex", &t);
  EXPECT_EQ(t, texture->texture.get());
  effect()->GetTexture("NormalMap", &t);
  EXPECT_EQ(t, normal->texture.get());
  effect()->GetTexture("ReflectMap", &t);
  EXPECT_EQ(t, reflection->texture.get());
  effect()->GetFloat("Aspect", &f);
  EXPECT_FLOAT_EQ(f, 180.0f / 320.0f);
  effect()->GetFloat("WaterWave", &f);
  EXPECT_EQ(f, 0.06f);
  effect()->GetFloat("HeightScale", &f);
  EXPECT_EQ(f, 0.03f);
  effect()->GetBool("ReflectEnable", &b);
  EXPECT_TRUE(b);
  effect()->GetBool("CubeEnable", &b);
  EXPECT_FALSE(b);
  EndMaterialTechnique(holder_.get());

  // Lighting and fog off: no ambient, specular, power or fog.
  device()->SetRenderState(D3DRS_LIGHTING, FALSE);
  device()->SetRenderState(D3DRS_FOGENABLE, FALSE);
  ASSERT_EQ(BeginMaterialTechnique(holder_.get(), 0), D3D_OK);
  // The three numbers differ from those of the first call, so HeightScale still reading 0.03 below
  // proves that this call did not write it.
  ASSERT_EQ(SetMaterialEffectParameters(holder_.get(), texture, nullptr, nullptr, nullptr, nullptr, 0.5f, 0.5f, 0.5f),
            D3D_OK);
  // The ambient colour, the material and the fog range are still set on the device; only the two
  // switches changed, and they alone must bring these to zero.
  for (const char* name : {"AmbientColor", "LightSpecular", "vFog"}) {
    effect()->GetVector(name, &v);
    EXPECT_EQ(v, D3DXVECTOR4(0, 0, 0, 0)) << name;
  }
  effect()->GetFloat("Power", &f);
  EXPECT_EQ(f, 0.0f);
  effect()->GetFloat("HeightScale", &f);
  EXPECT_EQ(f, 0.03f);  // technique 0 leaves the maps' values alone
  EndMaterialTechnique(holder_.get());
}

}  // namespace
