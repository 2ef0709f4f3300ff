// Drawing a model on a device that draws nothing but records every draw and clear: the base colour
// from the opacity, the texture number and culling of a mesh, the shared position buffer's growth,
// the blend per colour composition, and the clip passes with and without their sources and mask.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "device/d3d/d3d_application.h"
#include "live2d/context/model_context.h"
#include "live2d/draw/draw_param_d3d.h"
#include "live2d/live2d_test_support.h"
#include "live2d/model/draw_data.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/null_backend.h"

namespace {

using live2d_test::RuntimeTest;

// One draw as the backend saw it. The values are copied out at draw time because the next draw may
// change the device state they come from. The pointers hold no reference and serve only to be
// compared with the objects the fixture keeps alive.
struct draw_t {
  DWORD cull;
  DWORD blend[4];  // source, destination, alpha source, alpha destination
  float base[4];
  DWORD program;
  IDirect3DSurface9* target;
  IDirect3DBaseTexture9* texture;
  std::size_t position_bytes;
  UINT primitives;
};

// Each override notes what it needs and then hands the call on to NullBackend, whose result it
// returns, so recording does not change what the caller sees.
class recorder_t : public d3d9::NullBackend {
 public:
  HRESULT Draw(d3d9::DeviceState& s, const d3d9::DrawCall& call) override {
    draw_t d{};
    d.cull = s.render[D3DRS_CULLMODE];
    d.blend[0] = s.render[D3DRS_SRCBLEND];
    d.blend[1] = s.render[D3DRS_DESTBLEND];
    d.blend[2] = s.render[D3DRS_SRCBLENDALPHA];
    d.blend[3] = s.render[D3DRS_DESTBLENDALPHA];
    // With no baseColor set, the base stays at the zeros from the initialiser. The copy takes four
    // floats, so the stored value must be at least 16 bytes long.
    if (const auto it = s.effect_values.find("baseColor"); it != s.effect_values.end())
      std::memcpy(d.base, it->second.bytes.data(), sizeof d.base);
    d.program = s.effect_program;
    d.target = s.render_target.get();
    d.texture = s.textures[0].get();
    // This is the size of the whole buffer bound as the stream, not the part this mesh fills,
    // which is how a test can watch the shared buffer grow.
    d.position_bytes = s.stream ? s.stream->Data().size() : 0;
    d.primitives = call.primitive_count;
    draws.push_back(d);
    return NullBackend::Draw(s, call);
  }
  HRESULT Clear(d3d9::DeviceState& s, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil) override {
    // Only the target is kept: the tests need to know which surface was cleared and how often.
    clears.push_back(s.render_target.get());
    return NullBackend::Clear(s, count, rects, flags, color, z, stencil);
  }
  std::vector<draw_t> draws;
  std::vector<IDirect3DSurface9*> clears;
};

// Lays the points out in two columns and joins each three neighbours in a triangle, which gives
// points - 2 triangles. Four points are (0, 0), (1, 0), (0, 1), (1, 1) with triangles 0 1 2 and 1
// 2 3; ten points give eight triangles.
l2dc::mesh_t quad_mesh(const std::string& id, int order, int points = 4) {
  l2dc::mesh_t mesh;
  mesh.id = id;
  mesh.target = "DST_BASE";
  mesh.average_order = order;
  std::vector<float> shape, uvs;
  for (int i = 0; i < points; ++i) {
    shape.insert(shape.end(), {static_cast<float>(i % 2), static_cast<float>(i / 2)});
    uvs.insert(uvs.end(), {0.5f, 0.5f});
  }
  for (int i = 0; i + 2 < points; ++i) mesh.triangles.insert(mesh.triangles.end(), {i, i + 1, i + 2});
  mesh.uvs = uvs;
  mesh.shapes = {shape};
  return mesh;
}

// Puts a recording backend under a real D3DApplication device, so that a test can load meshes,
// draw them once and read the records. The mask is created for every test but handed to the
// runtime only by use_mask().
class DrawingTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    app_ = std::make_unique<D3DApplication>();
    auto backend = std::make_unique<recorder_t>();
    // The plain pointer must be taken before the move below empties `backend`. It is only
    // borrowed, and is good for as long as the application keeps the backend.
    recorder_ = backend.get();
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    ASSERT_EQ(app_->CreateDevice(std::move(backend), pp), D3D_OK);
    device_ = app_->device;
    // The device is set on the class, not on one model, so this has to come before a model draws.
    live2d::Live2DModelD3D::setDevice(device_);
    for (IDirect3DTexture9*& texture : textures_)
      ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    ASSERT_EQ(
        device_->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &mask_, nullptr),
        D3D_OK);
    // This call and the next each return a surface with a reference added, which TearDown
    // releases.
    mask_->GetSurfaceLevel(0, &mask_surface_);
    device_->GetRenderTarget(0, &main_);
  }
  // The model goes first, while its textures and the device still exist, then the references taken
  // in SetUp, and the application that made the device last.
  void TearDown() override {
    delete model_;
    for (IDirect3DTexture9* texture : textures_) texture->Release();
    mask_surface_->Release();
    mask_->Release();
    main_->Release();
    RuntimeTest::TearDown();
    app_.reset();
  }
  // Both are views of one texture: clip sources are drawn into it through the surface, and the
  // clipped mesh reads it through the texture.
  void use_mask() {
    live2d::Live2DModelD3D::setMaskSurface(mask_surface_);
    live2d::Live2DModelD3D::setMaskTexture(mask_);
  }
  // Loads a one-part model of these meshes and runs one frame, updating before drawing. Call it
  // once per test, since it overwrites model_. A failed ASSERT here leaves only this helper, not
  // the test that called it.
  void draw(const std::vector<l2dc::mesh_t>& meshes) {
    l2dc::model_t source;
    source.canvas_width = source.canvas_height = 64;
    l2dc::part_t part;
    part.id = "PARTS";
    part.meshes = meshes;
    source.parts.push_back(part);
    model_ = live2d_test::load(l2dc::write_model(source));
    ASSERT_NE(model_, nullptr) << log_;
    model_->setTexture(0, textures_[0]);
    model_->setTexture(1, textures_[1]);
    model_->update();
    model_->draw();
  }
  // The tests tell a plain draw from one through the mask by comparing the recorded effect program
  // with these two.
  static constexpr DWORD kNormalPass0 = kEffectProgramLive2DFirst;
  static constexpr DWORD kMaskPass0 = kEffectProgramLive2DFirst + 6;

  std::unique_ptr<D3DApplication> app_;
  recorder_t* recorder_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DTexture9* textures_[2] = {};
  IDirect3DTexture9* mask_ = nullptr;
  IDirect3DSurface9* mask_surface_ = nullptr;
  IDirect3DSurface9* main_ = nullptr;
  live2d::Live2DModelD3D* model_ = nullptr;
};

