// D3DPlane: vertex formats, placement, change marks, textures, update callbacks, drawing, the frame's
// plane list.
#include <cmath>
#include <cstring>

#include "device/plane/d3d_plane.h"
#include "device/plane/plane_list.h"
#include "device/texture_test_support.h"

namespace texture_test {
namespace {

// Must match D3DPlane::kFvfTVertex byte for byte, since Buffer copies raw vertices into it: four
// position floats, the colour at offset 16 and u, v at offset 20, 28 bytes in all.
struct TVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};

// Holds one reference to each plane put in planes_ and gives it back in TearDown, so a test must
// not release such a plane itself.
class PlaneTest : public TextureEnv {
 protected:
  // The planes go first, because their buffers and textures were created in the environment that
  // the base class then takes down.
  void TearDown() override {
    for (D3DPlane* p : planes_) p->Release();
    TextureEnv::TearDown();
  }
  D3DPlane* NewPlane() {
    planes_.push_back(new D3DPlane());
    return planes_.back();
  }
  // A w × h strip in the plane's local frame (corners half a pixel before the pixel centres).
  D3DPlane* StripPlane(int w, int h, D3DCOLOR color = 0xFFFFFFFFu) {
    D3DPlane* p = NewPlane();
    // Half a pixel is taken off the far edges as well, so the size stays exact: w = 4 gives -0.5
    // to 3.5.
    const float r = static_cast<float>(w) - 0.5f, b = static_cast<float>(h) - 0.5f;
    // Strip order is top left, top right, bottom left, bottom right, so vertices 0 and 3 are
    // opposite corners and enough to check a placement.
    const TVertex q[4] = {{-0.5f, -0.5f, 0.1f, 1, color, 0, 0},
                          {r, -0.5f, 0.1f, 1, color, 1, 0},
                          {-0.5f, b, 0.1f, 1, color, 0, 1},
                          {r, b, 0.1f, 1, color, 1, 1}};
    p->width = w;
    p->height = h;
    EXPECT_EQ(p->CreateVB(D3DPT_TRIANGLESTRIP, 0, D3DPlane::kFvfTVertex, q, 4), D3D_OK);
    return p;
  }
  // The vertices now in the plane's buffer.
  static std::vector<TVertex> Buffer(D3DPlane* p) {
    std::vector<TVertex> out(p->vertex_count);
    const auto& data = p->vertex_buffer->Data();
    // Steps by the plane's own stride but copies 28 bytes, so with 36-byte vertices the second
    // coordinate pair would be left out.
    for (UINT i = 0; i < p->vertex_count; ++i) std::memcpy(&out[i], &data[i * p->stride], sizeof(TVertex));
    return out;
  }
  std::vector<D3DPlane*> planes_;
};

TEST_F(PlaneTest, OnlyTheTwoPreTransformedFormatsAreAccepted) {
  LogRecorder log;
  D3DPlane* p = NewPlane();
  const std::uint8_t bytes[64] = {};
  // Position and colour without texture coordinates match neither accepted format; the refusal
  // must come before a buffer is made.
  EXPECT_TRUE(FAILED(p->CreateVB(D3DPT_TRIANGLESTRIP, 0, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, bytes, 2)));
  EXPECT_TRUE(log.Contains("D3DPlane::CreateVB: invalid fvf format."));
  EXPECT_EQ(p->vertex_buffer, nullptr);
  EXPECT_EQ(p->CreateVB(D3DPT_TRIANGLESTRIP, 0, D3DPlane::kFvfTVertex2, bytes, 1), D3D_OK);
  // 16 bytes of position, 4 of colour and two coordinate pairs of 8 bytes each.
  EXPECT_EQ(p->stride, 36u);
}

TEST_F(PlaneTest, TransformPlacesTheLocalVertices) {
  struct Case {
    const char* what;
    float x, y, pivot_x, pivot_y, scale_x, scale_y, rotation;
    bool mirror, snap;
    float x0, y0, x3, y3;  // screen position of the first and last corner
    float u0;              // texture coordinate of the first corner
  };
  const float half_pi = 1.5707963f;
  // Each corner is moved by minus the pivot, scaled, turned, then moved to the position. With
  // pivot (2, 1) and scale 2, corner (-0.5, -0.5) becomes (-2.5, -1.5), then (-5, -3), and at (10,
  // 20) lands on (5, 17). The quarter turn takes (x, y) to (-y, x), so (3.5, 1.5) goes to (-1.5,
  // 3.5). Snapping rounds the position before the half pixel comes off: 20.7 becomes 21, and the
  // corner 20.5.
  const Case cases[] = {
      {"position", 10, 20, 0, 0, 1, 1, 0, false, false, 9.5f, 19.5f, 13.5f, 21.5f, 0},
      {"pivot at centre, scale 2", 10, 20, 2, 1, 2, 2, 0, false, false, 5, 17, 13, 21, 0},
      {"quarter turn about the pivot", 0, 0, 0, 0, 1, 1, half_pi, false, false, 0.5f, -0.5f, -1.5f, 3.5f, 0},
      {"mirror keeps the box", 10, 20, 0, 0, 1, 1, 0, true, false, 13.5f, 19.5f, 9.5f, 21.5f, 0},
      {"snap rounds to pixel centres", 10.3f, 20.7f, 0, 0, 1, 1, 0, false, true, 9.5f, 20.5f, 13.5f, 22.5f, 0},
      {"snap and mirror", 10, 20, 0, 0, 1, 1, 0, true, true, 13.5f, 19.5f, 9.5f, 21.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    D3DPlane* p = StripPlane(4, 2);
    p->x = c.x, p->y = c.y, p->z = 0.2f;
    p->pivot_x = c.pivot_x, p->pivot_y = c.pivot_y;
    p->scale_x = c.scale_x, p->scale_y = c.scale_y;
    p->rotation = c.rotation;
    p->mirror = c.mirror;
    p->snap = c.snap;
    p->Transform(false);
    const auto v = Buffer(p);
    EXPECT_NEAR(v[0].x, c.x0, 1e-4);
    EXPECT_NEAR(v[0].y, c.y0, 1e-4);
    EXPECT_NEAR(v[3].x, c.x3, 1e-4);
    EXPECT_NEAR(v[3].y, c.y3, 1e-4);
    // Depth is added to that of the vertices: 0.1 + 0.2.
    EXPECT_NEAR(v[0].z, 0.3f, 1e-6);
    // Mirroring swaps the x positions of the corners and leaves the texture coordinates alone, so
    // u is 0 in the mirrored cases too.
    EXPECT_EQ(v[0].u, c.u0);
    EXPECT_EQ(v[0].rhw, 1.0f);
  }
}

TEST_F(PlaneTest, AlphaChangeRebuildsOnlyTheAlphaOfTheColours) {
  D3DPlane* p = StripPlane(4, 2, 0xFF102030u);
  EXPECT_EQ(p->color, 0xFF102030u) << "the plane takes the colour of its vertices";
  // Nothing is marked here, yet Update moves the vertices: a plane with a new buffer still has its
  // position pending.
  p->x = 5;
  ASSERT_EQ(p->Update(), D3D_OK);
  ASSERT_EQ(Buffer(p)[0].x, 4.5f);

  // Position and colour change, but only the alpha is marked: positions and RGB stay.
  p->x = 50;
  // White RGB with alpha 0x80 tells the two parts apart: if the whole colour were rebuilt, the
  // vertices would read 0x80FFFFFF instead of 0x80102030.
  p->color = 0x80FFFFFFu;
  p->changed |= D3DPlane::kChangedAlpha;
  ASSERT_EQ(p->Update(), D3D_OK);
  for (const TVertex& v : Buffer(p)) EXPECT_EQ(v.color, 0x80102030u);
  EXPECT_EQ(Buffer(p)[0].x, 4.5f);
  // Update clears the marks it has applied, so each later change needs a mark of its own.
  EXPECT_EQ(p->changed, 0u);

  // Unlike a write to the color field, SetColor leaves its own mark, and it covers RGB as well as
  // alpha.
  p->SetColor(0x40AABBCCu);
  ASSERT_EQ(p->Draw(false), D3D_OK);  // a draw applies pending changes too
  for (const TVertex& v : Buffer(p)) EXPECT_EQ(v.color, 0x40AABBCCu);
  EXPECT_EQ(Buffer(p)[0].x, 4.5f);

  // Only now does the x of 50 set earlier reach the buffer, as 50 - 0.5.
  p->changed |= D3DPlane::kChangedPosition;
  ASSERT_EQ(p->Update(), D3D_OK);
  EXPECT_EQ(Buffer(p)[0].x, 49.5f);
}

TEST_F(PlaneTest, TexturesFromFilesAndEmptyTextures) {
  const std::string path = WritePicture("bmp/face/hero.png", 20, 12);
  D3DPlane* a = NewPlane();
  D3DPlane* b = NewPlane();
  ASSERT_EQ(a->LoadTexture(path.c_str(), D3DPlane::kLoadShared), D3D_OK);
  ASSERT_EQ(b->LoadTexture(path.c_str(), D3DPlane::kLoadShared | D3DPlane::kLoadMirrored), D3D_OK);
  EXPECT_EQ(a->texture, b->texture);
  // One reference for each plane; the mirrored flag belongs to the plane and does not split the
  // shared texture.
  EXPECT_EQ(a->texture->RefCount(), 2u);
  EXPECT_EQ(a->name, "hero.png");
  EXPECT_FALSE(a->mirror);
  EXPECT_TRUE(b->mirror);
  EXPECT_EQ(a->width, 20);
  a->Update();
  const auto v = Buffer(a);
  EXPECT_EQ(v[3].x, 19.5f);
  // The 20 × 12 picture sits in a 32 × 16 surface, so the far corner stops at u = 0.625 and v =
  // 0.75 instead of 1.
  EXPECT_FLOAT_EQ(v[3].u, 20.0f / 32.0f);
  EXPECT_FLOAT_EQ(v[3].v, 12.0f / 16.0f);

  D3DPlane* unshared = NewPlane();
  ASSERT_EQ(unshared->LoadTexture(path.c_str(), 0), D3D_OK);
  // Without kLoadShared the file gets a texture of its own, even while a shared one for the same
  // path is alive.
  EXPECT_NE(unshared->texture, a->texture);
  EXPECT_LT(NewPlane()->LoadTexture((content_ / "none.png").c_str(), 1), 0);

  D3DPlane* empty = NewPlane();
  ASSERT_EQ(empty->CreateTexture(30, 10, D3DFMT_A8R8G8B8), D3D_OK);
  EXPECT_EQ(empty->texture->width, 30);
  // CreateTexture also builds the four-vertex strip, so the plane can be drawn without a CreateVB
  // call.
  EXPECT_EQ(empty->vertex_count, 4u);
  EXPECT_EQ(empty->texture->pool, D3DPOOL_MANAGED);

  // SetTexture holds its own reference; the last holder frees the texture.
  D3DTexture* outside = nullptr;
  ASSERT_EQ(CreateEmptyTexture(&outside, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3D_OK);
  empty->SetTexture(outside);
  EXPECT_EQ(outside->RefCount(), 2u);
  outside->Release();
  EXPECT_EQ(empty->texture, outside);
}

TEST_F(PlaneTest, TexturePlanesWithRenderTargetsSurviveAReset) {
  D3DPlane* p = nullptr;
  ASSERT_EQ(CreateTexturePlane(64, 32, &p, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8), D3D_OK);
  // The new plane's reference belongs to the caller; the fixture takes it over here.
  planes_.push_back(p);
  ASSERT_EQ(SetD3DObjectName(p, "System menu BG"), D3D_OK);
  ASSERT_EQ(SetD3DObjectName(p->texture, "System menu BG"), D3D_OK);
  EXPECT_EQ(p->texture->pool, D3DPOOL_DEFAULT);
  // Direct3D 9 refuses a reset while default-pool resources are alive, so the render target has to
  // be let go before it and made again after it.
  ASSERT_EQ(app_->Reset(), D3D_OK);
  EXPECT_NE(p->texture->texture, nullptr);
  EXPECT_EQ(p->Draw(true), D3D_OK);

  // A non-null start value shows that a failed call writes null to the out pointer; it is never
  // dereferenced.
  D3DPlane* none = reinterpret_cast<D3DPlane*>(1);
  EXPECT_TRUE(FAILED(CreateTexturePlane(0, 32, &none, 0, D3DFMT_X8R8G8B8)));
  EXPECT_EQ(none, nullptr);
}

TEST_F(PlaneTest, SecondTextureCoordinatesCopyTheFirst) {
  D3DPlane* p = StripPlane(4, 2);
  p->x = 7;
  ASSERT_EQ(p->RemakeVB_TVertex2(), D3D_OK);
  // 580 is 324 with one coordinate set (256) replaced by two (512): 4 + 64 + 512.
  EXPECT_EQ(p->fvf, 580u);
  EXPECT_EQ(p->stride, 36u);
  p->Update();
  const auto& data = p->vertex_buffer->Data();
  float x, u0, u1;
  // Read by offset because TVertex has no second pair. Vertex 3 starts at byte 108, with its first
  // u at 20 and its second at 28 from there; x is 3.5 + 7.
  std::memcpy(&x, &data[3 * 36], 4);
  std::memcpy(&u0, &data[3 * 36 + 20], 4);
  std::memcpy(&u1, &data[3 * 36 + 28], 4);
  EXPECT_EQ(x, 10.5f);
  EXPECT_EQ(u0, 1.0f);
  EXPECT_EQ(u1, 1.0f);
}

TEST_F(PlaneTest, DrawSetsItsStatesAndDraws) {
  D3DPlane* p = StripPlane(4, 2);
  p->filter = 1;
  p->src_blend = 1;
  p->dest_blend = 4;
  // Differs from the plane's src_blend of 1, so a Draw(false) that touched the blend states would
  // show.
  app_->device->SetRenderState(D3DRS_SRCBLEND, 2);
  app_->device->Backend().ResetStats();
  ASSERT_EQ(p->Draw(false), D3D_OK);
  DWORD value = 0;
  app_->device->GetRenderState(D3DRS_SRCBLEND, &value);
  EXPECT_EQ(value, 2u) << "blend states only when asked";
  ASSERT_EQ(p->Draw(true), D3D_OK);
  app_->device->GetRenderState(D3DRS_SRCBLEND, &value);
  EXPECT_EQ(value, 1u);
  app_->device->GetRenderState(D3DRS_DESTBLEND, &value);
  EXPECT_EQ(value, 4u);
  app_->device->GetSamplerState(0, D3DSAMP_MAGFILTER, &value);
  EXPECT_EQ(value, 1u);
  app_->device->GetFVF(&value);
  EXPECT_EQ(value, 324u);
  EXPECT_EQ(app_->device->Backend().Stats().draws, 2u);
  // Two draws of a four-vertex strip, which holds two triangles.
  EXPECT_EQ(app_->device->Backend().Stats().primitives, 4u);

  LogRecorder log;
  p->ReleaseVB();
  EXPECT_TRUE(FAILED(p->Draw(true)));
  D3DPlane* bad = StripPlane(4, 2);
  bad->base = 9;  // beyond the buffer: the device refuses the draw
  EXPECT_TRUE(FAILED(bad->Draw(true)));
  EXPECT_TRUE(log.Contains("D3DPlane::Draw: "));
}

TEST_F(PlaneTest, FramePlaneListUpdatesAndDrawsInOrder) {
  struct Calls {
    std::vector<D3DPlane*> order;
  } calls;
  // Captures nothing, so it converts to a plain function pointer; the call list reaches it through
  // update_data instead.
  auto record = [](D3DPlane* plane, void* user) -> HRESULT {
    static_cast<Calls*>(user)->order.push_back(plane);
    plane->SetAlpha(0x40);
    return plane->name == "bad" ? E_FAIL : D3D_OK;
  };
  D3DPlane* a = StripPlane(4, 2);
  D3DPlane* b = StripPlane(4, 2);
  D3DPlane* c = StripPlane(4, 2);
  for (D3DPlane* p : {a, b, c}) {
    p->update = record;
    p->update_data = &calls;
  }
  b->name = "bad";
  AddFramePlane(a);
  AddFramePlane(b);
  AddFramePlane(c);
  // The list holds a reference of its own beside the fixture's.
  EXPECT_EQ(a->RefCount(), 2u);
  LogRecorder log;
  // The failure of b is logged with its name and does not keep c from being updated.
  AdvancePlanes(1.0 / 60);
  EXPECT_EQ(calls.order, (std::vector<D3DPlane*>{a, b, c}));
  EXPECT_TRUE(log.Contains("D3DPlane::Update: ")) << log.text();
  EXPECT_TRUE(log.Contains("\"bad\""));
  // The callback runs before the vertices are rebuilt, so the alpha it sets is in the buffer
  // within the same advance.
  EXPECT_EQ(Buffer(c)[0].color >> 24, 0x40u);

  app_->device->Backend().ResetStats();
  DrawPlanes();
  // A plane whose callback failed is still drawn.
  EXPECT_EQ(app_->device->Backend().Stats().draws, 3u);
  EXPECT_TRUE(RemoveFramePlane(b));
  EXPECT_FALSE(RemoveFramePlane(b));
  EXPECT_EQ(FramePlaneCount(), 2u);
  EXPECT_EQ(b->RefCount(), 1u);
}

}  // namespace
}  // namespace texture_test
