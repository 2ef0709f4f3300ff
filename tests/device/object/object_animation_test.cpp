// Animation of loaded models: keyframes between keys, the 1/30 s steps, cross-fades between the two
// tracks, playing once, the end-of-set callback, sets by name and their periods.
#include <cmath>

#include "device/object/object_test_support.h"

namespace {

using namespace object_test;

class ObjectAnimationTest : public ObjectTest {};

// One frame "f" moved by two sets: "SLIDE" (position 0 -> 2 along x and a quarter turn about y over
// one second) and "HOP" (up by 1 over 0.5 s).
const char* const kSource =
    "ticks 30\n"
    "frame f 0 0 0\n"
    "end\n"
    "key SLIDE f position 0 0 0 0\n"
    "key SLIDE f position 30 2 0 0\n"
    "key SLIDE f rotation 0 1 0 0 0\n"
    "key SLIDE f rotation 30 0.70710678 0 0.70710678 0\n"
    "key HOP f position 0 0 0 0\n"
    "key HOP f position 15 0 1 0\n";

D3DXVECTOR3 Translation(const D3DXMATRIX& m) { return D3DXVECTOR3(m._41, m._42, m._43); }

TEST_F(ObjectAnimationTest, KeysInterpolateLinearlyAndSpherically) {
  D3DObject* o = Load(kSource);
  ASSERT_TRUE(o);
  D3DXFRAME* f = FindFrame(o->Root(), "f");
  ASSERT_EQ(o->SetAnimationByName("slide", 0), D3D_OK);
  const struct {
    double time;
    float x, angle;  // expected translation x and turn about y
  } cases[] = {{0.0, 0, 0},
               {0.5, 1, D3DX_PI / 4},
               {0.25, 1.5f, 3 * D3DX_PI / 8},
               {0.2, 1.9f, 0.95f * D3DX_PI / 2},
               {0.05, 0, 0}};  // the set loops: its end is its start
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    D3DObject::AdvanceTime(o, c.time);
    const D3DXMATRIX& m = o->LocalMatrix(f);
    ExpectNear(Translation(m), D3DXVECTOR3(c.x, 0, 0));
    D3DXMATRIX want;
    D3DXMatrixRotationY(&want, c.angle);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.m[i][j], want.m[i][j], 1e-4f) << i << "," << j;
  }
}

TEST_F(ObjectAnimationTest, ScaleAndMatrixKeysAndTheFramesOwnMatrix) {
  // "GROW" scales f from 1 to 3 and leaves its translation (0, 2, 0) from the file; "MOVE" moves
  // it by whole matrices from x = 0 to x = 4.
  D3DObject* o = Load(
      "ticks 10\nframe f 0 2 0\nend\n"
      "key GROW f scale 0 1 1 1\nkey GROW f scale 10 3 3 3\n"
      "key MOVE f matrix 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"
      "key MOVE f matrix 20 1 0 0 0 0 1 0 0 0 0 1 0 4 0 0 1\n");
  ASSERT_TRUE(o);
  D3DXFRAME* f = FindFrame(o->Root(), "f");
  const struct {
    const char* set;
    double time;
    D3DXVECTOR3 origin, unit_x;  // where (0, 0, 0) and (1, 0, 0) of the frame land
  } cases[] = {
      {"GROW", 0.5, {0, 2, 0}, {2, 2, 0}},
      {"MOVE", 0.5, {1, 0, 0}, {2, 0, 0}},
      {"MOVE", 1.5, {3, 0, 0}, {4, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.set) + " " + std::to_string(c.time));
    ASSERT_EQ(o->SetAnimationByName(c.set, 0), D3D_OK);
    D3DObject::AdvanceTime(o, c.time);
    ExpectNear(Apply(o->LocalMatrix(f), D3DXVECTOR3(0, 0, 0)), c.origin);
    ExpectNear(Apply(o->LocalMatrix(f), D3DXVECTOR3(1, 0, 0)), c.unit_x);
  }
}

