// Billboards and their batcher: ageing with start delays and time scales, the tracks with their
// overrun bits, the batches a layer draws in, the kinds' vertices, cell animations, after-images and
// the batcher's own life.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "effect/billboard.h"
#include "effect/billboard_kinds.h"
#include "effect/draw_recorder.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/vertex_mgr.h"
#include "field/vector_math.h"

namespace {

using effect_fixture::RecordingEffectEnv;

// The size is half a side: 0.25 gives a quad 0.5 units wide, which this fixture's projection turns
// into 16 pixels, x 32 to 48 in the pivot test below. One value serves both axes, so a quad with
// unequal sides has to get them elsewhere, as the size track does in the track test.
BillboardDesc Desc(float x, float y, float z, float size, D3DCOLOR colour = 0xFFFFFFFFu) {
  BillboardDesc d;
  InitBillboardDesc(&d, D3DXVECTOR3(x, y, z), D3DXVECTOR2(size, size), colour, BillboardRect{}, 0.0f);
  return d;
}

// Registration hands the billboard to its layer's batcher, which deletes it when it ends, so a
// test may use the pointer only while the billboard is alive. The result has to come from
// RegisterBillboard and not from b: a refused layer deletes the billboard and returns null.
CBillboard* Make(int layer, double life, float z = 0.5f, D3DTexture* texture = nullptr) {
  auto* b = new CBillboard(life, Desc(0, 0, z, 0.25f), layer);
  b->SetTexture(texture);
  return RegisterBillboard(b);
}

// Keeps one reference to each texture until TearDown, so a texture pointer taken by a billboard or
// a recorded draw stays valid for the whole test body, even after the billboards that used it have
// ended.
class BillboardEnv : public RecordingEffectEnv {
 protected:
  void TearDown() override {
    for (D3DTexture* t : textures_) t->Release();
    RecordingEffectEnv::TearDown();
  }
  D3DTexture* Texture() {
    auto* t = new D3DTexture();
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so compiles
    // only in functions that return void.
    EXPECT_EQ(t->Create(8, 8, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3D_OK);
    textures_.push_back(t);
    return t;
  }
  void Frame(double dt) { UpdateAllEffects(dt); }
  void DrawLayer(int layer) {
    // Recorded draws pile up across calls, so the list is emptied first; the draw counts in the
    // tests are then those of this one call.
    draws.clear();
    DrawEffectLayer(layer, 0xFFFFFFFFu);
  }

  std::vector<D3DTexture*> textures_;
};

TEST(BillboardValues, PackAndPremultiplyColours) {
  // Input order is red, green, blue, alpha, while the packed value holds alpha in its top byte.
  // Conversion truncates: 0.5 · 255 = 127.5 becomes 0x7F, not 0x80.
  const float half[4] = {1.0f, 0.5f, 0.0f, 0.5f};
  EXPECT_EQ(PackColor(half), 0x7FFF7F00u);
  // Components beyond 1 keep their low byte only; NaN counts as 0.
  const float odd[4] = {2.0f, std::numeric_limits<float>::quiet_NaN(), 0.1f, 1.0f};
  // 2.0 · 255 = 510 = 0x1FE, of which 0xFE stays; 0.1 · 255 = 25.5 gives 25 = 0x19.
  EXPECT_EQ(PackColor(odd), 0xFFFE0019u);
  // Each channel is its saturating conversion's low byte, at the edges of the byte's range and
  // beyond them on both sides.
  const struct {
    // The expected bytes follow from scaling by 255, truncating toward zero and saturating to a
    // 32-bit integer. 0.99999 gives 254 = 0xFE and 256/255 gives 0x100, whose low byte is 0. −0.5
    // gives −127, low byte 0x81. 1e10 stops at 0x7FFFFFFF, low byte 0xFF, and −1e10 at 0x80000000,
    // low byte 0.
    float channel;
    D3DCOLOR byte;
  } edges[] = {{0.0f, 0x00u},
               {-0.0f, 0x00u},
               {0.99999f, 0xFEu},
               {255.9f / 255.0f, 0xFFu},
               {256.0f / 255.0f, 0x00u},
               {-0.5f, 0x81u},
               {-1e-9f, 0x00u},
               {1e10f, 0xFFu},
               {-1e10f, 0x00u},
               {std::numeric_limits<float>::infinity(), 0xFFu},
               {-std::numeric_limits<float>::infinity(), 0x00u}};
  for (const auto& edge : edges) {
    SCOPED_TRACE(edge.channel);
    const float rgba[4] = {edge.channel, edge.channel, edge.channel, edge.channel};
    // The same value goes into all four channels, so multiplying the byte by 0x01010101 repeats it
    // in each position and one comparison covers every channel.
    EXPECT_EQ(PackColor(rgba), edge.byte * 0x01010101u);
  }
  // Each colour channel is scaled by alpha / 255 and alpha itself is kept: 255 · 128 / 255 = 128 =
  // 0x80. Alpha 0 therefore clears the colour, and alpha 255 must return it unchanged, with no
  // loss from rounding.
  EXPECT_EQ(PremultiplyAlpha(0x80FFFFFFu), 0x80808080u);
  EXPECT_EQ(PremultiplyAlpha(0x00FFFFFFu), 0x00000000u);
  EXPECT_EQ(PremultiplyAlpha(0xFF123456u), 0xFF123456u);
}

TEST(BillboardValues, CountEffectTicksCountsCrossingsAndRefusesBadIntervals) {
  // The elapsed time is the one after the step, so the span looked at runs from elapsed − dt to
  // elapsed. With interval 0.1, 0.15 to 0.25 crosses 0.2 once, and 0.05 to 0.35 crosses 0.1, 0.2
  // and 0.3. A zero, negative or NaN interval and a NaN step give 0 ticks; an interval of 1e-15
  // would give about 1e14 ticks, which saturates at the largest 32-bit count.
  struct row_t {
    double interval, elapsed, dt;
    std::uint32_t ticks;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const row_t& r : {row_t{0.1, 0.25, 0.1, 1},
                         {0.1, 0.35, 0.3, 3},
                         {0.1, 0.05, 0.01, 0},
                         {0, 0.25, 0.1, 0},
                         {-0.1, 0.25, 0.1, 0},
                         {nan, 0.25, 0.1, 0},
                         {1e-15, 0.25, 0.1, 0xFFFFFFFFu},
                         {0.1, 0.25, nan, 0}})
    EXPECT_EQ(CountEffectTicks(r.interval, r.elapsed, r.dt), r.ticks) << r.interval << " " << r.elapsed;
}

TEST(BillboardValues, FourCellsInModeZeroFollowTheCurveAndFallBackToCellZero) {
  // The mode is left at its default, which is the one under test. Its cells change every 0.2, so
  // the fourth lasts from 0.6 up to and including 1.0, twice as long as the others. Past 1.0 the
  // pick drops back to cell 0 and does not hold the last one.
  FrameAnimation a;
  a.duration = 1.0;
  a.count = 4;
  struct row_t {
    double x;
    std::uint32_t cell;
  };
  for (const row_t& r : {row_t{0.0, 0},
                         {0.19, 0},
                         {0.2, 1},
                         {0.39, 1},
                         {0.4, 2},
                         {0.59, 2},
                         {0.6, 3},
                         {0.99, 3},
                         {1.0, 3},
                         {1.01, 0},
                         {3.0, 0}})
    EXPECT_EQ(PickAnimationFrame(a, r.x), r.cell) << r.x;
  // Mode 2 holds the last cell once the animation is over: 1.5 is past the end and still gives
  // cell 3.
  a.mode = 2;
  EXPECT_EQ(PickAnimationFrame(a, 1.5), 3u);
  a.mode = 1;
  // Looping: trunc(frac(x)·(count − 0.5)).
  EXPECT_EQ(PickAnimationFrame(a, 1.5), 1u);
  // 0.9 · 3.5 = 3.15, so the last cell shows only for the final seventh of each loop, from 3 / 3.5
  // ≈ 0.857 on.
  EXPECT_EQ(PickAnimationFrame(a, 1.9), 3u);
}

TEST(BillboardValues, CellsMapIntoTheCurrentRectangle) {
  FrameAnimation a;
  a.duration = 1.0;
  a.count = 4;
  a.columns = 2;
  a.cell_width = 0.5f;
  a.cell_height = 0.5f;
  a.first = 1;
  // The cell size is a share of the rectangle passed in, not of the whole texture. This one is 0.5
  // wide and 1.0 high, so a 0.5 by 0.5 cell measures 0.25 by 0.5; column 0 and row 1 then give u 0
  // to 0.25 and v 0.5 to 1.0. The result replaces the rectangle, so a second call on the same one
  // would cut a cell out of that cell.
  BillboardRect r{0.0f, 0.0f, 0.5f, 1.0f};
  ApplyAnimationFrame(a, 0.3, &r);  // cell 1 + first 1 = 2: column 0, row 1
  EXPECT_FLOAT_EQ(r.u0, 0.0f);
  EXPECT_FLOAT_EQ(r.v0, 0.5f);
  EXPECT_FLOAT_EQ(r.u1, 0.25f);
  EXPECT_FLOAT_EQ(r.v1, 1.0f);
}

TEST_F(BillboardEnv, AStartDelayHidesTheBillboardThenItStartsAtTheOvershoot) {
  CBillboard* b = Make(5, 0.5);
  ASSERT_NE(b, nullptr);
  // A negative age is the start delay still to run: −0.2 means the billboard starts in 0.2
  // seconds.
  b->age = -0.2;
  Frame(0.15);  // the batcher's first update has a step of 0
  EXPECT_DOUBLE_EQ(b->age, -0.2);
  Frame(0.15);
  EXPECT_NEAR(b->age, -0.05, 1e-12);
  DrawLayer(5);
  EXPECT_TRUE(draws.empty());
  // While the delay runs the batcher only moves the age. The billboard's own update has not run,
  // so it has nothing to show and the layer makes no draw call.
  EXPECT_FALSE(b->flags & CBillboard::kUpdated);
  Frame(0.15);  // the delay runs out: the first update runs at the overshoot with step 0
  EXPECT_NEAR(b->age, 0.1, 1e-12);
  EXPECT_TRUE(b->flags & CBillboard::kUpdated);
  DrawLayer(5);
  EXPECT_EQ(draws.size(), 1u);
  Frame(0.15);
  Frame(0.15);
  EXPECT_NEAR(b->age, 0.4, 1e-12);
  // The age is 0.4 of a life of 0.5 here, so the batcher has to be alive; this makes the null two
  // lines down the work of the last frame alone.
  ASSERT_NE(vertex_managers()[5], nullptr);
  Frame(0.15);  // 0.55: past the life, deleted with its batcher in this update
  EXPECT_EQ(vertex_managers()[5], nullptr);
  EXPECT_EQ(sorvane::effect::live_count(5), 0);
}

TEST_F(BillboardEnv, AHalfTimeScaleLivesTwiceAsLong) {
  CBillboard* b = Make(5, 0.5);
  b->time_scale = 0.5;
  // Uses up the new batcher's first update, which has no step, so that all the frames after it
  // count in full.
  Frame(0);
  for (int i = 0; i < 7; ++i) Frame(0.125);
  // Seven steps of 0.125 at half speed make 7 · 0.0625 = 0.4375. The eighth reaches 0.5 exactly,
  // and an age equal to the life already ends the billboard. The steps are binary fractions, so
  // this boundary is met without rounding error.
  EXPECT_DOUBLE_EQ(b->age, 0.4375);
  EXPECT_NE(vertex_managers()[5], nullptr);
  Frame(0.125);
  EXPECT_EQ(vertex_managers()[5], nullptr);
}

TEST_F(BillboardEnv, AMaskedUpdateMaskFreezesTheAgeButNotTheDelay) {
  CBillboard* delayed = Make(5, 1.0);
  CBillboard* running = Make(5, 1.0);
  delayed->age = -0.3;
  Frame(0.1);
  Frame(0.1);
  {
    // The mask holds for this one frame. By then the delayed billboard stands at −0.2 and the
    // running one at 0.1; the masked frame takes the first to −0.1 and leaves the second at 0.1,
    // so a pause does not hold back starts that are already waiting.
    const sorvane::effect::run_mask_scope_t scope(2);
    Frame(0.1);
  }
  EXPECT_NEAR(delayed->age, -0.1, 1e-12);
  EXPECT_NEAR(running->age, 0.1, 1e-12);
}

TEST_F(BillboardEnv, BillboardsBehindTheCameraAreSkippedWithoutBreakingTheBatch) {
  D3DTexture* t = Texture();
  Make(5, 1.0, 0.5f, t);
  Make(5, 1.0, -1.0f, t);
  Make(5, 1.0, 0.5f, t);
  Frame(0);
  DrawLayer(5);
  ASSERT_EQ(draws.size(), 1u);
  // Two quads remain of three: 2 · 4 vertices and 2 · 2 triangles. The billboard in the middle
  // writes no vertices, and because it leaves no gap its neighbours still share one call.
  EXPECT_EQ(draws[0].vertex_count, 8u);
  EXPECT_EQ(draws[0].primitives, 4u);
}

TEST_F(BillboardEnv, ThreeHundredOfOneTextureDrawInTwoCalls) {
  D3DTexture* t = Texture();
  for (int i = 0; i < 300; ++i) Make(5, 1.0, 0.5f, t);
  Frame(0);
  DrawLayer(5);
  ASSERT_EQ(draws.size(), 2u);
  // A call takes at most 256 quads, which is 1024 vertices and 512 triangles. The other 44 follow
  // in a second call with 176 vertices.
  EXPECT_EQ(draws[0].vertex_count, 1024u);
  EXPECT_EQ(draws[0].primitives, 512u);
  EXPECT_EQ(draws[1].vertex_count, 176u);
  for (const auto& d : draws) {
    EXPECT_TRUE(d.indexed);
    EXPECT_EQ(d.fvf, kScreenVertexFvf);
    EXPECT_EQ(d.stride, 32u);
    EXPECT_EQ(d.texture, t->texture.get());
  }
}

TEST_F(BillboardEnv, AlternatingTexturesOrDepthTestsDrawOneCallEach) {
  D3DTexture* a = Texture();
  D3DTexture* b = Texture();
  // The order a, b, a, b is kept and not sorted by texture, since later billboards draw over
  // earlier ones. Each change of texture ends the batch, so four billboards cost four calls.
  for (int i = 0; i < 4; ++i) Make(5, 1.0, 0.5f, i % 2 ? b : a);
  Frame(0);
  DrawLayer(5);
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[1].texture, b->texture.get());
  // Removes the four billboards above, which would otherwise be drawn again and add to the second
  // count.
  ClearAllEffects();
  // All three share a texture and only the middle one has its depth test off, so that state alone
  // has to split the run into three calls.
  for (int i = 0; i < 3; ++i) Make(5, 1.0, 0.5f, a)->depth_test = i != 1;
  Frame(0);
  DrawLayer(5);
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].depth_test, static_cast<DWORD>(TRUE));
  EXPECT_EQ(draws[1].depth_test, static_cast<DWORD>(FALSE));
}