// The rising orders 500, 501, 502 make the draws come in the order of the list, so draws[1] and
// draw_data(1) both belong to M_GONE.
TEST_F(DrawingTest, OpacityCullingTextureNumberAndCompositionReachTheDraw) {
  l2dc::mesh_t bright = quad_mesh("M_BRIGHT", 500);
  bright.opacities = {2};
  l2dc::mesh_t gone = quad_mesh("M_GONE", 501);
  gone.opacities = {-1};
  gone.options = 32 | 2;  // no culling, additive
  gone.texture = -1;
  l2dc::mesh_t shade = quad_mesh("M_SHADE", 502);
  shade.options = 4;  // multiplicative
  shade.texture = 7;  // past the textures set
  draw({bright, gone, shade});
  ASSERT_EQ(recorder_->draws.size(), 3u) << log_;
  const draw_t& a = recorder_->draws[0];
  EXPECT_FLOAT_EQ(a.base[3], 1) << "opacity 2 is clamped";
  EXPECT_FLOAT_EQ(a.base[0], 1);
  EXPECT_EQ(a.cull, static_cast<DWORD>(D3DCULL_CCW));
  EXPECT_EQ(a.texture, textures_[0]);
  EXPECT_EQ(a.program, kNormalPass0);
  EXPECT_EQ(a.target, main_);
  EXPECT_EQ(a.primitives, 2u);
  // A source factor of one goes with colours already multiplied by their alpha. The target keeps
  // the part 1 - alpha.
  const DWORD normal[4] = {D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA};
  EXPECT_TRUE(std::equal(a.blend, a.blend + 4, normal));
  const draw_t& b = recorder_->draws[1];
  EXPECT_FLOAT_EQ(b.base[3], 0) << "opacity -1 is clamped";
  EXPECT_EQ(b.cull, static_cast<DWORD>(D3DCULL_NONE));
  EXPECT_EQ(b.texture, textures_[1]) << "texture number -1 draws with texture 1";
  // The alpha factors zero and one leave the target's alpha as it was, here and in the
  // multiplicative blend below.
  const DWORD additive[4] = {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLEND_ONE};
  EXPECT_TRUE(std::equal(b.blend, b.blend + 4, additive));
  const auto* gone_data = static_cast<live2d::DDTexture*>(model_->draw_data(1));
  EXPECT_EQ(gone_data->texture_no, 1) << "and keeps number 1";
  const draw_t& c = recorder_->draws[2];
  EXPECT_EQ(c.texture, nullptr) << "a texture number past the list draws untextured";
  const DWORD multiplicative[4] = {D3DBLEND_DESTCOLOR, D3DBLEND_INVSRCALPHA, D3DBLEND_ZERO, D3DBLEND_ONE};
  EXPECT_TRUE(std::equal(c.blend, c.blend + 4, multiplicative));
}

