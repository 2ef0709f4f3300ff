// Playing sprites at a fixed step: frame times, the end of a pattern with and without the loop bit,
// moves per frame, labels, sounds, callbacks that stop or destroy, the global advance, and patterns
// that consume no time.
#include <cmath>

#include "sprite/sprite_test_support.h"

namespace sprite_test {
namespace {

using sprite_flag::kLoop;
using sprite_flag::kMirrorX;
using sprite_flag::kPlaying;

// Plays small sprite files, in which one part stands for one frame id, and compares frame,
// position, flags and callback records with values worked out by hand. SetPatternByName shows the
// first frame at once; Advance then spends the time it is given on frames, labels, moves and the
// end of the pattern. Make leaves its sprite to the test, which must delete it unless a callback
// did: the tear-down expects no sprite and no sprite file to be left.
class SpritePlayerTest : public SpriteEnv {
 protected:
  ISprite* Make(const std::string& magic, std::vector<std::pair<std::string, std::string>> patterns) {
    WriteSprite("s", OnePartPerFrame(magic, {1, 2, 3, 4}, std::move(patterns)));
    ISprite* s = ISprite::Create("s", 1);
    EXPECT_NE(s, nullptr);
    return s;
  }
};

// Goes in as the user pointer of on_end or on_label, so it must outlive the calls. End returns 1
// to let the advance go on; label_result set to 0 gives the stopping case.
struct Record {
  std::vector<double> ends;
  std::vector<int> labels;
  int label_result = 1;
  static int End(ISprite*, double leftover, void* user) {
    static_cast<Record*>(user)->ends.push_back(leftover);
    return 1;
  }
  static int Label(ISprite*, int label, void* user) {
    auto* r = static_cast<Record*>(user);
    r->labels.push_back(label);
    return r->label_result;
  }
};

TEST_F(SpritePlayerTest, FramesFollowTheWaitAndAPatternEndsOnce) {
  ISprite* s = Make("SPA5", {{"A", "p1,2,3"}});
  Record rec;
  s->on_end = {&Record::End, &rec};
  ASSERT_TRUE(s->SetPatternByName("a", kPlaying, 0.0));
  EXPECT_EQ(s->frame(), 1);
  // Without a wait in the text a frame lasts 20 ms: 16 ms is still frame 1, 32 is frame 2, 48 is
  // frame 3, and 64 lies past the end at 60, where the last frame stays.
  const int expect[] = {1, 2, 3, 3};  // at 16, 32, 48, 64 ms
  for (int step = 0; step < 4; ++step) {
    EXPECT_TRUE(s->Advance(0.016));
    EXPECT_EQ(s->frame(), expect[step]) << "at " << (step + 1) * 16 << " ms";
  }
  ASSERT_EQ(rec.ends.size(), 1u);
  EXPECT_NEAR(rec.ends[0], 0.004, 1e-9);
  EXPECT_FALSE(s->flags & kPlaying);
  EXPECT_TRUE(s->Advance(0.5));
  EXPECT_EQ(s->frame(), 3);
  EXPECT_EQ(rec.ends.size(), 1u);
  EXPECT_FALSE(s->SetPatternByName("missing", kPlaying, 0.0));
  EXPECT_EQ(s->pattern_name(), "A");
  delete s;
}

TEST_F(SpritePlayerTest, LoopingPatternStartsAgainWithTheLeftoverTime) {
  ISprite* s = Make("SPA5", {{"A", "p1,2,3"}});
  Record rec;
  s->on_end = {&Record::End, &rec};
  ASSERT_TRUE(s->SetPatternByName("A", kPlaying | kLoop, 0.0));
  for (int i = 0; i < 4; ++i) s->Advance(0.016);  // 64 ms: the first pass ends 4 ms over
  EXPECT_EQ(s->frame(), 1);
  EXPECT_TRUE(s->flags & kPlaying);
  // Had the 4 ms been dropped at the loop, 17 ms would still show frame 1.
  s->Advance(0.017);  // 21 ms into the second pass
  EXPECT_EQ(s->frame(), 2);
  // 21 + 60 = 81 ms crosses the second end at 60 but not the third at 120, so two ends are
  // recorded.
  for (int i = 0; i < 3; ++i) s->Advance(0.02);
  EXPECT_EQ(rec.ends.size(), 2u);
  delete s;
}

TEST_F(SpritePlayerTest, MovesSpreadOverTheFramesOfTheirList) {
  for (const bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "plain");
    ISprite* s = Make("SPA5", {{"WALK", "p1-4m40,0"}});
    s->x = 100.0f;
    ASSERT_TRUE(s->SetPatternByName("walk", kPlaying | (mirrored ? kMirrorX : 0u), 0.0));
    const float dir = mirrored ? -1.0f : 1.0f;
    // 40 over four frames is 10 a frame, and the first share comes with SetPatternByName, before
    // time passes: 110 plain, 90 mirrored.
    EXPECT_EQ(s->x, 100.0f + 10.0f * dir);
    for (int frame = 2; frame <= 4; ++frame) {
      s->Advance(0.021);
      EXPECT_EQ(s->frame(), frame);
    }
    EXPECT_EQ(s->x, 100.0f + 40.0f * dir);
    s->Advance(1.0);
    EXPECT_EQ(s->x, 100.0f + 40.0f * dir);
    EXPECT_EQ(s->y, 0.0f);
    delete s;
  }
  // 3D files move the animation offset, by floats.
  ISprite* s = Make("SPX5", {{"FLY", "p1,2m1,0,-3"}});
  ASSERT_TRUE(s->SetPatternByName("fly", kPlaying, 0.0));
  // Two frames share the move 1, 0, −3, so frame 1 has taken half of it; the long step below adds
  // the rest.
  EXPECT_FLOAT_EQ(s->offset[0], 0.5f);
  s->Advance(0.5);
  EXPECT_FLOAT_EQ(s->offset[0], 1.0f);
  EXPECT_FLOAT_EQ(s->offset[2], -3.0f);
  EXPECT_EQ(s->x, 0.0f);
  delete s;
}

TEST_F(SpritePlayerTest, LongStepRunsLabelsButNoSoundsAndTheWholeMove) {
  WriteSound("hit");
  ISprite* s = Make("SPA5", {{"A", "p1,a,(hit),2,b,3m30,0"}});
  Record rec;
  s->on_label = {&Record::Label, &rec};
  ASSERT_TRUE(s->SetPatternByName("A", kPlaying, 0.0));
  // One second covers the whole 60 ms pattern in a single call. Labels a and b arrive in order as
  // 0 and 1, while the sound between frames 1 and 2 is passed over.
  EXPECT_TRUE(s->Advance(1.0));
  EXPECT_EQ(rec.labels, (std::vector<int>{0, 1}));
  EXPECT_EQ(s->x, 30.0f);
  EXPECT_EQ(s->frame(), 3);
  ASSERT_EQ(s->data()->sounds.size(), 1u);
  EXPECT_FALSE(s->data()->sounds[0]->IsPlaying());
  // Played frame by frame, the sound starts at the effect level.
  ASSERT_TRUE(s->SetPatternByName("A", kPlaying, 0.0));
  s->Advance(0.021);
  EXPECT_EQ(s->frame(), 2);
  EXPECT_TRUE(s->data()->sounds[0]->IsPlaying());
  EXPECT_EQ(s->data()->sounds[0]->GetVolume(), SeVolumeLevel - 10000);
  delete s;
}

TEST_F(SpritePlayerTest, CallbacksReturningZeroStopTheAdvance) {
  ISprite* s = Make("SPA5", {{"A", "p1,2,c,3"}});
  Record rec;
  // A zero from on_label makes the sprite delete itself, so s must not be touched after the second
  // step and has no delete here.
  rec.label_result = 0;
  s->on_label = {&Record::Label, &rec};
  ASSERT_TRUE(s->SetPatternByName("A", kPlaying, 0.0));
  EXPECT_TRUE(s->Advance(0.021));
  EXPECT_EQ(ISprite::Count(), 1u);
  EXPECT_FALSE(s->Advance(0.021));  // label c: the sprite destroyed itself
  EXPECT_EQ(ISprite::Count(), 0u);
  EXPECT_EQ(rec.labels, std::vector<int>{2});

  ISprite* t = Make("SPA5", {{"A", "p1,2,3"}});
  int calls = 0;
  // A zero from on_time ends the step but leaves the sprite alive, so t is deleted below. The
  // comma expression counts the call, then yields 0.
  t->on_time = {[](ISprite*, double, void* user) { return ++*static_cast<int*>(user), 0; }, &calls};
  ASSERT_TRUE(t->SetPatternByName("A", kPlaying, 0.0));
  EXPECT_EQ(calls, 0);  // no time passed
  EXPECT_FALSE(t->Advance(0.03));
  EXPECT_EQ(t->frame(), 1);  // stopped before the frame step
  EXPECT_EQ(calls, 1);
  delete t;
}

TEST_F(SpritePlayerTest, AdvanceAllSkipsOwnedAndDestroyedSprites) {
  ISprite* a = Make("SPA5", {{"A", "p1,2,z"}});
  ISprite* b = ISprite::Create("s", 1);
  ISprite* owned = ISprite::Create("s", 1);
  for (ISprite* s : {a, b, owned}) ASSERT_TRUE(s->SetPatternByName("A", kPlaying, 0.0));
  owned->owner_layer = 1;
  // a's label destroys b, which stands later in the list.
  a->on_label = {[](ISprite*, int, void* victim) {
                   // This removes an entry that the running AdvanceAll has yet to reach, so its
                   // walk must cope with a list that shrinks under it. Returning 1 keeps a itself
                   // alive.
                   delete static_cast<ISprite*>(victim);
                   return 1;
                 },
                 b};
  a->Draw(false);
  EXPECT_TRUE(a->drawn());
  ISprite::AdvanceAll(0.0);
  EXPECT_FALSE(a->drawn());
  EXPECT_EQ(a->frame(), 1);
  ISprite::AdvanceAll(0.5);
  EXPECT_EQ(ISprite::Count(), 2u);
  EXPECT_EQ(a->frame(), 2);
  EXPECT_EQ(owned->frame(), 1);
  delete a;
  delete owned;
}

TEST_F(SpritePlayerTest, PatternsWithoutTimeNeverLoopForever) {
  // An empty pattern, a wait alone, frames with no wait, and a move without frames.
  ISprite* s = Make("SPA5", {{"EMPTY", ""}, {"WAIT", "s50"}, {"NOWAIT", "s0p1,2"}, {"MOVE", "m10,5"}});
  for (const char* name : {"EMPTY", "WAIT", "NOWAIT", "MOVE"}) {
    SCOPED_TRACE(name);
    s->x = s->y = 0.0f;
    // With the loop bit set, a pattern that uses up no time could restart without end inside one
    // step, so playing has to stop instead. The move has no frame to carry its 10, which leaves x
    // at 0.
    ASSERT_TRUE(s->SetPatternByName(name, kPlaying | kLoop, 0.0));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s->Advance(0.016));
    EXPECT_FALSE(s->flags & kPlaying);
    EXPECT_EQ(s->x, 0.0f);
  }
  delete s;
}

