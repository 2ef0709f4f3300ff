// The fixed-function uniform block filled from device state, without GL: lights in view space, the
// inverse transpose for normals, fog and alpha-test switches, texture kinds.
#include "platform/gl/fixed_function_block.h"

#include <gtest/gtest.h>

#include "platform/d3d9/device_state.h"
#include "platform/d3d9/vertex_layout.h"

namespace {

d3d9::DeviceState Defaults() {
  d3d9::DeviceState s;
  s.SetDefaults(false, 64, 64);
  return s;
}

TEST(FixedFunctionBlockTest, LightsAreMovedIntoViewSpaceAndOnlyEnabledOnesCount) {
  d3d9::DeviceState s = Defaults();
  // A view that moves everything 10 along z and turns x into -x.
  s.view = d3d9::IdentityMatrix();
  s.view._11 = -1.0f;
  s.view._43 = 10.0f;
  D3DLIGHT9 point{};
  point.Type = D3DLIGHT_POINT;
  point.Position = {1, 2, 3};
  point.Range = 50;
  D3DLIGHT9 spot{};
  spot.Type = D3DLIGHT_SPOT;
  spot.Direction = {3, 0, 4};
  spot.Theta = 0.0f;
  spot.Phi = 3.14159265f;
  s.lights[0] = {point, true};
  s.lights[1] = {point, false};
  s.lights[2] = {spot, true};
  gl::FixedFunctionBlock b{};
  gl::WriteLights(s, b);
  ASSERT_EQ(b.light_count, 2);
  EXPECT_EQ(b.light_type[0].v[0], D3DLIGHT_POINT);
  EXPECT_FLOAT_EQ(b.light_position[0].v[0], -1.0f);
  EXPECT_FLOAT_EQ(b.light_position[0].v[1], 2.0f);
  EXPECT_FLOAT_EQ(b.light_position[0].v[2], 13.0f);
  EXPECT_FLOAT_EQ(b.light_range[0].v[0], 50.0f);
  EXPECT_EQ(b.light_type[1].v[0], D3DLIGHT_SPOT);
  // Directions are turned but not moved, and normalised.
  EXPECT_FLOAT_EQ(b.light_direction[1].v[0], -0.6f);
  EXPECT_FLOAT_EQ(b.light_direction[1].v[2], 0.8f);
  EXPECT_FLOAT_EQ(b.light_range[1].v[2], 1.0f);  // cos(theta / 2)
  EXPECT_NEAR(b.light_range[1].v[3], 0.0f, 1e-6f);

  // No more lights than the shader has.
  for (DWORD i = 0; i < 12; ++i) s.lights[i] = {point, true};
  gl::WriteLights(s, b);
  EXPECT_EQ(b.light_count, gl::kShaderLights);
}

TEST(FixedFunctionBlockTest, NormalMatrixIsTheInverseTransposeOfWorldTimesView) {
  d3d9::DeviceState s = Defaults();
  s.world[0] = d3d9::IdentityMatrix();
  s.world[0]._11 = 2.0f;  // stretch x
  s.view = d3d9::IdentityMatrix();
  s.view._22 = 4.0f;  // stretch y
  s.view._41 = 5.0f;  // translation does not reach normals
  gl::FixedFunctionBlock b{};
  gl::WriteVertexState(s, b);
  EXPECT_FLOAT_EQ(b.normal_matrix.m[0], 0.5f);
  EXPECT_FLOAT_EQ(b.normal_matrix.m[5], 0.25f);
  EXPECT_FLOAT_EQ(b.normal_matrix.m[10], 1.0f);
  EXPECT_FLOAT_EQ(b.normal_matrix.m[12], 0.0f);
  EXPECT_FLOAT_EQ(b.view.m[12], 5.0f);  // matrices are stored row after row

  // A flat world has no inverse: normals pass unchanged.
  s.world[0]._11 = 0.0f;
  gl::WriteVertexState(s, b);
  EXPECT_FLOAT_EQ(b.normal_matrix.m[0], 1.0f);
  EXPECT_FLOAT_EQ(b.normal_matrix.m[5], 1.0f);
}

TEST(FixedFunctionBlockTest, FogAndAlphaTestSwitches) {
  d3d9::DeviceState s = Defaults();
  s.render[D3DRS_FOGVERTEXMODE] = D3DFOG_LINEAR;
  s.render[D3DRS_FOGTABLEMODE] = D3DFOG_EXP;
  s.projection = d3d9::IdentityMatrix();
  s.projection._34 = 1.0f;
  s.render[D3DRS_ALPHATESTENABLE] = FALSE;
  s.render[D3DRS_ALPHAFUNC] = D3DCMP_GREATER;
  s.render[D3DRS_ALPHAREF] = 0x1FF;
  gl::FixedFunctionBlock b{};
  gl::WriteVertexState(s, b);
  gl::WritePixelState(s, b);
  EXPECT_EQ(b.fog_vertex_mode, 0);  // table fog wins
  EXPECT_EQ(b.fog_table_mode, D3DFOG_EXP);
  EXPECT_EQ(b.fog_use_w, 1);   // a perspective projection: depth is w
  EXPECT_EQ(b.alpha_test, 0);  // off whatever the function
  EXPECT_FLOAT_EQ(b.alpha_ref, 255.0f);

  s.render[D3DRS_FOGTABLEMODE] = D3DFOG_NONE;
  s.render[D3DRS_ALPHATESTENABLE] = TRUE;
  s.projection._34 = 0.0f;
  gl::WriteVertexState(s, b);
  gl::WritePixelState(s, b);
  EXPECT_EQ(b.fog_vertex_mode, D3DFOG_LINEAR);
  EXPECT_EQ(b.fog_use_w, 0);
  EXPECT_EQ(b.alpha_test, D3DCMP_GREATER);
}

TEST(FixedFunctionBlockTest, ColoursAndLayout) {
  const gl::Vec4 c = gl::ColorToVec4(0x80FF0033u);
  EXPECT_FLOAT_EQ(c.v[0], 1.0f);
  EXPECT_FLOAT_EQ(c.v[1], 0.0f);
  EXPECT_FLOAT_EQ(c.v[2], 0.2f);
  EXPECT_FLOAT_EQ(c.v[3], 128.0f / 255.0f);

  gl::FixedFunctionBlock b{};
  const d3d9::VertexLayout layout =
      d3d9::LayoutOfFvf(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1));
  gl::WriteLayout(layout, b);
  EXPECT_EQ(b.pretransformed, 1);
  EXPECT_EQ(b.has_diffuse, 1);
  EXPECT_EQ(b.has_specular, 0);
  // Each stage's attribute carries the set its coordinate index names.
  d3d9::DeviceState state;
  state.SetDefaults(false, 64, 64);
  state.stage[0][D3DTSS_TEXCOORDINDEX] = 1;
  state.stage[1][D3DTSS_TEXCOORDINDEX] = 0;
  int sets[gl::kShaderStages];
  gl::WriteTexCoordRoutes(state, layout, b, sets);
  EXPECT_EQ(sets[0], 1);
  EXPECT_EQ(sets[1], 0);
  EXPECT_EQ(b.tci[0].v[0], 0);
  EXPECT_EQ(b.tex_size.v[0], 3);
  EXPECT_EQ(b.tex_size.v[1], 2);
}