// A point takes 12 bytes. The first mesh needs 10 × 12 = 120 but finds 300, exactly enough for the
// 25 points of the second. The third needs 26 × 12 = 312, and the buffer grows to twice that, 624.
// The meshes must be drawn from small to large for this to show.
TEST_F(DrawingTest, ThePositionBufferGrowsOnlyWhenAMeshNeedsMore) {
  draw({quad_mesh("M_10", 500, 10), quad_mesh("M_25", 501, 25), quad_mesh("M_26", 502, 26)});
  ASSERT_EQ(recorder_->draws.size(), 3u) << log_;
  EXPECT_EQ(recorder_->draws[0].position_bytes, 300u);
  EXPECT_EQ(recorder_->draws[1].position_bytes, 300u) << "25 points need 300 bytes";
  EXPECT_EQ(recorder_->draws[2].position_bytes, 624u);
  auto* param = static_cast<live2d::DrawParam_D3D*>(model_->draw_param());
  EXPECT_EQ(param->position_buffer_bytes(), 624);
  EXPECT_EQ(param->error(), 0);
}

// Two meshes make three draws: the source on the main target, the source again into the freshly
// cleared mask, then the clipped mesh on the main target with the mask program.
TEST_F(DrawingTest, AClippedMeshIsDrawnThroughTheMaskItsSourcesWereDrawnInto) {
  use_mask();
  l2dc::mesh_t clipped = quad_mesh("M_CLIPPED", 510);
  clipped.clip = "M_SOURCE";
  draw({quad_mesh("M_SOURCE", 500), clipped});
  ASSERT_EQ(recorder_->draws.size(), 3u) << log_;
  ASSERT_EQ(recorder_->clears.size(), 1u);
  EXPECT_EQ(recorder_->clears[0], mask_surface_);
  EXPECT_EQ(recorder_->draws[0].target, main_) << "the source itself";
  EXPECT_EQ(recorder_->draws[1].target, mask_surface_) << "the source into the mask";
  EXPECT_EQ(recorder_->draws[1].program, kNormalPass0);
  EXPECT_FLOAT_EQ(recorder_->draws[1].base[0], 1);
  EXPECT_FLOAT_EQ(recorder_->draws[1].base[3], 1);
  EXPECT_EQ(recorder_->draws[2].target, main_);
  EXPECT_EQ(recorder_->draws[2].program, kMaskPass0);
}