TEST_F(BillboardEnv, LayerSixPremultipliesTheColour) {
  auto* b = new CBillboard(1.0, Desc(0, 0, 0.5f, 0.25f, 0x80FFFFFFu), 6);
  RegisterBillboard(b);
  Frame(0);
  DrawLayer(6);
  ASSERT_EQ(draws.size(), 1u);
  // The billboard keeps its plain colour and the vertex gets the premultiplied one: white at alpha
  // 0x80 becomes 0x80 in every channel. Layer 6 needs nothing set on the billboard for this.
  EXPECT_EQ(draws[0].vertex<ScreenVertex>(0).diffuse, 0x80808080u);
}

TEST_F(BillboardEnv, TheQuadIsPlacedByPivotSizeAndAngle) {
  auto* b = new CBillboard(1.0, Desc(0, 0, 0.5f, 0.25f), 5);
  b->base.pivot = b->current.pivot = D3DXVECTOR2(-1, 0);
  RegisterBillboard(b);
  Frame(0);
  DrawLayer(5);
  ASSERT_EQ(draws.size(), 1u);
  // Centre pixel (32, 32); 0.25 units = 8 pixels; pivot −1 puts the position on the left edge.
  const auto v0 = draws[0].vertex<ScreenVertex>(0), v3 = draws[0].vertex<ScreenVertex>(3);
  // A pivot of 0 would centre the quad, x 24 to 40. Pivot −1 moves it right by one half width of 8
  // pixels, to 32 to 48, while y stays centred at 24 to 40.
  EXPECT_FLOAT_EQ(v0.x, 32.0f);
  EXPECT_FLOAT_EQ(v0.y, 24.0f);
  EXPECT_FLOAT_EQ(v3.x, 48.0f);
  EXPECT_FLOAT_EQ(v3.y, 40.0f);
  EXPECT_FLOAT_EQ(v0.z, 0.5f);
  EXPECT_FLOAT_EQ(v0.rhw, 1.0f);
  EXPECT_FLOAT_EQ(v3.u, 1.0f);
  b->current.angle = static_cast<float>(M_PI / 2);
  ScreenVertex turned[4];
  ASSERT_EQ(b->WriteVertices(turned), 4);
  // The corner (0, −8) turned a quarter: (8, 0).
  EXPECT_NEAR(turned[0].x, 40.0f, 1e-4);
  EXPECT_NEAR(turned[0].y, 32.0f, 1e-4);
}

