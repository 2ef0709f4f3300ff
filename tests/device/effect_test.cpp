// Effects: the effect file naming its built-in program, loading and sharing by name, and a pass that
// puts the program and its "Smooth" parameter on the device and takes them off again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/effect/d3d_effect.h"
#include "device/effect/effect_file.h"
#include "device/texture_test_support.h"

namespace {

TEST(EffectFile, NamesOneProgramOrSaysWhatIsWrong) {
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
  void Write(const std::string& name, const std::string& text) {
    WriteFile("shader/" + name, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
};

TEST_F(EffectTest, APassPutsTheProgramAndItsParameterOnTheDevice) {
  Write("transition.fx", "program transition\n");
  D3DEffectRef effect = LoadEffect("transition");
  ASSERT_NE(effect, nullptr);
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
  d->GetPixelProgram(&program);
  EXPECT_EQ(program, static_cast<DWORD>(kPixelProgramFixed));
  EXPECT_EQ(D3DEffect::Current(), nullptr);
}

TEST_F(EffectTest, FilesThatNameNoBuiltInProgramGiveNoEffect) {
  texture_test::LogRecorder log;
  Write("glow.fx", "program glow\n");
  EXPECT_EQ(LoadEffect("glow"), nullptr);
  EXPECT_TRUE(log.Contains("LoadEffect: glow: no built-in program of that name"));
  EXPECT_EQ(LoadEffect("missing"), nullptr);
  EXPECT_TRUE(log.Contains("LoadEffect: missing: the effect file is missing"));
  app_->shader_enable = false;
  Write("transition.fx", "program transition\n");
  EXPECT_EQ(LoadEffect("transition"), nullptr);
}

}  // namespace