TEST(FixedFunctionBlockTest, AChangeRebindsOnlyTheStagesThatReadIt) {
  // Each change and the stages that read what it changes: the world and the material only the
  // vertex stage, the texture stages, alpha test and fog colour only the fragment stage, the fog's
  // range and the specular switch both.
  const struct {
    const char* what;
    void (*change)(gl::FixedFunctionBlock&);
    bool vertex, pixel;
  } cases[] = {
      {"world", [](gl::FixedFunctionBlock& b) { b.world.m[12] = 5.0f; }, true, false},
      {"material", [](gl::FixedFunctionBlock& b) { b.mat_diffuse.v[0] = 0.5f; }, true, false},
      {"light", [](gl::FixedFunctionBlock& b) { b.light_count = 3; }, true, false},
      {"texture factor", [](gl::FixedFunctionBlock& b) { b.texture_factor.v[1] = 0.25f; }, false, true},
      {"colour operation", [](gl::FixedFunctionBlock& b) { b.color_op[1].v[0] = 4; }, false, true},
      {"texture kind", [](gl::FixedFunctionBlock& b) { b.has_texture.v[0] = gl::kTexture2D; }, false, true},
      {"alpha reference", [](gl::FixedFunctionBlock& b) { b.alpha_ref = 128.0f; }, false, true},
      {"fog colour", [](gl::FixedFunctionBlock& b) { b.fog_color.v[2] = 1.0f; }, false, true},
      {"fog table", [](gl::FixedFunctionBlock& b) { b.fog_table_mode = 3; }, false, true},
      {"pixel program", [](gl::FixedFunctionBlock& b) { b.program_constant[0].v[0] = 0.5f; }, false, true},
      {"fog range", [](gl::FixedFunctionBlock& b) { b.fog_params.v[1] = 100.0f; }, true, true},
      {"specular", [](gl::FixedFunctionBlock& b) { b.specular_enable = 1; }, true, true},
  };
  const gl::FixedFunctionBlock before{};
  for (const auto& c : cases) {
    gl::FixedFunctionBlock after = before;
    c.change(after);
    EXPECT_EQ(gl::VertexInputsDiffer(after, before), c.vertex) << c.what;
    EXPECT_EQ(gl::PixelInputsDiffer(after, before), c.pixel) << c.what;
  }
  EXPECT_FALSE(gl::VertexInputsDiffer(before, before));
  EXPECT_FALSE(gl::PixelInputsDiffer(before, before));
}

}  // namespace
