// Scene objects: directions and facing snaps, the object list and the factory, the sprite object's
// variants, mirroring, kept phase and drawing by pass, and the model object's placement and alpha.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "device/mesh/vertex_element.h"
#include "device/object/d3d_object.h"
#include "field/field_material_draw.h"
#include "field/model_object.h"
#include "field/scene_test_support.h"
#include "field/sprite_object.h"
#include "sprite/sprite.h"

namespace {

using namespace tolvenn;

// Checks scene objects at three levels: angle arithmetic on plain values, the shared object list
// with its factory, and sprite and model objects made by that factory. The object tests write
// their source files first, create an object by kind number and name, set its state, and let
// SetMotion or Update carry that state to the sprite or model, which the checks then read. The
// tables are in degrees for legibility, while the object setters take radians.
constexpr float kHalfTurn = std::numbers::pi_v<float>;
float Radians(float degrees) { return degrees * kHalfTurn / 180.0f; }
float Degrees(float radians) { return radians * 180.0f / kHalfTurn; }

using SceneObjectTest = fieldtest::SceneTest;

TEST(SceneObject, DirectionsAndYaw) {
  CObject o;
  // Directions are steps of 45°: -45° is the same as 315°, the seventh step.
  o.SetYaw(-kHalfTurn / 4);
  EXPECT_EQ(o.GetDirection(), 7);
  o.SetYaw(kHalfTurn / 2);
  EXPECT_EQ(o.GetDirection(), 2);
  o.SetYaw(Radians(-720 - 100));  // -100°: 260° is direction 6
  EXPECT_EQ(o.GetDirection(), 6);
  // Each direction covers the 45° centred on it, so the border between 7 and 0 is at 337.5° and
  // this angle just wraps to 0.
  o.SetYaw(Radians(337.6f));
  EXPECT_EQ(o.GetDirection(), 0);

  o.SetAngles(0.25f, 0.0f, 0.5f);
  o.SetDirection(3);
  EXPECT_FLOAT_EQ(o.GetYaw(), 3 * kHalfTurn / 4);
  EXPECT_FLOAT_EQ(o.GetAngles()->x, 0.25f);  // pitch and roll stay
  EXPECT_FLOAT_EQ(o.GetAngles()->z, 0.5f);
  o.SetDirection(8);  // not a direction: the yaw stays
  EXPECT_FLOAT_EQ(o.GetYaw(), 3 * kHalfTurn / 4);

  o.SetYawPitchRoll(1, 2, 3);
  // The arguments come as yaw, pitch, roll, but the angles are stored with pitch in x and yaw in
  // y.
  EXPECT_EQ(*o.GetAngles(), D3DXVECTOR3(2, 1, 3));
  o.body.radius = 2, o.body.height = 3, o.body.body_scale = 2, o.body.height_offset = 0.5f;
  D3DXVECTOR3 extent;
  o.GetExtent(&extent);
  // The scale applies to the radius and the height but not to the offset: 2 * 2 = 4 and 3 * 2 +
  // 0.5 = 6.5.
  EXPECT_EQ(extent, D3DXVECTOR3(4, 6.5f, 0));
}

// An angle near a multiple of 45° is moved to one degree beside it, never onto it. On the
// diagonals the side is the one the previous angle was on: 45° becomes 46° coming from 100° and
// 44° coming from 10°. Around 0° it works across the wrap, so 10° becomes 359° when the previous
// angle was 200°.
TEST(SceneObject, SnapFacingAngle) {
  const struct {
    float previous, current, result;
  } cases[] = {{100, 10, 1},    {200, 10, 359},  {100, 345, 1},   {100, 45, 46},   {10, 45, 44},
               {0, 90, 91},     {200, 140, 136}, {100, 140, 134}, {180, 170, 181}, {90, 190, 179},
               {100, 230, 224}, {300, 230, 226}, {0, 270, 269},   {200, 300, 314}, {330, 300, 316}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.previous << "°, " << c.current << "°");
    // The tolerance covers the rounding of the trip from degrees to radians and back.
    EXPECT_NEAR(Degrees(SnapFacingAngle(Radians(c.previous), Radians(c.current))), c.result, 1e-3f);
  }
  // Between the ranges the angle stays as it is.
  for (float gap : {0.0f + 22.0f, 67.0f, 112.0f, 158.0f, 203.0f, 247.0f, 292.0f, 337.0f}) {
    // Compared exactly, because an angle outside the snapping ranges must come back unchanged;
    // 22°, for instance, lies about midway between 0° and 45°.
    EXPECT_EQ(SnapFacingAngle(0, Radians(gap)), Radians(gap)) << gap;
  }
}

