// The built-in effect programs on the gl backend: the "shadowmap" effect's two passes (a box's depth
// as a directional light sees it into an R32F map, then the plane under it darkened where the map
// is nearer the light) and the "normalmap" effect's techniques 2 and 3 on a quad lit from the side
// through "LightObj" and "Material" blocks, its normal map a set of ridges (the parallax technique
// shifting the picture by the heights). Each picture is a golden.
#include <array>
#include <cstring>

#include "device/effect/d3d_effect.h"
#include "render/texture_render_support.h"
#include "support/golden.h"

namespace texture_test {
namespace {

// The back buffer, the shadow map and its depth surface are all this size square, so one pixel
// scale serves every target and the projections keep an aspect of 1.
constexpr int kSide = 128;

class EffectRenderTest : public GlTextureEnv {
 protected:
  static void SetUpTestSuite() { gl_.open(kSide, kSide); }

  // A fatal failure in the base SetUp only returns from that function, so the check here stops
  // this one from writing files into a half-made environment.
  void SetUp() override {
    GlTextureEnv::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"ShadowMap", "NormalMap"}) {
      // Each file is one line, such as "program ShadowMap", which names a program and holds no
      // shader source. It has to exist before a test calls LoadEffect with the same name.
      const std::string text = std::string("program ") + name + "\n";
      WriteFile(std::string("shader/") + name + ".fx", std::vector<std::uint8_t>(text.begin(), text.end()));
    }
  }

  // Reads the back buffer as it stands, so it must be called after the last draw. Each pixel's
  // fourth byte is set to 255, because blending and the clears leave varying alpha there and only
  // the colours should count in a comparison.
  golden::image_t Picture() {
    golden::image_t image{kSide, kSide, render_test::read_back_buffer(dev_)};
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
  }
  Rgba At(const golden::image_t& image, int x, int y) { return PixelAt(image.rgba, kSide, x, y); }
};

// The layout has to match the FVF that Draw sets: three floats of position, then the packed
// colour, 16 bytes in all.
struct ColorVertex {
  float x, y, z;
  D3DCOLOR color;
};

// The six faces of the box [x0, x1] × [y0, y1] × [z0, z1] as a triangle list, outward faces clockwise.
std::vector<ColorVertex> Box(float x0, float y0, float z0, float x1, float y1, float z1, D3DCOLOR color) {
  // Corners 0 to 3 go round the z0 face and 4 to 7 repeat them at z1, so corner i + 4 lies
  // straight behind corner i. The face table depends on this numbering.
  const float c[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                         {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  const int faces[6][4] = {{0, 3, 2, 1}, {5, 6, 7, 4}, {4, 7, 3, 0}, {1, 2, 6, 5}, {3, 7, 6, 2}, {4, 0, 1, 5}};
  std::vector<ColorVertex> v;
  // A face a, b, c, d becomes the triangles a, b, c and a, c, d, which keep its winding. The first
  // face, 0, 3, 2, 1, gives 0, 3, 2 and 0, 2, 1; six faces make 36 vertices.
  for (const auto& f : faces)
    for (int i : {0, 1, 2, 0, 2, 3}) v.push_back({c[f[i]][0], c[f[i]][1], c[f[i]][2], color});
  return v;
}

// A square at y = 0 wound clockwise as seen from above, so it survives D3DCULL_CCW for both the
// camera and the light, which look down on it.
std::vector<ColorVertex> Plane(float half, D3DCOLOR color) {
  return {{-half, 0, -half, color}, {-half, 0, half, color}, {half, 0, half, color},
          {-half, 0, -half, color}, {half, 0, half, color},  {half, 0, -half, color}};
}

// The vertex count must be a multiple of three: the box's 36 give 12 triangles, the plane's 6 give
// 2. ASSERT_EQ needs a void function and leaves only this helper, so the calling test goes on
// after a failed draw.
void Draw(IDirect3DDevice9* dev, const std::vector<ColorVertex>& v) {
  dev->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(v.size() / 3), v.data(), sizeof(ColorVertex)),
            D3D_OK);
}