// The clip list is worked from its end, so M_SOURCE is already in the mask when the missing name
// is met. That explains the one clear and the second draw; the clipped mesh itself then uses the
// plain program.
TEST_F(DrawingTest, AClipListNamingAMissingMeshDrawsUnclippedAfterTheMaskWasCleared) {
  use_mask();
  l2dc::mesh_t clipped = quad_mesh("M_CLIPPED", 510);
  clipped.clip = "M_MISSING,M_SOURCE";  // the source first, then the missing one
  draw({quad_mesh("M_SOURCE", 500), clipped});
  ASSERT_EQ(recorder_->draws.size(), 3u) << log_;
  ASSERT_EQ(recorder_->clears.size(), 1u);
  EXPECT_EQ(recorder_->draws[1].target, mask_surface_);
  EXPECT_EQ(recorder_->draws[2].target, main_);
  EXPECT_EQ(recorder_->draws[2].program, kNormalPass0);
}

// The mask is held by the class, so this test counts on none being left set by an earlier one.
TEST_F(DrawingTest, WithoutAMaskClipSourcesAreSkippedAndClippedMeshesDrawPlain) {
  l2dc::mesh_t clipped = quad_mesh("M_CLIPPED", 510);
  clipped.clip = "M_SOURCE";
  draw({quad_mesh("M_SOURCE", 500), clipped});
  ASSERT_EQ(recorder_->draws.size(), 2u) << log_;
  EXPECT_TRUE(recorder_->clears.empty());
  EXPECT_EQ(recorder_->draws[1].program, kNormalPass0);
}

TEST_F(DrawingTest, ALostDeviceForgetsTheMaskUntilTheResetHandsItOverAgain) {
  use_mask();
  l2dc::mesh_t clipped = quad_mesh("M_CLIPPED", 510);
  clipped.clip = "M_SOURCE";
  draw({quad_mesh("M_SOURCE", 500), clipped});
  ASSERT_EQ(recorder_->draws.size(), 3u) << log_;
  // This only tells the runtime of the loss. The test's own device and mask stay alive, so the
  // same mask can be handed over again later.
  live2d::Live2DModelD3D::deviceLostD3D();
  ASSERT_NE(live2d::DrawParam_D3D::effect(), nullptr);
  EXPECT_FALSE(live2d::DrawParam_D3D::effect()->begun());
  // Emptied so that the counts and indices below belong to the next draw alone.
  recorder_->draws.clear();
  model_->draw();
  ASSERT_EQ(recorder_->draws.size(), 2u) << "without its mask the clipped mesh draws plain";
  EXPECT_EQ(recorder_->draws[1].program, kNormalPass0);
  // The reset does not bring the mask back by itself; use_mask() has to follow before the clipped
  // mesh can go through it.
  live2d::Live2DModelD3D::deviceResetD3D();
  use_mask();
  recorder_->draws.clear();
  model_->draw();
  ASSERT_EQ(recorder_->draws.size(), 3u);
  EXPECT_EQ(recorder_->draws[2].program, kMaskPass0);
  EXPECT_EQ(recorder_->draws[2].target, main_) << "the main target is taken again on the next draw";
}

TEST_F(DrawingTest, WithoutADeviceNothingIsDrawnAndTheErrorIsKept) {
  // Takes away the device SetUp gave. Loading and updating must still work without one, as draw()
  // does both before it draws.
  live2d::Live2DModelD3D::setDevice(nullptr);
  draw({quad_mesh("M_A", 500)});
  EXPECT_TRUE(recorder_->draws.empty());
  EXPECT_EQ(static_cast<live2d::DrawParam_D3D*>(model_->draw_param())->error(), live2d::DrawParam_D3D::kErrorNoDevice);
}

}  // namespace
