// A loaded model's frames: combined matrices down the hierarchy, finding frames by name, walking the
// containers, and the object list.
#include "device/object/object_test_support.h"

namespace {

using namespace object_test;

// Checks how a loaded model's frames turn into world matrices, how frames and mesh containers are
// found and walked, and how the object list follows an object until its release. Models are built
// from short meshgen texts by the fixture's Load, which also keeps them for release at the end.
// The matrix tests write a local or world matrix, update, and then read CombinedMatrix; the update
// has to come between the write and the read. The two failure tests pass in a broken and a missing
// file and read the log captured by the fixture.
class ObjectFramesTest : public ObjectTest {};

TEST_F(ObjectFramesTest, ChildUnderTurnedParentAndSiblingsFollow) {
  D3DObject* o = Load(
      "frame parent 0 0 0\n"
      "  frame child 0 1 0\n"
      "    frame grandchild 0 0 1\n"
      "    end\n"
      "  end\n"
      "  frame sibling 2 0 0\n"
      "  end\n"
      "end\n"
      "frame other 0 0 5\n"
      "end\n");
  ASSERT_TRUE(o);
  D3DXFRAME* parent = FindFrame(o->Root(), "parent", false);
  ASSERT_TRUE(parent);
  D3DXMATRIX turn;
  // Replaces the parent's whole local matrix, which was the identity, so "child", "grandchild" and
  // "sibling" turn with it while "other", outside that branch, does not.
  o->SetLocalMatrix(parent, *D3DXMatrixRotationY(&turn, D3DX_PI / 2));
  D3DXMatrixTranslation(&o->root_transform, 10, 0, 0);
  o->UpdateFrames();
  // Points of each frame's own space and where they land: the quarter turn takes +x to -z.
  const struct {
    const char* frame;
    D3DXVECTOR3 local, world;
  } cases[] = {
      {"parent", {1, 0, 0}, {10, 0, -1}},    {"child", {0, 0, 0}, {10, 1, 0}},    {"child", {1, 0, 0}, {10, 1, -1}},
      {"grandchild", {0, 0, 0}, {11, 1, 0}}, {"sibling", {0, 0, 0}, {10, 0, -2}}, {"other", {0, 0, 0}, {10, 0, 5}},
  };
  // Grandchild as an example: its offset (0, 0, 1) turns to (1, 0, 0), the child adds 1 in y, and
  // the root moves it by 10 in x, giving (11, 1, 0).
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    D3DXFRAME* f = FindFrame(o->Root(), c.frame, false);
    ASSERT_TRUE(f);
    ExpectNear(Apply(o->CombinedMatrix(f), c.local), c.world);
  }
}

TEST_F(ObjectFramesTest, TransformWritesMarkTheWorldForTheNextUpdate) {
  D3DObject* o = Load("frame f 0 1 0\nend\n");
  ASSERT_TRUE(o);
  D3DXFRAME* f = FindFrame(o->Root(), "f");
  // The rows run in order on one object and build on each other. In the third, (1, 0, 0) of frame
  // f is (1, 1, 0) in the object, (2, 2, 0) scaled, (0, 2, -2) turned and (3, 2, -2) placed.
  // SetWorldMatrix then overrides all three settings, but the SetPosition after it brings back the
  // scale and turn set earlier, hence (0, 2, -2).
  const struct {
    void (*write)(D3DObject*);
    D3DXVECTOR3 local, world;  // a point of frame f and where it lands
  } cases[] = {
      {[](D3DObject* x) { x->SetPosition(D3DXVECTOR3(3, 0, 0)); }, {0, 0, 0}, {3, 1, 0}},
      {[](D3DObject* x) { x->SetScale(D3DXVECTOR3(2, 2, 2)); }, {0, 0, 0}, {3, 2, 0}},
      {[](D3DObject* x) { x->SetTurn(D3DX_PI / 2); }, {1, 0, 0}, {3, 2, -2}},
      {[](D3DObject* x) {
         D3DXMATRIX m;
         x->SetWorldMatrix(*D3DXMatrixTranslation(&m, 0, 0, 7));
       },
       {0, 0, 0},
       {0, 1, 7}},
      {[](D3DObject* x) { x->SetPosition(D3DXVECTOR3(0, 0, 0)); }, {1, 0, 0}, {0, 2, -2}},
  };
  int step = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(step++);
    c.write(o);
    EXPECT_TRUE(o->flags & kD3DObjectUpdateFrames);
    ASSERT_EQ(o->Update(0), D3D_OK);
    EXPECT_FALSE(o->flags & kD3DObjectUpdateFrames);
    // Compared byte for byte: after Update the root transform has to be the very same matrix as
    // the world matrix, not a close one.
    EXPECT_EQ(std::memcmp(&o->root_transform, &o->WorldMatrix(), sizeof(D3DXMATRIX)), 0);
    ExpectNear(Apply(o->CombinedMatrix(f), c.local), c.world);
  }
}

TEST_F(ObjectFramesTest, FindFrameMatchesNameEndsWithoutCaseDepthFirst) {
  D3DObject* o = Load(
      "frame Headgear 0 0 0\n"
      "end\n"
      "frame body 0 0 0\n"
      "  frame bone_HEAD 0 1 0\n"
      "  end\n"
      "end\n"
      "frame spare_head 0 0 0\n"
      "end\n");
  ASSERT_TRUE(o);
  // "head" as a suffix passes over Headgear, which merely starts with it, and finds bone_HEAD
  // inside body before the top-level spare_head; a search level by level would give spare_head.
  // "xbone_head" is longer than the name it resembles, so it has no match.
  const struct {
    const char* name;
    bool suffix;
    const char* found;  // null for none
  } cases[] = {
      {"head", true, "bone_HEAD"}, {"HEAD", true, "bone_HEAD"},   {"Headgear", true, "Headgear"},
      {"gear", true, "Headgear"},  {"head", false, nullptr},      {"BONE_head", false, "bone_HEAD"},
      {"arm", true, nullptr},      {"xbone_head", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.suffix ? " suffix" : " whole"));
    D3DXFRAME* f = FindFrame(o->Root(), c.name, c.suffix);
    if (!c.found) {
      EXPECT_EQ(f, nullptr);
      continue;
    }
    ASSERT_TRUE(f);
    EXPECT_STREQ(f->Name, c.found);
  }
}

