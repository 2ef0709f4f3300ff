// Effects: the effect file naming its built-in program, loading and sharing by name, a pass that
// puts the program and its "Smooth" parameter on the device and takes them off again, typed
// parameters of the effects that replace both stages, and the device's format checks.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/null_backend.h"

#include "device/effect/d3d_effect.h"
#include "device/effect/effect_file.h"
#include "device/texture_test_support.h"

namespace {

// Follows effects from the text of an effect file to the state found on the device. A typical test
// writes a one-line file, loads it by name, picks a technique and goes through Begin, BeginPass,
// CommitChanges, EndPass and End, reading programs and values back from the device between the
// steps. Parameters live in the effect and reach the device at BeginPass or CommitChanges. One
// effect is current at a time, so beginning another ends it, as does a device reset. Parsing is
// tested apart, on plain strings with no device.
TEST(EffectFile, NamesOneProgramOrSaysWhatIsWrong) {
  // A wrong line gives an empty program name together with its message, even where an earlier line
  // was good, as with two program lines. Comment lines, blank lines, carriage returns and extra
  // spaces are skipped. The keyword has to match as a whole word, so "programme x" is an unknown
  // line.
  struct Case {
    const char* text;
    const char* program;
    const char* error;
  } cases[] = {
      {"program transition\n", "transition", ""},
      {"// rule wipe\r\n\n  program   transition  \r\n", "transition", ""},
      {"", "", "no program line"},
      {"technique universal\n", "", "unknown line \"technique universal\""},
      {"program a\nprogram b\n", "", "more than one program line"},
      {"programme x", "", "unknown line \"programme x\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(ReadEffectProgramName(c.text, &error), c.program) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

class EffectTest : public texture_test::TextureEnv {
 protected:
  // The name carries its .fx ending here, while LoadEffect is given the name without it. The text
  // is stored as bare bytes with no terminating zero.
  void Write(const std::string& name, const std::string& text) {
    WriteFile("shader/" + name, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
};

TEST_F(EffectTest, APassPutsTheProgramAndItsParameterOnTheDevice) {
  Write("transition.fx", "program transition\n");
  D3DEffectRef effect = LoadEffect("transition");
  ASSERT_NE(effect, nullptr);
  // The lookup ignores case and returns the object already loaded, not a second copy.
  EXPECT_EQ(FindEffect("TRANSITION").get(), effect.get());
  D3DXHANDLE technique = effect->GetTechniqueByName("universal");
  ASSERT_NE(technique, nullptr);
  EXPECT_EQ(effect->GetTechniqueByName("other"), nullptr);
  ASSERT_EQ(effect->SetTechnique(technique), D3D_OK);
  UINT passes = 0;
  ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
  EXPECT_EQ(passes, 1u);
  EXPECT_EQ(D3DEffect::Current(), effect.get());
  ASSERT_EQ(effect->BeginPass(0), D3D_OK);
  EXPECT_EQ(effect->SetFloat("Smooth", 0.25f), D3D_OK);
  EXPECT_EQ(effect->SetFloat("Rough", 1.0f), D3DERR_INVALIDCALL);
  // Smooth was set after BeginPass, so it needs this commit to reach the device, where it lands in
  // the first component of pixel constant register 0.
  ASSERT_EQ(effect->CommitChanges(), D3D_OK);
  IDirect3DDevice9* d = app_->device;
  DWORD program = 0;
  float reg[4] = {};
  d->GetPixelProgram(&program);
  d->GetPixelProgramConstantF(0, reg, 1);
  EXPECT_EQ(program, static_cast<DWORD>(kPixelProgramTransition));
  EXPECT_EQ(reg[0], 0.25f);
  effect->EndPass();
  effect->End();
  // Ending the pass and the effect hands the pixel stage back to the fixed program and leaves no
  // effect current.
  d->GetPixelProgram(&program);
  EXPECT_EQ(program, static_cast<DWORD>(kPixelProgramFixed));
  EXPECT_EQ(D3DEffect::Current(), nullptr);
}

TEST_F(EffectTest, FilesThatNameNoBuiltInProgramGiveNoEffect) {
  // A failed load returns just null, so the recorded log is what tells an unknown program from a
  // missing file.
  texture_test::LogRecorder log;
  Write("glow.fx", "program glow\n");
  EXPECT_EQ(LoadEffect("glow"), nullptr);
  EXPECT_TRUE(log.Contains("LoadEffect: glow: no built-in program of that name"));
  EXPECT_EQ(LoadEffect("missing"), nullptr);
  EXPECT_TRUE(log.Contains("LoadEffect: missing: the effect file is missing"));
  // With shaders switched off even a well-formed file gives no effect; the same text loads in the
  // test above.
  app_->shader_enable = false;
  Write("transition.fx", "program transition\n");
  EXPECT_EQ(LoadEffect("transition"), nullptr);
}

TEST_F(EffectTest, TypedParametersSetByNameReadBackAndReachTheDevice) {
  Write("NormalMap.fx", "program normalmap\n");
  D3DEffectRef effect = LoadEffect("NormalMap");
  ASSERT_NE(effect, nullptr);
  // Sixteen different values make a transposed or misplaced element show up in the byte
  // comparison.
  const D3DXMATRIX wv(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  const D3DXVECTOR4 eye(0.5f, -1.0f, 2.0f, 1.0f);
  std::array<std::uint8_t, 832> lights{};
  // The cast keeps the low eight bits: i = 37 gives 259 - 256 = 3. As 7 is odd, the pattern
  // repeats only after 256 bytes, so a block shifted by less than that would not match.
  for (std::size_t i = 0; i < lights.size(); ++i) lights[i] = static_cast<std::uint8_t>(i * 7);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(app_->device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);

  EXPECT_EQ(effect->SetMatrix("mWV", &wv), D3D_OK);
  EXPECT_EQ(effect->SetVector("vEyePos", &eye), D3D_OK);
  EXPECT_EQ(effect->SetValue("LightObj", lights.data(), 832), D3D_OK);
  EXPECT_EQ(effect->SetTexture("DecaleTex", texture), D3D_OK);
  EXPECT_EQ(effect->SetBool("CubeEnable", TRUE), D3D_OK);
  EXPECT_EQ(effect->SetFloat("HeightScale", 0.03f), D3D_OK);
  // Names the effect lacks, parameters of another type and blocks larger than the parameter fail.
  EXPECT_EQ(effect->SetMatrix("mWorld", &wv), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect->SetVector("mWV", &eye), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect->SetFloat("DecaleTex", 1.0f), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect->SetTexture("Power", texture), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect->SetValue("Material", lights.data(), 69), D3DERR_INVALIDCALL);

  D3DXMATRIX m;
  D3DXVECTOR4 v;
  std::array<std::uint8_t, 832> block{};
  IDirect3DBaseTexture9* t = nullptr;
  BOOL b = FALSE;
  ASSERT_EQ(effect->GetMatrix("mWV", &m), D3D_OK);
  EXPECT_EQ(std::memcmp(&m, &wv, sizeof m), 0);
  ASSERT_EQ(effect->GetVector("vEyePos", &v), D3D_OK);
  EXPECT_EQ(v.y, -1.0f);
  EXPECT_EQ(v.z, 2.0f);
  ASSERT_EQ(effect->GetValue("LightObj", block.data(), 832), D3D_OK);
  EXPECT_EQ(block, lights);
  ASSERT_EQ(effect->GetTexture("DecaleTex", &t), D3D_OK);
  EXPECT_EQ(t, texture);
  ASSERT_EQ(effect->GetBool("CubeEnable", &b), D3D_OK);
  EXPECT_EQ(b, TRUE);
  // A matrix nobody set is the identity.
  ASSERT_EQ(effect->GetMatrix("mTex1", &m), D3D_OK);
  EXPECT_EQ(m._11, 1.0f);
  EXPECT_EQ(m._12, 0.0f);
  EXPECT_EQ(m._44, 1.0f);

  // A pass of technique 3 runs its program and commits every parameter to the device.
  ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("ParallaxMap")), D3D_OK);
  UINT passes = 0;
  ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
  EXPECT_EQ(passes, 1u);
  ASSERT_EQ(effect->BeginPass(0), D3D_OK);
  IDirect3DDevice9* d = app_->device;
  DWORD program = 0;
  d->GetEffectProgram(&program);
  // The program number is the first material program plus the technique's index, here 3.
  EXPECT_EQ(program, kEffectProgramMaterialFirst + 3);
  const d3d9::EffectValue* on_device = d->GetEffectValue("mWV");
  ASSERT_NE(on_device, nullptr);
  EXPECT_EQ(on_device->type, d3d9::EffectValueType::kMatrix);
  EXPECT_EQ(std::memcmp(on_device->bytes.data(), &wv, 64), 0);
  on_device = d->GetEffectValue("LightObj");
  ASSERT_NE(on_device, nullptr);
  // With both ends given, std::equal compares lengths too, so the device's block must be exactly
  // 832 bytes.
  EXPECT_TRUE(std::equal(lights.begin(), lights.end(), on_device->bytes.begin(), on_device->bytes.end()));
  on_device = d->GetEffectValue("DecaleTex");
  ASSERT_NE(on_device, nullptr);
  EXPECT_EQ(on_device->texture.get(), texture);
  // Changes after the pass began reach the device at the commit.
  const D3DXVECTOR4 fog(1.1f, -0.01f, 0, 0);
  ASSERT_EQ(effect->SetVector("vFog", &fog), D3D_OK);
  // Nobody had set vFog when the pass began, so the device got four zero floats, 16 zero bytes.
  // SetVector changes the effect's copy alone, and the zeros stay until the commit.
  EXPECT_EQ(d->GetEffectValue("vFog")->bytes, std::vector<std::uint8_t>(16, 0));
  ASSERT_EQ(effect->CommitChanges(), D3D_OK);
  float fog_back[4] = {};
  std::memcpy(fog_back, d->GetEffectValue("vFog")->bytes.data(), 16);
  EXPECT_EQ(fog_back[0], 1.1f);
  EXPECT_EQ(fog_back[1], -0.01f);
  effect->EndPass();
  effect->End();
  d->GetEffectProgram(&program);
  EXPECT_EQ(program, static_cast<DWORD>(kEffectProgramNone));
  // Out of the pass the device keeps the values but no texture.
  EXPECT_EQ(d->GetEffectValue("DecaleTex")->texture.get(), nullptr);
  EXPECT_EQ(d->GetEffectValue("mWV")->bytes.size(), 64u);
  // The effect keeps its own reference after the pass; setting null drops it before the test gives
  // up its own.
  EXPECT_EQ(effect->SetTexture("DecaleTex", nullptr), D3D_OK);
  texture->Release();
}

// Direct3D refuses a reset while default-pool resources are alive, and here the map is held by
// nothing but the effect and its open pass. Reset succeeds only if the effect is ended and its
// texture dropped first, which the final count of zero confirms.
TEST_F(EffectTest, ADeviceResetFindsTheEffectHoldingNoTexture) {
  Write("ShadowMap.fx", "program shadowmap\n");
  D3DEffectRef effect = LoadEffect("ShadowMap");
  ASSERT_NE(effect, nullptr);
  IDirect3DTexture9* map = nullptr;
  ASSERT_EQ(app_->device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &map), D3D_OK);
  ASSERT_EQ(effect->SetTexture("ShadowTex", map), D3D_OK);
  map->Release();  // the effect's reference is the last one
  ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("RenderShadowScene")), D3D_OK);
  // The pass count may be null when the caller does not need it.
  ASSERT_EQ(effect->Begin(nullptr, 0), D3D_OK);
  ASSERT_EQ(effect->BeginPass(1), D3D_OK);
  EXPECT_EQ(app_->Reset(), D3D_OK);
  EXPECT_FALSE(effect->begun());
  // A non-null start value shows that GetTexture really writes null. The texture behind it is gone
  // by now, so the pointer must not be followed.
  IDirect3DBaseTexture9* held = map;
  ASSERT_EQ(effect->GetTexture("ShadowTex", &held), D3D_OK);
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(app_->device->DefaultPoolObjects(), 0u);
}

// Calls the effect's own lost and reset methods with no device reset in between, to see what each
// does alone. The loss ends the effect and drops its texture, while Bias keeps its value.
TEST_F(EffectTest, TheLostAndResetCallsEndTheEffectAndLeaveItReadyToBeginAgain) {
  Write("ShadowMap.fx", "program shadowmap\n");
  D3DEffectRef effect = LoadEffect("ShadowMap");
  ASSERT_NE(effect, nullptr);
  IDirect3DTexture9* map = nullptr;
  ASSERT_EQ(app_->device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &map), D3D_OK);
  ASSERT_EQ(effect->SetTexture("ShadowTex", map), D3D_OK);
  map->Release();
  ASSERT_EQ(effect->SetFloat("Bias", 0.5f), D3D_OK);
  ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("RenderShadowScene")), D3D_OK);
  ASSERT_EQ(effect->Begin(nullptr, 0), D3D_OK);
  EXPECT_EQ(effect->OnLostDevice(), D3D_OK);
  EXPECT_FALSE(effect->begun());
  IDirect3DBaseTexture9* held = map;
  ASSERT_EQ(effect->GetTexture("ShadowTex", &held), D3D_OK);
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(app_->device->DefaultPoolObjects(), 0u);
  EXPECT_EQ(effect->OnResetDevice(), D3D_OK);
  float bias = 0;
  ASSERT_EQ(effect->GetFloat("Bias", &bias), D3D_OK);
  EXPECT_EQ(bias, 0.5f) << "plain parameters outlive the reset";
  // Begin works again without a new SetTechnique.
  EXPECT_EQ(effect->Begin(nullptr, 0), D3D_OK);
  effect->End();
}