TEST_F(ObjectAnimationTest, RotationKeyIsWxyzAndTurnsXToMinusZ) {
  D3DObject* o = Load(
      "ticks 30\nframe f 0 0 0\nend\n"
      "key TURN f rotation 0 0.70710678 0 0.70710678 0\n"
      "key TURN f rotation 30 0.70710678 0 0.70710678 0\n");
  ASSERT_TRUE(o);
  D3DXFRAME* f = FindFrame(o->Root(), "f");
  D3DObject::AdvanceTime(o, 0);
  D3DXMATRIX want;
  D3DXMatrixRotationY(&want, D3DX_PI / 2);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(o->LocalMatrix(f).m[i][j], want.m[i][j], 1e-5f);
  ExpectNear(Apply(o->LocalMatrix(f), D3DXVECTOR3(1, 0, 0)), D3DXVECTOR3(0, 0, -1));
}

TEST_F(ObjectAnimationTest, AdvanceSplitsIntoThirtiethsThenTheRest) {
  const double s = 1.0 / 30;
  const struct {
    double dt;
    std::vector<double> steps;
  } cases[] = {
      {0.11, {s, s, s, 0.11 - 3 * s}}, {0.1, {s, s, s}}, {s, {s}}, {0.02, {0.02}}, {0, {}}, {-0.05, {-0.05}}, {NAN, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    const std::vector<double> got = AnimationSteps(c.dt);
    ASSERT_EQ(got.size(), c.steps.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.steps[i], 1e-9);
  }
  // A huge step is capped at a minute of whole steps; the time still all goes through.
  const std::vector<double> huge = AnimationSteps(1e12);
  EXPECT_EQ(huge.size(), 30u * 60 + 1);
  double sum = 0;
  for (double d : huge) sum += d;
  EXPECT_NEAR(sum, 1e12, 1e-3);

  D3DObject* o = Load(kSource);
  ASSERT_TRUE(o);
  ASSERT_EQ(o->SetAnimation(0, 0), D3D_OK);
  D3DObject::AdvanceTime(o, 0.11);
  EXPECT_NEAR(o->clock, 0.11, 1e-12);
  EXPECT_NEAR(o->AnimationTime(), 0.11, 1e-9);
}

TEST_F(ObjectAnimationTest, CrossFadeMovesWeightsLinearly) {
  D3DObject* o = Load(kSource);
  ASSERT_TRUE(o);
  D3DXFRAME* f = FindFrame(o->Root(), "f");
  ASSERT_EQ(o->SetAnimationByName("SLIDE", 0), D3D_OK);
  ASSERT_EQ(o->SetAnimationByName("HOP", 0.2), D3D_OK);
  EXPECT_EQ(o->AnimationSet(), 1);
  ID3DXAnimationController* c = o->Controller();
  const struct {
    double dt;
    float old_weight, new_weight;
    bool old_enabled;
  } steps[] = {{0.05, 0.75f, 0.25f, true}, {0.05, 0.5f, 0.5f, true}, {0.1, 0, 1, false}, {0.1, 0, 1, false}};
  const UINT now = c->GetTrack(0)->set == 1 ? 0 : 1, before = 1 - now;
  ASSERT_EQ(c->GetTrack(now)->set, 1);
  double t = 0;
  for (const auto& s : steps) {
    t += s.dt;
    SCOPED_TRACE(t);
    D3DObject::AdvanceTime(o, s.dt);
    EXPECT_NEAR(c->GetTrack(before)->weight, s.old_weight, 1e-5f);
    EXPECT_NEAR(c->GetTrack(now)->weight, s.new_weight, 1e-5f);
    EXPECT_EQ(c->GetTrack(before)->enabled, s.old_enabled);
  }
  // Mid-fade (0.1 s) the frame was half of each: SLIDE at 0.1 s (x = 0.2), HOP at 0.1 s (y = 0.2).
  ASSERT_EQ(o->SetAnimationByName("SLIDE", 0), D3D_OK);
  ASSERT_EQ(o->SetAnimationByName("HOP", 0.2), D3D_OK);
  D3DObject::AdvanceTime(o, 0.1);
  ExpectNear(Translation(o->LocalMatrix(f)), D3DXVECTOR3(0.1f, 0.1f, 0));
}

TEST_F(ObjectAnimationTest, PlayOnceHoldsTheLastKeyAndEndsOnce) {
  D3DObject* o = Load(kSource);
  ASSERT_TRUE(o);
  D3DXFRAME* f = FindFrame(o->Root(), "f");
  static int ends;
  ends = 0;
  o->end_callback = [](D3DObject*, void* v) { ends += *static_cast<int*>(v); };
  int one = 1;
  o->end_value = &one;
  o->flags |= kD3DObjectPlayOnce;
  ASSERT_EQ(o->SetAnimationByName("HOP", 0), D3D_OK);
  D3DObject::AdvanceTime(o, 0.3);
  EXPECT_EQ(ends, 0);
  D3DObject::AdvanceTime(o, 2.0);
  EXPECT_EQ(ends, 1);
  ExpectNear(Translation(o->LocalMatrix(f)), D3DXVECTOR3(0, 1, 0));
  D3DObject::AdvanceTime(o, 1.0);
  EXPECT_EQ(ends, 1);
  ExpectNear(Translation(o->LocalMatrix(f)), D3DXVECTOR3(0, 1, 0));

  // Looping, the callback comes at every end of the set: 2.3 s of a 0.5 s set are four ends.
  o->flags &= ~kD3DObjectPlayOnce;
  ends = 0;
  ASSERT_EQ(o->SetAnimationByName("HOP", 0), D3D_OK);
  D3DObject::AdvanceTime(o, 2.3);
  EXPECT_EQ(ends, 4);
  ExpectNear(Translation(o->LocalMatrix(f)), D3DXVECTOR3(0, 0.6f, 0));
}

TEST_F(ObjectAnimationTest, SetsByNameAndPeriods) {
  D3DObject* walker = Load(WalkerSource(), "mesh\\walker.x");
  ASSERT_TRUE(walker);
  const struct {
    const char* name;
    double period;  // negative: unknown
  } cases[] = {{"RUN", 20.0 / 30}, {"run", 20.0 / 30}, {"STAND", 1.0}, {"WALK", -1}, {"", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.period < 0) {
      EXPECT_LT(walker->GetAnimationPeriod(c.name), 0);
      EXPECT_LT(walker->SetAnimationByName(c.name, 0), 0);
    } else {
      EXPECT_NEAR(walker->GetAnimationPeriod(c.name), c.period, 1e-9);
      ASSERT_EQ(walker->SetAnimationByName(c.name, 0.1), D3D_OK);
      EXPECT_NEAR(walker->AnimationPeriod(), c.period, 1e-9);
      EXPECT_EQ(walker->AnimationTime(), 0.0);
    }
  }
  EXPECT_LT(walker->SetAnimation(2, 0), 0);
  EXPECT_LT(walker->SetAnimation(-1, 0), 0);
  EXPECT_EQ(NormalizeAnimationName("Run_fast"), "RUN_FAST");

  D3DObject* still = Load("box b 0 0 0 1 1 1\n");
  ASSERT_TRUE(still);
  EXPECT_EQ(still->Controller(), nullptr);
  EXPECT_LT(still->SetAnimation(0, 0), 0);
  EXPECT_LT(still->GetAnimationPeriod("RUN"), 0);
  EXPECT_EQ(still->AnimationSet(), -1);
  D3DObject::AdvanceTime(still, 0.5);
  EXPECT_EQ(still->clock, 0.5);
}

}  // namespace