// In mode 8 the two sides share a picture and differ by the mirror: 91° and 269° both give variant
// 2, mirrored only at 91°. The negative modes listed here give the sides separate variants and do
// not mirror, as mode -8 does with 5 at 46° and 3 at 314°.
TEST(SceneObject, VariantTable) {
  const struct {
    int mode;
    float degrees;
    int variant;
    bool mirrored;
  } cases[] = {{8, 91, 2, true},    {8, 269, 2, false},  {8, 179, 0, false},  {8, 1, 4, false},   {8, 46, 3, true},
               {8, 359, 4, false},  {4, 91, 1, true},    {4, 1, 3, true},     {4, 269, 1, false}, {-4, 91, 7, false},
               {-4, 1, 5, false},   {-4, 280, 3, false}, {-2, 181, 7, false}, {-2, 91, 1, false}, {-8, 46, 5, false},
               {-8, 314, 3, false}, {2, 91, 1, true},    {2, 269, 1, false},  {1, 91, 1, false},  {-1, 91, 0, false},
               {3, 91, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.degrees);
    const SpriteVariant v = VariantForAngle(c.mode, c.degrees);
    EXPECT_EQ(v.variant, c.variant);
    EXPECT_EQ(v.mirrored, c.mirrored);
  }
}

TEST_F(SceneObjectTest, TheListFindsSweepsAndTheFactoryAppendsWhatLoaded) {
  WriteWalker("walker", {"STAND"});
  EXPECT_EQ(CreateObject(2, "missing"), nullptr);
  // The walker file exists, so here it is the kind that is refused; the tests create sprites with
  // 2 and models with 3.
  EXPECT_EQ(CreateObject(4, "walker"), nullptr);
  EXPECT_EQ(CreateObject(3, "missing"), nullptr);
  EXPECT_TRUE(ObjectList().empty());

  ObjectHandle a = CreateObject(2, "walker");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->body.kind, SObjectBody::kSprite);
  EXPECT_EQ(a->flags, object_flag::kUpdated | object_flag::kDrawn);
  auto b = std::make_shared<CObject>();
  auto c = std::make_shared<CObject>();
  // The first and the third object share an id on purpose: the lookup has to return the one listed
  // first, and the other once that one is swept.
  a->id = -10, b->id = -20, c->id = -10;
  AddObject(b);
  AddObject(c);
  EXPECT_EQ(FindObjectById(-10), a);
  EXPECT_EQ(FindObjectById(-20), b);
  EXPECT_EQ(FindObjectById(5), nullptr);
  // Finds the owning handle for a plain pointer; an object that was never added, like the one
  // below, gives null.
  EXPECT_EQ(FindObjectShared(c.get()), c);
  CObject outside;
  EXPECT_EQ(FindObjectShared(&outside), nullptr);

  a->flags |= object_flag::kDead;
  // The dead flag only marks the object. The sweep takes it off the list, returns how many it
  // removed and keeps the order of the rest.
  EXPECT_EQ(SweepDeadObjects(), 1);
  EXPECT_EQ(ObjectList(), (std::vector<ObjectHandle>{b, c}));
  EXPECT_EQ(FindObjectById(-10), c);
  EXPECT_EQ(SweepDeadObjects(), 0);
}

