// Set-then-Get checks shared by the null-backend and gl-backend device tests: every Get must return
// exactly what the Set stored, whatever the backend.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d9/device.h"

namespace device_cases {

// Float-valued render states travel as the raw bits of the float in a DWORD. A cast would convert
// the number instead, turning 2.5 into 2. memcpy reads the bits without breaking the aliasing
// rules.
inline DWORD Bits(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

// Nothing is put back afterwards, so run it on a device whose state no longer matters. The
// viewport used below ends at (36, 24), so the render target must be at least that large. A failed
// ASSERT leaves this function only; the calling test goes on.
inline void ExpectGetReturnsSet(IDirect3DDevice9* d) {
  struct RS {
    D3DRENDERSTATETYPE state;
    DWORD value;
  };
  // When adding a row, choose a value other than the state's default: a Set that stored nothing
  // would otherwise still pass.
  const RS render[] = {
      {D3DRS_ZENABLE, D3DZB_USEW},
      {D3DRS_ZWRITEENABLE, FALSE},
      {D3DRS_ZFUNC, D3DCMP_ALWAYS},
      {D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR},
      {D3DRS_DESTBLEND, D3DBLEND_INVDESTCOLOR},
      {D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT},
      {D3DRS_ALPHABLENDENABLE, TRUE},
      {D3DRS_SEPARATEALPHABLENDENABLE, TRUE},
      {D3DRS_SRCBLENDALPHA, D3DBLEND_ZERO},
      {D3DRS_DESTBLENDALPHA, D3DBLEND_ONE},
      {D3DRS_BLENDOPALPHA, D3DBLENDOP_MAX},
      {D3DRS_ALPHATESTENABLE, TRUE},
      {D3DRS_ALPHAREF, 0x7F},
      {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
      {D3DRS_STENCILENABLE, TRUE},
      {D3DRS_STENCILFUNC, D3DCMP_NOTEQUAL},
      {D3DRS_STENCILREF, 3},
      {D3DRS_STENCILMASK, 0x0F},
      {D3DRS_STENCILWRITEMASK, 0xF0},
      {D3DRS_STENCILPASS, D3DSTENCILOP_INCR},
      {D3DRS_STENCILFAIL, D3DSTENCILOP_ZERO},
      {D3DRS_STENCILZFAIL, D3DSTENCILOP_INVERT},
      {D3DRS_CULLMODE, D3DCULL_NONE},
      {D3DRS_SCISSORTESTENABLE, TRUE},
      {D3DRS_COLORWRITEENABLE, 0x7},
      {D3DRS_DITHERENABLE, TRUE},
      {D3DRS_CLIPPLANEENABLE, 0x3},
      {D3DRS_LIGHTING, FALSE},
      {D3DRS_SPECULARENABLE, TRUE},
      {D3DRS_FOGENABLE, TRUE},
      {D3DRS_FOGCOLOR, 0xFF102030u},
      {D3DRS_FOGTABLEMODE, D3DFOG_LINEAR},
      {D3DRS_FOGVERTEXMODE, D3DFOG_EXP2},
      {D3DRS_RANGEFOGENABLE, TRUE},
      {D3DRS_FOGSTART, Bits(2.5f)},
      {D3DRS_FOGEND, Bits(80.0f)},
      {D3DRS_FOGDENSITY, Bits(0.25f)},
      {D3DRS_DEPTHBIAS, Bits(-0.0005f)},
      {D3DRS_TEXTUREFACTOR, 0x80FFFFFFu},
      {D3DRS_AMBIENT, 0xFF404040u},
      {D3DRS_BLENDFACTOR, 0x12345678u},
      {D3DRS_POINTSIZE, Bits(4.0f)},
  };
  for (const RS& c : render) {
    ASSERT_EQ(d->SetRenderState(c.state, c.value), D3D_OK) << c.state;
    // None of the rows uses this value, so a Get that succeeds without writing is caught.
    DWORD v = 0xDEADBEEF;
    ASSERT_EQ(d->GetRenderState(c.state, &v), D3D_OK) << c.state;
    EXPECT_EQ(v, c.value) << "render state " << c.state;
  }
  for (DWORD s = 0; s < 3; ++s) {
    const DWORD sampler_values[][2] = {{D3DSAMP_MINFILTER, D3DTEXF_LINEAR},    {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
                                       {D3DSAMP_MIPFILTER, D3DTEXF_POINT},     {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
                                       {D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR}, {D3DSAMP_MAXANISOTROPY, 4}};
    for (const auto& c : sampler_values) {
      // Adding the sampler number gives each sampler its own values, which exposes storage shared
      // between samplers. Some sums have no enumerator, such as D3DTEXF_LINEAR + 2 = 4, so the
      // device has to store the number as given.
      ASSERT_EQ(d->SetSamplerState(s, static_cast<D3DSAMPLERSTATETYPE>(c[0]), c[1] + s), D3D_OK);
      DWORD v = 0;
      d->GetSamplerState(s, static_cast<D3DSAMPLERSTATETYPE>(c[0]), &v);
      EXPECT_EQ(v, c[1] + s) << "sampler " << s << " state " << c[0];
    }
    const DWORD stage_values[][2] = {{D3DTSS_COLOROP, D3DTOP_MODULATE4X},
                                     {D3DTSS_COLORARG1, D3DTA_TFACTOR | D3DTA_COMPLEMENT},
                                     {D3DTSS_COLORARG2, D3DTA_SPECULAR},
                                     {D3DTSS_ALPHAOP, D3DTOP_BLENDCURRENTALPHA},
                                     {D3DTSS_ALPHAARG1, D3DTA_DIFFUSE},
                                     {D3DTSS_ALPHAARG2, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE},
                                     {D3DTSS_RESULTARG, D3DTA_TEMP},
                                     {D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL | 1},
                                     {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2}};
    for (const auto& c : stage_values) {
      ASSERT_EQ(d->SetTextureStageState(s, static_cast<D3DTEXTURESTAGESTATETYPE>(c[0]), c[1]), D3D_OK);
      DWORD v = 0;
      d->GetTextureStageState(s, static_cast<D3DTEXTURESTAGESTATETYPE>(c[0]), &v);
      EXPECT_EQ(v, c[1]) << "stage " << s << " state " << c[0];
    }
  }
  D3DMATRIX m{};
  // Fills the matrix with 1.0, 1.5 and so on up to 8.5. All sixteen differ and none is zero, so a
  // transposed, shifted or missing element fails the comparison.
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = static_cast<float>(i) * 0.5f + 1.0f;
  // D3DTS_WORLDMATRIX(3) is number 259, far above the view, projection and texture transforms, so
  // the store has to cover that range too.
  for (D3DTRANSFORMSTATETYPE t : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_TEXTURE1, D3DTS_WORLDMATRIX(3)}) {
    ASSERT_EQ(d->SetTransform(t, &m), D3D_OK);
    D3DMATRIX got{};
    d->GetTransform(t, &got);
    EXPECT_EQ(std::memcmp(&got, &m, sizeof m), 0) << "transform " << t;
  }
  const D3DVIEWPORT9 vp{4, 8, 32, 16, 0.25f, 0.75f};
  ASSERT_EQ(d->SetViewport(&vp), D3D_OK);
  D3DVIEWPORT9 got_vp{};
  d->GetViewport(&got_vp);
  // Comparing bytes works because the structures here consist of four-byte members with no padding
  // between them. It also demands the exact floats, without a tolerance.
  EXPECT_EQ(std::memcmp(&got_vp, &vp, sizeof vp), 0);
  const RECT sc{1, 2, 30, 40};
  d->SetScissorRect(&sc);
  RECT got_sc{};
  d->GetScissorRect(&got_sc);
  EXPECT_EQ(std::memcmp(&got_sc, &sc, sizeof sc), 0);
  D3DMATERIAL9 mat{{0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}, {1, 1, 1, 1}, {0, 0, 0, 0}, 12.0f};
  d->SetMaterial(&mat);
  D3DMATERIAL9 got_mat{};
  d->GetMaterial(&got_mat);
  EXPECT_EQ(std::memcmp(&got_mat, &mat, sizeof mat), 0);
  // Zeroed first, so the members not set below have known bytes when the whole structure is
  // compared.
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_POINT;
  light.Diffuse = {1, 0.5f, 0.25f, 1};
  light.Position = {1, 2, 3};
  light.Range = 50;
  light.Attenuation1 = 0.5f;
  // Light numbers may have gaps and may exceed the number of lights that can be active at once.
  // Just three are switched on here.
  for (DWORD i : {0u, 7u, 100u}) {
    ASSERT_EQ(d->SetLight(i, &light), D3D_OK);
    ASSERT_EQ(d->LightEnable(i, TRUE), D3D_OK);
    D3DLIGHT9 got{};
    BOOL on = FALSE;
    // The result is not tested directly: if the call fails, got stays zero and differs from light,
    // whose Type is set.
    d->GetLight(i, &got);
    d->GetLightEnable(i, &on);
    EXPECT_EQ(std::memcmp(&got, &light, sizeof light), 0) << "light " << i;
    EXPECT_TRUE(on);
  }
  const float plane[4] = {0, 1, 0, -2};
  // Sets plane 2 with planes 0 and 1 left alone, so planes have to be stored by index.
  d->SetClipPlane(2, plane);
  float got_plane[4] = {};
  d->GetClipPlane(2, got_plane);
  EXPECT_EQ(std::memcmp(got_plane, plane, sizeof plane), 0);
  d->SetFVF(0x1C4);
  DWORD fvf = 0;
  d->GetFVF(&fvf);
  EXPECT_EQ(fvf, 0x1C4u);
}

}  // namespace device_cases