TEST_F(SpritePlayerTest, CellPointsAndCopies) {
  SpriteSource src = OnePartPerFrame("SPA4", {1, 2}, {{"A", "p1,2"}});
  src.point_lists = {{}, {SpritePoint(3, -4), SpritePoint(5, 6)}};
  WriteSprite("pts", src);
  ISprite* s = ISprite::Create("pts", 1);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->SetPatternByName("A", kPlaying, 0.0));
  ASSERT_NE(s->CellPoints(), nullptr);
  EXPECT_EQ(*s->CellPoints(), (std::vector<std::uint32_t>{SpritePoint(3, -4), SpritePoint(5, 6)}));
  s->x = 7.0f;
  // The copy takes a second reference to the same data but steps its own frame and time. Being a
  // local, it outlives the delete of s and still goes before the tear-down counts sprites.
  ISprite copy;
  copy.CopyFrom(*s);
  EXPECT_EQ(copy.data(), s->data());
  EXPECT_EQ(s->data()->refs, 2);
  EXPECT_EQ(copy.x, 7.0f);
  EXPECT_NE(copy.serial(), s->serial());
  copy.Advance(0.021);
  EXPECT_EQ(copy.frame(), 2);
  EXPECT_EQ(copy.CellPoints(), nullptr);  // frame 2 has no list
  EXPECT_EQ(s->frame(), 1);
  delete s;
}