// A quad turned from angle to angle, back again and flat writes at each step the corners of a quad
// made with that angle: what it kept of an earlier turn never leaks into a later one.
TEST_F(BillboardEnv, AQuadTurnedFromAngleToAngleWritesTheCornersOfThatAngle) {
  auto* b = new CBillboard(1.0, Desc(0, 0, 0.5f, 0.25f), 5);
  b->base.pivot = b->current.pivot = D3DXVECTOR2(-1, 0.5f);
  RegisterBillboard(b);
  // The order matters: the same angle twice, then another, then 0 between two turns, then −0 as
  // well. Each step could show a turn wrongly kept from the step before.
  const float angles[] = {1.5707964f, 1.5707964f, -3.0f, 0.25f, 0.0f, 1.5707964f, -0.0f, 0.25f};
  for (float angle : angles) {
    SCOPED_TRACE(angle);
    b->current.angle = angle;
    ScreenVertex kept[4];
    ASSERT_EQ(b->WriteVertices(kept), 4);
    ScreenVertex made[4];
    {
      // A new billboard with the same description has no earlier turn to draw on, so its corners
      // serve as the reference. It is never registered, so the test deletes it itself.
      auto* once = new CBillboard(1.0, b->current, 5);
      ASSERT_EQ(once->WriteVertices(made), 4);
      delete once;
    }
    for (int i = 0; i < 4; ++i) {
      // Exact equality, not a tolerance: a kept turn has to give bit for bit what a fresh
      // calculation gives.
      EXPECT_EQ(kept[i].x, made[i].x) << "corner " << i;
      EXPECT_EQ(kept[i].y, made[i].y) << "corner " << i;
    }
  }
}