// Gives the sprite tests one walker whose pattern names end in the variant number, so the chosen
// pattern shows which variant was picked. WALK exists only for variants 2 and 3, so a test that
// plays it must keep to angles giving those.
class SpriteObjectTest : public SceneObjectTest {
 protected:
  CSpriteObj& Make(int mode) {
    WriteWalker("walker", {"STAND", "STAND_0", "STAND_1", "STAND_2", "STAND_3", "STAND_4", "STAND_5", "STAND_7",
                           "WALK_2", "WALK_3"});
    ObjectHandle h = CreateObject(2, "walker");
    EXPECT_NE(h, nullptr);
    h->body.direction_mode = mode;
    auto& s = static_cast<CSpriteObj&>(*h);
    // The reference stays valid after the local handle goes, because the object list holds the
    // object too; clearing the list ends that.
    return s;
  }
  static bool Mirrored(const CSpriteObj& s) { return (s.sprite()->flags & sprite_flag::kMirrorX) != 0; }
};

TEST_F(SpriteObjectTest, LoadsForItsOwnerAndPicksTheVariantFacingTheCamera) {
  // The variant follows the yaw relative to the camera, so a yaw of 100° with the camera at 10°
  // counts as 90°. A name without %d is used as it stands, yet the mirror is still set by the
  // angle, as the two plain STAND cases show.
  const struct {
    int mode;
    float yaw, camera;  // degrees
    const char* format;
    const char* name;
    bool mirrored;
  } cases[] = {
      {8, 90, 0, "STAND_%d", "STAND_2", true},   {8, 270, 0, "STAND_%d", "STAND_2", false},
      {8, 180, 0, "STAND_%d", "STAND_0", false}, {8, 100, 10, "STAND_%d", "STAND_2", true},  // relative 90°
      {8, -90, 0, "STAND_%d", "STAND_2", false}, {-4, 100, 0, "STAND_%d", "STAND_7", false},
      {4, 100, 0, "STAND_%d", "STAND_1", true},  {8, 100, 0, "STAND", "STAND", true},
      {8, 200, 0, "STAND", "STAND", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " mode " << c.mode << " at " << c.yaw << "°");
    ObjectList().clear();
    CSpriteObj& s = Make(c.mode);
    ASSERT_NE(s.sprite(), nullptr);
    EXPECT_EQ(s.sprite()->owner_layer, 1);
    EXPECT_EQ(s.sprite()->pixels_per_unit, 40.0f);
    // Camera and yaw have to be set before SetMotion, which picks the variant at once; no Update
    // comes between it and the checks.
    FieldDefine().camera.values[3] = Radians(c.camera);
    s.SetYaw(Radians(c.yaw));
    s.SetMotion(c.format, true, 0.0);
    EXPECT_EQ(s.motion_name(), c.name);
    EXPECT_EQ(s.sprite()->pattern_name(), c.name);
    EXPECT_EQ(Mirrored(s), c.mirrored);
    EXPECT_EQ(s.sprite()->flags & ~sprite_flag::kMirrorX, 0x19u);
  }
}

TEST_F(SpriteObjectTest, ATurnToAnotherVariantKeepsThePhaseAnotherMotionStartsAgain) {
  CSpriteObj& s = Make(8);
  s.SetYaw(Radians(90));
  s.SetMotion("STAND_%d", true, 0.0);
  s.Update(0.3);
  ASSERT_EQ(s.motion_name(), "STAND_2");
  const double phase = s.sprite()->pass_time();
  EXPECT_NEAR(phase, 0.3, 1e-9);

  s.SetYaw(Radians(45));
  // No time passes, so the pass time must be exactly the old phase: STAND_2 and STAND_3 come from
  // the same motion name, and a turn between them does not restart it.
  s.Update(0.0);
  EXPECT_EQ(s.motion_name(), "STAND_3");
  EXPECT_EQ(s.sprite()->pass_time(), phase);

  s.SetMotion("WALK_%d", true, 0.05);
  EXPECT_EQ(s.motion_name(), "WALK_3");
  EXPECT_NEAR(s.sprite()->pass_time(), 0.1, 1e-9);  // started at |dt|, then advanced by dt

  // Cleared, the motion starts again at the next update.
  s.ClearMotion();
  // The requested format survives clearing, so WALK_3 comes back, this time from 0 because dt is
  // 0.
  s.Update(0.0);
  EXPECT_EQ(s.motion_name(), "WALK_3");
  EXPECT_EQ(s.sprite()->pass_time(), 0.0);
}

