// Sprites drawn inside the 3D scene: depth culling, passes, the depth points of flat and upright
// parts, the split quad and the states put back, recorded from the null device.
#include <gtest/gtest.h>

#include <cstring>

#include "device/d3d/d3d_application.h"
#include "sprite_test_support.h"

namespace sprite_test {
namespace {

using namespace sprite_flag;

class SpriteDraw3DTest : public Sprite3DEnv {
 protected:
  // A sprite whose frame 1 holds the given parts (8 × 8 pixels of texture 0 unless set); the fixture
  // owns it until the next one.
  ISprite* Make(std::vector<SpritePart> parts, std::vector<int> texture_modes = {0}) {
    SpriteSource src;
    for (int mode : texture_modes) src.textures.push_back({"tex.png", mode});
    for (SpritePart& p : parts) p.frame = 1;
    src.parts = std::move(parts);
    src.patterns = {{"A", "p1"}};
    WriteSprite("three", src);
    sprite_.reset();  // the file is read again only once no sprite shares it
    sprite_.reset(ISprite::Create("three", 1));
    ISprite* s = sprite_.get();
    EXPECT_NE(s, nullptr);
    if (!s) return nullptr;
    EXPECT_TRUE(s->SetPatternByName("A", kPlaying, 0.0));
    s->flags = 0;
    s->scale_x = s->scale_y = 1.0f;
    s->color = 0xFFFFFFFF;
    s->z = 10.0f;
    s->camera_pull = 0.0f;
    return s;
  }
  static SpritePart Part(int ox, int oy, int texture = 0) {
    SpritePart p;
    p.texture = texture;
    p.right = p.bottom = 8;
    p.x = ox, p.y = oy;
    return p;
  }
  static float DepthOf(const D3DXVECTOR3& p) {
    D3DXVECTOR4 out;
    D3DXVec3Transform(&out, &p, &D3DApplication::Instance()->screen_matrix);
    return out.z / out.w;
  }