// Stands in for a track's tween. It writes nothing to its target and only reports whether it is
// still running, which is all that the overrun logic needs; it goes by the time t and ignores the
// life.
bool until_two(void*, const void*, double t, double, ease_curve_t, const void*, const void*) { return t < 2.0; }

TEST_F(BillboardEnv, TracksRunInOrderAndOverrunBitsKeepThemGoing) {
  auto* b = new CBillboard(1.0, Desc(0, 0, 0.5f, 0.25f, 0xFF000000u), 5);
  const float size[2] = {1.0f, 2.0f};
  b->SetTrack(kTrackSize, tween_vec2, ease_linear, size, 2);
  const float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  b->SetTrack(kTrackColour, tween_vec4, ease_linear, colour, 4);
  // Attack end and release start are both 0, as shares of the life, so the alpha falls from 1 at
  // the start to 0 at the end and is 0.5 halfway.
  const float fade[2] = {0.0f, 0.0f};
  b->SetTrack(kTrackAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
  b->age = 0.5;
  ASSERT_TRUE(b->Update(0));
  // Tracks run from the base value to the target: 0.25 to 1 is 0.625 at the halfway point, and
  // 0.25 to 2 is 1.125.
  EXPECT_FLOAT_EQ(b->current.size.x, 0.625f);
  EXPECT_FLOAT_EQ(b->current.size.y, 1.125f);
  // Colour halfway to white; the alpha track runs after it and wins the alpha byte.
  EXPECT_EQ(b->current.colour & 0xFFFFFFu, 0x7F7F7Fu);
  // The colour track alone would leave alpha at 0xFF, as both its ends are opaque. 127 is the
  // alpha track's 0.5 · 255, so the order of the two tracks matters.
  EXPECT_EQ(b->current.colour >> 24, 127u);
  b->age = 1.0;
  EXPECT_FALSE(b->Update(0));
  // A track that keeps running until t = 2: its overrun bit clears then and the billboard ends.
  b->SetTrack(kTrackPosition, until_two, ease_linear, nullptr, 3);
  // Bit 0x02 belongs to the position track. While it is set and that track reports that it is
  // running, an age past the life does not end the billboard: at 1.5 it goes on, at 3.0 the track
  // stops, the bit clears and the update returns false.
  b->overrun_mask = 0x02;
  b->age = 1.5;
  EXPECT_TRUE(b->Update(0));
  b->age = 3.0;
  EXPECT_FALSE(b->Update(0));
  EXPECT_EQ(b->overrun_mask, 0u);
  b->overrun_mask = 0x01;  // a bit of no track: never ends by itself
  EXPECT_TRUE(b->Update(0));
  // This billboard was never registered, so no batcher deletes it.
  delete b;
}

TEST_F(BillboardEnv, TheBatcherGoesWithItsLastBillboardAndComesBack) {
  Make(3, 0.1);
  CVertexMgr* first = vertex_managers()[3];
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(sorvane::effect::table_contains(first));
  Frame(0.05);
  Frame(0.05);
  EXPECT_NE(vertex_managers()[3], nullptr);
  // The first frame had no step, so this third one brings the age to 0.1, equal to the life. The
  // layer's last billboard ends, and the batcher leaves the table in the same update.
  Frame(0.05);
  EXPECT_EQ(vertex_managers()[3], nullptr);
  EXPECT_EQ(sorvane::effect::live_count(3), 0);
  ASSERT_NE(Make(3, 0.1), nullptr);
  EXPECT_NE(vertex_managers()[3], nullptr);
}

TEST_F(BillboardEnv, FreedSlotsAreReusedLastInFirstOut) {
  CBillboard* a = Make(4, 0.1);
  CBillboard* b = Make(4, 0.2);
  // The long-lived third billboard keeps the batcher alive through the test. Without it the
  // batcher would go when b ends and its list of free slots would go too.
  CBillboard* c = Make(4, 1.0);
  (void)c;
  EXPECT_EQ(a->slot, 0);
  EXPECT_EQ(b->slot, 1);
  Frame(0);
  Frame(0.15);  // a ends
  Frame(0.1);   // b ends
  CBillboard* d = Make(4, 1.0);
  CBillboard* e = Make(4, 1.0);
  // Slot 0 was freed first and slot 1 second, so the next billboard takes 1 and the one after it
  // 0. The slot array stays at three entries, since it grows only when no freed slot is left.
  EXPECT_EQ(d->slot, 1);
  EXPECT_EQ(e->slot, 0);
  EXPECT_EQ(vertex_managers()[4]->slots().size(), 3u);
}

TEST_F(BillboardEnv, AnOwnerKeptBillboardLeavesItsBatcherUndeleted) {
  auto* kept = new CBillboard(0.1, Desc(0, 0, 0.5f, 0.25f), 5);
  // With this flag the batcher lets go of the billboard at its end but does not delete it. The
  // registered bit clears, the pointer stays valid and the owner has to delete it; the batcher
  // itself still goes, as it holds nothing more.
  kept->flags |= CBillboard::kOwnerKept;
  RegisterBillboard(kept);
  Frame(0);
  Frame(0.2);
  EXPECT_EQ(kept->flags & CBillboard::kRegistered, 0u);
  EXPECT_TRUE(kept->flags & CBillboard::kUpdated);
  EXPECT_EQ(vertex_managers()[5], nullptr);
  delete kept;
}

TEST_F(BillboardEnv, LayersOutsideTheTableDeleteTheBillboardAndLogOnce) {
  // The notice is given once until it is reset, so an earlier test could have used it up and left
  // this log empty.
  reset_layer_notice();
  texture_test::LogRecorder log;
  for (int layer : {16, -1, 16}) {
    auto* b = new CBillboard(1.0, Desc(0, 0, 0.5f, 0.25f), layer);
    // The refused billboard is already deleted when this returns, so the test must not touch or
    // delete b.
    EXPECT_EQ(RegisterBillboard(b), nullptr) << layer;
  }
  EXPECT_NE(log.text().find("layer"), std::string::npos);
  // First and last occurrence are at the same place, so the word appears once for three refusals.
  EXPECT_EQ(log.text().find("layer"), log.text().rfind("layer"));
  EXPECT_EQ(RegisterBillboard(nullptr), nullptr);
}

TEST_F(BillboardEnv, AfterImagesRegisteredMidPassStayWhereTheyWereMade) {
  auto* a = new CBBAfter(1.0, Desc(0, 0, 0.5f, 0.25f), 5);
  a->interval = 0.1;
  a->image_life = 0.6;
  const float to[3] = {1, 0, 0.5f};
  a->SetTrack(kTrackPosition, tween_vec3, ease_linear, to, 3);
  RegisterBillboard(a);
  Frame(0);
  Frame(0.05);
  EXPECT_EQ(vertex_managers()[5]->held(), 1u);
  Frame(0.1);  // crosses 0.1: one image
  ASSERT_EQ(vertex_managers()[5]->held(), 2u);
  // The source was registered first and holds slot 0; its image, added while the batcher was
  // updating, took slot 1.
  CBillboard* image = vertex_managers()[5]->slots()[1];
  EXPECT_DOUBLE_EQ(image->life, 0.6);
  EXPECT_FLOAT_EQ(image->current.position.x, a->current.position.x);
  const float made_at = image->current.position.x;
  Frame(0.1);
  Frame(0.1);
  // The image copies the place its source has at that moment, x = 0.15, but not the position
  // track. Two frames later the source has moved on to 0.35 and the image is still at 0.15.
  EXPECT_FLOAT_EQ(image->current.position.x, made_at);
  EXPECT_GT(a->current.position.x, made_at);
  DrawLayer(5);
  ASSERT_EQ(draws.size(), 1u);
  // Compared with the number held and not with a fixed count, since the last two frames can add
  // images of their own.
  EXPECT_EQ(draws[0].vertex_count, 4u * vertex_managers()[5]->held());
}

TEST_F(BillboardEnv, PrimitivesAndTrianglesWriteTheirKindOfVertices) {
  auto* p = new CPrimitive(1.0, Desc(1, 2, 3, 0.5f), 2);
  RegisterBillboard(p);
  auto* t = new CTriangle(1.0, Desc(0, 0, 0.5f, 1.0f, 0x80FFFFFFu), 2);
  t->corners[0] = D3DXVECTOR3(0, 0.5f, 0);
  t->corners[1] = D3DXVECTOR3(0.5f, 0, 0);
  t->corners[2] = D3DXVECTOR3(-0.5f, 0, 0);
  t->corner_colours[1] = 0xFF00FF00u;
  t->corner_uv[2] = D3DXVECTOR2(0.5f, 0.25f);
  RegisterBillboard(t);
  Frame(0);
  DrawLayer(2);
  // Both are on layer 2, but world vertices and screen vertices cannot share a call, so the change
  // of format splits the batch.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].fvf, kWorldVertexFvf);
  EXPECT_EQ(draws[0].stride, 28u);
  const auto w0 = draws[0].vertex<WorldVertex>(0), w3 = draws[0].vertex<WorldVertex>(3);
  // Flat in XZ: corner 0 at (−0.5, 0, +0.5), corner 3 at (+0.5, 0, −0.5) from the position.
  EXPECT_FLOAT_EQ(w0.x, 0.5f);
  EXPECT_FLOAT_EQ(w0.y, 2.0f);
  EXPECT_FLOAT_EQ(w0.z, 3.5f);
  EXPECT_FLOAT_EQ(w3.x, 1.5f);
  EXPECT_FLOAT_EQ(w3.z, 2.5f);
  EXPECT_EQ(draws[1].fvf, kScreenVertexFvf);
  const auto v1 = draws[1].vertex<ScreenVertex>(1), v2 = draws[1].vertex<ScreenVertex>(2),
             v3 = draws[1].vertex<ScreenVertex>(3);
  EXPECT_FLOAT_EQ(v1.x, 48.0f);
  EXPECT_EQ(v1.diffuse, 0x8000FF00u);  // the corner's alpha times the current alpha / 255
  EXPECT_FLOAT_EQ(v2.u, 0.5f);
  // A triangle fills a quad's four vertices by repeating its third corner, so the second of the
  // two triangles drawn has no area.
  EXPECT_FLOAT_EQ(v3.x, v2.x);
  EXPECT_FLOAT_EQ(v3.y, v2.y);
}

TEST_F(BillboardEnv, ARibbonStretchesAlongItsAxisFacingTheCamera) {
  auto* p = new CPrimitive(1.0, Desc(0, 0, 0, 0.5f), 2);
  p->axis = D3DXVECTOR3(1, 0, 0);
  p->face = true;
  WorldVertex v[4];
  ASSERT_EQ(p->WriteVertices(v), 4);
  // The quad's length (local z) runs along +X; its width (local x) across it, perpendicular to the
  // line to the eye at (0, 0, −5): along Y.
  EXPECT_NEAR(v[0].x, 0.5f, 1e-5);
  EXPECT_NEAR(v[2].x, -0.5f, 1e-5);
  // The whole width is 2 · 0.5 = 1. Only its size is checked, since the ribbon may face the eye
  // with either edge up.
  EXPECT_NEAR(std::fabs(v[0].y - v[1].y), 1.0f, 1e-5);
  EXPECT_NEAR(v[0].z, 0.0f, 1e-3);
  delete p;
}

TEST_F(BillboardEnv, ARibbonsCornersAreThoseOfTheTurnFromItsOwnFrameForAnyAxis) {
  // The general turn of +Z onto the axis and +Y onto the line across it, as the ribbon's frame is
  // defined; the axes include those along Z and Y and the turns without an axis of their own.
  const D3DXVECTOR3 axes[] = {{1, 0, 0},       {0, 1, 0},        {0, -1, 0},         {0, 0, 1},    {0, 0, -1},
                              {0, 0.001f, -1}, {0.3f, 2, -0.5f}, {-1, -1, 1},        {0.2f, 0, 1}, {0, 0, 0},
                              {5, -3, 0.01f},  {1e-7f, 0, -1},   {-0.6f, 0.1f, 0.8f}};
  const D3DXVECTOR3 places[] = {{0, 0, 0}, {0, 4, -5}, {2, -1, 3}, {0, 0, -10}};
  const D3DXVECTOR3 eye = D3DApplication::Instance()->eye;
  for (const D3DXVECTOR3& place : places) {
    for (const D3DXVECTOR3& axis : axes) {
      CPrimitive p(1.0, Desc(place.x, place.y, place.z, 0.5f), 2);
      p.axis = axis;
      p.face = true;
      WorldVertex v[4];
      // WriteVertices needs no registration, so the primitive can live on the stack; a registered
      // one would be deleted by its batcher.
      ASSERT_EQ(p.WriteVertices(v), 4);
      D3DXVECTOR3 unit_axis, d = eye - place, across;
      D3DXVec3Normalize(&unit_axis, &axis);
      D3DXVec3Normalize(&d, &d);
      // Where the axis points along the line to the eye, as Z does from the origin, no single line
      // lies across both. The expected corners use the same helper as the definition, so whatever
      // it picks there is what the ribbon has to match.
      perpendicular_unit(&across, unit_axis, d);
      D3DXMATRIX turn;
      rotation_between_frames(&turn, D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 1, 0), unit_axis, across);
      const D3DXVECTOR3 local[4] = {{-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}};
      for (int i = 0; i < 4; ++i) {
        D3DXVECTOR3 expected;
        D3DXVec3TransformNormal(&expected, &local[i], &turn);
        expected += place;
        EXPECT_NEAR(v[i].x, expected.x, 2e-3) << axis.x << " " << axis.y << " " << axis.z << " corner " << i;
        EXPECT_NEAR(v[i].y, expected.y, 2e-3) << axis.x << " " << axis.y << " " << axis.z << " corner " << i;
        EXPECT_NEAR(v[i].z, expected.z, 2e-3) << axis.x << " " << axis.y << " " << axis.z << " corner " << i;
      }
    }
  }
}

