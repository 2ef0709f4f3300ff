// 3D effect models: the grid and its builders, colour and alpha ramps, the model effect's life, tracks
// and world matrix, buffer resizing, and shattering a model into triangles.
#include <gtest/gtest.h>

#include <cmath>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/draw_recorder.h"
#include "effect/effect_model.h"
#include "effect/effect_runtime.h"
#include "effect/vertex_mgr.h"

namespace {

using effect_fixture::RecordingEffectEnv;

// Builds model geometry on the test device and reads it back through locked buffers, then runs
// model effects over it. A CEffectModel registers itself when made, so a test either drives it
// with UpdateAllEffects, where the registry deletes it at its end, or calls Update,
// UpdateWorldMatrix or Draw itself and deletes it. Draw calls arrive in the fixture's `draws`
// list. Shattering turns a model's triangles into billboards held by the vertex manager of the
// chosen layer.
class EffectModelEnv : public RecordingEffectEnv {
 protected:
  // Vertex i of the model.
  static ModelVertex At(const C3DModel& model, UINT i) {
    // The pointer is good only between lock and unlock, so the vertex is copied out before the
    // buffer is released.
    ModelVertex* v = model.LockVertices();
    const ModelVertex copy = v[i];
    model.UnlockVertices();
    return copy;
  }
};

TEST_F(EffectModelEnv, ARingOf32SegmentsHas66VerticesAnd192Indices) {
  C3DModel model;
  ASSERT_TRUE(model.BuildRing(32, 1.0f, 2.0f));
  // Each of the two rings has 33 points, since the seam is stored twice to let the texture run
  // from one edge to the other: 2 · 33 = 66. The indices are 32 segments · 2 triangles · 3 = 192.
  EXPECT_EQ(model.vertex_count(), 66u);
  EXPECT_EQ(model.index_count(), 192u);
  // Vertices 0 to 32 are the inner ring, raised to y = 1 with v = 0; from 33 on comes the outer
  // ring on the ground with v = 1. Both start at −Z.
  const ModelVertex v0 = At(model, 0), v33 = At(model, 33), v8 = At(model, 8);
  EXPECT_NEAR(v0.x, 0.0f, 1e-6);
  EXPECT_FLOAT_EQ(v0.y, 1.0f);
  EXPECT_FLOAT_EQ(v0.z, -1.0f);
  EXPECT_FLOAT_EQ(v0.u, 0.0f);
  EXPECT_FLOAT_EQ(v0.v, 0.0f);
  EXPECT_NEAR(v33.x, 0.0f, 1e-6);
  EXPECT_FLOAT_EQ(v33.y, 0.0f);
  EXPECT_FLOAT_EQ(v33.z, -2.0f);
  EXPECT_FLOAT_EQ(v33.v, 1.0f);
  EXPECT_NEAR(v8.x, 1.0f, 1e-6);  // a quarter turn on: +X
  std::uint16_t* index = model.LockIndices();
  // One segment as two triangles: 33 is the outer point behind inner point 0, and 34 the one
  // behind 1. The shared edge is 1 to 33.
  const std::uint16_t first[6] = {0, 1, 33, 1, 34, 33};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(index[i], first[i]) << i;
  model.UnlockIndices();
}

TEST_F(EffectModelEnv, ASphereFromMinusHalfPiToZeroIsAUnitDome) {
  C3DModel model;
  ASSERT_TRUE(model.BuildSphere(8, 4, -1.5707964f, 0.0f));
  // Nine points around, with the seam doubled, times five rows make 45. The last row is 36 to 44,
  // so vertex 40 lies in the middle of it, at the pole.
  EXPECT_EQ(model.vertex_count(), 45u);
  EXPECT_NEAR(At(model, 0).y, 0.0f, 1e-6);   // the rim
  EXPECT_NEAR(At(model, 40).y, 1.0f, 1e-6);  // the top
  for (UINT i = 0; i < model.vertex_count(); ++i) {
    const ModelVertex v = At(model, i);
    EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 1.0f, 1e-5);
  }
}