TEST_F(SpriteObjectTest, PlacementFollowsTheObject) {
  CSpriteObj& s = Make(8);
  s.SetPosition(1, 2, 3);
  s.SetOffset(0.5f, 0.25f, 0);
  s.body.height_offset = 1;
  s.body.body_scale = 2;
  s.SetScale(1.5f, 0.5f, 0.75f);
  s.SetColour(1.5f, 0.5f, -1.0f, 0.5f);
  s.SetAngles(0, 0, 0.3f);
  s.SetMotion("STAND", false, 0.0);
  ISprite* sp = s.sprite();
  // Position, offset and height offset are summed without the body scale: x is 1 + 0.5 and y is 2
  // + 0.25 + 1.
  EXPECT_EQ(sp->offset[0], 1.5f);
  EXPECT_EQ(sp->offset[1], 3.25f);
  EXPECT_EQ(sp->offset[2], 3.0f);
  // The body scale of 2 multiplies the x and y scales, 1.5 to 3 and 0.5 to 1; the z scale goes
  // unmultiplied into the camera pull.
  EXPECT_EQ(sp->scale_x, 3.0f);
  EXPECT_EQ(sp->scale_y, 1.0f);
  EXPECT_EQ(sp->camera_pull, 0.75f);
  // Components are clamped to 0..1 before packing: red 1.5 becomes FF, blue -1 becomes 00, and the
  // halves for alpha and green round up to 80.
  EXPECT_EQ(sp->color, 0x80FF8000u);
  EXPECT_EQ(sp->rotation, 0.3f);
  // A looping motion gives 0x19 in the test above; a single play goes without the 0x10 bit.
  EXPECT_EQ(sp->flags & ~sprite_flag::kMirrorX, 0x09u);
  // The end of a single play neither stops nor destroys the sprite.
  s.Update(5.0);
  EXPECT_EQ(ISprite::Count(), 1u);

  // Not updated: nothing moves.
  s.flags = object_flag::kDrawn;
  s.SetPosition(9, 9, 9);
  s.Update(0.1);
  EXPECT_EQ(sp->offset[0], 1.5f);
}

TEST_F(SpriteObjectTest, DrawsByPassAndATranslucentSpriteNothingInPassZero) {
  // Two parts on textures of modes 0 and 1: pass 0 draws the first, pass 1 the second.
  SpriteSource src;
  src.textures = {{"tex.png", 0}, {"tex.png", 1}};
  for (int t : {0, 1}) {
    SpritePart p;
    p.frame = 1, p.texture = t, p.right = p.bottom = 8, p.x = -4, p.y = -8;
    src.parts.push_back(p);
  }
  src.patterns = {{"STAND", "p1"}};
  WriteSprite("two", src);
  ObjectHandle h = CreateObject(2, "two");
  ASSERT_NE(h, nullptr);
  h->SetPosition(0, 0, 10);
  h->SetMotion("STAND", true, 0.0);

  // At full alpha the two parts are split between passes 0 and 1. At half alpha both are drawn in
  // pass 1, and again in pass 5, with none in passes 0 and 2. Layer 0 gets nothing, because the
  // factory's sprite belongs to layer 1.
  const struct {
    float alpha;
    int pass, layer;
    std::size_t draws;
  } cases[] = {{1.0f, 0, 1, 1}, {1.0f, 1, 1, 1}, {1.0f, 0, 0, 0}, {0.5f, 0, 1, 0},
               {0.5f, 1, 1, 2}, {0.5f, 2, 1, 0}, {0.5f, 5, 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " pass " << c.pass << " layer " << c.layer);
    h->SetColour(1, 1, 1, c.alpha);
    h->Update(0.0);
    draws_.clear();
    h->Draw(c.pass, c.layer);
    EXPECT_EQ(draws_.size(), c.draws);
  }
  h->flags = object_flag::kUpdated;
  draws_.clear();
  h->Draw(0, 1);
  EXPECT_TRUE(draws_.empty());
}