TEST_F(EffectRenderTest, ABoxShadowsThePlaneUnderItThroughBothShadowPasses) {
  D3DEffectRef effect = LoadEffect("ShadowMap");
  ASSERT_NE(effect, nullptr);
  IDirect3DTexture9* map = nullptr;
  ASSERT_EQ(dev_->CreateTexture(kSide, kSide, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &map), D3D_OK);
  IDirect3DSurface9* map_depth = nullptr;
  ASSERT_EQ(dev_->CreateDepthStencilSurface(kSide, kSide, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &map_depth),
            D3D_OK);

  // The camera above and before the scene; the light straight down and a little from the left.
  D3DXMATRIX world, view, projection, light_view, light_projection;
  D3DXMatrixIdentity(&world);
  const D3DXVECTOR3 eye(0, 7, -7), at(0, 0, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&projection, 0.9f, 1.0f, 1.0f, 30.0f);
  // The light looks along (6, -8, 0), so an up vector of +y would be poorly placed and +z, at
  // right angles to it, is used. It stands 10 units from the origin. Over the plane the depth runs
  // from 7 to 13, within the 1 to 20 range, and the plane's extents of 4 and 5 fit the half width
  // of 6.
  const D3DXVECTOR3 light_eye(-6, 8, 0), light_up(0, 0, 1);
  D3DXMatrixLookAtLH(&light_view, &light_eye, &at, &light_up);
  D3DXMatrixOrthoLH(&light_projection, 12, 12, 1, 20);
  dev_->SetTransform(D3DTS_WORLD, &world);
  dev_->SetTransform(D3DTS_VIEW, &view);
  dev_->SetTransform(D3DTS_PROJECTION, &projection);
  const std::vector<ColorVertex> box = Box(-1, 0, -1, 1, 2, 1, 0xFFE0C080u);
  const std::vector<ColorVertex> plane = Plane(5, 0xFFC0C0C0u);

  // The scene.
  dev_->SetRenderState(D3DRS_ZENABLE, TRUE);
  dev_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  // With no texture in use, the second argument, by default the current colour and so the diffuse
  // at stage 0, is passed through. The plane therefore shows exactly 0xC0 where no shadow falls.
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040u, 1.0f, 0), D3D_OK);
  Draw(dev_, plane);
  Draw(dev_, box);

  ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("RenderShadowScene")), D3D_OK);
  UINT passes = 0;
  ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
  ASSERT_EQ(passes, 2u);

  // Pass 0: the box's depth as the light sees it.
  IDirect3DSurface9* back = nullptr;
  IDirect3DSurface9* back_depth = nullptr;
  IDirect3DSurface9* map_surface = nullptr;
  // Both getters add a reference to the surface they return. The pair is kept so the back buffer
  // and the depth of the scene just drawn can be put back for pass 1.
  dev_->GetRenderTarget(0, &back);
  dev_->GetDepthStencilSurface(&back_depth);
  map->GetSurfaceLevel(0, &map_surface);
  dev_->SetRenderTarget(0, map_surface);
  dev_->SetDepthStencilSurface(map_depth);
  // The red channel clears to 1.0, the far end of the light's depth range, so a texel the box
  // doesn't cover casts no shadow.
  ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00FFFFFFu, 1.0f, 0), D3D_OK);
  // Vectors are rows here, so the matrices apply from left to right. Pass 1 takes the same product
  // as mLVP, which makes a point of the plane land on the map texel that pass 0 used for it.
  D3DXMATRIX light_matrix = world * light_view * light_projection;
  // Parameters are set before BeginPass because a D3DX effect needs CommitChanges for those
  // changed inside a pass.
  ASSERT_EQ(effect->SetMatrix("mWVP", &light_matrix), D3D_OK);
  ASSERT_EQ(effect->BeginPass(0), D3D_OK);
  Draw(dev_, box);
  ASSERT_EQ(effect->EndPass(), D3D_OK);
  // The scene's surfaces go back before the map is sampled, since a texture can't be read while it
  // is the render target.
  dev_->SetRenderTarget(0, back);
  dev_->SetDepthStencilSurface(back_depth);
  map_surface->Release();
  back->Release();
  back_depth->Release();

  // Pass 1: the plane multiplies the scene by the light it receives.
  dev_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  dev_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  // The plane is drawn a second time over itself, and its depths may differ slightly between the
  // two ways of transforming it. The small negative bias lets it pass the depth test, while the
  // box still hides the plane behind it. The render state takes the float's bits, hence the
  // memcpy.
  const float pull = -0.0005f;
  DWORD pull_bits = 0;
  std::memcpy(&pull_bits, &pull, 4);
  dev_->SetRenderState(D3DRS_DEPTHBIAS, pull_bits);
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // Zero times the source plus the scene times the source leaves the scene multiplied by the
  // light. A light of 0.3 turns the grey 192 into about 58.
  dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
  dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
  D3DXMATRIX world_view = world * view;
  ASSERT_EQ(effect->SetMatrix("mWV", &world_view), D3D_OK);
  ASSERT_EQ(effect->SetMatrix("mP", &projection), D3D_OK);
  ASSERT_EQ(effect->SetMatrix("mLVP", &light_matrix), D3D_OK);
  ASSERT_EQ(effect->SetTexture("ShadowTex", map), D3D_OK);
  ASSERT_EQ(effect->SetFloat("TexSize", static_cast<float>(kSide)), D3D_OK);
  ASSERT_EQ(effect->SetFloat("Bias", 0.01f), D3D_OK);
  ASSERT_EQ(effect->SetFloat("LightAmbient", 1.0f - 0.7f), D3D_OK);
  ASSERT_EQ(effect->BeginPass(1), D3D_OK);
  Draw(dev_, plane);
  ASSERT_EQ(effect->EndPass(), D3D_OK);
  ASSERT_EQ(effect->End(), D3D_OK);
  dev_->SetRenderState(D3DRS_DEPTHBIAS, 0);
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);

  const golden::image_t picture = Picture();
  EXPECT_TRUE(golden::matches_golden(picture, "render/golden/effect_shadow_box.png", golden::tolerance_t{8, 0.01}));
  // Just right of the box (away from the light) the plane is darkened to 0.3 of its grey; to its
  // left and beyond the shadow's reach it is not.
  const D3DXMATRIX screen = view * projection;
  // Projects a point of the plane to clip space, divides by w and maps -1..1 to pixels, with y
  // turned over because rows run downwards. The origin, which the camera looks at, lands on pixel
  // (64, 64).
  auto pixel_of = [&](float x, float z) {
    const D3DXVECTOR3 p(x, 0, z);
    D3DXVECTOR4 c;
    D3DXVec3Transform(&c, &p, &screen);
    return At(picture, static_cast<int>((c.x / c.w * 0.5f + 0.5f) * kSide),
              static_cast<int>((-c.y / c.w * 0.5f + 0.5f) * kSide));
  };
  // The light moves 6 across for every 8 down, so the box's top edge at x = 1, y = 2 throws its
  // shadow 1.5 further, to x = 2.5. That puts 1.8 inside it and 3.5 beyond it, with -3 on the lit
  // side.
  EXPECT_EQ(pixel_of(-3.0f, 0.0f).r, 0xC0);
  EXPECT_NEAR(pixel_of(1.8f, 0.0f).r, 0xC0 * 0.3, 3);
  EXPECT_EQ(pixel_of(3.5f, 0.0f).r, 0xC0);

  // The effect lets go of the map before the test releases its own reference.
  effect->SetTexture("ShadowTex", nullptr);
  map->Release();
  map_depth->Release();
}