TEST_F(SpritePlayerTest, DrawRecordsTheRectangleOfTheFrame) {
  ISprite* s = Make("SPA5", {{"A", "p1"}, {"NONE", "p9"}});
  s->x = 20.0f, s->y = 30.0f;
  s->scale_x = 2.0f;
  ASSERT_TRUE(s->SetPatternByName("A", kPlaying, 0.0));
  s->Draw(true);
  // The part spans −4 to 4 across and −8 to 0 down, so the right edge is 20 + 2 × 4 = 28 and the
  // top 30 − 8 = 22.
  EXPECT_EQ(s->rect().left, 12);  // x + 2 × −4
  EXPECT_EQ(s->rect().right, 28);
  EXPECT_EQ(s->rect().top, 22);
  EXPECT_EQ(s->rect().bottom, 30);
  s->flags |= kMirrorX;
  s->Draw(true);
  EXPECT_EQ(s->rect().left, 12);  // −w − ox = −4: the part mirrored about x
  EXPECT_EQ(s->rect().right, 28);
  // No part has frame 9, so nothing is drawn, and the rectangle must read empty instead of keeping
  // the 12 to 28 of the last draw.
  ASSERT_TRUE(s->SetPatternByName("NONE", kPlaying, 0.0));
  s->Draw(true);
  EXPECT_TRUE(s->rect().Empty());
  EXPECT_EQ(s->rect().left, 0x7FFFFFFF);
  delete s;
}