  void Release() override { sprite_.reset(); }
  std::unique_ptr<ISprite> sprite_;
};

TEST_F(SpriteDraw3DTest, DepthRangeCullingAndTheAlphaZeroMark) {
  struct Case {
    const char* what;
    float z;
    float scale_y;
    std::uint32_t flags;
    std::uint32_t color;
    std::size_t draws;
  };
  // A part 8 pixels high at scale 32 is 4 units high: its top point lies 0.6 further in z.
  const Case cases[] = {
      {"in range", 10.0f, 1.0f, 0, 0xFFFFFFFF, 1},
      {"anchor behind the far plane", 120.0f, 1.0f, 0, 0xFFFFFFFF, 0},
      {"behind the far plane, culling off", 120.0f, 1.0f, kNoDepthCull, 0xFFFFFFFF, 1},
      {"anchor before the near plane", 0.5f, 1.0f, 0, 0xFFFFFFFF, 0},
      {"flat top past the far plane", 99.7f, 32.0f, 0, 0xFFFFFFFF, 0},
      {"upright top past the far plane", 99.7f, 32.0f, kUpright, 0xFFFFFFFF, 0},
      {"upright top past, culling off", 99.7f, 32.0f, kUpright | kNoDepthCull, 0xFFFFFFFF, 1},
      {"upright in range", 99.7f, 1.0f, kUpright, 0xFFFFFFFF, 1},
      {"alpha 0", 10.0f, 1.0f, 0, 0x00FFFFFF, 0},
  };
  ISprite* s = Make({Part(-4, -8)});
  ASSERT_NE(s, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    draws_.clear();
    s->z = c.z, s->scale_y = c.scale_y, s->flags = c.flags, s->color = c.color;
    s->Draw3D(0);
    EXPECT_EQ(draws_.size(), c.draws);
    EXPECT_TRUE(s->drawn());
  }
}

TEST_F(SpriteDraw3DTest, APartWhollyBesideTheViewportIsNotDrawn) {
  // A part of 8 × 8 pixels at scale 32 (4 units) at depth 10 covers about 23 pixels of the 64: beside
  // the viewport on any side it costs no draw; reaching into it, it is drawn.
  struct Case {
    const char* what;
    float x, y;
    std::size_t draws;
  };
  const Case cases[] = {
      {"in the middle", 0.0f, 0.0f, 1}, {"over the right edge", 7.0f, 0.0f, 1}, {"right of it", 12.0f, 0.0f, 0},
      {"left of it", -12.0f, 0.0f, 0},  {"above it", 0.0f, 12.0f, 0},           {"below it", 0.0f, -12.0f, 0},
  };
  ISprite* s = Make({Part(-4, -8)});
  ASSERT_NE(s, nullptr);
  s->scale_x = s->scale_y = 32.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    draws_.clear();
    s->x = c.x, s->y = c.y;
    s->Draw3D(0);
    EXPECT_EQ(draws_.size(), c.draws);
    EXPECT_TRUE(s->drawn());
  }
}

TEST_F(SpriteDraw3DTest, AFrameWhollyBesideTheViewportCostsNothing) {
  // At depth 10 a source pixel at scale 32 spans about 2.9 pixels of the 64 and a unit about 5.8: an
  // anchor 9 units right lies some 20 pixels beyond the right edge. A frame wholly beside the viewport
  // neither draws nor touches the device's state; one that its mirroring, its part's own scale or the
  // sprite's rotation brings over the edge draws whole.
  struct Case {
    const char* what;
    int ox;  // the part's horizontal offset (8 × 8 pixels, standing on the anchor)
    float x, y;
    float part_scale;
    std::uint32_t flags;
    float rotation;
    bool beside;
  };
  const float quarter = 1.5707963f;
  const Case cases[] = {
      {"right of it", -4, 9.0f, 0.0f, 1.0f, 0, 0.0f, true},
      {"left of it", -4, -9.0f, 0.0f, 1.0f, 0, 0.0f, true},
      {"above it", -4, 0.0f, 12.0f, 1.0f, 0, 0.0f, true},
      {"below it", -4, 0.0f, -12.0f, 1.0f, 0, 0.0f, true},
      {"upright, below it", -4, 0.0f, -12.0f, 1.0f, kUprightGround, 0.0f, true},
      {"over the right edge", -4, 7.0f, 0.0f, 1.0f, 0, 0.0f, false},
      {"offset beyond the edge", 8, 7.0f, 0.0f, 1.0f, 0, 0.0f, true},
      {"offset beyond the edge, mirrored back", 8, 7.0f, 0.0f, 1.0f, kMirrorX, 0.0f, false},
      {"scaled about its centre over the edge", -4, 9.0f, 0.0f, 3.0f, 0, 0.0f, false},
      {"turned over the edge", -4, 9.0f, 0.0f, 1.0f, 0, -quarter, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ISprite* s = Make({Part(c.ox, -8)});
    ASSERT_NE(s, nullptr);
    s->scale_x = s->scale_y = 32.0f;
    s->x = c.x, s->y = c.y, s->flags = c.flags, s->rotation = c.rotation, s->pivot_height = 0.0f;
    SpritePart& part = s->data()->parts.front();
    part.scale[0] = part.scale[1] = c.part_scale;
    EXPECT_EQ(s->BesideViewport(), c.beside);
    draws_.clear();
    state_changes_ = 0;
    s->Draw3D(0);
    EXPECT_EQ(draws_.size(), c.beside ? 0u : 1u);
    if (c.beside) {
      EXPECT_EQ(state_changes_, 0u);
    }
    EXPECT_TRUE(s->drawn());
  }
}

TEST_F(SpriteDraw3DTest, APartDrawsOnlyInThePassOfItsMode) {
  // Part i uses texture i of mode i.
  ISprite* s =
      Make({Part(-4, -8, 0), Part(-4, -8, 1), Part(-4, -8, 2), Part(-4, -8, 3), Part(-4, -8, 4)}, {0, 1, 2, 3, 4});
  ASSERT_NE(s, nullptr);
  struct Case {
    int sprite_mode, pass;
    std::size_t draws;
  };
  const Case cases[] = {{5, 0, 1},
                        {5, 2, 1},
                        {5, 4, 1},
                        {5, 5, 5},
                        // The sprite's own mode wins except over the texture modes 2 and 3.
                        {0, 0, 3},
                        {0, 2, 1},
                        {1, 1, 3},
                        {4, 4, 3},
                        {0, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sprite mode " << c.sprite_mode << ", pass " << c.pass);
    draws_.clear();
    s->blend = c.sprite_mode;
    s->Draw3D(c.pass);
    EXPECT_EQ(draws_.size(), c.draws);
  }
}

TEST_F(SpriteDraw3DTest, LaterPartsSitDeeperStepsNearerAndTheFlatQuadSizesByPerspective) {
  ISprite* s = Make({Part(-4, -8), Part(-4, -8)});
  ASSERT_NE(s, nullptr);
  s->depth_step = 2.0f;
  s->Draw3D(0);
  ASSERT_EQ(draws_.size(), 2u);
  const float height = 8.0f / 64.0f;  // the part's world height, above the anchor
  const float k1 = 2.0f * 0.15f;
  for (int index = 0; index < 2; ++index) {
    SCOPED_TRACE(index);
    const DrawnPrimitive& d = draws_[index];
    EXPECT_EQ(d.fvf, static_cast<DWORD>(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    ASSERT_EQ(d.vertices.size(), 4u);
    const float k2 = static_cast<float>(index) * -1.75f * 2.0f;
    EXPECT_NEAR(d.vertices[0].z, DepthOf({0, height, 10.0f + height * k1 + k2}), 1e-6);
    EXPECT_NEAR(d.vertices[2].z, DepthOf({0, 0, 10.0f + k2}), 1e-6);
    EXPECT_FLOAT_EQ(d.vertices[0].z, d.vertices[1].z);
    EXPECT_FLOAT_EQ(d.vertices[2].z, d.vertices[3].z);
  }
  EXPECT_LT(draws_[1].vertices[0].z, draws_[0].vertices[0].z);
  // The quad: 8 pixels at 64 per unit, seen at distance 10 through a scale of 32 / tan(0.5).
  const float side = 8.0f * (32.0f / std::tan(0.5f)) / 10.0f / 64.0f;
  const auto& v = draws_[0].vertices;
  EXPECT_NEAR(v[1].x - v[0].x, side, 1e-4);
  EXPECT_NEAR(v[2].y - v[0].y, side, 1e-4);
  EXPECT_NEAR(v[0].x, 32.0f - side / 2, 1e-4);  // centred on the anchor
  EXPECT_NEAR(v[2].y, 32.0f, 1e-4);             // standing on it
}

TEST_F(SpriteDraw3DTest, UprightPartsSplitAtTheAnchorLine) {
  struct Case {
    const char* what;
    int oy;
    std::uint32_t flags;
    std::size_t vertices;
  };
  const Case cases[] = {
      {"anchor in the middle", -4, kUpright, 6},
      {"anchor at the bottom edge", -8, kUpright, 4},
      {"mirrored upside down", -4, kUpright | kMirrorY, 6},
      {"flat", -4, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ISprite* s = Make({Part(-4, c.oy)});
    ASSERT_NE(s, nullptr);
    s->y = -1.0f;  // below the eye
    s->flags = c.flags;
    draws_.clear();
    s->Draw3D(0);
    ASSERT_EQ(draws_.size(), 1u);
    EXPECT_EQ(draws_[0].vertices.size(), c.vertices);
    EXPECT_EQ(draws_[0].primitives, c.vertices - 2);
    if (c.vertices == 6) {
      const auto& v = draws_[0].vertices;
      // The anchor line lies at the anchor's screen y, between the rows, with the anchor's depth.
      EXPECT_NEAR(v[2].y, 32.0f + (1.0f / 10.0f) * 32.0f / std::tan(0.5f), 1e-3);
      EXPECT_LT(v[0].y, v[2].y);
      EXPECT_LT(v[2].y, v[4].y);
      EXPECT_NEAR(v[2].z, DepthOf({0, -1.0f, 10.0f - 0.15f}), 1e-6);
      // The lower half lies on the ground towards the eye: nearer than the anchor line.
      EXPECT_LT(v[4].z, v[2].z);
    }
  }
}

TEST_F(SpriteDraw3DTest, TheGroundHoldMeetsTheBottomPointsDepth) {
  // An upright part held on the ground, Y units below the eye at depth 10, whose lower half reaches
  // L units below the anchor height: the bottom row's ray meets the ground at z = 10 Y / (Y + L × the
  // part's own scale). That hit is taken only where it lies nearer than the bottom point, which leans
  // towards the eye by π × L from the anchor point.
  struct Case {
    const char* what;
    float part_scale;  // 1: the split quad; otherwise one quad whose bottom row has the anchor's depth
    float y, below;    // Y, L
    bool takes_the_hit;
  };
  const Case cases[] = {
      {"split, the ground nearer than the bottom point", 1.0f, 1.0f, 0.1f, true},
      {"split, the ground beyond the bottom point", 1.0f, 3.0f, 0.2f, false},
      {"scaled, the ground nearer than the bottom point", 1.25f, 1.0f, 0.1f, true},
      {"scaled, the ground between the bottom and the anchor point", 1.25f, 3.0f, 0.2f, false},
      {"scaled, the ground beyond the anchor point", 1.25f, 3.0f, 0.02f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ISprite* s = Make({Part(-4, -4)});  // half of the part below the anchor
    ASSERT_NE(s, nullptr);
    s->flags = kUprightGround;
    s->y = -c.y;
    s->scale_y = c.below * 2.0f * 64.0f / 8.0f;
    SpritePart& part = s->data()->parts.front();
    part.scale[0] = part.scale[1] = c.part_scale;
    draws_.clear();
    s->Draw3D(0);
    ASSERT_EQ(draws_.size(), 1u);
    const auto& v = draws_[0].vertices;
    ASSERT_EQ(v.size(), c.part_scale == 1.0f ? 6u : 4u);
    const std::size_t bottom = v.size() - 2;
    const float k1 = 0.15f;
    const float anchor_point = DepthOf({0, -c.y, 10.0f - c.y * k1});
    const float bottom_point = DepthOf({0, -c.y, 10.0f - static_cast<float>(M_PI) * c.below - c.y * k1});
    const float hit = DepthOf({0, -c.y, 10.0f * c.y / (c.y + c.below * c.part_scale)});
    const float unheld = c.part_scale == 1.0f ? bottom_point : anchor_point;
    EXPECT_EQ(hit < bottom_point, c.takes_the_hit) << "the case's geometry";
    EXPECT_NEAR(v[bottom].z, c.takes_the_hit ? hit : unheld, 2e-5);
    EXPECT_FLOAT_EQ(v[bottom].z, v[bottom + 1].z);
  }
}

TEST_F(SpriteDraw3DTest, StatesArePutBack) {
  ISprite* s = Make({Part(-4, -8)});
  ASSERT_NE(s, nullptr);
  IDirect3DDevice9* device = app_->device;
  for (std::uint32_t flags : {0u, kLit}) {
    SCOPED_TRACE(flags);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    D3DMATERIAL9 material{};
    material.Power = 7.0f;
    device->SetMaterial(&material);
    s->flags = flags;
    draws_.clear();
    s->Draw3D(0);
    ASSERT_EQ(draws_.size(), 1u);
    DWORD cull = 0, mip = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    device->GetSamplerState(0, D3DSAMP_MIPFILTER, &mip);
    D3DMATERIAL9 after{};
    device->GetMaterial(&after);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CW));
    EXPECT_EQ(mip, static_cast<DWORD>(D3DTEXF_POINT));
    EXPECT_EQ(after.Power, 7.0f);
  }
}

TEST_F(SpriteDraw3DTest, LitPartsLieAtTheAnchorDepthFacingTheEye) {
  ISprite* s = Make({Part(-4, -8), Part(-4, -4)});
  ASSERT_NE(s, nullptr);
  s->flags = kLit | kUpright;
  s->y = -1.0f;
  s->Draw3D(0);
  ASSERT_EQ(draws_.size(), 2u);
  for (const DrawnPrimitive& d : draws_) {
    EXPECT_EQ(d.fvf, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    for (const DrawnVertex& v : d.vertices) {
      // World points on the plane through the anchor facing the eye down z, with no light on.
      EXPECT_NEAR(v.z, 10.0f, 1e-3);
      const float normal[3] = {v.rhw, v.more[0], v.more[1]};
      EXPECT_NEAR(normal[2], -std::sqrt(1.0f - normal[1] * normal[1]), 1e-4);
      EXPECT_NEAR(normal[0], 0.0f, 1e-5);
    }
  }
}

}  // namespace
}  // namespace sprite_test