TEST_F(EffectModelEnv, RampsWriteOneColourPerRingAndClamp) {
  C3DModel model;
  ASSERT_TRUE(model.BuildRing(4, 1, 2));
  // The four numbers after the curve are the inner r, g, b, a and the next four the outer. Blue
  // 1.5 is clamped to 255, and alpha 0 survives as a zero top byte.
  model.SetColorRamp(ease_linear, 1, 0, 0, 0, 0, 0, 1.5f, 1);
  EXPECT_EQ(At(model, 0).colour, 0x00FF0000u);
  EXPECT_EQ(At(model, 5).colour, 0xFF0000FFu);
  // The model's own colour field keeps the inner end of the ramp.
  EXPECT_EQ(model.colour, 0x00FF0000u);
  // Unlike the colour ramp, this one takes alphas on the scale of 0 to 255, with the curve last.
  // 300 is clamped to 255 and −20 to 0.
  model.SetAlphaRamp(300, -20, ease_linear);
  EXPECT_EQ(At(model, 0).colour >> 24, 255u);
  EXPECT_EQ(At(model, 9).colour >> 24, 0u);
  // Only the alpha byte changes: the red of the inner ring stays while −5 is clamped to 0.
  model.SetAlpha(-5);
  EXPECT_EQ(At(model, 4).colour, 0x00FF0000u);
  model.SetColor(0x12345678u);
  EXPECT_EQ(At(model, 7).colour, 0x12345678u);
}

TEST_F(EffectModelEnv, ResizeKeepsWhatFitsAndZeroFreesTheBuffer) {
  // 24 bytes hold one vertex: three position floats, a colour and two texture coordinates.
  CBasicVertexBuffer buffer(kModelVertexFvf, 24);
  ASSERT_TRUE(buffer.Resize(2));
  void* data = nullptr;
  ASSERT_EQ(buffer.buffer->Lock(0, 0, &data, 0), D3D_OK);
  // The mark goes into the last of the two vertices, so a copy that stopped short would lose it.
  static_cast<ModelVertex*>(data)[1].x = 7.0f;
  buffer.buffer->Unlock();
  IDirect3DVertexBuffer9* before = buffer.buffer;
  // Asking for the size it already has succeeds without making a new buffer, so the pointer must
  // stay the same.
  EXPECT_TRUE(buffer.Resize(2));
  EXPECT_EQ(buffer.buffer, before);
  ASSERT_TRUE(buffer.Resize(5));
  // The earlier data pointer ended with its unlock, so the grown buffer has to be locked afresh.
  ASSERT_EQ(buffer.buffer->Lock(0, 0, &data, 0), D3D_OK);
  EXPECT_FLOAT_EQ(static_cast<ModelVertex*>(data)[1].x, 7.0f);
  buffer.buffer->Unlock();
  EXPECT_TRUE(buffer.Resize(0));
  EXPECT_EQ(buffer.buffer, nullptr);
  EXPECT_EQ(buffer.count, 0u);
}

TEST_F(EffectModelEnv, AGridBeyondSixteenBitIndicesIsRefused) {
  C3DModel model;
  // 300 by 300 cells need more than the 65536 vertices that a 16-bit index can reach. A ring of no
  // segments is refused as well.
  EXPECT_FALSE(model.CreateGrid(300, 300));
  EXPECT_FALSE(model.BuildRing(0, 1, 2));
}

EffectModelDesc RingDesc(D3DCOLOR inner, D3DCOLOR outer) {
  EffectModelDesc d;
  d.inner_colour = inner;
  d.outer_colour = outer;
  return d;
}

TEST_F(EffectModelEnv, AModelWithoutEndCallbackEndsWhenItsTimeReachesItsLife) {
  // The registry owns the model from here and deletes it at its end, so the pointer must not be
  // followed after the last pass.
  auto* m = new CEffectModel(RingDesc(0xFFFFFFFFu, 0xFFFFFFFFu), 5, 0.5);
  ASSERT_TRUE(m->model.BuildRing(8, 0.5f, 1.0f));
  EXPECT_TRUE(sorvane::effect::table_contains(m));
  // A new effect's first update has step 0 whatever is passed, so this pass spends it before the
  // timed ones. Then 3 · 0.125 = 0.375 is short of 0.5 and the fourth step lands on it exactly, as
  // these fractions have no rounding.
  UpdateAllEffects(0);
  for (int i = 0; i < 3; ++i) UpdateAllEffects(0.125);
  EXPECT_TRUE(sorvane::effect::table_contains(m));
  UpdateAllEffects(0.125);
  EXPECT_EQ(sorvane::effect::live_count(5), 0);
}

int end_calls = 0;
// True for the first two calls, false from the third. The callback is a plain function pointer and
// can't capture, so the count is a global that the test resets.
bool keep_twice(CEffectModel*) { return ++end_calls < 3; }

TEST_F(EffectModelEnv, AnEndCallbackKeepsTheModelWhileItAnswersTrue) {
  end_calls = 0;
  auto* m = new CEffectModel(RingDesc(0xFFFFFFFFu, 0xFFFFFFFFu), 5, 0.1);
  m->end_callback = keep_twice;
  UpdateAllEffects(0);
  // The third question ends the model; a pass after that must not ask again, so the count stays at
  // 3.
  for (int i = 0; i < 4; ++i) UpdateAllEffects(0.1);
  EXPECT_EQ(end_calls, 3);
  EXPECT_EQ(sorvane::effect::live_count(5), 0);
}