// A vertex of the normal-mapped quad.
struct BumpVertex {
  // Byte offsets are position 0, normal 12, texture coordinates 24, tangent 32 and binormal 44,
  // with a stride of 56. The vertex elements in DrawQuad repeat these numbers and must change with
  // them.
  float x, y, z;
  float nx, ny, nz;
  float u, v;
  float tx, ty, tz;
  float bx, by, bz;
};

D3DVERTEXELEMENT9 El(WORD offset, BYTE type, BYTE usage) { return D3DVERTEXELEMENT9{0, offset, type, 0, usage, 0}; }

class NormalMapRenderTest : public EffectRenderTest {
 protected:
  // Draws the quad under a technique and returns the picture.
  golden::image_t DrawQuad(const char* technique) {
    D3DEffectRef effect = LoadEffect("NormalMap");
    // ASSERT can't be used in a function that returns a value, so a failed load gives back an
    // empty image, and callers check rgba for that.
    EXPECT_NE(effect, nullptr);
    if (!effect) return {};
    // Ridges running down the picture: normals leaning left and right by turns, heights rising
    // across each ridge; the picture itself a fine light checker.
    IDirect3DTexture9* bumps = nullptr;
    IDirect3DTexture9* picture = nullptr;
    dev_->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &bumps);
    dev_->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &picture);
    std::vector<std::uint8_t> n(16 * 16 * 4), p(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        std::uint8_t* t = &n[(y * 16 + x) * 4];
        const bool left = x % 4 < 2;
        // A byte b stands for b / 255 * 2 - 1, so 51 is -0.6, 204 is 0.6 and 230 about 0.8, which
        // makes a normal of unit length. Two columns lean left, then two lean right.
        t[0] = left ? 51 : 204;  // x = ∓0.6
        t[1] = 128;
        t[2] = 230;  // z = 0.8
        // Alpha carries the height: 0, 80, 160, 240 across four texels, then a drop back to 0
        // where the next ridge begins.
        t[3] = static_cast<std::uint8_t>((x % 4) * 80);
        std::uint8_t* c = &p[(y * 16 + x) * 4];
        c[0] = c[1] = c[2] = (x / 2 + y / 2) % 2 ? 255 : 200;
        c[3] = 255;
      }
    bumps->UpdateFromRGBA(0, nullptr, n.data(), 16 * 4);
    picture->UpdateFromRGBA(0, nullptr, p.data(), 16 * 4);

    D3DXMATRIX world, view, projection;
    D3DXMatrixIdentity(&world);
    const D3DXVECTOR3 eye(-1.0f, 0.8f, -3.0f), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 1.0f, 0.5f, 10.0f);
    D3DXMATRIX world_view = world * view;
    // The world matrix is the identity, so the eye's world position is also its position in object
    // space. A different world matrix would need its inverse applied here.
    const D3DXVECTOR4 eye_in_object(eye.x, eye.y, eye.z, 1.0f);

    // Light 0 from the left, the other seven unused.
    std::array<D3DLIGHT9, 8> lights{};
    for (D3DLIGHT9& l : lights) {
      // This value matches no real light type, as point, spot and directional are 1, 2 and 3.
      l.Type = static_cast<D3DLIGHTTYPE>(0x7FFFFFFF);
      l.Attenuation0 = 1.0f;
    }
    lights[0].Type = D3DLIGHT_DIRECTIONAL;
    lights[0].Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
    lights[0].Specular = D3DCOLORVALUE{1, 1, 1, 1};
    // The light travels right and into the picture. Against it, before scaling to unit length, a
    // normal leaning left, (-0.6, 0, -0.8), gives 0.6 + 0.24 = 0.84, and one leaning right gives
    // -0.36, so neighbouring slopes come out lit and unlit.
    lights[0].Direction = D3DVECTOR{1.0f, 0.0f, 0.3f};
    lights[0].Theta = 1.0f;
    D3DMATERIAL9 material{};
    material.Diffuse = D3DCOLORVALUE{1, 0.9f, 0.8f, 1};
    material.Ambient = D3DCOLORVALUE{1, 1, 1, 1};
    material.Specular = D3DCOLORVALUE{0.3f, 0.3f, 0.3f, 1};
    material.Power = 12;
    // SetValue copies raw bytes, so the sizes are pinned: eight lights of 104 bytes and one
    // material of 68.
    static_assert(sizeof lights == 832 && sizeof material == 68);
    const D3DXVECTOR4 ambient(0.15f, 0.15f, 0.2f, 0), specular(0.3f, 0.3f, 0.3f, 0), no_fog(0, 0, 0, 0);

    EXPECT_EQ(effect->SetMatrix("mWV", &world_view), D3D_OK);
    EXPECT_EQ(effect->SetMatrix("mP", &projection), D3D_OK);
    EXPECT_EQ(effect->SetVector("vEyePos", &eye_in_object), D3D_OK);
    EXPECT_EQ(effect->SetVector("AmbientColor", &ambient), D3D_OK);
    EXPECT_EQ(effect->SetValue("LightObj", lights.data(), sizeof lights), D3D_OK);
    EXPECT_EQ(effect->SetValue("Material", &material, sizeof material), D3D_OK);
    EXPECT_EQ(effect->SetVector("LightSpecular", &specular), D3D_OK);
    EXPECT_EQ(effect->SetFloat("Power", material.Power), D3D_OK);
    EXPECT_EQ(effect->SetVector("vFog", &no_fog), D3D_OK);
    EXPECT_EQ(effect->SetTexture("DecaleTex", picture), D3D_OK);
    EXPECT_EQ(effect->SetTexture("NormalMap", bumps), D3D_OK);
    EXPECT_EQ(effect->SetFloat("HeightScale", 0.06f), D3D_OK);

    // Strip order: top left, top right, bottom left, bottom right. The tangent follows u to the
    // right and the binormal follows v, which grows downwards, so it points to -y.
    const BumpVertex quad[4] = {
        {-1, 1, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, -1, 0},
        {1, 1, 0, 0, 0, -1, 1, 0, 1, 0, 0, 0, -1, 0},
        {-1, -1, 0, 0, 0, -1, 0, 1, 1, 0, 0, 0, -1, 0},
        {1, -1, 0, 0, 0, -1, 1, 1, 1, 0, 0, 0, -1, 0},
    };
    const D3DVERTEXELEMENT9 elements[] = {
        El(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION),  El(12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL),
        El(24, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD), El(32, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT),
        El(44, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL), D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    dev_->CreateVertexDeclaration(elements, &declaration);
    dev_->SetVertexDeclaration(declaration);
    dev_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    dev_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    // Each call starts from this colour, so a second DrawQuad in the same test shows nothing of
    // the first. EveryTechniqueBuildsAndDraws looks for the same colour.
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
    EXPECT_EQ(effect->SetTechnique(effect->GetTechniqueByName(technique)), D3D_OK);
    UINT passes = 0;
    EXPECT_EQ(effect->Begin(&passes, 0), D3D_OK);
    EXPECT_EQ(effect->BeginPass(0), D3D_OK);
    EXPECT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(BumpVertex)), D3D_OK);
    effect->EndPass();
    effect->End();
    golden::image_t result = Picture();

    // The effect and the device drop the textures and the declaration first, and only then are the
    // references made here released.
    effect->SetTexture("DecaleTex", nullptr);
    effect->SetTexture("NormalMap", nullptr);
    dev_->SetVertexDeclaration(nullptr);
    declaration->Release();
    bumps->Release();
    picture->Release();
    return result;
  }
};