TEST_F(BillboardEnv, APlaneIsInPixelsAndSpritesStepThroughCells) {
  auto* plane = new C2DPlane(1.0, Desc(10, 20, 0.25f, 4.0f), 7);
  ScreenVertex v[4];
  ASSERT_EQ(plane->WriteVertices(v), 4);
  // Position and size are taken as pixels with no projection: 10 − 4 = 6 on the left and 20 + 4 =
  // 24 at the bottom.
  EXPECT_FLOAT_EQ(v[0].x, 6.0f);
  EXPECT_FLOAT_EQ(v[3].y, 24.0f);
  EXPECT_FLOAT_EQ(v[0].rhw, 1.0f);
  delete plane;

  FrameAnimation a;
  a.duration = 1.0;
  a.count = 4;
  a.columns = 4;
  a.cell_width = 0.25f;
  auto* s = new CBBSprite(a, Desc(0, 0, 0.5f, 0.25f), 5, 1.0);
  // Age 0.45 of 1.0 falls between 0.4 and 0.6, so cell 2 shows: u from 2 · 0.25 = 0.5 to 0.75.
  s->age = 0.45;
  ASSERT_TRUE(s->Update(0));
  EXPECT_FLOAT_EQ(s->current.rect.u0, 0.5f);
  EXPECT_FLOAT_EQ(s->current.rect.u1, 0.75f);
  delete s;
}

}  // namespace