TEST_F(EffectModelEnv, AnAlphaTrackOfHalfOnTwoHundredAndOneHundredWritesTheRampHundredToFifty) {
  auto* m = new CEffectModel(RingDesc(0xC8FFFFFFu, 0x64FFFFFFu), 5, 1.0);
  ASSERT_TRUE(m->model.BuildRing(8, 0.5f, 1.0f));
  // The vertices get the same alphas as the description: 0xC8 is 200 and 0x64 is 100.
  m->model.SetColorRamp(ease_linear, 1, 1, 1, 200 / 255.0f, 1, 1, 1, 100 / 255.0f);
  const float half = 0.5f;
  m->SetTrack(kModelAlpha, tween_float, ease_linear, &half, 1);
  // At the full life the model would end and Update would answer false, so the time stops just
  // short. The factor is then 0.5 as near as matters, and 200 and 100 become 100 and 50.
  m->time = 1.0 - 1e-9;  // tween_float at the end of its life: 0.5
  ASSERT_TRUE(m->Update(0));
  EXPECT_EQ(At(m->model, 0).colour >> 24, 100u);
  EXPECT_EQ(At(m->model, 9).colour >> 24, 50u);
  // The effect's own two colours take the scaled alphas too, not just the vertices.
  EXPECT_EQ(m->inner_colour >> 24, 100u);
  EXPECT_EQ(m->outer_colour >> 24, 50u);
  delete m;
}

TEST_F(EffectModelEnv, EqualColoursFromTheColourTracksUseSetColor) {
  auto* m = new CEffectModel(RingDesc(0xFF000000u, 0xFF000000u), 5, 1.0);
  ASSERT_TRUE(m->model.BuildRing(8, 0.5f, 1.0f));
  const float white[4] = {1, 1, 1, 1};
  m->SetTrack(kModelInnerColour, tween_vec4, ease_linear, white, 4);
  m->SetTrack(kModelOuterColour, tween_vec4, ease_linear, white, 4);
  m->colour_curve = ease_square;  // a ramp would shade the rings apart
  m->time = 0.5;
  ASSERT_TRUE(m->Update(0));
  // With nine points in a ring, vertex 0 is the first inner and 17 the last outer, so this
  // compares both ends of the mesh.
  EXPECT_EQ(At(m->model, 0).colour, At(m->model, 17).colour);
  EXPECT_EQ(m->model.colour, m->inner_colour);
  delete m;
}

TEST_F(EffectModelEnv, TheWorldMatrixScalesTurnsAndMoves) {
  EffectModelDesc d;
  d.position = D3DXVECTOR3(1, 2, 3);
  d.scale = D3DXVECTOR3(2, 1, 2);
  d.angle = static_cast<float>(M_PI / 2);
  auto* m = new CEffectModel(d, 5, 1.0);
  D3DXMATRIX world;
  m->UpdateWorldMatrix(&world);
  D3DXVECTOR3 p;
  const D3DXVECTOR3 x(1, 0, 0);
  D3DXVec3TransformCoord(&p, &x, &world);
  // (2, 0, 0) turned a quarter about +Y (left-handed: +X to −Z), then moved.
  EXPECT_NEAR(p.x, 1.0f, 1e-5);
  EXPECT_NEAR(p.y, 2.0f, 1e-5);
  // The turned point is (0, 0, −2), and adding (1, 2, 3) gives (1, 2, 1).
  EXPECT_NEAR(p.z, 1.0f, 1e-5);
  m->orient_to_axis = true;
  m->angle = 0.0f;
  m->axis = D3DXVECTOR3(1, 0, 0);
  // Scale and angle go back to neutral so that only the turn from +Y onto the axis is left; the
  // normal transform below ignores the translation.
  m->scale = D3DXVECTOR3(1, 1, 1);
  m->UpdateWorldMatrix(&world);
  const D3DXVECTOR3 up(0, 1, 0);
  D3DXVec3TransformNormal(&p, &up, &world);
  EXPECT_NEAR(p.x, 1.0f, 1e-5);
  delete m;
}