TEST_F(NormalMapRenderTest, TheRidgesOfTheNormalMapFaceTheLightByTurns) {
  const golden::image_t picture = DrawQuad("NormalMap");
  ASSERT_FALSE(picture.rgba.empty());
  EXPECT_TRUE(golden::matches_golden(picture, "render/golden/effect_normal_map.png", golden::tolerance_t{8, 0.01}));
}

TEST_F(NormalMapRenderTest, TheParallaxTechniqueShiftsThePictureByTheHeights) {
  const golden::image_t flat = DrawQuad("NormalMap");
  const golden::image_t shifted = DrawQuad("ParallaxMap");
  ASSERT_FALSE(shifted.rgba.empty());
  EXPECT_TRUE(golden::matches_golden(shifted, "render/golden/effect_parallax_map.png", golden::tolerance_t{8, 0.01}));
  // The plain technique is drawn with identical input, so any difference between the two pictures
  // comes from the technique alone.
  EXPECT_NE(flat.rgba, shifted.rgba);
}

TEST_F(NormalMapRenderTest, EveryTechniqueBuildsAndDraws) {
  for (const char* technique : {"DefaultMap", "DefaultMap2", "NormalMap", "ParallaxMap", "ReflectMap", "WaterMap",
                                "UnderMap", "WaterUnderMap"}) {
    const golden::image_t picture = DrawQuad(technique);
    ASSERT_FALSE(picture.rgba.empty());
    // The centre must differ from the clear colour, which shows that the quad was drawn, while a
    // pixel near the corner must keep it, as the quad covers only about the middle 70 percent of
    // the view.
    EXPECT_NE(At(picture, kSide / 2, kSide / 2), (Rgba{0x10, 0x20, 0x30, 255})) << technique;
    EXPECT_EQ(At(picture, 2, 2), (Rgba{0x10, 0x20, 0x30, 255})) << technique;
  }
}

}  // namespace
}  // namespace texture_test