TEST_F(EffectTest, TechniquesOfSeveralPassesRunOneProgramEachAndUnknownOnesFail) {
  Write("ShadowMap.fx", "program shadowmap\n");
  D3DEffectRef effect = LoadEffect("ShadowMap");
  ASSERT_NE(effect, nullptr);
  // NormalMap is no technique of this effect, and SetTechnique refuses what the lookup gives for
  // it.
  EXPECT_EQ(effect->SetTechnique(effect->GetTechniqueByName("NormalMap")), E_FAIL);
  ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("RenderShadowScene")), D3D_OK);
  UINT passes = 0;
  ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
  ASSERT_EQ(passes, 2u);
  IDirect3DDevice9* d = app_->device;
  DWORD program = 0;
  for (UINT pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(effect->BeginPass(pass), D3D_OK);
    d->GetEffectProgram(&program);
    // The two passes use consecutive program numbers: pass 0 the shadow caster's, pass 1 the next.
    EXPECT_EQ(program, kEffectProgramShadowCaster + pass);
    effect->EndPass();
  }
  // Passes count from 0, so with two of them index 2 is the first one refused. The effect stays
  // begun, as the BeginPass(0) further down shows.
  EXPECT_EQ(effect->BeginPass(2), D3DERR_INVALIDCALL);
  // Beginning another effect ends this one.
  Write("transition.fx", "program transition\n");
  D3DEffectRef other = LoadEffect("transition");
  ASSERT_NE(other, nullptr);
  // This pass is left open so that the other effect's Begin has to close it. The effect program is
  // then none, although the other effect has begun no pass yet.
  ASSERT_EQ(effect->BeginPass(0), D3D_OK);
  ASSERT_EQ(other->Begin(&passes, 0), D3D_OK);
  EXPECT_FALSE(effect->begun());
  EXPECT_EQ(D3DEffect::Current(), other.get());
  d->GetEffectProgram(&program);
  EXPECT_EQ(program, static_cast<DWORD>(kEffectProgramNone));
  other->End();
}

TEST_F(EffectTest, FormatChecksFollowTheDeviceAndARefusedFormat) {
  EXPECT_EQ(app_->CheckDeviceFormat(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R16F), D3D_OK);
  EXPECT_EQ(app_->CheckDeviceFormat(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R32F), D3D_OK);
  EXPECT_EQ(app_->CheckDeviceFormat(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8), D3D_OK);
  // The format has to suit the usage: D24S8 passes as a depth surface but not as a render target,
  // and A8R8G8B8 is refused as a depth surface.
  EXPECT_EQ(app_->CheckDeviceFormat(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_D24S8), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(app_->CheckDeviceFormat(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_A8R8G8B8), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(app_->CheckDeviceFormat(0, D3DRTYPE_VERTEXBUFFER, D3DFMT_A8R8G8B8), D3DERR_NOTAVAILABLE);
  // The backend now refuses R16F alone; R32F still passes, so one refusal does not spill over to
  // the other float format.
  static_cast<d3d9::NullBackend&>(app_->device->Backend()).RefuseFormat(D3DFMT_R16F);
  EXPECT_EQ(app_->CheckDeviceFormat(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R16F), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(app_->CheckDeviceFormat(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R32F), D3D_OK);
}

}  // namespace