TEST_F(SpritePlayerTest, DrawSetsBlendPerModeAndTheSamplerFilters) {
  // One part per texture, texture i in blend mode i; frame i + 1 shows texture i.
  SpriteSource src;
  for (int mode = 0; mode < 5; ++mode) {
    src.textures.push_back({"tex.png", mode});
    SpritePart p;
    p.texture = mode;
    p.frame = static_cast<std::uint16_t>(mode + 1);
    p.right = p.bottom = 4;
    src.parts.push_back(p);
  }
  src.patterns = {{"M0", "p1"}, {"M1", "p2"}, {"M2", "p3"}, {"M3", "p4"}, {"M4", "p5"}};
  WriteSprite("modes", src);
  ISprite* s = ISprite::Create("modes", 1);
  ASSERT_NE(s, nullptr);
  IDirect3DDevice9* device = app_->device;
  struct Case {
    int texture_mode, sprite_mode;
    DWORD source, dest;
  };
  // Sprite mode 5 leaves the choice to the texture's mode. Modes 4 and 0 below replace texture
  // modes 0 and 4, but texture mode 3 keeps its own factors against sprite mode 0.
  const Case cases[] = {
      {0, 5, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}, {1, 5, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
      {2, 5, D3DBLEND_SRCALPHA, D3DBLEND_ONE},         {3, 5, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
      {4, 5, D3DBLEND_ZERO, D3DBLEND_INVDESTCOLOR},    {0, 4, D3DBLEND_ZERO, D3DBLEND_INVDESTCOLOR},
      {3, 0, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},     {4, 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "texture mode " << c.texture_mode << ", sprite mode " << c.sprite_mode);
    ASSERT_TRUE(s->SetPatternByName("M" + std::to_string(c.texture_mode), kPlaying, 0.0));
    s->blend = c.sprite_mode;
    s->Draw(true);
    DWORD source = 0, dest = 0;
    device->GetRenderState(D3DRS_SRCBLEND, &source);
    device->GetRenderState(D3DRS_DESTBLEND, &dest);
    EXPECT_EQ(source, c.source);
    EXPECT_EQ(dest, c.dest);
  }
  // The sprite's filter stays set on the sampler; the mip filter is put back after each part.
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
  s->filter = D3DTEXF_LINEAR;
  s->Draw(false);
  DWORD min = 0, mag = 0, mip = 0;
  device->GetSamplerState(0, D3DSAMP_MINFILTER, &min);
  device->GetSamplerState(0, D3DSAMP_MAGFILTER, &mag);
  device->GetSamplerState(0, D3DSAMP_MIPFILTER, &mip);
  EXPECT_EQ(min, D3DTEXF_LINEAR);
  EXPECT_EQ(mag, D3DTEXF_LINEAR);
  // POINT differs from the sprite's LINEAR and from the device default of no mip filter, so
  // finding it here shows that the caller's value came back.
  EXPECT_EQ(mip, D3DTEXF_POINT);
  delete s;
}

}  // namespace
}  // namespace sprite_test