// Finds the colour through the vertex declaration, so it works for any vertex layout that has one;
// the offset and the index are not checked here. The bytes are copied because the address need not
// be aligned for a D3DCOLOR.
D3DCOLOR ColourOf(ID3DXMesh* mesh, DWORD v) {
  const int at = GetMeshVertexElementOffset(mesh, D3DDECLUSAGE_COLOR, 0);
  D3DCOLOR c = 0;
  std::memcpy(&c, mesh->VertexData() + v * mesh->GetNumBytesPerVertex() + at, 4);
  return c;
}

// Returning 0 from the callback ends the walk at the first container; an object without containers
// leaves the result null.
D3DMesh* FirstContainer(D3DObject* o) {
  D3DMesh* first = nullptr;
  o->ForEachMeshContainer(
      [](D3DObject*, D3DXFRAME*, D3DMesh* c, void* v) {
        *static_cast<D3DMesh**>(v) = c;
        return 0;
      },
      &first);
  return first;
}

TEST_F(SceneObjectTest, AModelObjectTakesTheAlphaAndKeepsItsColours) {
  const std::string text =
      "xof 0303txt 0032\n"
      "Mesh m { 3; 0;0;0;, 0;0;1;, 1;0;1;; 1; 3;0,1,2;;\n"
      " MeshVertexColors { 2; 0; 1.0; 0.0; 0.0; 0.5;, 1; 0.0; 1.0; 0.0; 1.0;; } }\n";
  WriteText("mesh/tri.x", text);
  ObjectHandle h = CreateObject(3, "tri");
  ASSERT_NE(h, nullptr);
  auto& m = static_cast<CModelObj&>(*h);
  ASSERT_NE(m.model(), nullptr);
  EXPECT_EQ(m.model()->flags & (kModelGlobalClock | kModelAdvanced), 0);
  EXPECT_EQ(m.body.kind, SObjectBody::kModel);

  h->SetColour(0.5f, 0.5f, 0.5f, 0.5f);
  h->Update(0.0);
  ID3DXMesh* mesh = FirstContainer(m.model()->object)->Mesh();
  std::vector<D3DCOLOR> colours;
  for (DWORD v = 0; v < 3; ++v) colours.push_back(ColourOf(mesh, v));
  // Sorted so that the check does not depend on the order of vertices in the loaded mesh. Half
  // alpha over a loaded half gives about a quarter, 0x40, and over full alpha gives 0x80.
  std::sort(colours.begin(), colours.end());
  // Alpha 128 of 255 over the loaded 0.5 and 1.0 (the third vertex, without a colour, white); red,
  // green and blue as loaded.
  EXPECT_EQ(colours, (std::vector<D3DCOLOR>{0x40FF0000u, 0x8000FF00u, 0x80FFFFFFu}));
}

TEST_F(SceneObjectTest, AModelObjectsSubsetsRunNoUpdateOfTheirOwn) {
  WriteMesh("wall", "material w 1 1 1 1\nbox wall -3 0 -11 3 10 -9 material w\n");
  WriteText("mesh/wall.txt", "@material wall @trans 4 102\n");
  ObjectHandle h = CreateObject(3, "wall");
  ASSERT_NE(h, nullptr);
  CModel* model = static_cast<CModelObj&>(*h).model();
  ASSERT_NE(model, nullptr);
  const auto updates = [model] {
    std::vector<ModelSubsetUpdate> out;
    model->EnumFrames(
        [](CModel*, D3DXFRAME*, D3DMesh*, SModelSubset* s, void* found) {
          // Subsets without indices draw nothing and are left out, so the single box yields a
          // single entry.
          if (s && !s->indices.empty()) static_cast<std::vector<ModelSubsetUpdate>*>(found)->push_back(s->update);
          return 1;
        },
        &out);
    return out;
  };
  // Checked before the first Update to show that loading installs the fade callback and that the
  // object's own Update is what replaces it.
  ASSERT_EQ(updates(), std::vector<ModelSubsetUpdate>{UpdateTransSubset}) << "the wall fades as a field mesh";
  h->Update(0.1);
  const std::vector<ModelSubsetUpdate> after = updates();
  ASSERT_EQ(after.size(), 1u);
  // The callback is exchanged for another one, not cleared.
  EXPECT_NE(after[0], nullptr);
  EXPECT_NE(after[0], UpdateTransSubset);
}