TEST_F(ObjectFramesTest, ForEachMeshContainerVisitsInOrderAndStopsAtZero) {
  D3DObject* o = Load(
      "frame a 0 0 0\n"
      "  box first 0 0 0 1 1 1\n"
      "  frame b 0 0 0\n"
      "    box second 0 0 0 1 1 1\n"
      "  end\n"
      "end\n"
      "frame c 0 0 0\n"
      "  box third 0 0 0 1 1 1\n"
      "end\n");
  ASSERT_TRUE(o);
  // Passed through the walk's void pointer, since the visitor captures nothing.
  struct Walk {
    std::vector<std::string> seen;
    std::size_t stop_after;
  };
  auto visit = [](D3DObject*, D3DXFRAME*, D3DMesh* c, void* v) {
    auto* w = static_cast<Walk*>(v);
    w->seen.emplace_back(c->Name);
    // Zero ends the walk and becomes its result; a walk that runs to the end returns 1. A
    // stop_after of 99 is more than the three boxes, so it lets the walk finish.
    return w->seen.size() >= w->stop_after ? 0 : 1;
  };
  Walk all{{}, 99};
  EXPECT_EQ(o->ForEachMeshContainer(visit, &all), 1);
  EXPECT_EQ(all.seen, (std::vector<std::string>{"first", "second", "third"}));
  Walk two{{}, 2};
  EXPECT_EQ(o->ForEachMeshContainer(visit, &two), 0);
  EXPECT_EQ(two.seen, (std::vector<std::string>{"first", "second"}));
  // Starting at b covers that frame's own branch: neither "first" in its parent nor "third" in
  // frame c is visited.
  Walk from_b{{}, 99};
  EXPECT_EQ(o->ForEachMeshContainer(visit, &from_b, FindFrame(o->Root(), "b")), 1);
  EXPECT_EQ(from_b.seen, (std::vector<std::string>{"second"}));
}

TEST_F(ObjectFramesTest, ObjectListFindsByFileNameAndForgetsReleasedObjects) {
  // Counted first so that the final check compares with the list as this test found it, not with
  // zero.
  const std::size_t before = D3DObjectCount();
  D3DObject* o = Load("box b 0 0 0 1 1 1\n", "mesh\\Hero.X");
  ASSERT_TRUE(o);
  EXPECT_EQ(o->path, "mesh\\Hero.X");
  // The match is on the file name, ignoring case and any folder on either side, but the extension
  // counts: "hero" finds nothing.
  EXPECT_EQ(FindD3DObject("hero.x"), o);
  EXPECT_EQ(FindD3DObject("other\\HERO.x"), o);
  EXPECT_EQ(FindD3DObject("hero"), nullptr);
  EXPECT_EQ(o->RefCount(), 1u);  // finding takes no reference
  ASSERT_EQ(SetD3DObjectPath(o, "mesh/renamed.x"), D3D_OK);
  EXPECT_EQ(FindD3DObject("hero.x"), nullptr);
  EXPECT_EQ(FindD3DObject("RENAMED.X"), o);

  struct Seen {
    int calls = 0;
    bool listed = false;
  };
  // Static so that the callback below can reach it without a capture; it is reset on the next line
  // because its value outlasts one run of the test.
  static Seen seen;
  seen = {};
  o->release_callback = [](D3DObject* self) {
    ++seen.calls;
    seen.listed = FindD3DObject(self->name.c_str()) == self;  // it runs first, the object still whole
  };
  // Takes the object from the fixture, whose TearDown would otherwise release it a second time.
  objects_.clear();
  EXPECT_EQ(o->Release(), 0u);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_TRUE(seen.listed);
  EXPECT_EQ(FindD3DObject("renamed.x"), nullptr);
  EXPECT_EQ(D3DObjectCount(), before);
}

TEST_F(ObjectFramesTest, BrokenFileFailsWithOneLoggedLine) {
  const std::string text = "xof 0303txt 0032\nFrame f { FrameTransformMatrix { 1,0,0; } }\n";
  // A non-null start value, so the null check below shows that the failed load itself cleared the
  // pointer.
  D3DObject* o = reinterpret_cast<D3DObject*>(1);
  EXPECT_LT(D3DObject::LoadFromMemory(&o, text.data(), text.size(), "mesh\\broken.x", app_.device), 0);
  EXPECT_EQ(o, nullptr);
  EXPECT_NE(log_.find("D3DObject::Load"), std::string::npos) << log_;
  EXPECT_NE(log_.find("broken.x"), std::string::npos) << log_;
  // A load that fails must leave no entry in the object list.
  EXPECT_EQ(FindD3DObject("broken.x"), nullptr);
}

TEST_F(ObjectFramesTest, MissingFileIsLoggedThroughTheDeviceLayer) {
  D3DObject* o = nullptr;
  EXPECT_LT(D3DObject::Load(&o, "mesh\\no_such_model.x"), 0);
  EXPECT_EQ(o, nullptr);
  EXPECT_NE(log_.find("D3DObject::Load"), std::string::npos) << log_;
}

}  // namespace