// A model turned onto one axis after another, back to an earlier one and spun on the way, has at each
// step the world matrix of a model made with that axis and angle: what it kept of an earlier axis
// never leaks into a later one.
TEST_F(EffectModelEnv, AModelTurnedFromAxisToAxisHasTheWorldMatrixOfThatAxis) {
  struct step_t {
    D3DXVECTOR3 axis;
    float angle;
  };
  // The steps cover the same axis with a new angle, axes not of unit length, a return to an
  // earlier axis, and both directions along Y itself, where a cross product with +Y is zero.
  const step_t steps[] = {{{1, 0, 0}, 0.0f},  {{1, 0, 0}, 0.5f},  {{0, 0, 2}, 0.5f}, {{0, -1, 0}, 1.0f},
                          {{1, 0, 0}, -2.0f}, {{0, 1, 0}, 0.25f}, {{3, 4, 0}, 0.0f}, {{3, 4, 0}, 2.5f}};
  EffectModelDesc d;
  d.position = D3DXVECTOR3(1, 2, 3);
  d.scale = D3DXVECTOR3(2, 1, 2);
  auto* kept = new CEffectModel(d, 5, 1.0);
  kept->orient_to_axis = true;
  for (const step_t& step : steps) {
    SCOPED_TRACE(step.angle);
    kept->axis = step.axis;
    kept->angle = step.angle;
    D3DXMATRIX world;
    kept->UpdateWorldMatrix(&world);
    D3DXMATRIX made;
    {
      // The reference is a new model in each step, so it can hold nothing from an earlier axis.
      // The matrices are compared exactly: reuse may not cost even a rounding difference.
      auto* once = new CEffectModel(d, 5, 1.0);
      once->orient_to_axis = true;
      once->axis = step.axis;
      once->angle = step.angle;
      once->UpdateWorldMatrix(&made);
      delete once;
    }
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_EQ(world.m[r][c], made.m[r][c]) << "row " << r << ", column " << c;
    // +Y goes onto the axis.
    D3DXVECTOR3 up(0, 1, 0), onto, unit;
    // The y scale is 1 and a spin about the axis leaves the axis alone, so +Y arrives with length
    // 1 and can be compared with the normalised axis.
    D3DXVec3TransformNormal(&onto, &up, &world);
    D3DXVec3Normalize(&unit, &step.axis);
    EXPECT_NEAR(onto.x, unit.x, 1e-5);
    EXPECT_NEAR(onto.y, unit.y, 1e-5);
    EXPECT_NEAR(onto.z, unit.z, 1e-5);
  }
  delete kept;
}

TEST_F(EffectModelEnv, ADrawSetsItsStatesAndPutsThemBack) {
  auto* m = new CEffectModel(RingDesc(0xFFFFFFFFu, 0xFFFFFFFFu), 5, 1.0);
  ASSERT_TRUE(m->model.BuildRing(8, 0.5f, 1.0f));
  m->clip = true;
  // Clockwise culling is not the Direct3D default, so finding it again after the draw shows a real
  // restore and not a reset.
  device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  draws.clear();
  EXPECT_TRUE(m->Draw());
  ASSERT_EQ(draws.size(), 1u);
  // Eight segments of two triangles each.
  EXPECT_EQ(draws[0].primitives, 16u);
  EXPECT_EQ(draws[0].fvf, kModelVertexFvf);
  DWORD value = 0;
  device()->GetRenderState(D3DRS_CULLMODE, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CW));
  device()->GetRenderState(D3DRS_CLIPPLANEENABLE, &value);
  EXPECT_EQ(value, 0u);
  delete m;
}

TEST_F(EffectModelEnv, ShatteringARingMakes64SpinningTriangles) {
  // Spins and lives are random, so the shared stream gets a fixed start to make the run
  // repeatable.
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  C3DModel model;
  ASSERT_TRUE(model.BuildRing(32, 1.0f, 2.0f));
  model.SetColor(0x80FFFFFFu);
  ASSERT_TRUE(ShatterModelIntoTriangles("none", 5, nullptr, nullptr, 1.0, model, 1.0f));
  CVertexMgr* batcher = vertex_managers()[5];
  ASSERT_NE(batcher, nullptr);
  // One billboard for each triangle of the ring: 192 indices / 3 = 64.
  ASSERT_EQ(batcher->held(), 64u);
  for (CBillboard* b : batcher->slots()) {
    auto* t = dynamic_cast<CTriangle*>(b);
    ASSERT_NE(t, nullptr);
    const float spin = t->tracks[kTrackAngle].a[0];
    EXPECT_GE(spin, -3.1415927f);
    EXPECT_LT(spin, 3.1415927f);
    // The life asked for is 1.0, and each piece gets its own within 30 % of it, so they don't
    // vanish together.
    EXPECT_GE(t->life, 0.7);
    EXPECT_LT(t->life, 1.3);
    EXPECT_EQ(t->corner_colours[0], 0x80FFFFFFu);
    // The corners sum to zero around the triangle's own centre.
    const D3DXVECTOR3 sum = t->corners[0] + t->corners[1] + t->corners[2];
    EXPECT_NEAR(D3DXVec3Length(&sum), 0.0f, 1e-5);
  }
}

}  // namespace