TEST_F(SceneObjectTest, AModelObjectIsScaledTurnedAboutItsPivotAndMoved) {
  WriteMesh("cube", "box b 0 0 0 1 1 1\n");
  ObjectHandle h = CreateObject(3, "cube");
  ASSERT_NE(h, nullptr);
  auto& m = static_cast<CModelObj&>(*h);
  h->SetScale(2, 1, 1);
  h->SetPivot(D3DXVECTOR3(1, 0, 0));
  h->SetYaw(kHalfTurn / 2);
  h->SetPosition(10, 0, 0);
  h->SetOffset(0, 0, 5);
  h->body.height_offset = 1;
  h->Update(0.0);
  // The order is scale, turn about the pivot, then move. For (1, 0, 0): scaling gives (2, 0, 0),
  // relative to the pivot that is (1, 0, 0), the quarter turn makes it (0, 0, -1), and adding the
  // pivot (1, 0, 0), position (10, 0, 0), offset (0, 0, 5) and height 1 gives (11, 1, 4).
  const struct {
    D3DXVECTOR3 in, out;
  } cases[] = {{{0.5f, 0, 0}, {11, 1, 5}}, {{1, 0, 0}, {11, 1, 4}}, {{0, 2, 0}, {11, 3, 6}}};
  for (const auto& c : cases) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &c.in, &m.model()->world);
    EXPECT_NEAR(out.x, c.out.x, 1e-5f);
    EXPECT_NEAR(out.y, c.out.y, 1e-5f);
    EXPECT_NEAR(out.z, c.out.z, 1e-5f);
  }
  // The object's root transform must match the model's world matrix byte for byte, so both
  // describe the same placement.
  EXPECT_EQ(std::memcmp(&m.model()->object->root_transform, &m.model()->world, sizeof(D3DXMATRIX)), 0);
}

TEST_F(SceneObjectTest, AModelObjectSwitchesToTheNamedSetOnceOrLooping) {
  WriteMesh("hopper",
            "ticks 30\nframe f 0 0 0\n  box b 0 0 0 1 1 1\nend\n"
            "key SLIDE f position 0 0 0 0\nkey SLIDE f position 30 2 0 0\n"
            "key HOP f position 0 0 0 0\nkey HOP f position 15 0 1 0\n");
  ObjectHandle h = CreateObject(3, "hopper");
  ASSERT_NE(h, nullptr);
  auto& m = static_cast<CModelObj&>(*h);
  D3DObject* o = m.model()->object;
  ASSERT_NE(o->Controller(), nullptr);
  // The last HOP key is at tick 15 with 30 ticks a second, hence half a second; SLIDE ends at tick
  // 30 and lasts one second.
  EXPECT_DOUBLE_EQ(h->GetMotionLength("HOP"), 0.5);

  h->SetMotion("HOP", false, 0.1);
  EXPECT_EQ(m.motion_name(), "HOP");
  EXPECT_NE(o->flags & kD3DObjectPlayOnce, 0u);
  EXPECT_DOUBLE_EQ(o->AnimationPeriod(), 0.5);

  h->SetMotion("SLIDE", true, 0.1);
  EXPECT_EQ(m.motion_name(), "SLIDE");
  // Switching to a looping motion must also clear what the single play before it had set in these
  // upper flag bits.
  EXPECT_EQ(o->flags & 0xF0000000u, 0u);
  EXPECT_DOUBLE_EQ(o->AnimationPeriod(), 1.0);

  // The same name again changes nothing; cleared, it is switched to again.
  const int set = o->AnimationSet();
  h->SetMotion("SLIDE", true, 0.0);
  EXPECT_EQ(o->AnimationSet(), set);
  // Clearing empties the current name but not the request, so the next Update switches to SLIDE
  // again without another SetMotion.
  h->ClearMotion();
  EXPECT_EQ(m.motion_name(), "");
  h->Update(0.0);
  EXPECT_EQ(m.motion_name(), "SLIDE");
}

}  // namespace
